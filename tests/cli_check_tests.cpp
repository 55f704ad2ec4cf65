// zeb-cli check: programs run as run runs them, final states compared with
// what is expected.
#include "cli_support.h"
#include "json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// MVI A,5; MVI B,7; ADD B; STA 200; OUT 3; LXI SP,1000; LXI H,0102H; HLT
// ends with a=12 b=7 h=1 l=2, sp=1000, pc=117, mem[200]=12, port[3]=12,
// 8 steps, halted, and P set (12 has two bits).
const TBytes Program = {0x3E, 5,    0x06, 7, 0x80, 0x32, 200, 0,   0xD3,
                        3,    0x31, 0xE8, 3, 0x21, 2,    1,   0x76};

// An empty Line means the expectation holds; otherwise it is the text check prints after the file
// name, such as "a=12, expected 5" for "a=5" on a program that leaves 12 in A.
struct TExpectCase {
    const char* Name;
    std::string Expect; // one --expect
    std::string Line;   // check's line for p.zeb
};

void PrintTo(const TExpectCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliCheckExpect : public CliTest, public testing::WithParamInterface<TExpectCase> {};

TEST_P(CliCheckExpect, ComparesOneValue) {
    const TExpectCase& c = GetParam();
    // The 17 bytes of Program go to 100, where a run starts without --pc, so the HLT sits at 116
    // and leaves PC at 117.
    WriteBytes(Dir / "p.zeb", Image(100, Program));
    TResult r = Cli({"check", Dir / "p.zeb", "--expect", c.Expect});
    bool pass = c.Line.empty();
    EXPECT_EQ(r.Code, pass ? 0 : 1);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, pass ? "ok  " + Dir / "p.zeb" + "\n"
                          : "FAIL " + Dir / "p.zeb" + ": " + c.Line + "\n");
}

// AC is 0 because 5+7=12 carries nothing out of the low four bits, and the instructions after ADD
// B leave the flags alone. 0C8H is 200 and 0C9H is 201; 111B is 7 and 14O is 12. A port the
// program never wrote shows 255, an untouched memory byte 0.
INSTANTIATE_TEST_SUITE_P(
    Names, CliCheckExpect,
    testing::Values(
        TExpectCase{"A", "a=12", ""}, TExpectCase{"AWrong", "a=5", "a=12, expected 5"},
        TExpectCase{"B", "b=7", ""}, TExpectCase{"C", "c=1", "c=0, expected 1"},
        TExpectCase{"D", "d=0", ""}, TExpectCase{"E", "e=0", ""}, TExpectCase{"H", "h=1", ""},
        TExpectCase{"L", "l=3", "l=2, expected 3"}, TExpectCase{"Sp", "sp=1000", ""},
        TExpectCase{"SpWrong", "sp=1024", "sp=1000, expected 1024"},
        TExpectCase{"Pc", "pc=117", ""}, TExpectCase{"S", "s=0", ""},
        TExpectCase{"Z", "z=1", "z=0, expected 1"}, TExpectCase{"Ac", "ac=0", ""},
        TExpectCase{"P", "p=1", ""}, TExpectCase{"Cy", "cy=0", ""},
        TExpectCase{"Memory", "mem[200]=12", ""},
        TExpectCase{"MemoryWrong", "mem[201]=5", "mem[201]=0, expected 5"},
        TExpectCase{"MemoryAddressInHex", "mem[0C8H]=0CH", ""},
        TExpectCase{"MemoryAddressShownInDecimal", "mem[0C9H]=1", "mem[201]=0, expected 1"},
        TExpectCase{"LastMemoryByte", "mem[1024]=0", ""}, TExpectCase{"Port", "port[3]=12", ""},
        TExpectCase{"PortUntouched", "port[4]=0", "port[4]=255, expected 0"},
        TExpectCase{"Halted", "halted=1", ""},
        TExpectCase{"HaltedWrong", "halted=0", "halted=1, expected 0"},
        TExpectCase{"Steps", "steps=8", ""},
        TExpectCase{"StepsWrong", "steps=9", "steps=8, expected 9"},
        TExpectCase{"UpperCaseName", "A=12", ""}, TExpectCase{"BinaryValue", "b=111B", ""},
        TExpectCase{"OctalValue", "a=14O", ""}),
    [](const testing::TestParamInfo<TExpectCase>& info) { return std::string(info.param.Name); });

class CliCheck : public CliTest {
  protected:
    void SetUp() override {
        WriteBytes(Dir / "good.zeb", Image(100, Program));
        // This program never touches B or address 200, so both still read 0 when a test expects 7
        // or 12 there.
        WriteBytes(Dir / "bad.zeb", Image(100, {0x3E, 4, 0x76})); // a=4
        // One byte more than the 1024 a classic image holds, so loading has to fail.
        WriteBytes(Dir / "long.zeb", TBytes(1025, 0));
        // The checksum is right (02+FE is 0 in a byte), so what gets rejected is the record
        // itself: type 02 has to carry two data bytes and this one has none.
        WriteText(Dir / "bad.hex", ":00000002FE\n");
    }
};

// One line per program in the order given; a program that cannot be read
// fails without stopping the others.
TEST_F(CliCheck, EveryProgramGetsItsLine) {
    // good.zeb comes first and again last: its second ok shows that neither a wrong result nor
    // three unreadable files before it spoil what follows.
    TResult r =
        Cli({"check", Dir / "good.zeb", Dir / "bad.zeb", Dir / "none.zeb", Dir / "long.zeb",
             Dir / "bad.hex", Dir / "good.zeb", "--expect", "a=12", "--expect", "mem[200]=12"});
    EXPECT_EQ(r.Code, 1);
    // The reason a file cannot be read belongs to that program's line on standard output, so
    // standard error stays empty even with three such files.
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, "ok  " + Dir / "good.zeb" + "\n" + "FAIL " + Dir / "bad.zeb" +
                         ": a=4, expected 12; mem[200]=0, expected 12\n" + "FAIL " +
                         Dir / "none.zeb" + ": cannot read \"" + Dir / "none.zeb" +
                         "\": No such file or directory\n" + "FAIL " + Dir / "long.zeb" +
                         ": cannot read " + Dir / "long.zeb" + ": Error 1\n" + "FAIL " +
                         Dir / "bad.hex" + ": cannot read " + Dir / "bad.hex" + ":1: bad record\n" +
                         "ok  " + Dir / "good.zeb" + "\n");

    r = Cli({"check", Dir / "good.zeb", Dir / "good.zeb", "--expect", "a=12"});
    EXPECT_EQ(r.Code, 0);
}

TEST_F(CliCheck, TapOutput) {
    // The plan 1..3 counts programs, not expectations, and the reason for a failure follows its
    // "not ok" as a # line, which TAP readers take as a diagnostic.
    TResult r = Cli({"check", "--tap", Dir / "good.zeb", Dir / "bad.zeb", Dir / "none.zeb",
                     "--expect", "a=12", "--expect", "b=7"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "TAP version 13\n1..3\nok 1 - " + Dir / "good.zeb" + "\nnot ok 2 - " +
                         Dir / "bad.zeb" + "\n# a=4, expected 12; b=0, expected 7\nnot ok 3 - " +
                         Dir / "none.zeb" + "\n# cannot read \"" + Dir / "none.zeb" +
                         "\": No such file or directory\n");
}

// Each program starts from a new machine: nothing of the one before stays.
TEST_F(CliCheck, ProgramsDoNotSeeEachOther) {
    // MVI A,9; STA 300 (2CH plus 1*256); OUT 0; HLT: it leaves a 9 in A, in memory and on a port.
    WriteBytes(Dir / "store.zeb", Image(100, {0x3E, 9, 0x32, 0x2C, 1, 0xD3, 0, 0x76}));
    // With no bytes of its own this image stores nothing, so a 9 left over from store.zeb would
    // show.
    WriteBytes(Dir / "empty.zeb", {});
    // store.zeb has to come first; in the other order nothing could leak into empty.zeb and the
    // test would prove nothing.
    TResult r = Cli({"check", Dir / "store.zeb", Dir / "empty.zeb", "--expect", "mem[300]=0",
                     "--expect", "port[0]=255", "--expect", "a=0"});
    EXPECT_EQ(r.Out, "FAIL " + Dir / "store.zeb" +
                         ": mem[300]=9, expected 0; port[0]=9, expected 255; a=9, expected 0\n" +
                         "ok  " + Dir / "empty.zeb" + "\n");
}

// check sees the final state run prints, with the same run options.
TEST_F(CliCheck, AgreesWithRun) {
    // IN 2; ADI 1; OUT 5; JMP 100: runs until the step limit
    WriteBytes(Dir / "loop.zeb", Image(200, {0xDB, 2, 0xC6, 1, 0xD3, 5, 0xC3, 200, 0}));
    const std::vector<std::string> options = {"--pc", "200", "--steps", "10", "--port", "2=40"};
    std::vector<std::string> run = {"run", Dir / "loop.zeb"};
    run.insert(run.end(), options.begin(), options.end());
    std::optional<TJson> state = TJsonReader::Read(Cli(run).Out);
    ASSERT_TRUE(state.has_value());
    std::vector<std::string> check = {"check", Dir / "loop.zeb"};
    check.insert(check.end(), options.begin(), options.end());
    // The expectations are built from what run printed, so a value that check arrives at
    // differently turns up as a FAIL line.
    for (const char* name : {"a", "b", "c", "d", "e", "h", "l", "sp", "pc", "steps"})
        check.insert(check.end(),
                     {"--expect", std::string(name) + "=" + std::to_string((*state)[name].Int())});
    for (const char* flag : {"s", "z", "ac", "p", "cy"})
        check.insert(check.end(), {"--expect", std::string(flag) + "=" +
                                                   std::to_string((*state)["flags"][flag].Int())});
    // halted is written out as 0 because the step limit ends this program, which has no HLT in its
    // loop; ports is an array, so Items[5] is port 5.
    check.insert(check.end(), {"--expect", "halted=0", "--expect",
                               "port[5]=" + std::to_string((*state)["ports"].Items[5].Int())});
    TResult r = Cli(check);
    EXPECT_EQ(r.Out, "ok  " + Dir / "loop.zeb" + "\n");
    EXPECT_EQ(r.Code, 0);
    // Ten steps are two rounds of four, then the IN and ADI of a third. Adding on to the old A
    // would give 43 instead of 41.
    EXPECT_EQ((*state)["a"].Int(), 41); // each round reads port 2 again
    EXPECT_EQ((*state)["steps"].Int(), 10);
}

// With many programs, a rejected opcode's message names its program.
TEST_F(CliCheck, ConsoleMessagesNameTheirProgram) {
    // 20H is the rejected opcode. The run goes on past it to the HLT, so halted=1 holds and the
    // exit code stays 0 although a message went to standard error.
    WriteBytes(Dir / "rim.zeb", Image(100, {0x20, 0x76}));
    TResult r = Cli({"check", Dir / "rim.zeb", Dir / "good.zeb", "--expect", "halted=1"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, Dir / "rim.zeb" + ": Invalid intruction\n");
}

// A class of programs in one call, each checked on its own.
TEST_F(CliCheck, AClassOfTwoHundred) {
    std::vector<std::string> args = {"check"};
    for (int i = 0; i < 200; ++i) {
        std::string file = Dir / ("student" + std::to_string(i) + ".zeb");
        // MVI A,6; HLT, and one in ten gets it wrong
        WriteBytes(file, Image(100, {0x3E, uint8_t(i % 10 == 3 ? 0 : 6), 0x76}));
        args.push_back(file);
    }
    args.insert(args.end(), {"--expect", "a=6"});
    TResult r = Cli(args);
    EXPECT_EQ(r.Code, 1);
    std::vector<std::string> lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 200u);
    int failed = 0;
    for (int i = 0; i < 200; ++i) {
        std::string file = Dir / ("student" + std::to_string(i) + ".zeb");
        // Must be the same rule as the one that wrote the files: 3, 13 and so on up to 193 are
        // wrong, which makes the 20 counted at the end.
        bool wrong = i % 10 == 3;
        failed += wrong;
        EXPECT_EQ(lines[i], wrong ? "FAIL " + file + ": a=0, expected 6" : "ok  " + file);
    }
    EXPECT_EQ(failed, 20);
}

// Deriving from CliCheck gives each case a readable good.zeb, so only the arguments can be the
// cause of exit code 2.
class CliCheckUsage : public CliCheck, public testing::WithParamInterface<TCommandCase> {};

// A wrong expectation is the command line's fault: nothing runs.
TEST_P(CliCheckUsage, ExitsWith2) {
    // The cases are built before a test has its directory, so they carry "<dir>" and the real path
    // is filled in here.
    TResult r = Cli(InDir(GetParam().Args, Dir.Path));
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(Contains(r.Err, "usage:")) << r.Err;
}

// The too-large cases sit one past a limit: 256 for a byte, 2 for a bit, 65536 for a word, 1025
// for an address whose last is 1024, 8 for a port. LaterExpectBad begins with a=12, which holds
// for good.zeb, so it shows that a later expectation is parsed before anything runs.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliCheckUsage,
    testing::Values(
        TCommandCase{"NoExpect", {"check", "<dir>/good.zeb"}},
        TCommandCase{"NoImage", {"check", "--expect", "a=1"}},
        TCommandCase{"UnknownName", {"check", "<dir>/good.zeb", "--expect", "q=1"}},
        TCommandCase{"NoEquals", {"check", "<dir>/good.zeb", "--expect", "a"}},
        TCommandCase{"NoValue", {"check", "<dir>/good.zeb", "--expect", "a="}},
        TCommandCase{"BadValue", {"check", "<dir>/good.zeb", "--expect", "a=1x"}},
        TCommandCase{"ByteTooLarge", {"check", "<dir>/good.zeb", "--expect", "a=256"}},
        TCommandCase{"Negative", {"check", "<dir>/good.zeb", "--expect", "a=-1"}},
        TCommandCase{"FlagNotABit", {"check", "<dir>/good.zeb", "--expect", "z=2"}},
        TCommandCase{"HaltedNotABit", {"check", "<dir>/good.zeb", "--expect", "halted=2"}},
        TCommandCase{"WordTooLarge", {"check", "<dir>/good.zeb", "--expect", "pc=65536"}},
        TCommandCase{"AddressTooLarge", {"check", "<dir>/good.zeb", "--expect", "mem[1025]=0"}},
        TCommandCase{"AddressEmpty", {"check", "<dir>/good.zeb", "--expect", "mem[]=0"}},
        TCommandCase{"AddressUnclosed", {"check", "<dir>/good.zeb", "--expect", "mem[5=0"}},
        TCommandCase{"PortTooLarge", {"check", "<dir>/good.zeb", "--expect", "port[8]=0"}},
        TCommandCase{"LaterExpectBad",
                     {"check", "<dir>/good.zeb", "--expect", "a=12", "--expect", "zz=1"}},
        TCommandCase{"FormatOption",
                     {"check", "<dir>/good.zeb", "--expect", "a=1", "--format", "text"}}),
    CaseName);

} // namespace
