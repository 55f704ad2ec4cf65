// What zeb-cli's commands share: the machine as after New, program files of
// either kind, the run loop, the state line and the console.
#pragma once

#include "cli_options.h"
#include "core/console.h"
#include "core/executor.h"
#include "core/machine.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The executor's console goes to a stream for as long as this lives; the
// sink is process-wide and the stream may not outlive the command, so the
// sink before it comes back on every way out.
class TConsoleToStream {
  public:
    explicit TConsoleToStream(std::ostream& stream);
    ~TConsoleToStream();
    TConsoleToStream(const TConsoleToStream&) = delete;
    TConsoleToStream& operator=(const TConsoleToStream&) = delete;

  private:
    std::ostream* PreviousStream;
    TConsoleSink PreviousSink;
};

// By the extension, letter case ignored: .zeb raw, .hex Intel HEX; the
// commands other than convert read any other name as a raw image, or as a
// source when it ends in .asm, .a85 or .s.
enum class TImageKind { Raw, Hex, Other };
TImageKind ImageKind(const std::filesystem::path& file);

// Saves the program's addresses (0..1023, or all of 64 KiB) raw, or as Intel
// HEX when the name ends in .hex. The start record goes only into the files
// of the 64 KiB layout, so a classic program is written exactly as before.
// A failure throws TFileError naming the file and the cause: a script wants
// "No space left on device", not the window's "Erro 1".
void SaveImage(const TMachine& m, const std::filesystem::path& file,
               std::optional<uint16_t> start = std::nullopt);

// An instruction table is a few kilobytes; far more is no table.
constexpr size_t TableFileLimit = 1 << 20;

// A machine as after New under o's layout, with the instruction table
// (always with --table, else when needed: to list, to trace, to build). A
// table longer than TableFileLimit throws TFileError.
void NewMachine(TMachine& m, const TOptions& o, bool needTable);

// A named pipe is read as cat reads it: once its writer has come. Opening it
// here waits for the writer, and this end stays open while the command reads
// the pipe by its name, so what the writer sends is kept for that read.
// Anything that is no named pipe is left alone.
class TPipeWait {
  public:
    explicit TPipeWait(const std::filesystem::path& file);
    ~TPipeWait();
    TPipeWait(const TPipeWait&) = delete;
    TPipeWait& operator=(const TPipeWait&) = delete;

  private:
    int Fd = -1;
};

// Whether a file is built from its source, and so needs the table.
bool IsSource(const std::filesystem::path& file);

// How a program file was loaded: Errors empty when memory holds it.
struct TLoaded {
    std::vector<std::string> Errors; // a raw image's is "Error 1"; the others name the file
    std::optional<uint16_t> Start;
};

// Loads a raw image, Intel HEX or source (built with o's --org and --radix)
// over m; a source's warnings go to err. Failures of the file system throw
// TFileError.
TLoaded LoadProgram(TMachine& m, const std::string& file, const TOptions& o, std::ostream& err);

// NewMachine, then o's image; false when the image was refused, every reason
// then written to err. start: where the file says the program starts.
bool PrepareMachine(TMachine& m, const TOptions& o, bool needTable, std::ostream& err,
                    std::optional<uint16_t>* start = nullptr);

// Ports and memory as the run options give them, then PC: --pc, else the
// program's start, else as after New.
void SetUpRun(TMachine& m, const TOptions& o, std::optional<uint16_t> start);

struct TRunOutcome {
    bool Halted = false; // the program stopped itself: HLT, or a return to the monitor
    long Steps = 0;
    TRunEnd End = TRunEnd::Count;
    uint64_t Cycles = 0; // the T-states of the run
};
// Executes until HLT, a return to the kit's monitor, one of the options'
// breakpoints (--break; one at the start is executed first, as the window
// does) or o's steps instructions.
TRunOutcome RunProgram(TMachine& m, const TOptions& o);

// The run ended at a HLT or a return to the monitor, or stopped at a
// breakpoint: check grades the state there.
inline bool Ended(const TRunOutcome& outcome) {
    return outcome.Halted || outcome.End == TRunEnd::Break;
}

// "hlt", "monitor", "break" or "steps": how the run ended.
const char* EndedName(const TRunOutcome& outcome);

// "a":5,"b":0,... to "l", and "flags":{"s":0,...,"cy":0}, as the state
// line and the trace write them.
void WriteRegistersJson(std::ostream& out, const TMachine& m);
void WriteFlagsJson(std::ostream& out, const TMachine& m);

// run's final line: the whole state as one JSON object, memory all of the
// layout's; the run's T-states and the seconds they take at clockHz.
void WriteState(std::ostream& out, const TMachine& m, const TRunOutcome& outcome, double clockHz);

// text as a JSON string; bytes above 127 are taken as Latin-1, so that any
// table text gives valid UTF-8.
std::string JsonString(std::string_view text);
