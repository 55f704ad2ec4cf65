// Program images and data file lookup, on real files in temporary directories.
#include "core/files.h"

#include "small_file_system.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<uint8_t>;

// Reads raw bytes: stream buffer iterators do no whitespace skipping or formatting. A file that
// cannot be opened gives an empty vector, the same as an empty file, so tests that expect bytes
// compare the whole content.
TBytes ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the file or cuts an existing one to nothing first, so the result is exactly these bytes;
// an empty vector makes an empty file. A failed write is not reported here.
void WriteBytes(const fs::path& file, const TBytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Byte i is seed + 7i modulo 256: Pattern(10, 1) is 1, 8, 15 and so on up to 64. As 7 is odd,
// values repeat only after 256 bytes, so data that is shifted or cut short does not pass for the
// right data.
TBytes Pattern(size_t size, uint8_t seed) {
    TBytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// A copy for whole-memory comparison. The tests compare it with vectors of ClassicMemorySize
// bytes, so they count on a machine that has just been reset being in the classic layout.
TBytes MemoryOf(const TMachine& m) {
    return TBytes(UsedMemory(m).begin(), UsedMemory(m).end());
}

// Lists every name in the directory, hidden ones included, so a temporary file left by a save
// would show up in the comparison.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to match the literal lists. The
    // order is by character: '.' comes before the digits, which puts q1.zeb before q1024.zeb, and
    // q12.zeb last.
    std::sort(names.begin(), names.end());
    return names;
}

// A machine whose every memory byte and register is recognisable, so any
// change a load makes shows.
TMachine FilledMachine() {
    TMachine m{};
    ResetMachine(m);
    // Filling comes after the reset, so nothing the reset writes can replace the markers.
    std::ranges::fill(UsedMemory(m), 0xAA);
    for (int r = 0; r < 9; ++r)
        m.Regs[r] = uint8_t(r + 1);
    m.PC = 321;
    m.SP = 654;
    return m;
}

// GoogleTest builds a new fixture for each test, so each one starts in an empty directory of its
// own. Dir / name gives a string that can be joined to message text; deeper paths start from
// Dir.Path instead.
class ProgramImage : public testing::Test {
  protected:
    TTempDir Dir{"zeb-files"};
};

TEST_F(ProgramImage, ShortFileChangesOnlyItsOwnAddresses) {
    TBytes file = Pattern(10, 1);
    WriteBytes(Dir / "ten.zeb", file);
    TMachine m = FilledMachine();
    EXPECT_EQ(LoadProgramImage(m, Dir / "ten.zeb"), 0);
    // The expected memory is filler everywhere except addresses 0 to 9, which take the file's ten
    // bytes. A load that cleared the rest of memory would fail here, as would one that reset PC,
    // SP or the registers below.
    TBytes expected(ClassicMemorySize, 0xAA);
    std::copy(file.begin(), file.end(), expected.begin());
    EXPECT_EQ(MemoryOf(m), expected);
    EXPECT_EQ(m.PC, 321);
    EXPECT_EQ(m.SP, 654);
    EXPECT_EQ(TBytes(m.Regs, m.Regs + 9), (TBytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// A file of no bytes is a valid image: it loads with code 0 and is not treated as an error.
TEST_F(ProgramImage, EmptyFileChangesNothing) {
    WriteBytes(Dir / "empty.zeb", {});
    TMachine m = FilledMachine();
    EXPECT_EQ(LoadProgramImage(m, Dir / "empty.zeb"), 0);
    EXPECT_EQ(MemoryOf(m), TBytes(ClassicMemorySize, 0xAA));
}

TEST_F(ProgramImage, FullImageLeavesLastByte) {
    TBytes file = Pattern(1024, 3);
    WriteBytes(Dir / "full.zeb", file);
    TMachine m = FilledMachine();
    EXPECT_EQ(LoadProgramImage(m, Dir / "full.zeb"), 0);
    // Memory is one byte longer than the largest image. The 1024 file bytes fill addresses 0 to
    // 1023, and the filler at address 1024 must survive.
    file.push_back(0xAA);
    EXPECT_EQ(MemoryOf(m), file);
}

TEST_F(ProgramImage, TooLongFileIsRefusedWithMemoryUnchanged) {
    // 1025 bytes would fit in memory but are one past the limit for an image. Code 1 must come
    // with no byte copied, so the length has to be settled before memory is touched.
    for (size_t size : {size_t(1025), size_t(5000)}) {
        WriteBytes(Dir / "long.zeb", Pattern(size, 5));
        TMachine m = FilledMachine();
        EXPECT_EQ(LoadProgramImage(m, Dir / "long.zeb"), 1) << size;
        EXPECT_EQ(MemoryOf(m), TBytes(ClassicMemorySize, 0xAA)) << size;
    }
}

TEST_F(ProgramImage, LoadFailuresOfTheFileSystemThrow) {
    fs::create_directory(Dir / "folder");
    // A name whose file has vanished.
    fs::create_symlink(Dir / "gone.zeb", Dir / "dangling.zeb");
    for (const std::string& file : {Dir / "none.zeb", Dir / "folder", Dir / "dangling.zeb"}) {
        TMachine m = FilledMachine();
        try {
            LoadProgramImage(m, file);
            ADD_FAILURE() << "no error for " << file;
        } catch (const TFileError& e) {
            // The message must contain the path, so that the user can tell which file failed.
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        EXPECT_EQ(MemoryOf(m), TBytes(ClassicMemorySize, 0xAA));
    }
}

TEST_F(ProgramImage, SaveWritesExactlyQuantityBytes) {
    TMachine m{};
    ResetMachine(m);
    TBytes memory = Pattern(ClassicMemorySize, 9);
    std::copy(memory.begin(), memory.end(), m.Memory);
    // 1 and 1025 are the two ends of the accepted range. 1025 is the whole memory, which can be
    // saved although it is one byte too long to load again.
    for (int quantity : {1, 12, 1024, 1025}) {
        const fs::path file = Dir / ("q" + std::to_string(quantity) + ".zeb");
        EXPECT_EQ(SaveProgramImage(m, file, quantity), 0) << quantity;
        EXPECT_EQ(ReadBytes(file), TBytes(memory.begin(), memory.begin() + quantity)) << quantity;
    }
    // What Save writes by default opens again as it was; 1025 bytes do not.
    TMachine back{};
    EXPECT_EQ(LoadProgramImage(back, Dir / "q1024.zeb"), 0);
    EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 1024, back.Memory));
    EXPECT_EQ(LoadProgramImage(back, Dir / "q1025.zeb"), 1);
    // The directory holds the saved files and nothing left over.
    EXPECT_EQ(Entries(Dir.Path),
              (std::vector<std::string>{"q1.zeb", "q1024.zeb", "q1025.zeb", "q12.zeb"}));
}

TEST_F(ProgramImage, QuantityOutsideMemoryIsRefused) {
    TMachine m{};
    ResetMachine(m);
    WriteBytes(Dir / "old.zeb", Pattern(50, 2));
    // 0 and 1026 lie just outside the range; 65536 would turn into 0 if it were narrowed to 16
    // bits. Each is tried on a new and on an existing name, because the refusal must come before
    // any file is created or changed.
    for (int quantity : {0, -1, 1026, 65536, INT_MIN, INT_MAX}) {
        EXPECT_EQ(SaveProgramImage(m, Dir / "new.zeb", quantity), 2) << quantity;
        EXPECT_EQ(SaveProgramImage(m, Dir / "old.zeb", quantity), 2) << quantity;
    }
    EXPECT_EQ(Entries(Dir.Path), std::vector<std::string>{"old.zeb"});
    EXPECT_EQ(ReadBytes(Dir / "old.zeb"), Pattern(50, 2));
}

TEST_F(ProgramImage, SaveReplacesAnExistingFileWhole) {
    const fs::path file = Dir / "prog.zeb";
    // The old file is longer than the new one: writing 12 bytes over it without cutting it would
    // leave 1988 old bytes behind. Its mode is set too, since the replacement has to keep it.
    WriteBytes(file, TBytes(2000, 0xEE));
    fs::permissions(file, fs::perms(0640));
    TMachine m{};
    ResetMachine(m);
    TBytes memory = Pattern(ClassicMemorySize, 4);
    std::copy(memory.begin(), memory.end(), m.Memory);
    EXPECT_EQ(SaveProgramImage(m, file, 12), 0);
    EXPECT_EQ(ReadBytes(file), TBytes(memory.begin(), memory.begin() + 12));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_EQ(Entries(Dir.Path), std::vector<std::string>{"prog.zeb"});
}

TEST_F(ProgramImage, NewFileGetsPermissionsFromUmask) {
    // The mask belongs to the whole process, so it is put back before the checks. A new file's
    // 0666 without the bits of 027 is 0640.
    mode_t old = ::umask(027);
    TMachine m{};
    ResetMachine(m);
    int code = SaveProgramImage(m, Dir / "prog.zeb", 1024);
    ::umask(old);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(fs::status(Dir / "prog.zeb").permissions(), fs::perms(0640));
}

// The file a link names is replaced; the link stays a link.
TEST_F(ProgramImage, SaveThroughALinkReplacesItsTarget) {
    WriteBytes(Dir / "real.zeb", TBytes(2000, 0xEE));
    // The link's text is relative, so it has to be read from the link's own directory and not from
    // the current one.
    fs::create_symlink("real.zeb", Dir / "link.zeb");
    TMachine m{};
    ResetMachine(m);
    m.Memory[0] = 0x76;
    EXPECT_EQ(SaveProgramImage(m, Dir / "link.zeb", 1), 0);
    EXPECT_TRUE(fs::is_symlink(Dir / "link.zeb"));
    EXPECT_EQ(ReadBytes(Dir / "real.zeb"), TBytes{0x76});
}

// A bare name has an empty parent path, which must be taken as the current directory. That
// directory is shared by the whole process, so the test changes back before checking.
TEST_F(ProgramImage, SaveByBareNameGoesToCurrentDirectory) {
    fs::path before = fs::current_path();
    fs::current_path(Dir.Path);
    TMachine m{};
    ResetMachine(m);
    m.Memory[1] = 0x3E;
    int code = SaveProgramImage(m, "bare.zeb", 2);
    fs::current_path(before);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(Dir / "bare.zeb"), (TBytes{0, 0x3E}));
    EXPECT_EQ(Entries(Dir.Path), std::vector<std::string>{"bare.zeb"});
}

// A save does not create missing parent directories.
TEST_F(ProgramImage, SaveIntoMissingDirectoryThrowsAndCreatesNothing) {
    TMachine m{};
    ResetMachine(m);
    EXPECT_THROW(SaveProgramImage(m, Dir.Path / "nowhere" / "prog.zeb", 1024), TFileError);
    EXPECT_TRUE(Entries(Dir.Path).empty());
}

TEST_F(ProgramImage, SaveOntoDirectoryThrows) {
    fs::create_directory(Dir / "folder");
    TMachine m{};
    ResetMachine(m);
    EXPECT_THROW(SaveProgramImage(m, Dir / "folder", 1024), TFileError);
    EXPECT_TRUE(fs::is_directory(Dir / "folder"));
    EXPECT_EQ(Entries(Dir.Path), std::vector<std::string>{"folder"});
}

// Refused whoever runs the tests, root included; the old file stays whole.
TEST_F(ProgramImage, ReadOnlyTargetThrowsAndIsKept) {
    const fs::path file = Dir / "locked.zeb";
    WriteBytes(file, Pattern(300, 8));
    // The system alone might not stop this save: root passes permission checks, and renaming a new
    // file over an old one needs write permission on the directory, not on the file. The file's
    // own mode has to be looked at.
    fs::permissions(file, fs::perms(0444));
    TMachine m{};
    ResetMachine(m);
    try {
        SaveProgramImage(m, file, 1024);
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const TFileError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(file), Pattern(300, 8));
    EXPECT_EQ(Entries(Dir.Path), std::vector<std::string>{"locked.zeb"});
}

// A device is written in place; a full one fails the save.
TEST(ProgramImageDevice, FullDeviceThrows) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TMachine m{};
    ResetMachine(m);
    EXPECT_THROW(SaveProgramImage(m, "/dev/full", 1024), TFileError);
    // Replacing the target by a new file, as is done for ordinary files, would have put a regular
    // file in the device's place.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Sources without a size: an endless device is too long; a pipe nobody
// writes to is refused at once, neither waited for nor read as empty.
TEST_F(ProgramImage, UnsizedSourcesAreReadLikeFiles) {
    const fs::path pipe = Dir / "pipe.zeb";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TMachine m = FilledMachine();
    // A blocking open of a pipe waits for a writer, and a non-blocking read with no writer returns
    // 0, just like the end of a file. The loader must tell this case apart and report it.
    try {
        LoadProgramImage(m, pipe);
        ADD_FAILURE() << "a pipe without a writer was read";
    } catch (const TFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\"" + pipe.string() + "\": a pipe with nothing written to it");
    }
    EXPECT_EQ(MemoryOf(m), TBytes(ClassicMemorySize, 0xAA));
    if (fs::exists("/dev/zero")) {
        // The device never ends, so reading has to stop as soon as the limit is passed; waiting
        // for the end to learn the length would hang.
        EXPECT_EQ(LoadProgramImage(m, "/dev/zero"), 1);
        EXPECT_EQ(MemoryOf(m), TBytes(ClassicMemorySize, 0xAA));
    }
}

// A pipe is read to its writer's end: what a writer that has gone left in
// it, and from one still writing more than the pipe holds at once.
TEST_F(ProgramImage, PipeIsReadToItsWritersEnd) {
    const fs::path pipe = Dir / "pipe.zeb";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A reader of the test's own lets the writer open without waiting and
    // keeps what it wrote; it never reads.
    int keep = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(keep, 0);
    int writer = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    TBytes left = Pattern(10, 1);
    ASSERT_EQ(::write(writer, left.data(), left.size()), ssize_t(left.size()));
    ::close(writer);
    TMachine m = FilledMachine();
    // The writer has gone, but its ten bytes are still in the pipe. They are read as the image,
    // unlike the pipe above, which had no writer and no data.
    EXPECT_EQ(LoadProgramImage(m, pipe), 0);
    EXPECT_TRUE(std::equal(left.begin(), left.end(), m.Memory));

    writer = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string sent(300000, 'z');
    // 300000 bytes exceed what a Linux pipe holds by default, so the write blocks until the other
    // side reads. It needs its own thread, or the test would wait on itself.
    std::thread sending([&] {
        for (size_t done = 0; done < sent.size();) {
            ssize_t n = ::write(writer, sent.data() + done, sent.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::close(writer);
    });
    std::string read;
    // The limit equals the length sent, so this also checks that input of exactly the limit is
    // accepted.
    EXPECT_TRUE(ReadFileUpTo(pipe, sent.size(), read));
    // The join comes before keep is closed: while keep is open the pipe has a reader, so a late
    // write cannot raise SIGPIPE.
    sending.join();
    ::close(keep);
    EXPECT_EQ(read, sent);
}

// A read that fails is an error, never the end of the file.
TEST(ProgramImageDevice, FailedReadThrows) {
    // Address 0 of the process is never mapped: reading it fails with EIO.
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    std::string bytes;
    try {
        ReadFileUpTo("/proc/self/mem", 1024, bytes);
        ADD_FAILURE() << "read " << bytes.size() << " bytes";
    } catch (const TFileError& e) {
        EXPECT_EQ(std::string(e.what()), "\"/proc/self/mem\": " + std::string(std::strerror(EIO)));
    }
}

// A dangling link names the file to make: it is made, the link kept, along a
// chain of links too, each read from where it lies.
TEST_F(ProgramImage, SaveThroughADanglingLinkMakesItsTarget) {
    fs::create_directory(Dir / "sub");
    // chain.zeb leads to sub/up.zeb, whose "../made.zeb" is read from sub and so means made.zeb in
    // Dir. Read from Dir, it would land outside the test's directory.
    fs::create_symlink("../made.zeb", Dir.Path / "sub" / "up.zeb");
    fs::create_symlink("sub/up.zeb", Dir / "chain.zeb");
    fs::create_symlink(Dir.Path / "sub" / "deep.zeb", Dir / "absolute.zeb");
    TMachine m{};
    ResetMachine(m);
    m.Memory[0] = 0x76;
    EXPECT_EQ(SaveProgramImage(m, Dir / "chain.zeb", 1), 0);
    EXPECT_EQ(SaveProgramImage(m, Dir / "absolute.zeb", 2), 0);
    EXPECT_TRUE(fs::is_symlink(Dir / "chain.zeb"));
    EXPECT_TRUE(fs::is_symlink(Dir.Path / "sub" / "up.zeb"));
    EXPECT_TRUE(fs::is_symlink(Dir / "absolute.zeb"));
    EXPECT_EQ(ReadBytes(Dir / "made.zeb"), TBytes{0x76});
    EXPECT_EQ(ReadBytes(Dir.Path / "sub" / "deep.zeb"), (TBytes{0x76, 0}));
    EXPECT_EQ(Entries(Dir.Path),
              (std::vector<std::string>{"absolute.zeb", "chain.zeb", "made.zeb", "sub"}));
}

TEST_F(ProgramImage, SaveThroughALinkLoopThrows) {
    fs::create_symlink("b.zeb", Dir / "a.zeb");
    fs::create_symlink("a.zeb", Dir / "b.zeb");
    TMachine m{};
    ResetMachine(m);
    try {
        SaveProgramImage(m, Dir / "a.zeb", 1024);
        ADD_FAILURE() << "saved through a loop";
    } catch (const TFileError& e) {
        // The division binds tighter than +, so the path is built first and then put between the
        // quotes. ELOOP shows that following links ends with an error instead of going round
        // forever.
        EXPECT_EQ(std::string(e.what()), "\"" + Dir / "a.zeb" + "\": " + std::strerror(ELOOP));
    }
    EXPECT_EQ(Entries(Dir.Path), (std::vector<std::string>{"a.zeb", "b.zeb"}));
}

// /proc has no free space to speak of: Save's rule gives its code 1, as the
// window shows it; written without the rule, the failure names its cause.
TEST(ProgramImageDevice, ProcRefusesASave) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    TMachine m{};
    ResetMachine(m);
    EXPECT_EQ(SaveProgramImage(m, "/proc/self/mem", 1024), 1);
    try {
        WriteFileBytes("/proc/self/mem", m.Memory, 1024);
        ADD_FAILURE() << "wrote into /proc/self";
    } catch (const TFileError& e) {
        // This target counts as a regular file, so it is not written in place as a device is. The
        // message therefore names the directory where the new file could not be made, and the
        // system's reason.
        EXPECT_EQ(std::string(e.what()),
                  "\"/proc/self/mem\": no file can be created in \"/proc/self\": " +
                      std::string(std::strerror(ENOENT)));
    }
}

// Saving onto a full file system of the test's own: the old file stays
// whole and nothing is left beside it.
struct TFullCase {
    const char* Name;
    const char* Options; // of the file system
    bool Throws;         // a failure of the file system, else code 1
};
// GoogleTest calls this to show a parameter; without it, a failure would print the struct's raw
// bytes.
void PrintTo(const TFullCase& c, std::ostream* os) {
    *os << c.Name;
}

class FullFileSystem : public testing::TestWithParam<TFullCase> {};

TEST_P(FullFileSystem, SaveFailsAndKeepsTheOldFile) {
    const TFullCase& c = GetParam();
    TSmallFileSystem small(c.Options);
    if (!small.Mounted()) GTEST_SKIP() << "cannot mount a file system here: " << small.Reason();
    const fs::path file = small.Path / "prog.zeb";
    WriteBytes(file, Pattern(100, 6));
    // WriteBytes does not report errors, and this file system is tiny, so the starting content is
    // checked before the test relies on it.
    ASSERT_EQ(ReadBytes(file), Pattern(100, 6));
    TMachine m{};
    ResetMachine(m);
    if (c.Throws) {
        try {
            SaveProgramImage(m, file, 1024);
            ADD_FAILURE() << "saved onto a full file system";
        } catch (const TFileError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    } else {
        EXPECT_EQ(SaveProgramImage(m, file, 1024), 1);
    }
    EXPECT_EQ(ReadBytes(file), Pattern(100, 6));
    EXPECT_EQ(Entries(small.Path), std::vector<std::string>{"prog.zeb"});
    // Without Save's free-space rule the system says what went wrong.
    try {
        // Running out of blocks and running out of inodes both give ENOSPC, so one check serves
        // both cases.
        WriteFileBytes(file, m.Memory, 1024);
        ADD_FAILURE() << "written onto a full file system";
    } catch (const TFileError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos) << e.what();
    }
    // The second failed attempt must also leave the old content whole and no partial file beside
    // it.
    EXPECT_EQ(ReadBytes(file), Pattern(100, 6));
    EXPECT_EQ(Entries(small.Path), std::vector<std::string>{"prog.zeb"});
}

// With 4 KiB pages, the 100-byte file takes the only page of the first file system, so the
// free-space rule answers with code 1. In the second, about 60 KiB stay free and the rule passes,
// but the root directory and prog.zeb use both inodes, so creating another file throws.
INSTANTIATE_TEST_SUITE_P(Faults, FullFileSystem,
                         testing::Values(TFullCase{"NoSpaceLeft", "size=4k", false},
                                         TFullCase{"NoFileLeft", "size=64k,nr_inodes=2", true}),
                         [](const testing::TestParamInfo<TFullCase>& info) {
                             return std::string(info.param.Name);
                         });

class DataFile : public testing::Test {
  protected:
    void SetUp() override {
        Before = fs::current_path();
        fs::current_path(Dir.Path);
    }
    // Runs before Dir is destroyed, so the temporary directory is no longer the current one when
    // it is removed.
    void TearDown() override { fs::current_path(Before); }

    TTempDir Dir{"zeb-files"};
    fs::path Before;
};

TEST_F(DataFile, CurrentDirectoryComesFirst) {
    // The test program's own directory holds a table too; the one here wins.
    WriteBytes(Dir / "8085.tbl", {});
    fs::path found = FindDataFile("8085.tbl");
    ASSERT_FALSE(found.empty());
    // Compares the files themselves and not the spelling of their paths, so a relative and an
    // absolute result both pass.
    EXPECT_TRUE(fs::equivalent(found, Dir / "8085.tbl")) << found;
}

TEST_F(DataFile, ProgramDirectoryIsTheFallback) {
    // The current directory is new and empty, so the table can only come from elsewhere; the test
    // needs one beside the test program.
    fs::path found = FindDataFile("8085.tbl");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.filename(), "8085.tbl");
    EXPECT_NE(found.parent_path(), Dir.Path);
}

TEST_F(DataFile, LetterCaseIsIgnored) {
    WriteBytes(Dir / "Led2.BMP", {});
    // The exact spelling and two others must all reach the one file, even where the file system
    // itself tells letter cases apart.
    for (const char* name : {"Led2.BMP", "led2.bmp", "LED2.BMP"}) {
        fs::path found = FindDataFile(name);
        ASSERT_FALSE(found.empty()) << name;
        EXPECT_TRUE(fs::equivalent(found, Dir / "Led2.BMP")) << name;
    }
}

// A directory with the wanted name does not count as a data file. Not finding anything is reported
// by an empty path, not by an exception.
TEST_F(DataFile, DirectoriesAndMissingNamesAreNotFound) {
    fs::create_directory(Dir / "zeb-test-folder.txt");
    EXPECT_TRUE(FindDataFile("zeb-test-folder.txt").empty());
    EXPECT_TRUE(FindDataFile("no-such-file.dat").empty());
}

} // namespace
