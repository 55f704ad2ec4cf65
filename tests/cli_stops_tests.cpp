// zeb-cli's breakpoints (--break), the T-states of a run and of each traced
// instruction, and the clock they are timed at (--clock).
#include "asm/cycles_text.h"
#include "cli_support.h"
#include "json_reader.h"

#include <optional>

namespace {

// 100 MVI B,5; 102 DCR B; 103 JNZ 102; 106 INR A; 107 HLT: 74 T-states to
// 106 (the jump taken four times), 83 to the end.
const TBytes Loop = {0x06, 0x05, 0x05, 0xC2, 102, 0x00, 0x3C, 0x76};

// Gives the state object a command prints last: run's only line, or the line after trace's step
// lines. No output and an unreadable last line both end as an empty optional, so the callers test
// it before they look up a key.
std::optional<TJson> LastJson(const std::string& out) {
    std::vector<std::string> lines = Lines(out);
    if (lines.empty()) return std::nullopt;
    return TJsonReader::Read(lines.back());
}

// One command line and the state it must end in. The options go after the image name, so a case
// can hold several breakpoints or a step limit as well.
struct TBreakCase {
    const char* Name;
    std::vector<std::string> Options;
    const char* Ended;
    // Counted from 100. For AfterTheLoop, MVI and five rounds of DCR and JNZ make 1 + 5 * 2 = 11
    // steps and 7 + 5 * 4 + 4 * 10 + 7 = 74 T-states. INR (4) and HLT (5) bring the whole program
    // to 13 steps and 83.
    long Steps, Pc, Cycles;
};
// GoogleTest finds this by argument lookup and prints a case by its name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const TBreakCase& c, std::ostream* os) {
    *os << c.Name;
}
class CliBreak : public CliTest, public testing::WithParamInterface<TBreakCase> {};

// Runs each case through run and trace, as the two must stop at the same place with the same final
// state.
TEST_P(CliBreak, RunAndTraceStopThere) {
    const TBreakCase& c = GetParam();
    WriteBytes(Dir / "loop.zeb", Image(100, Loop));
    for (const char* command : {"run", "trace"}) {
        std::vector<std::string> args = {command, Dir / "loop.zeb"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        TResult r = Cli(args);
        ASSERT_EQ(r.Code, 0) << r.Err;
        std::optional<TJson> state = LastJson(r.Out);
        ASSERT_TRUE(state.has_value()) << r.Out;
        EXPECT_EQ((*state)["ended"].Text, c.Ended) << command;
        // Only a HLT counts as halted: a stop at a breakpoint or at the step limit leaves the flag
        // false.
        EXPECT_EQ((*state)["halted"].Flag, std::string(c.Ended) == "hlt") << command;
        EXPECT_EQ((*state)["steps"].Int(), c.Steps) << command;
        EXPECT_EQ((*state)["pc"].Int(), c.Pc) << command;
        EXPECT_EQ((*state)["cycles"].Int(), c.Cycles) << command;
        // No --clock is given, so the time is at 3 MHz: 83 T-states are about 27.667 us. The
        // tolerance leaves room for the nine decimals that are printed.
        EXPECT_NEAR((*state)["seconds"].Value, double(c.Cycles) / 3e6, 1e-9) << command;
        if (std::string(command) == "trace") {
            // trace prints a line per executed instruction and then the state, so 13 steps give 14
            // lines.
            EXPECT_EQ(Lines(r.Out).size(), size_t(c.Steps) + 1);
        }
    }
}

// 6AH is 106 and 0x67 is 103. Stopping comes before the instruction at the breakpoint: at 103 only
// MVI and DCR have run, 7 + 4 = 11 T-states. Of two breakpoints the first one met ends the run,
// whatever their order on the command line. Five steps end after the second JNZ, back at 102, with
// 7 + 2 * (4 + 10) = 35.
INSTANTIATE_TEST_SUITE_P(
    Breakpoints, CliBreak,
    testing::Values(
        TBreakCase{"None", {}, "hlt", 13, 108, 83},
        TBreakCase{"AfterTheLoop", {"--break", "106"}, "break", 11, 106, 74},
        TBreakCase{"Hexadecimal", {"--break", "6AH"}, "break", 11, 106, 74},
        TBreakCase{"InsideABlock", {"--break", "0x67"}, "break", 2, 103, 11},
        TBreakCase{"FirstOfTwo", {"--break", "106", "--break", "103"}, "break", 2, 103, 11},
        // A run that starts on one executes it first.
        TBreakCase{"AtTheStart", {"--break", "100"}, "hlt", 13, 108, 83},
        TBreakCase{
            "NotReachedInTheSteps", {"--break", "106", "--steps", "5"}, "steps", 5, 102, 35}),
    [](const testing::TestParamInfo<TBreakCase>& info) { return std::string(info.param.Name); });

// check grades the state at a breakpoint as at a HLT; a case that neither
// halts nor meets one still fails as before.
TEST_F(CliTest, CheckGradesTheStateAtABreakpoint) {
    WriteBytes(Dir / "loop.zeb", Image(100, Loop));
    // The breakpoint comes before INR A, so A still has its starting 0; one instruction more would
    // give a=1 and pc=107.
    TResult r = Cli({"check", Dir / "loop.zeb", "--break", "106", "--expect", "b=0", "--expect",
                     "a=0", "--expect", "pc=106"});
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_EQ(r.Out, "ok  " + (Dir / "loop.zeb") + "\n");

    // MVI B,5 overwrites the b=2 of the first case. The second starts at 102 with B at 0, which
    // DCR turns into 255, so it takes 256 rounds of two instructions to leave the loop: 512 steps,
    // far beyond the 100 allowed.
    WriteText(Dir / "cases.txt", "there: b=2 => b=0 a=0\nlonger: pc=102 b=0 => b=0\n");
    r = Cli({"check", Dir / "loop.zeb", "--break", "106", "--cases", Dir / "cases.txt", "--steps",
             "100"});
    // One failed case is enough for exit status 1, although the other passed.
    EXPECT_EQ(r.Code, 1);
    const std::string file = (Dir / "loop.zeb");
    EXPECT_EQ(r.Out, "ok  " + file + " [there]\nFAIL " + file +
                         " [longer]: did not halt within 100 steps\n1 passed, 1 failed\n");
}

TEST_F(CliTest, TraceShowsEachInstructionsTStatesAndTheTotal) {
    WriteBytes(Dir / "loop.zeb", Image(100, Loop));
    TResult r = Cli({"trace", Dir / "loop.zeb", "--steps", "3"});
    std::vector<std::string> lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 4u);
    // MVI B,5, DCR B and the taken JNZ, the first three instructions of the loop.
    const long expected[] = {7, 4, 10};
    for (size_t k = 0; k < 3; ++k) {
        std::optional<TJson> step = TJsonReader::Read(lines[k]);
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ((*step)["cycles"].Int(), expected[k]);
    }
    // The text format has 13 instruction lines, the total and the state, which stays JSON: 15
    // lines. 83 / 6.144 gives the 13.51 us of the total.
    r = Cli({"trace", Dir / "loop.zeb", "--format", "text", "--clock", "6.144"});
    lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_TRUE(lines[0].ends_with("T= 7")) << lines[0];
    EXPECT_EQ(lines[13], "T-states: 83 (13.51 us at 6.144 MHz)");
    std::optional<TJson> state = TJsonReader::Read(lines[14]);
    ASSERT_TRUE(state.has_value());
    EXPECT_NEAR((*state)["seconds"].Value, 83 / 6.144e6, 1e-9);
}

class CliStopsUsage : public CliTest, public testing::WithParamInterface<TCommandCase> {};

TEST_P(CliStopsUsage, ExitsWith2AndRunsNothing) {
    // The image exists and is valid, so only the options can be what is refused.
    WriteBytes(Dir / "loop.zeb", Image(100, Loop));
    TResult r = Cli(InDir(GetParam().Args, Dir.Path));
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(Contains(r.Err, "usage:")) << r.Err;
}

// 1025 is the first address past the default memory, 10000H (65536) the first past 16 bits. The
// list and check cases give values that are good elsewhere, to a command that does not take the
// option.
INSTANTIATE_TEST_SUITE_P(
    Options, CliStopsUsage,
    testing::Values(
        TCommandCase{"BreakOutsideTheLayout", {"run", "<dir>/loop.zeb", "--break", "1025"}},
        TCommandCase{"BreakOutsideTheKit", {"run", "<dir>/loop.zeb", "--break", "10000H"}},
        TCommandCase{"BreakNotANumber", {"trace", "<dir>/loop.zeb", "--break", "loop"}},
        TCommandCase{"BreakWithoutValue",
                     {"check", "<dir>/loop.zeb", "--expect", "a=0", "--break"}},
        TCommandCase{"BreakOnList", {"list", "<dir>/loop.zeb", "--break", "100"}},
        TCommandCase{"ClockZero", {"run", "<dir>/loop.zeb", "--clock", "0"}},
        TCommandCase{"ClockNegative", {"trace", "<dir>/loop.zeb", "--clock", "-3"}},
        TCommandCase{"ClockNotANumber", {"run", "<dir>/loop.zeb", "--clock", "fast"}},
        TCommandCase{"ClockWithUnit", {"run", "<dir>/loop.zeb", "--clock", "3MHz"}},
        TCommandCase{"ClockOnCheck",
                     {"check", "<dir>/loop.zeb", "--expect", "a=0", "--clock", "3"}}),
    CaseName);

TEST_F(CliTest, BreakAndClockMessagesSayWhatIsWrong) {
    WriteBytes(Dir / "loop.zeb", Image(100, Loop));
    // 2050H is 8272, beyond the default last address 1024. The last command of this test repeats
    // it under 64k, where it is accepted: the limit follows the chosen memory. That run succeeds.
    TResult r = Cli({"run", Dir / "loop.zeb", "--break", "2050H"});
    EXPECT_TRUE(Contains(r.Err, "--break 2050H is outside the memory (0 to 1024)")) << r.Err;
    r = Cli({"run", Dir / "loop.zeb", "--clock", "0"});
    EXPECT_TRUE(Contains(r.Err, "--clock is the clock in MHz, a number above 0")) << r.Err;
    r = Cli({"run", Dir / "loop.zeb", "--memory", "64k", "--break", "2050H"});
    EXPECT_EQ(r.Code, 0) << r.Err;
}

struct TCyclesCase {
    uint64_t Cycles;
    // In Hz, unlike the --clock option, which takes MHz: 3e6 is shown as 3 MHz.
    double Clock;
    const char* Text;
};
class CyclesTexts : public testing::TestWithParam<TCyclesCase> {};

TEST_P(CyclesTexts, CountAndTimeInTheUnitThatFits) {
    EXPECT_EQ(CyclesText(GetParam().Cycles, GetParam().Clock), GetParam().Text);
}

// The unit changes before the number gets long: 100 T-states are 33.33 us, but 1234 are 0.41 ms
// and not 411 us. Zero is given in ns. Digits are grouped by threes from the right, up to the
// largest 64-bit count.
INSTANTIATE_TEST_SUITE_P(
    Counts, CyclesTexts,
    testing::Values(TCyclesCase{0, 3e6, "0 (0.00 ns at 3 MHz)"},
                    TCyclesCase{4, 3e6, "4 (1.33 us at 3 MHz)"},
                    TCyclesCase{1234, 3e6, "1 234 (0.41 ms at 3 MHz)"},
                    TCyclesCase{100, 3e6, "100 (33.33 us at 3 MHz)"},
                    TCyclesCase{1234567, 6.144e6, "1 234 567 (0.20 s at 6.144 MHz)"},
                    TCyclesCase{3'000'000'000, 3e6, "3 000 000 000 (1000.00 s at 3 MHz)"},
                    TCyclesCase{1, 1e9, "1 (1.00 ns at 1000 MHz)"},
                    TCyclesCase{18446744073709551615u, 3e6,
                                "18 446 744 073 709 551 615 (6148914691236.52 s at 3 MHz)"}));

} // namespace
