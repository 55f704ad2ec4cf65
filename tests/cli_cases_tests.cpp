// check --cases: a class's programs against every case of a file.
#include "app/cli_cases.h"
#include "cli_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds the bytes at 2050H and 2051H into 2052H; the second student forgot
// the first byte, the third loops for ever.
const std::string Good = "ORG 2000H\nLDA 2050H\nMOV B,A\nLDA 2051H\nADD B\nSTA 2052H\nHLT\n";
// Stores the second byte alone: 5 and 7 give 7, not 12. With both bytes 0 the result is still
// right, so this program passes the case zeros.
const std::string Wrong = "ORG 2000H\nLDA 2051H\nSTA 2052H\nHLT\n";
const std::string Loops = "ORG 2000H\nagain: JMP again\n";

// The text also carries what the reader has to tolerate: an empty line, a CR before the line end,
// an indented comment, and a space after a comma. In carry, 255 + 1 wraps to 0 and sets cy. The
// last case has no settings at all and counts on memory that starts as zeros.
const std::string Cases = "# adding two bytes\n"
                          "\n"
                          "small: mem[2050H]=5,7 => mem[2052H]=12\r\n"
                          "   # an indented comment\n"
                          "carry: mem[2050H]=0FFH, 1 => mem[2052H]=0 cy=1\n"
                          "zeros: => mem[2052H]=0 halted=1\n";

class CliCases : public CliTest {
  protected:
    void SetUp() override {
        WriteText(Dir / "good.asm", Good);
        WriteText(Dir / "wrong.asm", Wrong);
        WriteText(Dir / "loops.asm", Loops);
        WriteText(Dir / "cases.txt", Cases);
    }

    TResult Check(std::vector<std::string> programs, std::vector<std::string> options = {}) {
        std::vector<std::string> args = {"check"};
        for (const std::string& p : programs)
            args.push_back(Dir / p);
        // The programs sit at 2000H, outside the classic memory, so each run needs the 64k layout.
        // The caller's options follow.
        args.insert(args.end(), {"--memory", "64k", "--cases", Dir / "cases.txt"});
        args.insert(args.end(), options.begin(), options.end());
        return Cli(args);
    }

    std::string P(const std::string& name) const { return Dir / name; }
};

// One line per program and case, the expectation as the case wrote it, the
// actual value in the display, then the summary.
TEST_F(CliCases, EveryProgramAgainstEveryCase) {
    TResult r = Check({"good.asm", "wrong.asm"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "");
    // Programs form the outer loop and cases the inner one. A failing line lists each expectation
    // that failed, joined by semicolons: in carry, wrong.asm stores 1 and, having no ADD, leaves
    // cy at 0. Actual values are hexadecimal by default, while 12 stays as the case wrote it.
    EXPECT_EQ(r.Out, "ok  " + P("good.asm") + " [small]\n" + "ok  " + P("good.asm") + " [carry]\n" +
                         "ok  " + P("good.asm") + " [zeros]\n" + "FAIL " + P("wrong.asm") +
                         " [small]: mem[2052H]=07H, expected 12\n" + "FAIL " + P("wrong.asm") +
                         " [carry]: mem[2052H]=01H, expected 0; cy=0, expected 1\n" + "ok  " +
                         P("wrong.asm") + " [zeros]\n" + "4 passed, 2 failed\n");

    r = Check({"good.asm"}, {"--numbers", "dec"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(Lines(r.Out).back(), "3 passed, 0 failed");
}

TEST_F(CliCases, ValuesAsWrittenAndInDecimal) {
    // $10 is 16, so the sum is 16 + 1 = 17 and both expectations of 16 fail. The actual values
    // follow --numbers, while the address and the expected value keep their spelling; only MEM
    // comes back in small letters.
    WriteText(Dir / "cases.txt", "hex forms: mem[0x2050]=$10,1 => MEM[0x2052]=0x10 a=10H\n");
    TResult r = Check({"good.asm"}, {"--numbers", "dec"});
    EXPECT_EQ(r.Out, "FAIL " + P("good.asm") +
                         " [hex forms]: mem[0x2052]=17, expected 0x10; a=17, expected 10H\n"
                         "0 passed, 1 failed\n");
}

TEST_F(CliCases, TapOutput) {
    TResult r = Check({"good.asm", "wrong.asm"}, {"--tap"});
    EXPECT_EQ(r.Code, 1);
    // The plan 1..6 is 2 programs times 3 cases and comes before the first result. What failed
    // follows on a # line, and so does the summary, since TAP readers take such lines as comments.
    EXPECT_EQ(r.Out, "TAP version 13\n1..6\nok 1 - " + P("good.asm") + " [small]\nok 2 - " +
                         P("good.asm") + " [carry]\nok 3 - " + P("good.asm") +
                         " [zeros]\nnot ok 4 - " + P("wrong.asm") +
                         " [small]\n# mem[2052H]=07H, expected 12\nnot ok 5 - " + P("wrong.asm") +
                         " [carry]\n# mem[2052H]=01H, expected 0; cy=0, expected 1\nok 6 - " +
                         P("wrong.asm") + " [zeros]\n# 4 passed, 2 failed\n");
}

// A run that meets the step limit has no result to compare, unless the case
// asks how the run ends.
TEST_F(CliCases, StepLimitFailsUnlessAsked) {
    // In loops.asm memory at 2052H stays 0, so plain would pass by its value; the limit still
    // fails it. Naming halted or steps lifts that rule, and the whole case is then compared, mem
    // included. good.asm halts at its sixth instruction, hence steps=6.
    WriteText(Dir / "cases.txt", "plain: => mem[2052H]=0\n"
                                 "asks halted: => halted=0\n"
                                 "asks steps: => steps=50 mem[2052H]=0\n");
    TResult r = Check({"loops.asm", "good.asm"}, {"--steps", "50"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "FAIL " + P("loops.asm") + " [plain]: did not halt within 50 steps\n" +
                         "ok  " + P("loops.asm") + " [asks halted]\n" + "ok  " + P("loops.asm") +
                         " [asks steps]\n" + "ok  " + P("good.asm") + " [plain]\n" + "FAIL " +
                         P("good.asm") + " [asks halted]: halted=1, expected 0\n" + "FAIL " +
                         P("good.asm") + " [asks steps]: steps=6, expected 50\n" +
                         "3 passed, 3 failed\n");
    r = Check({"loops.asm"});
    EXPECT_TRUE(Contains(r.Out, "did not halt within 1000000 steps")) << r.Out;
}

// A program that cannot run fails every case with why; the others go on.
TEST_F(CliCases, ProgramsThatCannotRun) {
    // Two errors, to show that each case's line repeats only the first while stderr has both.
    WriteText(Dir / "bad.asm", "ORG 2000H\nMVX A,5\nMVI A,300\n");
    // An end record 00 00 00 01 needs the checksum FF to bring the byte sum to 0 modulo 256; with
    // FE the sum is FF.
    WriteText(Dir / "bad.hex", ":00000001FE\n");
    // In two, good.asm overwrites a with the sum 0, so that case fails on its value and not for
    // want of running.
    WriteText(Dir / "cases.txt", "one: => halted=1\ntwo: a=1 => a=1\n");
    TResult r = Check({"bad.asm", "none.zeb", "bad.hex", "good.asm"});
    EXPECT_EQ(r.Code, 1);
    const std::string first = P("bad.asm") + ":2: unknown instruction 'MVX A,5'";
    const std::string none = "cannot read \"" + P("none.zeb") + "\": No such file or directory";
    const std::string hex = "cannot read " + P("bad.hex") + ":1: bad checksum";
    EXPECT_EQ(r.Out, "FAIL " + P("bad.asm") + " [one]: " + first + "\nFAIL " + P("bad.asm") +
                         " [two]: " + first + "\nFAIL " + P("none.zeb") + " [one]: " + none +
                         "\nFAIL " + P("none.zeb") + " [two]: " + none + "\nFAIL " + P("bad.hex") +
                         " [one]: " + hex + "\nFAIL " + P("bad.hex") + " [two]: " + hex + "\nok  " +
                         P("good.asm") + " [one]\nFAIL " + P("good.asm") +
                         " [two]: a=00H, expected 1\n1 passed, 7 failed\n");
    // Every error of the source once, on stderr.
    EXPECT_EQ(r.Err, first + "\n" + P("bad.asm") + ":3: value 300 does not fit a byte\n");
}

// Settings come after the image and the command's --port and --mem, so a
// case's own values win; each case starts from the loaded program again.
TEST_F(CliCases, SettingsOfEveryKind) {
    // IN 1; ADC B; MOV C,A; LDA 2050H; ADD C; PUSH PSW; HLT
    WriteBytes(Dir / "p.zeb",
               Image(0x2000, {0xDB, 1, 0x88, 0x4F, 0x3A, 0x50, 0x20, 0x81, 0xF5, 0x76}, 65536));
    // defaults: 5 from the port, b 0 and cy 0 give 5 in c, and 5 from memory makes 0AH. registers:
    // 10H + 3 + 1 = 14H, plus 1 gives 15H. stack: pc=2002H skips the two bytes of IN, so a starts
    // at 0 and ends at 5; PUSH PSW puts a at 2FFFH and the flags at 2FFEH, where the even parity
    // of 05H sets P, bit 2, giving 4. again repeats defaults and fails if anything of the earlier
    // cases is left behind.
    WriteText(Dir / "cases.txt", "defaults: => a=0AH c=5\n"
                                 "registers: b=3 cy=1 port[1]=10H mem[2050H]=1 => c=14H a=15H\n"
                                 "stack: sp=3000H pc=2002H => mem[2FFEH]=4 mem[2FFFH]=5 sp=2FFEH\n"
                                 "again: => a=0AH\n");
    TResult r = Check({"p.zeb"}, {"--pc", "2000H", "--port", "1=5", "--mem", "2050H=5"});
    EXPECT_EQ(r.Out, "ok  " + P("p.zeb") + " [defaults]\nok  " + P("p.zeb") + " [registers]\nok  " +
                         P("p.zeb") + " [stack]\nok  " + P("p.zeb") +
                         " [again]\n4 passed, 0 failed\n");
    EXPECT_EQ(r.Code, 0);
}

// A rejected opcode's message names the program and the case.
TEST_F(CliCases, ConsoleMessagesNameTheCase) {
    // 20H is rejected with a message, but the run goes on to HLT, so the case passes and the exit
    // code stays 0.
    WriteBytes(Dir / "rim.zeb", Image(100, {0x20, 0x76}));
    WriteText(Dir / "cases.txt", "only: => halted=1\n");
    TResult r = Cli({"check", Dir / "rim.zeb", "--cases", Dir / "cases.txt"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, P("rim.zeb") + " [only]: Invalid intruction\n");
}

struct TBadCases {
    const char* Name;
    std::string Text;
    std::string Error; // after "cases.txt"
};

void PrintTo(const TBadCases& c, std::ostream* os) {
    *os << c.Name;
}

class CliCasesMalformed : public CliCases, public testing::WithParamInterface<TBadCases> {};

// A malformed line names the file and line, and nothing runs.
TEST_P(CliCasesMalformed, NamesTheLine) {
    WriteText(Dir / "cases.txt", GetParam().Text);
    TResult r = Check({"good.asm"});
    EXPECT_EQ(r.Code, 1);
    // good.asm could run, so an empty output shows that the whole cases file is checked before the
    // first run.
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, P("cases.txt") + GetParam().Error + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, CliCasesMalformed,
    testing::Values(
        TBadCases{"NoArrow", "ok: => a=1\nsmall: mem[2050H]=1\n",
                  ":2: a case is NAME: SETTING... => EXPECTATION..."},
        TBadCases{"NoColon", "small mem[2050H]=1 => a=1\n",
                  ":1: a case is NAME: SETTING... => EXPECTATION..."},
        TBadCases{"ArrowBeforeColon", "x => a=1: b=2\n",
                  ":1: a case is NAME: SETTING... => EXPECTATION..."},
        TBadCases{"NoName", ": a=1 => a=1\n", ":1: the case has no name before ':'"},
        TBadCases{"BracketsInName", "x[1]: => a=1\n", ":1: a case's name has no brackets: x[1]"},
        TBadCases{"TwoArrows", "x: => a=1 => b=1\n", ":1: a case has one '=>'"},
        TBadCases{"SameNameTwice", "x: => a=1\n# y\nx: => a=2\n", ":3: case 'x' again (line 1)"},
        TBadCases{"UnknownSetting", "x: q=1 => a=1\n",
                  ":1: unknown name 'q' (a b c d e h l sp pc s z ac p cy mem[ADDR] port[P] halted "
                  "steps)"},
        TBadCases{"SettingWithoutValue", "x: a => a=1\n", ":1: 'a' is not NAME=VALUE"},
        TBadCases{"HaltedIsNoSetting", "x: halted=1 => a=1\n",
                  ":1: halted is how the run ends: it cannot be set"},
        TBadCases{"ByteAbove255", "x: mem[2050H]=1,256 => a=1\n",
                  ":1: mem[2050H] must be a number from 0 to 255: 256"},
        TBadCases{"AddressBeyondTheLayout", "x: => mem[10000H]=1\n",
                  ":1: address 10000H is outside the memory (0 to FFFFH)"},
        TBadCases{"BytesPastTheTop", "x: mem[0FFFFH]=1,2 => a=1\n",
                  ":1: mem[0FFFFH]: 2 bytes run past the end of the memory (0 to FFFFH)"},
        TBadCases{"PortTooHigh", "x: port[8]=1 => a=1\n",
                  ":1: port must be a number from 0 to 7: 8"},
        TBadCases{"FlagNotABit", "x: => cy=2\n", ":1: cy must be a number from 0 to 1: 2"},
        TBadCases{"PcBeyondTheLayout", "x: pc=10000H => a=1\n",
                  ":1: pc 10000H is outside the memory (0 to FFFFH)"},
        TBadCases{"BadNumber", "x: a=1x => a=1\n", ":1: a must be a number from 0 to 255: 1x"},
        TBadCases{"CommentsOnly", "# nothing\n\n", ": holds no case"},
        TBadCases{"Empty", "", ": holds no case"}),
    [](const testing::TestParamInfo<TBadCases>& info) { return std::string(info.param.Name); });

// Addresses belong to the layout the command runs: 2050H is outside the
// classic memory.
TEST_F(CliCases, ClassicAddresses) {
    // 1024 is accepted and 2050H is not, so the error comes from the expectation. good.asm at
    // 2000H would not fit this layout either, but only the cases file is reported.
    WriteText(Dir / "cases.txt", "x: mem[1024]=1 => mem[2050H]=1\n");
    TResult r = Cli({"check", Dir / "good.asm", "--cases", Dir / "cases.txt"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, P("cases.txt") +
                         ":1: address 2050H is outside the memory (0 to 1024); --memory 64k gives "
                         "the kit's 64 KiB\n");
}

TEST_F(CliCases, UnreadableCasesFile) {
    TResult r = Cli({"check", Dir / "good.asm", "--cases", Dir / "none.txt"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(Contains(r.Err, P("none.txt"))) << r.Err;
}

// The parser on its own: what each case holds.
TEST(CasesFile, ReadsSettingsAndExpectations) {
    // Commas join the bytes of one setting, whatever spaces stand around them; a space without a
    // comma starts the next setting, here port[2]. The name may hold a space too, since it ends at
    // the colon.
    TCasesFile file = ReadCases("a b: mem[10]=1 ,2, 3 port[2]=7 => a=1  halted=1\n", "c.txt",
                                TMemoryLayout::Classic);
    ASSERT_EQ(file.Error, "");
    // Cases[0] below is undefined on an empty list, so this has to stop the test.
    ASSERT_EQ(file.Cases.size(), 1u);
    const TCase& c = file.Cases[0];
    EXPECT_EQ(c.Name, "a b");
    EXPECT_EQ(c.Line, 1);
    ASSERT_EQ(c.Settings.size(), 2u);
    EXPECT_EQ(c.Settings[0].What.Kind, TQuantity::Memory);
    EXPECT_EQ(c.Settings[0].What.Index, 10);
    EXPECT_EQ(c.Settings[0].Bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(c.Settings[1].What.Kind, TQuantity::Port);
    // A single value is kept in Value, while a memory setting keeps its list in Bytes.
    EXPECT_EQ(c.Settings[1].Value, 7);
    ASSERT_EQ(c.Expected.size(), 2u);
    EXPECT_EQ(c.Expected[1].Name, "halted");
    // True because halted is among the expectations; such a case is compared even when the run
    // meets the step limit.
    EXPECT_TRUE(AsksHowItEnds(c));
}

// Numbers as the assembler writes them, and what is none.
TEST(CliNumbers, TheAssemblersForms) {
    // The last letter is a mark, so 12AB is read as binary and fails, though with an H it would be
    // a number. A mark or prefix needs digits beside it, and no sign is accepted. The range ends
    // at FFFFFFFFH, 4294967295, which fits int64_t but not a signed 32-bit type; one more gives
    // nothing.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {{"10", 10},
                                                                    {"10D", 10},
                                                                    {"2050H", 0x2050},
                                                                    {"2050h", 0x2050},
                                                                    {"FFH", 255},
                                                                    {"0FFFFH", 0xFFFF},
                                                                    {"0x2050", 0x2050},
                                                                    {"0X1f", 31},
                                                                    {"$2050", 0x2050},
                                                                    {"$ff", 255},
                                                                    {"1010B", 10},
                                                                    {"17O", 15},
                                                                    {"17q", 15},
                                                                    {" 12 ", 12},
                                                                    {"FFFFFFFFH", 0xFFFFFFFFll},
                                                                    {"", std::nullopt},
                                                                    {"H", std::nullopt},
                                                                    {"0x", std::nullopt},
                                                                    {"$", std::nullopt},
                                                                    {"12AB", std::nullopt},
                                                                    {"102B", std::nullopt},
                                                                    {"18O", std::nullopt},
                                                                    {"1x", std::nullopt},
                                                                    {"-1", std::nullopt},
                                                                    {"+1", std::nullopt},
                                                                    {"1 2", std::nullopt},
                                                                    {"100000000H", std::nullopt},
                                                                    {"'A'", std::nullopt}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(CliNumber(text), value) << "'" << text << "'";
}

} // namespace
