// File access shared by the engine and its front ends.
#pragma once

#include "machine.h"

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

// A failure of the file system itself (cannot open, read, create or write).
// Its message names the file and gives the system's description.
class TFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Finds a data file by its bare name: the current directory first, then the
// program's data directories. Letter case is ignored. Empty when not found.
std::filesystem::path FindDataFile(const std::string& name);

// Where FindDataFile looks after the current directory: next to the
// executable, then ../share/zeb from there. Tests replace them to hide the
// data files shipped beside the test program.
std::vector<std::filesystem::path> ProgramDataDirectories();
void SetProgramDataDirectories(std::vector<std::filesystem::path> dirs);

// Writes size bytes to a temporary file beside target and renames it over
// target, keeping old's permission bits (or 0666 less the umask for a new
// file). 0, or the errno of the failure; the temporary file never stays.
int ReplaceFile(const std::filesystem::path& target, const void* data, size_t size,
                const struct stat* old);

// Where a chain of symbolic links ends: the file they name, which need not
// exist yet (a dangling link names the file to create). A path that is no
// link is itself. Throws TFileError for a loop.
std::filesystem::path FollowLinks(const std::filesystem::path& file);

// Reads a whole file, a pipe or a device into bytes; false when it holds
// more than limit bytes. It never waits for a pipe's writer, and a pipe
// that gives no byte (no writer) is refused: nothing was read from it.
// Throws TFileError when it cannot be opened or read, naming the file.
bool ReadFileUpTo(const std::filesystem::path& file, size_t limit, std::string& bytes);

// Writes size bytes to file through a temporary file renamed over the
// target; a link's target is written (created when the link dangles) and
// the link kept; a device is written in place. Every failure throws
// TFileError naming the file and the cause.
void WriteFileBytes(const std::filesystem::path& file, const void* data, size_t size);

// WriteFileBytes as Save writes a program image: 0, or 1, nothing written,
// when the target's disk has too little free space or cannot say how much
// (a pseudo file system such as /proc says none).
int SaveFileBytes(const std::filesystem::path& file, const void* data, size_t size);

// Raw memory images from address 0.
// 0: the file was read; 1: it is longer than the program end, 1024 bytes
// (65536 under 64 KiB); memory unchanged.
int LoadProgramImage(TMachine& m, const std::filesystem::path& file);
// 0: Q bytes written; 1: too little free space; 2: Q outside 1..memory size
// (1025, or 65536 under 64 KiB).
// The image goes to a temporary file renamed over the target, so a failed
// save never damages the file that was there.
int SaveProgramImage(const TMachine& m, const std::filesystem::path& file, int quantity);
