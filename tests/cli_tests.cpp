// End-to-end tests of zeb-cli: whole command lines through RunCli, with
// programs in temporary files.
#include "app/cli_machine.h"
#include "asm/program_file.h"
#include "cli_support.h"
#include "core/console.h"
#include "core/executor.h"
#include "small_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A small program goes through all three commands: its text is assembled
// into a file, the file is listed, and the listed program runs to HLT.
TEST_F(CliTest, AssembleListRunRoundTrip) {
    const std::string file = Dir / "add.zeb";
    TResult assembled =
        Cli({"asm", "--out", file}, "MVI A,5\nMVI B,7\nADD B\nSTA 500\nOUT 3\nHLT\n");
    EXPECT_EQ(assembled.Code, 0);
    EXPECT_EQ(assembled.Out, "");
    EXPECT_EQ(assembled.Err, "");
    // Words are stored low byte first: 500 is 01F4H, so STA 500 is 32 F4 01.
    const TBytes program = {0x3E, 5, 0x06, 7, 0x80, 0x32, 0xF4, 0x01, 0xD3, 3, 0x76};
    // Without --at the program starts at 100, and the file holds all 1024 bytes of memory, zeros
    // around the program.
    EXPECT_EQ(ReadBytes(file), Image(100, program));

    TResult listed = Cli({"list", file});
    EXPECT_EQ(listed.Code, 0);
    EXPECT_EQ(listed.Err, "");
    std::vector<std::string> lines = Lines(listed.Out);
    // 100 NOPs, the six instructions, then NOPs from 111 to 1023.
    ASSERT_EQ(lines.size(), 100u + 6u + 913u);
    EXPECT_EQ(lines.front(), "0000: NOP");
    EXPECT_EQ(lines[99], "0099: NOP");
    // The blanks at the ends are part of the listing and are compared too; the NOP lines carry
    // none.
    const std::vector<std::string> body = {"0100: MVI A,5 ",   "0102: MVI B,7 ", "0104: ADD B   ",
                                           "0105: STA 500   ", "0108: OUT 3   ", "0110: HLT     "};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 100, lines.begin() + 106), body);
    EXPECT_EQ(lines[106], "0111: NOP");
    EXPECT_EQ(lines.back(), "1023: NOP");

    TResult ran = Cli({"run", file});
    EXPECT_EQ(ran.Code, 0);
    EXPECT_EQ(ran.Err, "");
    TBytes memory = Image(100, program);
    // The running machine has one byte more than the file, address 1024.
    memory.resize(1025);
    // STA has stored the sum 5 + 7.
    memory[500] = 12;
    // The T-states are 7 + 7 + 4 + 13 + 10 + 5 = 46, at 3 MHz 15.333 us. P is set because 12 has
    // two one bits. PC stands after the HLT at 110, and port 3 shows the value OUT sent.
    EXPECT_EQ(ran.Out, StateJson("{\"halted\":true,\"ended\":\"hlt\",\"steps\":6,\"cycles\":46,"
                                 "\"seconds\":0.000015333,\"pc\":111,\"sp\":1024,\"a\":12,"
                                 "\"b\":7,\"c\":0,\"d\":0,\"e\":0,\"h\":0,\"l\":0,"
                                 "\"flags\":{\"s\":0,\"z\":0,\"ac\":0,\"p\":1,\"cy\":0},"
                                 "\"ports\":[255,255,255,12,255,255,255,255]",
                                 memory));
}

// A program, the options to run it with, and all that the final state must show.
struct TRunCase {
    const char* Name;
    // Places the program in the image only; a program that is not at 100 also needs --pc among its
    // options.
    uint16_t At;
    TBytes Program;
    std::vector<std::string> Options;
    std::string Head;                                 // the JSON before "memory"
    // For the CALL case these are 206 at 798 and 0 at 799: the return address, low byte first,
    // still in memory after RET has taken it.
    std::vector<std::pair<uint16_t, uint8_t>> Writes; // memory the program changes
};

void PrintTo(const TRunCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliRun : public CliTest, public testing::WithParamInterface<TRunCase> {};

// Compares the whole of standard output, so a key in another place, a changed number format or one
// stray memory byte fails the case.
TEST_P(CliRun, PrintsFinalState) {
    const TRunCase& c = GetParam();
    const std::string file = Dir / "prog.zeb";
    WriteBytes(file, Image(c.At, c.Program));
    std::vector<std::string> args = {"run", file};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    TResult r = Cli(args);
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, "");
    // Expected memory is the image plus the writes a case names; any other byte the program
    // changed would show.
    TBytes memory = Image(c.At, c.Program, 1025);
    for (auto [address, value] : c.Writes)
        memory[address] = value;
    EXPECT_EQ(r.Out, StateJson(c.Head, memory));
}

// For cases that end with all registers at zero, among them 255 + 1, where A wraps to 0.
const std::string Registers0 = "\"a\":0,\"b\":0,\"c\":0,\"d\":0,\"e\":0,\"h\":0,\"l\":0,";

// 255 + 1 gives 0 with Z, AC, P and CY set; 127 + 1 gives 128 with S and AC, since the low halves
// 15 + 1 carry. Zero steps leave P at 0, as no result has set it yet. The CALL program takes 10 +
// 18 + 7 + 10 + 5 = 50 T-states and ends with SP back at 800. The endless JMP shows the default
// limit: 1000000 steps of 10 T-states, 3.333333333 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliRun,
    testing::Values(
        TRunCase{"CarryZeroAuxParity",
                 100,
                 {0x3E, 0xFF, 0xC6, 0x01, 0x76}, // MVI A,255; ADI 1; HLT
                 {},
                 "{\"halted\":true,\"ended\":\"hlt\",\"steps\":3,\"cycles\":19,\"seconds\":0."
                 "000006333,\"pc\":105,\"sp\":1024," +
                     Registers0 + "\"flags\":{\"s\":0,\"z\":1,\"ac\":1,\"p\":1,\"cy\":1}," +
                     AllPortsIdle,
                 {}},
        TRunCase{"Sign",
                 100,
                 {0x3E, 0x7F, 0xC6, 0x01, 0x76}, // MVI A,127; ADI 1; HLT
                 {},
                 "{\"halted\":true,\"ended\":\"hlt\",\"steps\":3,\"cycles\":19,\"seconds\":0."
                 "000006333,\"pc\":105,\"sp\":1024,\"a\":128,"
                 "\"b\":0,\"c\":0,"
                 "\"d\":0,\"e\":0,\"h\":0,\"l\":0,"
                 "\"flags\":{\"s\":1,\"z\":0,\"ac\":1,\"p\":0,\"cy\":0}," +
                     AllPortsIdle,
                 {}},
        TRunCase{"StepLimitStopsBeforeHlt",
                 100,
                 {0x3E, 0xFF, 0xC6, 0x01, 0x76},
                 {"--steps", "2"},
                 "{\"halted\":false,\"ended\":\"steps\",\"steps\":2,\"cycles\":14,\"seconds\":0."
                 "000004667,\"pc\":104,\"sp\":1024," +
                     Registers0 + "\"flags\":{\"s\":0,\"z\":1,\"ac\":1,\"p\":1,\"cy\":1}," +
                     AllPortsIdle,
                 {}},
        TRunCase{"ZeroStepsExecutesNothing",
                 100,
                 {0x76},
                 {"--steps", "0"},
                 "{\"halted\":false,\"ended\":\"steps\",\"steps\":0,\"cycles\":0,\"seconds\":0."
                 "000000000,\"pc\":100,\"sp\":1024," +
                     Registers0 + "\"flags\":{\"s\":0,\"z\":0,\"ac\":0,\"p\":0,\"cy\":0}," +
                     AllPortsIdle,
                 {}},
        // LXI SP,800; CALL 207; HLT; and at 207: MVI B,9; RET.
        TRunCase{"StartAddressCallAndStack",
                 200,
                 {0x31, 0x20, 0x03, 0xCD, 207, 0, 0x76, 0x06, 9, 0xC9},
                 {"--pc", "200"},
                 "{\"halted\":true,\"ended\":\"hlt\",\"steps\":5,\"cycles\":50,\"seconds\":0."
                 "000016667,\"pc\":207,\"sp\":800,\"a\":0,"
                 "\"b\":9,\"c\":0,"
                 "\"d\":0,\"e\":0,\"h\":0,\"l\":0,"
                 "\"flags\":{\"s\":0,\"z\":0,\"ac\":0,\"p\":0,\"cy\":0}," +
                     AllPortsIdle,
                 {{798, 206}, {799, 0}}},
        TRunCase{"StartAddressInHexadecimal",
                 16,
                 {0x76},
                 {"--pc", "$10"},
                 "{\"halted\":true,\"ended\":\"hlt\",\"steps\":1,\"cycles\":5,\"seconds\":0."
                 "000001667,\"pc\":17,\"sp\":1024," +
                     Registers0 + "\"flags\":{\"s\":0,\"z\":0,\"ac\":0,\"p\":0,\"cy\":0}," +
                     AllPortsIdle,
                 {}},
        // The NOP at 1024 wraps PC to 0, where HLT waits.
        TRunCase{"FetchWrapsAfterLastByte",
                 0,
                 {0x76},
                 {"--pc", "1024"},
                 "{\"halted\":true,\"ended\":\"hlt\",\"steps\":2,\"cycles\":9,\"seconds\":0."
                 "000003000,\"pc\":1,\"sp\":1024," +
                     Registers0 + "\"flags\":{\"s\":0,\"z\":0,\"ac\":0,\"p\":0,\"cy\":0}," +
                     AllPortsIdle,
                 {}},
        // IN 2; ADI 1; OUT 5; HLT with input 41 on port 2.
        TRunCase{"PortsAreInputDevices",
                 100,
                 {0xDB, 2, 0xC6, 1, 0xD3, 5, 0x76},
                 {"--port", "2=41", "--port", "7=0"},
                 "{\"halted\":true,\"ended\":\"hlt\",\"steps\":4,\"cycles\":32,\"seconds\":0."
                 "000010667,\"pc\":107,\"sp\":1024,\"a\":42,"
                 "\"b\":0,\"c\":0,"
                 "\"d\":0,\"e\":0,\"h\":0,\"l\":0,"
                 "\"flags\":{\"s\":0,\"z\":0,\"ac\":0,\"p\":0,\"cy\":0},"
                 "\"ports\":[255,255,41,255,255,42,255,0]",
                 {}},
        TRunCase{"DefaultStepLimit",
                 100,
                 {0xC3, 100, 0}, // JMP 100
                 {},
                 "{\"halted\":false,\"ended\":\"steps\",\"steps\":1000000,\"cycles\":10000000,"
                 "\"seconds\":3.333333333,\"pc\":100,\"sp\":1024," +
                     Registers0 + "\"flags\":{\"s\":0,\"z\":0,\"ac\":0,\"p\":0,\"cy\":0}," +
                     AllPortsIdle,
                 {}}),
    [](const testing::TestParamInfo<TRunCase>& info) { return std::string(info.param.Name); });

// The executor's messages for rejected opcodes are diagnostics: stderr, never
// mixed into the JSON on stdout.
TEST_F(CliTest, RejectedOpcodesGoToStderr) {
    const std::string file = Dir / "bad.zeb";
    // Three opcodes that are rejected and a HLT. A rejected one still counts as a step of 4
    // T-states and the run goes on: 4 steps, 3 * 4 + 5 = 17.
    WriteBytes(file, Image(100, {0x20, 0xFB, 0xDD, 0x76}));
    // The streams are the test's own instead of those inside Cli, because err is looked at again
    // after the command has returned.
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"run", file}, in, out, err), 0);
    // Each opcode has its own message, and the texts are compared letter by letter.
    EXPECT_EQ(err.str(), "Invalid intruction\ninvalid instruction\ninvalid OpCode\n");
    EXPECT_EQ(out.str(),
              StateJson("{\"halted\":true,\"ended\":\"hlt\",\"steps\":4,\"cycles\":17,\"seconds\":"
                        "0.000005667,\"pc\":104,\"sp\":1024," +
                            Registers0 + "\"flags\":{\"s\":0,\"z\":0,\"ac\":0,\"p\":0,\"cy\":0}," +
                            AllPortsIdle,
                        Image(100, {0x20, 0xFB, 0xDD, 0x76})));

    // Once the command is over, the console is standard output again and no
    // longer the caller's stream.
    TMachine m{};
    ResetMachine(m);
    // The reset machine starts at 100, so the rejected opcode goes there.
    m.Memory[100] = 0x20;
    // Captures the real standard output of the process, which a string stream could not show.
    testing::internal::CaptureStdout();
    ExecuteInstruction(m);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid intruction\n");
    // Still the three messages of the command: the fourth did not reach its stream.
    EXPECT_EQ(err.str(), "Invalid intruction\ninvalid instruction\ninvalid OpCode\n");
}

// Every rejected line is reported with its input line number, as a compiler
// reports all its errors; OUT is written only when every line assembled, so a
// failed run never replaces a program (not even the --image it started from).
TEST_F(CliTest, AsmReportsEveryBadLineAndLeavesOutUntouched) {
    const std::string input = "MVI A,5\nXYZ\n\n   \nMVI A,256\nJMP 65536\nmov a, b\nMVI A,\n";
    const std::string fresh = Dir / "out.zeb";
    TResult r = Cli({"asm", "--out", fresh}, input);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "line 2: Error 1\nline 5: Error 2\nline 6: Error 3\nline 8: Error 2\n");
    EXPECT_FALSE(fs::exists(fresh));

    const std::string program = Dir / "p.zeb";
    // The file is only 300 bytes long. A program written by asm would have 1024, so even a rewrite
    // with the same contents would be noticed.
    const TBytes kept = Image(100, {0x3E, 9, 0x76}, 300);
    WriteBytes(program, kept);
    // Input and output are one file here, the case where writing too early would destroy the
    // program itself.
    r = Cli({"asm", "--image", program, "--out", program}, input);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(ReadBytes(program), kept);
}

// Source lines placed at the end of memory, and either the errors they give or the last bytes of
// the file they make.
struct TEndCase {
    const char* Name;
    std::string At;
    std::string Input;
    int Code;
    std::string Err;
    // Being empty is also the sign for a case that must fail, which the test branches on.
    TBytes Tail; // bytes 1020..1023 of the file; none when it must not be written
};

void PrintTo(const TEndCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliAsmEnd : public CliTest, public testing::WithParamInterface<TEndCase> {};

// Code 4 (a byte written at 1023, the end of memory) is an error line like
// any other; the address stays, so a following line lands on the same place
// and fails too. Only a program that fits is written.
TEST_P(CliAsmEnd, StopsAtLastAddress) {
    const TEndCase& c = GetParam();
    const std::string file = Dir / "out.zeb";
    TResult r = Cli({"asm", "--at", c.At, "--out", file}, c.Input);
    EXPECT_EQ(r.Code, c.Code);
    EXPECT_EQ(r.Err, c.Err);
    // A failed assembly leaves no file, so there are no bytes to compare.
    if (c.Tail.empty()) {
        EXPECT_FALSE(fs::exists(file));
        return;
    }
    // The size is asserted first, as the iterator to byte 1020 is valid only in a full image.
    TBytes bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(TBytes(bytes.begin() + 1020, bytes.end()), c.Tail);
}

// JMP takes three bytes. From 1020 it ends at 1022 and fits; from 1021 its last byte would fall on
// 1023, which is already Error 4, and from 1022 it would go beyond. In the first case both lines
// fail, because the address does not move past 1023.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliAsmEnd,
    testing::Values(
        TEndCase{
            "LastByte", "1023", "MOV A,B\nMOV A,C\n", 1, "line 1: Error 4\nline 2: Error 4\n", {}},
        TEndCase{"WordCutShort", "1022", "JMP 5\n", 1, "line 1: Error 4\n", {}},
        TEndCase{"WordEndsAtLastAddress", "1021", "JMP 5\n", 1, "line 1: Error 4\n", {}},
        TEndCase{"WordBeforeLastAddress", "1020", "JMP 5\n", 0, "", TBytes{0xC3, 5, 0, 0}}),
    [](const testing::TestParamInfo<TEndCase>& info) { return std::string(info.param.Name); });

// --image starts from an existing program instead of cleared memory; the
// output may be the input file itself.
TEST_F(CliTest, AsmOverAnImageAtAnAddress) {
    const std::string file = Dir / "prog.zeb";
    // Shorter than memory: the rest must count as zeros.
    WriteBytes(file, {0x11, 0x22, 0x33});
    // The lines end in CR LF, and the CR must not become part of the instruction. The image has to
    // be read completely before the same file is written.
    TResult r = Cli({"asm", "--image", file, "--at", "200", "--out", file}, "MVI A,5\r\nHLT\r\n");
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, "");
    TBytes expected = Image(200, {0x3E, 5, 0x76});
    // The old bytes at the start stay, as the new program covers only 200 to 202.
    expected[0] = 0x11, expected[1] = 0x22, expected[2] = 0x33;
    EXPECT_EQ(ReadBytes(file), expected);
}

// --table replaces the instruction table for assembling and listing alike.
TEST_F(CliTest, TableOption) {
    const std::string table = Dir / "my.tbl";
    // The star stands for a byte operand. This table knows three instructions, two of them under
    // names the normal table does not use for these opcodes.
    WriteText(table, "NOP       00\nLDI A,*   3E\nSTOP      76\n");
    const std::string file = Dir / "prog.zeb";

    // HLT is an error now, although STOP has the same opcode: the given table takes the place of
    // the normal one and is not added to it.
    TResult rejected = Cli({"asm", "--table", table, "--out", file}, "LDI A,7\nSTOP\nHLT\n");
    EXPECT_EQ(rejected.Code, 1);
    EXPECT_EQ(rejected.Err, "line 3: Error 1\n");
    TResult assembled = Cli({"asm", "--table", table, "--out", file}, "LDI A,7\nSTOP\n");
    EXPECT_EQ(assembled.Code, 0);
    EXPECT_EQ(ReadBytes(file), Image(100, {0x3E, 7, 0x76}));

    TResult listed = Cli({"list", file, "--table", table});
    EXPECT_EQ(listed.Code, 0);
    std::vector<std::string> lines = Lines(listed.Out);
    // Guards the indexes below, which go up to 102.
    ASSERT_GE(lines.size(), 103u);
    EXPECT_EQ(lines[100], "0100: LDI A,7 ");
    EXPECT_EQ(lines[101], "0102: STOP    ");
    EXPECT_EQ(lines[102], "0103: NOP");

    // run takes the option too, but executes bytes: 3E and 76 are still a load of 7 T-states and a
    // halt of 5.
    TResult ran = Cli({"run", "--table", table, file});
    EXPECT_EQ(ran.Code, 0);
    EXPECT_TRUE(Contains(ran.Out, "{\"halted\":true,\"ended\":\"hlt\",\"steps\":2,\"cycles\":12,"
                                  "\"seconds\":0.000004000,\"pc\":103,"))
        << ran.Out;
}

// The listing stops before a 16-bit instruction at 1023, whose operand would
// lie outside memory.
TEST_F(CliTest, ListEndsBeforeWordInstructionAtLastAddress) {
    const std::string file = Dir / "prog.zeb";
    // C3 is JMP, which needs two more bytes after 1023.
    WriteBytes(file, Image(1023, {0xC3}));
    TResult r = Cli({"list", file});
    EXPECT_EQ(r.Code, 0);
    std::vector<std::string> lines = Lines(r.Out);
    // The lines go from 0 to 1022, one for each NOP; no shortened line stands for the last byte.
    ASSERT_EQ(lines.size(), 1023u);
    EXPECT_EQ(lines.back(), "1022: NOP");
}

TEST_F(CliTest, EmptyImageListsClearedMemory) {
    const std::string file = Dir / "empty.zeb";
    // An empty file is a valid image, and the bytes it lacks are zeros, hence 1024 NOP lines.
    WriteBytes(file, {});
    TResult r = Cli({"list", file});
    EXPECT_EQ(r.Code, 0);
    std::vector<std::string> lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 1024u);
    EXPECT_EQ(lines.back(), "1023: NOP");
}

class CliUsage : public CliTest, public testing::WithParamInterface<TCommandCase> {};

TEST_P(CliUsage, ExitsWith2) {
    // The input is a valid program, so an asm case that got past its arguments would write a file,
    // and the last check would find it.
    TResult r = Cli(InDir(GetParam().Args, Dir.Path), "NOP\n");
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(Contains(r.Err, "usage:")) << r.Err;
    EXPECT_FALSE(fs::exists(Dir / "out.zeb"));
}

// Most cases name an image "a" that does not exist. They still end with 2 and not with the 1 of an
// unreadable file, so the arguments are checked before a file is opened. The numbers are the first
// ones out of range: PC 65536, port 8, port value 256 and, for --at, 1024.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliUsage,
    testing::Values(
        TCommandCase{"NoCommand", {}}, TCommandCase{"UnknownCommand", {"frob", "x"}},
        TCommandCase{"RunWithoutImage", {"run"}}, TCommandCase{"RunTwoImages", {"run", "a", "b"}},
        TCommandCase{"MissingValue", {"run", "a", "--pc"}},
        TCommandCase{"PcNotANumber", {"run", "a", "--pc", "1x"}},
        TCommandCase{"PcTooLarge", {"run", "a", "--pc", "65536"}},
        TCommandCase{"PcNegative", {"run", "a", "--pc", "-1"}},
        TCommandCase{"StepsNegative", {"run", "a", "--steps", "-1"}},
        TCommandCase{"PortWithoutValue", {"run", "a", "--port", "3"}},
        TCommandCase{"PortNumberTooLarge", {"run", "a", "--port", "8=1"}},
        TCommandCase{"PortValueTooLarge", {"run", "a", "--port", "1=256"}},
        TCommandCase{"UnknownOption", {"run", "a", "--fast"}},
        TCommandCase{"AsmOptionOnRun", {"run", "a", "--at", "5"}},
        TCommandCase{"RunOptionOnList", {"list", "a", "--steps", "5"}},
        TCommandCase{"ListWithoutImage", {"list"}}, TCommandCase{"AsmWithoutOut", {"asm"}},
        TCommandCase{"AsmWithFile", {"asm", "--out", "<dir>/out.zeb", "x.zeb"}},
        TCommandCase{"AsmAtTooLarge", {"asm", "--out", "<dir>/out.zeb", "--at", "1024"}},
        TCommandCase{"TableWithoutValue", {"list", "a", "--table"}},
        TCommandCase{"TraceWithoutImage", {"trace"}},
        TCommandCase{"TraceFormatUnknown", {"trace", "a", "--format", "xml"}},
        TCommandCase{"FormatOnRun", {"run", "a", "--format", "text"}},
        TCommandCase{"AsmOptionOnTrace", {"trace", "a", "--out", "<dir>/out.zeb"}}),
    CaseName);

// A command line that is correct in form but has a file which cannot be read or written.
struct TFileCase {
    const char* Name;
    std::vector<std::string> Args;
    std::string Named; // the file the message must name
};

void PrintTo(const TFileCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliUnreadable : public CliTest, public testing::WithParamInterface<TFileCase> {};

TEST_P(CliUnreadable, ExitsWith1NamingTheFile) {
    const TFileCase& c = GetParam();
    // A directory where a file is expected, used both as an image and as an output.
    fs::create_directory(Dir.Path / "folder");
    TResult r = Cli(InDir(c.Args, Dir.Path), "NOP\n");
    // Status 1 sets a failed file apart from the 2 of a wrong command line.
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "");
    // InDir works on lists, so the single name is wrapped in one and taken out again.
    EXPECT_TRUE(Contains(r.Err, InDir({c.Named}, Dir.Path)[0])) << r.Err;
    EXPECT_FALSE(fs::exists(Dir / "out.zeb"));
}

// In the last case both the image and the table are missing and the message must name the table,
// which is therefore read before the image.
INSTANTIATE_TEST_SUITE_P(
    Files, CliUnreadable,
    testing::Values(
        TFileCase{"RunMissing", {"run", "<dir>/none.zeb"}, "<dir>/none.zeb"},
        TFileCase{"ListMissing", {"list", "<dir>/none.zeb"}, "<dir>/none.zeb"},
        TFileCase{"RunDirectory", {"run", "<dir>/folder"}, "<dir>/folder"},
        TFileCase{"AsmImageMissing",
                  {"asm", "--image", "<dir>/none.zeb", "--out", "<dir>/out.zeb"},
                  "<dir>/none.zeb"},
        TFileCase{"AsmOutInMissingDirectory",
                  {"asm", "--out", "<dir>/nowhere/out.zeb"},
                  "<dir>/nowhere/out.zeb"},
        TFileCase{"AsmOutIsDirectory", {"asm", "--out", "<dir>/folder"}, "<dir>/folder"},
        TFileCase{
            "TableMissing", {"list", "<dir>/none.zeb", "--table", "<dir>/no.tbl"}, "<dir>/no.tbl"}),
    [](const testing::TestParamInfo<TFileCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Intel HEX images

const std::string HexEnd = ":00000001FF\n";
// MVI A,5; HLT at 100, as WriteIntelHex writes it: the row from 96.
const std::string SmallHex = ":10006000000000003E0576000000000000000000D7\n" + HexEnd;
// The same bytes as in the HEX row above. That row starts at 60H, which is 96, so the program
// begins at its fifth byte, 100. The row's bytes add up to 129H, and the checksum D7 brings the
// low byte to zero.
const TBytes SmallProgram = {0x3E, 5, 0x76};

TEST_F(CliTest, ConvertRawToHexAndBack) {
    WriteBytes(Dir / "p.zeb", Image(100, SmallProgram, 200)); // shorter than memory
    TResult r = Cli({"convert", Dir / "p.zeb", Dir / "p.hex"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, "");
    TBytes hex = ReadBytes(Dir / "p.hex");
    // Only the row with the program is written; rows of nothing but zeros are left out.
    EXPECT_EQ(std::string(hex.begin(), hex.end()), SmallHex);

    // The ending picks the format in capital letters as well.
    r = Cli({"convert", Dir / "p.hex", Dir / "back.ZEB"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, "");
    // HEX does not keep the length of the raw file: 200 bytes went in, a full 1024 come back.
    EXPECT_EQ(ReadBytes(Dir / "back.ZEB"), Image(100, SmallProgram));

    // Every byte of memory 0..1023 survives the trip.
    TBytes full(1024);
    // As 37 is odd, any 256 bytes in a row hold every value once. All values are thus carried
    // through the HEX digits, and a byte moved to a neighbouring place would differ.
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = uint8_t(i * 37 + 11);
    WriteBytes(Dir / "full.zeb", full);
    EXPECT_EQ(Cli({"convert", Dir / "full.zeb", Dir / "full.Hex"}).Code, 0);
    EXPECT_EQ(Cli({"convert", Dir / "full.Hex", Dir / "again.zeb"}).Code, 0);
    EXPECT_EQ(ReadBytes(Dir / "again.zeb"), full);
}

// A conversion that must be refused, with its input file, its status and its message.
struct TConvertFault {
    const char* Name;
    std::string In;    // the input file's name; "" for none
    std::string Input; // its content
    std::vector<std::string> Args;
    int Code;
    // The word "usage" is a mark and not a message: such cases look only for the usage text within
    // the errors.
    std::string Err; // "<dir>" stands for the test's directory; "usage" for a usage error
};

void PrintTo(const TConvertFault& c, std::ostream* os) {
    *os << c.Name;
}

class CliConvertFault : public CliTest, public testing::WithParamInterface<TConvertFault> {};

// A refused conversion writes nothing: the old OUT stays as it was.
TEST_P(CliConvertFault, WritesNothing) {
    const TConvertFault& c = GetParam();
    // With no input name nothing is created, which makes the missing input.
    if (!c.In.empty()) WriteText(Dir / c.In, c.Input);
    // Both possible outputs exist beforehand with a text no conversion would write, so any change
    // is seen whichever way a case converts.
    WriteText(Dir / "out.hex", "old");
    WriteText(Dir / "out.zeb", "old");
    TResult r = Cli(InDir(c.Args, Dir.Path));
    EXPECT_EQ(r.Code, c.Code);
    EXPECT_EQ(r.Out, "");
    if (c.Err == "usage")
        EXPECT_TRUE(Contains(r.Err, "usage:")) << r.Err;
    else
        EXPECT_EQ(r.Err, InDir({c.Err}, Dir.Path)[0]);
    for (const char* out : {"out.hex", "out.zeb"}) {
        TBytes kept = ReadBytes(Dir / out);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "old") << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliConvertFault,
    testing::Values(
        TConvertFault{"RawTooLong",
                      "in.zeb",
                      std::string(1025, 'x'),
                      {"convert", "<dir>/in.zeb", "<dir>/out.hex"},
                      1,
                      "Error 1\n"},
        TConvertFault{"BadChecksum",
                      "in.hex",
                      ":0100010001FD\n:0100020001FD\n" + HexEnd,
                      {"convert", "<dir>/in.hex", "<dir>/out.zeb"},
                      1,
                      "<dir>/in.hex:2: bad checksum\n"},
        TConvertFault{"OutsideMemory",
                      "in.hex",
                      ":01040600FFF6\n" + HexEnd,
                      {"convert", "<dir>/in.hex", "<dir>/out.zeb"},
                      1,
                      "<dir>/in.hex:1: address 1030 is outside the memory (0..1023)\n"},
        TConvertFault{"NoEndRecord",
                      "in.hex",
                      "",
                      {"convert", "<dir>/in.hex", "<dir>/out.zeb"},
                      1,
                      "<dir>/in.hex: no end-of-file record\n"},
        TConvertFault{"MissingInput",
                      "",
                      "",
                      {"convert", "<dir>/none.hex", "<dir>/out.zeb"},
                      1,
                      "zeb-cli: \"<dir>/none.hex\": No such file or directory\n"},
        TConvertFault{
            "SameKind", "in.zeb", "", {"convert", "<dir>/in.zeb", "<dir>/out.zeb"}, 2, "usage"},
        TConvertFault{
            "UnknownKind", "in.bin", "", {"convert", "<dir>/in.bin", "<dir>/out.hex"}, 2, "usage"},
        TConvertFault{
            "NoExtension", "in.zeb", "", {"convert", "<dir>/in.zeb", "<dir>/out"}, 2, "usage"},
        TConvertFault{"OneFile", "in.zeb", "", {"convert", "<dir>/in.zeb"}, 2, "usage"},
        TConvertFault{"ThreeFiles",
                      "in.zeb",
                      "",
                      {"convert", "<dir>/in.zeb", "<dir>/out.hex", "<dir>/x.hex"},
                      2,
                      "usage"},
        TConvertFault{"AnOption",
                      "in.zeb",
                      "",
                      {"convert", "<dir>/in.zeb", "<dir>/out.hex", "--table", "x"},
                      2,
                      "usage"}),
    [](const testing::TestParamInfo<TConvertFault>& info) { return std::string(info.param.Name); });

// Every command that reads an image reads HEX as it reads the raw image of
// the same memory.
TEST_F(CliTest, HexImagesReadAsRawOnes) {
    WriteBytes(Dir / "p.zeb", Image(100, SmallProgram));
    WriteText(Dir / "p.HEX", SmallHex);
    for (std::vector<std::string> args :
         {std::vector<std::string>{"run", "<image>"}, {"trace", "<image>"}, {"list", "<image>"}}) {
        // Two copies of the command line, as the image stands at index 1 in all three and each
        // copy gets its own.
        std::vector<std::string> raw = args, hex = args;
        raw[1] = Dir / "p.zeb";
        hex[1] = Dir / "p.HEX";
        TResult fromRaw = Cli(raw), fromHex = Cli(hex);
        EXPECT_EQ(fromHex.Code, 0) << args[0];
        EXPECT_EQ(fromHex.Err, "") << args[0];
        // The raw image's output is the measure, so this holds whatever the commands print.
        EXPECT_EQ(fromHex.Out, fromRaw.Out) << args[0];
    }
    TResult r =
        Cli({"asm", "--image", Dir / "p.HEX", "--at", "103", "--out", Dir / "q.hex"}, "OUT 2\n");
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, "");
    // Turned into a raw file so that it can be compared byte by byte.
    EXPECT_EQ(Cli({"convert", Dir / "q.hex", Dir / "q.zeb"}).Code, 0);
    EXPECT_EQ(ReadBytes(Dir / "q.zeb"), Image(100, {0x3E, 5, 0x76, 0xD3, 2}));
}

// Images that cannot be read, each with its message: one of 1025 bytes is
// refused as Open refuses it (code 1); bad Intel HEX names its file and line.
// Nothing is printed or written.
class CliBadImage : public CliTest, public testing::WithParamInterface<TCommandCase> {};

TEST_P(CliBadImage, ReportsTheFaultAndWritesNothing) {
    // One byte longer than the memory.
    WriteBytes(Dir / "long.zeb", TBytes(1025, 0x76));
    WriteText(Dir / "bad.hex", "\n:10006000000000003E057600000000000000000000\n" + HexEnd);
    for (auto [image, message] : {std::pair{"long.zeb", "Error 1\n"},
                                  std::pair{"bad.hex", "<dir>/bad.hex:2: bad checksum\n"}}) {
        // Names the image in a failure, as both are tried within one test.
        SCOPED_TRACE(image);
        // A fresh copy for each image: the placeholder is overwritten, and the parameter itself
        // must keep it for the next round.
        std::vector<std::string> args = GetParam().Args;
        for (std::string& a : args)
            if (a == "<image>") a = std::string("<dir>/") + image;
        // The image name was put in with "<dir>" before it, so the directory has to be filled in
        // afterwards.
        TResult r = Cli(InDir(args, Dir.Path));
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Err, InDir({message}, Dir.Path)[0]);
        EXPECT_EQ(r.Out, "");
        EXPECT_FALSE(fs::exists(Dir / "out.zeb"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliBadImage,
    testing::Values(TCommandCase{"Run", {"run", "<image>"}},
                    TCommandCase{"Trace", {"trace", "<image>"}},
                    TCommandCase{"List", {"list", "<image>"}},
                    TCommandCase{"Asm", {"asm", "--image", "<image>", "--out", "<dir>/out.zeb"}}),
    CaseName);

// The help is the man page's source: every command, option and format.
TEST(Cli, Help) {
    // Help can be asked for in three ways, and also after a command, which then needs none of its
    // own arguments.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"help"}, {"check", "--help"}}) {
        TResult r = Cli(args);
        EXPECT_EQ(r.Code, 0) << args[0];
        EXPECT_EQ(r.Err, "") << args[0];
        for (const char* part : {"zeb-cli run IMAGE",
                                 "--pc N",
                                 "--steps N",
                                 "--port P=V",
                                 "zeb-cli trace IMAGE",
                                 "--format F",
                                 "JSON Lines",
                                 "zeb-cli check IMAGE...",
                                 "--expect NAME=VALUE",
                                 "--tap",
                                 "mem[ADDR]",
                                 "port[P]",
                                 "TAP version 13",
                                 "zeb-cli convert IN OUT",
                                 "Intel HEX",
                                 "zeb-cli asm",
                                 "--at N",
                                 "--image IN",
                                 "--out OUT",
                                 "zeb-cli list IMAGE",
                                 "zeb-cli build SOURCE",
                                 "--listing FILE",
                                 "--org N",
                                 "Source syntax",
                                 "name EQU value",
                                 "HIGH(x)",
                                 "--table PATH",
                                 "--version",
                                 "Exit status"})
            EXPECT_TRUE(Contains(r.Out, part)) << args[0] << ": " << part;
    }
}

// asm's codes, one a line, and what Error 1 means without a line.
TEST(Cli, HelpExplainsTheAssemblersCodes) {
    TResult r = Cli({"--help"});
    // The line ends and blanks within the parts are compared as well, so each code must start a
    // line of its own with this indent.
    for (const char* part : {"\n        Error 1:  no instruction of the table matches the line\n",
                             "\n        Error 2:  the byte operand is no number or lies outside "
                             "-127..255\n",
                             "\n        Error 3:  the word operand is no number or lies outside "
                             "-32767..65535\n",
                             "\n        Error 4:  a byte went to the last address (1023, FFFFH "
                             "under 64k)\n",
                             "means that a raw image is longer than the\n      memory."})
        EXPECT_TRUE(Contains(r.Out, part)) << part;
}

// Wherever --version stands, it prints the project's version and nothing
// runs; help2man reads this line for the man page.
TEST(Cli, Version) {
    // The second command line names an image that does not exist; run would end with 1 if it were
    // started.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--version"}, {"run", "missing.zeb", "--version"}}) {
        TResult r = Cli(args);
        EXPECT_EQ(r.Code, 0);
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(r.Out, "zeb-cli " ZEB_VERSION "\n");
    }
    // The whole text must be numbers joined by dots, at least two of them: 1.2 and 1.2.3 match, 1
    // and 1.2-rc do not.
    EXPECT_TRUE(std::regex_match(ZEB_VERSION, std::regex("[0-9]+(\\.[0-9]+)+")));
}

// A stream whose every write fails, like a file on a full disk.
class TFullBuffer : public std::streambuf {
  protected:
    // Called for a single character when there is no buffer, which is the case here as none is
    // set.
    int_type overflow(int_type) override { return traits_type::eof(); }
    // Zero characters taken is fewer than asked for, so the stream goes bad on any text.
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(CliTest, LostOutputIsAFailure) {
    const std::string file = Dir / "prog.zeb";
    WriteBytes(file, Image(100, {0x76}));
    // The image is passed along with --help and --version too and must not disturb them.
    for (const char* command : {"run", "list", "--help", "--version"}) {
        TFullBuffer full;
        std::ostream out(&full);
        std::istringstream in;
        std::ostringstream err;
        // A command that did its work still fails if its result was lost.
        EXPECT_EQ(RunCli({command, file}, in, out, err), 1) << command;
        EXPECT_TRUE(Contains(err.str(), "output could not be written")) << command;
    }
}

// Makes one shell word of any text. A quote inside ends the quoting, adds an escaped quote and
// starts it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The built program itself, driven from a shell as a script would drive it.
TEST_F(CliTest, BuiltProgramInAPipeline) {
    const std::string cli = Quoted(ZEB_CLI_PATH), file = Quoted(Dir / "p.zeb");
    // The steps are joined by &&, so a failure of asm or grep ends the chain and shows in the
    // status. The status of list is hidden by the pipe into grep. The errors of run join its
    // output, where they would spoil the comparison.
    const std::string command = "printf 'MVI A,5\\nHLT\\n' | " + cli + " asm --out " + file +
                                " && " + cli + " list " + file + " | grep -n MVI && " + cli +
                                " run " + file + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // Reads to the end before the pipe is closed, so that the program is not cut off while it
    // still writes.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    int status = ::pclose(pipe);
    // The value is a wait status and not yet an exit code; a program ended by a signal has none.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(output, "101:0100: MVI A,5 \n" +
                          StateJson("{\"halted\":true,\"ended\":\"hlt\",\"steps\":2,\"cycles\":12,"
                                    "\"seconds\":0.000004000,\"pc\":103,\"sp\":1024,\"a\":5,"
                                    "\"b\":0,\"c\":0,\"d\":0,\"e\":0,\"h\":0,\"l\":0,"
                                    "\"flags\":{\"s\":0,\"z\":0,\"ac\":0,\"p\":0,\"cy\":0}," +
                                        AllPortsIdle,
                                    Image(100, {0x3E, 5, 0x76})));
}

// Every command's output is checked at its end, the help's too.
TEST_F(CliTest, BuiltProgramFailsOnAFullDevice) {
    // Every write to /dev/full fails with no space left, but not every system has it.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    WriteBytes(Dir / "p.zeb", Image(100, {0x76}));
    const std::string cli = Quoted(ZEB_CLI_PATH), errors = Quoted(Dir / "err.txt");
    for (const std::string& args :
         {"run " + Quoted(Dir / "p.zeb"), std::string("--help"), std::string("--version")}) {
        // The shell empties the error file for each command, so it holds just the one message.
        const std::string command = cli + " " + args + " >/dev/full 2>" + errors;
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 1) << args;
        EXPECT_EQ(ReadText(Dir / "err.txt"), "zeb-cli: the output could not be written\n") << args;
    }
}

// ---------------------------------------------------------------------------
// Inputs and outputs that are no plain files

// Standard input made up as it is read, so that a test of a large input
// holds none of it: head, then fill blanks, then the end, or a failed read
// with EIO as a disk's would be.
class TMadeInput : public std::streambuf {
  public:
    // The block of blanks is made once and reused, so even a fill of 16 MiB needs only 64 KiB.
    TMadeInput(std::string head, size_t fill, bool failAtEnd)
        : Head(std::move(head)), Left(fill), Fails(failAtEnd), Blanks(65536, ' ') {}

  protected:
    // Called whenever the reader has used up the current piece. Each call hands out the next one:
    // head, then blocks of blanks, then the end or the failure.
    int_type underflow() override {
        if (!Head.empty()) {
            // The text has to move to Current, since the read pointers will point into it, and
            // Head has to be empty so that the next call goes on to the blanks.
            Current.swap(Head);
            Head.clear();
        } else if (Left > 0) {
            // At most one block a time: with 100000 left, 65536 come first and then 34464. Left is
            // above 0 here, so the piece is never empty.
            Current.assign(Blanks, 0, std::min(Left, Blanks.size()));
            Left -= Current.size();
        } else if (Fails) {
            // An istream catches what its buffer throws and sets badbit, which is how a failed
            // read differs from the end of the input.
            throw std::ios_base::failure("read", std::error_code(EIO, std::system_category()));
        } else {
            return traits_type::eof();
        }
        setg(Current.data(), Current.data(), Current.data() + Current.size());
        // The conversion keeps a byte of FFH from looking like the end-of-file value.
        return traits_type::to_int_type(Current[0]);
    }

  private:
    std::string Head, Current;
    size_t Left;
    bool Fails;
    std::string Blanks;
};

// Like Cli, but with a stream buffer as standard input, which the command uses up; each call needs
// a new one.
TResult CliWithInput(const std::vector<std::string>& args, std::streambuf& input) {
    std::istream in(&input);
    std::ostringstream out, err;
    int code = RunCli(args, in, out, err);
    return {code, out.str(), err.str()};
}

// asm reads at most what build reads of a source: an endless input is
// refused with nothing written, not gathered until memory runs out.
TEST_F(CliTest, AsmInputIsCappedAsASourceIs) {
    EXPECT_EQ(SourceFileLimit, size_t(16) << 20);
    const std::string program = "MVI A,5\nHLT\n", out = Dir / "out.zeb";
    // Program and blanks together have exactly the largest size allowed. The blanks form one last
    // line without a line end, which assembles to nothing.
    TMadeInput whole(program, SourceFileLimit - program.size(), false);
    TResult r = CliWithInput({"asm", "--out", out}, whole);
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(ReadBytes(out), Image(100, {0x3E, 5, 0x76}));

    // Without this the file of the first half would still be there and the last check would mean
    // nothing.
    fs::remove(out);
    // A single byte over the limit is enough to be refused.
    TMadeInput tooLong(program, SourceFileLimit - program.size() + 1, false);
    r = CliWithInput({"asm", "--out", out}, tooLong);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "standard input: longer than 16777216 bytes\n");
    EXPECT_FALSE(fs::exists(out));
}

// A read that fails is no end of the input: the lines before it are not
// taken for the whole program.
TEST_F(CliTest, AsmFailedReadIsAnError) {
    const std::string out = Dir / "out.zeb";
    // Differs from what the input would assemble to in address, contents and length, so any write
    // shows.
    const TBytes kept = Image(10, {0x76}, 50);
    WriteBytes(out, kept);
    // Both lines are valid and are delivered before the failure. If it were taken for the end, a
    // working program would be written over the old file.
    TMadeInput failing("MVI A,5\nHLT\n", 1000, true);
    TResult r = CliWithInput({"asm", "--out", out}, failing);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "zeb-cli: standard input: Input/output error\n");
    EXPECT_EQ(ReadBytes(out), kept);
}

TEST_F(CliTest, BuiltProgramRefusesADirectoryAsInput) {
    // A shell can open a directory for reading, so the program starts and meets the error only at
    // its first read.
    const std::string command = Quoted(ZEB_CLI_PATH) + " asm --out " + Quoted(Dir / "out.zeb") +
                                " <" + Quoted(Dir.Path) + " 2>" + Quoted(Dir / "err.txt");
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadText(Dir / "err.txt"), "zeb-cli: standard input: Is a directory\n");
    EXPECT_FALSE(fs::exists(Dir / "out.zeb"));
}

// The table is a few kilobytes; a megabyte is far beyond any.
TEST_F(CliTest, TableIsCapped) {
    EXPECT_EQ(TableFileLimit, size_t(1) << 20);
    // The real table stands first, so MVI can still be assembled from the enlarged file.
    std::string table = ReadText(ZEB_SOURCE_DATA_DIR "/8085.tbl");
    const std::string filler = std::string(99, 'x') + "\n"; // no opcode: skipped
    // Adds lines of 100 bytes while a whole one fits; the remainder is then filled to exactly
    // 1048576 bytes.
    while (table.size() + filler.size() <= TableFileLimit)
        table += filler;
    table += std::string(TableFileLimit - table.size(), 'x');
    WriteText(Dir / "big.tbl", table);
    const std::string out = Dir / "out.zeb";
    TResult r = Cli({"asm", "--table", Dir / "big.tbl", "--out", out}, "MVI A,5\n");
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(ReadBytes(out), Image(100, {0x3E, 5}));

    // One byte more than the limit.
    WriteText(Dir / "big.tbl", table + "x");
    fs::remove(out);
    r = Cli({"asm", "--table", Dir / "big.tbl", "--out", out}, "MVI A,5\n");
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "zeb-cli: " + Dir / "big.tbl" +
                         ": longer than 1048576 bytes, too long for an instruction table\n");
    EXPECT_FALSE(fs::exists(out));
}

// A named pipe's writer, a thread that opens it as `printf ... >pipe` does:
// the open waits for a reader. Late, it first gives the reader time to come
// and not wait. The end of the test is a reader too, so the thread always
// ends; what it sends fits a pipe's buffer.
class TPipeWriter {
  public:
    TPipeWriter(const fs::path& pipe, std::string text, bool late = false) : Pipe(pipe) {
        // The pipe is made before the thread starts, so the command under test finds it even if
        // the writer is late. If this throws, there is no thread yet that would need joining.
        if (::mkfifo(pipe.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        Thread = std::thread([this, text = std::move(text), late] {
            if (late) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Blocks until someone opens the pipe for reading.
            int fd = ::open(Pipe.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return;
            // A write may take only part of the text, so it goes on from there. An empty text
            // skips the loop: the pipe is opened and closed, and its reader sees the end at once.
            for (size_t done = 0; done < text.size();) {
                ssize_t n = ::write(fd, text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += size_t(n);
            }
            ::close(fd);
        });
    }
    ~TPipeWriter() {
        // If the command never opened the pipe, the thread still waits in its open, and this
        // reader lets it go on. O_NONBLOCK keeps this open itself from waiting for a writer.
        int reader = ::open(Pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // Joined before the reader is closed: otherwise the thread could be left waiting again, or
        // write to a pipe without a reader and raise SIGPIPE.
        Thread.join();
        if (reader >= 0) ::close(reader);
    }
    // The thread holds a pointer to this object, so it must stay where it is.
    TPipeWriter(const TPipeWriter&) = delete;
    TPipeWriter& operator=(const TPipeWriter&) = delete;

  private:
    fs::path Pipe;
    std::thread Thread;
};

// A pipe is waited for as cat waits: its writer may come after zeb-cli.
TEST_F(CliTest, PipeIsReadOnceItsWriterComes) {
    const std::string out = Dir / "out.zeb";
    {
        // Late by 100 ms, so build normally opens the pipe first and has to wait. The block ends
        // the writer before the second pipe is tried.
        TPipeWriter writer(Dir / "pipe.asm", "MVI A,5\nHLT\n", true);
        TResult r = Cli({"build", Dir / "pipe.asm", "--out", out});
        EXPECT_EQ(r.Code, 0) << r.Err;
    }
    EXPECT_EQ(ReadBytes(out), Image(100, {0x3E, 5, 0x76}));
    // A raw image of 103 bytes: zeros up to 100, then MVI A,7 and HLT.
    TPipeWriter writer(Dir / "pipe.zeb", std::string(100, '\0') + "\x3E\x07\x76", true);
    TResult r = Cli({"run", Dir / "pipe.zeb"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_TRUE(Contains(r.Out, "\"a\":7,")) << r.Out;
}

// A pipe that gave nothing was not read: no output is made of it, the file
// there stays, and check says no ok.
struct TPipeCase {
    const char* Name;
    std::vector<std::string> Args; // "<dir>" stands for the test's directory
    // The name of the pipe to create; the arguments hold it too, in the place where the case wants
    // it read.
    const char* Pipe;
};
void PrintTo(const TPipeCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliEmptyPipe : public CliTest, public testing::WithParamInterface<TPipeCase> {};

TEST_P(CliEmptyPipe, IsRefusedAndWritesNothing) {
    const TPipeCase& c = GetParam();
    // Only 300 bytes long, so writing a full image would show even if its program were the same.
    const TBytes kept = Image(100, {0x3E, 9, 0x76}, 300);
    WriteBytes(Dir / "out.zeb", kept);
    // A good image for the case whose pipe is the cases file, so that the pipe alone is at fault.
    WriteBytes(Dir / "p.zeb", Image(100, {0x76}));
    // Declared outside the block, because the writer is to be gone before the checks while the
    // result is still needed.
    TResult r;
    {
        TPipeWriter writer(Dir / c.Pipe, "");
        r = Cli(InDir(c.Args, Dir.Path));
    }
    EXPECT_EQ(r.Code, 1);
    // The two streams are searched together, so it does not matter on which of them a command
    // reports this.
    EXPECT_TRUE(
        Contains(r.Err + r.Out, "\"" + Dir / c.Pipe + "\": a pipe with nothing written to it"))
        << r.Err << r.Out;
    EXPECT_FALSE(Contains(r.Out, "ok ")) << r.Out;
    EXPECT_EQ(ReadBytes(Dir / "out.zeb"), kept);
    EXPECT_FALSE(fs::exists(Dir / "out.hex"));
}

// Covers each kind of input that a command takes by name: source, image in either role,
// instruction table and cases file.
INSTANTIATE_TEST_SUITE_P(
    Pipes, CliEmptyPipe,
    testing::Values(
        TPipeCase{"BuildSource", {"build", "<dir>/pipe.asm", "--out", "<dir>/out.zeb"}, "pipe.asm"},
        TPipeCase{"ConvertImage", {"convert", "<dir>/pipe.zeb", "<dir>/out.hex"}, "pipe.zeb"},
        TPipeCase{"CheckImage", {"check", "<dir>/pipe.zeb", "--expect", "a=0"}, "pipe.zeb"},
        TPipeCase{"RunImage", {"run", "<dir>/pipe.zeb"}, "pipe.zeb"},
        TPipeCase{
            "AsmImage", {"asm", "--image", "<dir>/pipe.zeb", "--out", "<dir>/out.zeb"}, "pipe.zeb"},
        TPipeCase{
            "Table", {"asm", "--table", "<dir>/pipe.tbl", "--out", "<dir>/out.zeb"}, "pipe.tbl"},
        TPipeCase{"CasesFile", {"check", "<dir>/p.zeb", "--cases", "<dir>/pipe.txt"}, "pipe.txt"}),
    [](const testing::TestParamInfo<TPipeCase>& info) { return std::string(info.param.Name); });

// A link is written where it points, a dangling one too, and stays a link.
TEST_F(CliTest, OutputsGoThroughLinks) {
    WriteText(Dir / "p.asm", "MVI A,5\nHLT\n");
    // The targets are relative, so they count from the directory of the link and not from that of
    // the process. Neither exists yet.
    fs::create_symlink("made.zeb", Dir / "image.zeb");
    fs::create_symlink("made.lst", Dir / "listing.lst");
    TResult r =
        Cli({"build", Dir / "p.asm", "--out", Dir / "image.zeb", "--listing", Dir / "listing.lst"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    // Replacing the link by a plain file would give the right contents too, so the link itself is
    // checked as well.
    EXPECT_TRUE(fs::is_symlink(Dir / "image.zeb"));
    EXPECT_TRUE(fs::is_symlink(Dir / "listing.lst"));
    EXPECT_EQ(ReadBytes(Dir / "made.zeb"), Image(100, {0x3E, 5, 0x76}));
    EXPECT_TRUE(Contains(ReadText(Dir / "made.lst"), "MVI A,5")) << ReadText(Dir / "made.lst");
}

// What the system says names the file and the cause, in English: no "Erro 1"
// from the window's free-space rule, which /proc's no space at all once met.
TEST_F(CliTest, WriteIntoProcNamesTheFileAndTheCause) {
    // The test needs a directory in which no file can be created, and not every system has /proc.
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    WriteText(Dir / "p.asm", "MVI A,5\nHLT\n");
    TResult r = Cli({"build", Dir / "p.asm", "--out", "/proc/self/mem"});
    EXPECT_EQ(r.Code, 1);
    // The message names the directory as well as the output, since the failure is in creating a
    // file there.
    EXPECT_EQ(r.Err, "zeb-cli: \"/proc/self/mem\": no file can be created in \"/proc/self\": " +
                         std::string(std::strerror(ENOENT)) + "\n");
}

// A command with one output that is going to fail, used both with a link into /proc and with a
// full disk.
struct TWriteFaultCase {
    const char* Name;
    std::vector<std::string> Args; // "<out>" stands for the output
    // The ending matters: for convert it chooses the format that is written.
    const char* Out;               // its name
};
void PrintTo(const TWriteFaultCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliWriteFault : public CliTest, public testing::WithParamInterface<TWriteFaultCase> {
  protected:
    // The inputs lie in the test's own directory, apart from the output, so that they can be read
    // even when the disk of the output is full.
    void SetUp() override {
        WriteText(Dir / "p.asm", "MVI A,5\nHLT\n");
        WriteBytes(Dir / "p.zeb", Image(100, {0x76}));
    }
    // Puts the output's full path in its place and then fills in the directory for the rest. The
    // input line is for asm, the command here that reads standard input.
    TResult Run(const fs::path& out) {
        std::vector<std::string> args = GetParam().Args;
        for (std::string& a : args)
            if (a == "<out>") a = out.string();
        return Cli(InDir(args, Dir.Path), "HLT\n");
    }
};

TEST_P(CliWriteFault, ThroughALinkIntoProc) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    const fs::path out = Dir.Path / GetParam().Out;
    fs::create_symlink("/proc/self/mem", out);
    TResult r = Run(out);
    EXPECT_EQ(r.Code, 1);
    // The output is named as the user gave it, by the link, while the directory is the one the
    // link leads to.
    EXPECT_EQ(r.Err, "zeb-cli: \"" + out.string() +
                         "\": no file can be created in \"/proc/self\": " + std::strerror(ENOENT) +
                         "\n");
    // A failed write must not have replaced or removed the link.
    EXPECT_TRUE(fs::is_symlink(out));
}

TEST_P(CliWriteFault, OnAFullDisk) {
    TSmallFileSystem small("size=4k");
    // Mounting needs rights that a test run may lack; the reason is then shown with the skip.
    if (!small.Mounted()) GTEST_SKIP() << "cannot mount a file system here: " << small.Reason();
    const fs::path out = small.Path / GetParam().Out;
    // The old file is on the small file system already, and the new output finds no room beside
    // it.
    WriteText(out, "old");
    TResult r = Run(out);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "zeb-cli: \"" + out.string() + "\": " + std::strerror(ENOSPC) + "\n");
    // The old text must survive whole: emptying the file first and then failing would lose it.
    EXPECT_EQ(ReadText(out), "old");
}

// Each case runs under both tests above. BuildListing sends its image to the test's directory,
// where it can be written, so the listing alone meets the fault.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CliWriteFault,
    testing::Values(TWriteFaultCase{"Asm", {"asm", "--out", "<out>"}, "o.zeb"},
                    TWriteFaultCase{"Build", {"build", "<dir>/p.asm", "--out", "<out>"}, "o.zeb"},
                    TWriteFaultCase{
                        "BuildListing",
                        {"build", "<dir>/p.asm", "--out", "<dir>/p.zeb", "--listing", "<out>"},
                        "o.lst"},
                    TWriteFaultCase{"ConvertToRaw", {"convert", "<dir>/p.asm", "<out>"}, "o.zeb"},
                    TWriteFaultCase{"ConvertToHex", {"convert", "<dir>/p.zeb", "<out>"}, "o.hex"}),
    [](const testing::TestParamInfo<TWriteFaultCase>& info) {
        return std::string(info.param.Name);
    });

} // namespace
