// Runs of many instructions against the same instructions executed one at a
// time: a run keeps PC and its count to itself until it ends, so any step
// that read the machine's PC, or a rule checked at the wrong moment, shows
// as a difference here.
#include "core/blocks.h"
#include "core/breakpoints.h"
#include "core/console.h"
#include "core/executor.h"
#include "core/history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
void Capture(std::string_view line) {
    Lines().emplace_back(line);
}

// The bytes of an instruction, from its opcode.
int Length(uint8_t op) {
    if ((op & 0xC7) == 0x06 || (op & 0xC7) == 0xC6 || op == 0xD3 || op == 0xDB) return 2;
    if ((op & 0xCF) == 0x01 || op == 0x22 || op == 0x2A || op == 0x32 || op == 0x3A || op == 0xC3 ||
        op == 0xCD || (op & 0xC7) == 0xC2 || (op & 0xC7) == 0xC4)
        return 3;
    return 1;
}

constexpr TMemoryLayout Classic = TMemoryLayout::Classic;
constexpr TMemoryLayout Kit = TMemoryLayout::Kit64K;

// Where a random machine's code lies: all of the classic memory; under
// 64 KiB the 512 bytes around its top, FF00H to 00FFH, so that runs wrap
// from FFFFH to 0 and meet the monitor's vectors at 8 and 28H.
struct TCodeWindow {
    uint16_t Base;
    unsigned Span;
    uint16_t At(unsigned k) const { return uint16_t(Base + k % Span); }
};
TCodeWindow CodeWindow(TMemoryLayout layout) {
    return layout == Kit ? TCodeWindow{0xFF00, 512} : TCodeWindow{0, ClassicMemorySize};
}

// A machine of random instructions whose address operands lie in the code,
// so that runs stay there long enough to meet HLTs, returns and the last
// address; the condition pairs are complementary.
TMachine RandomMachine(unsigned seed, TMemoryLayout layout = Classic) {
    std::mt19937 random(seed);
    auto byte = [&] { return uint8_t(random()); };
    const TCodeWindow code = CodeWindow(layout);
    TMachine m{};
    m.Layout = layout;
    ResetMachine(m);
    for (unsigned k = 0; k < code.Span;) {
        uint8_t op = byte();
        m.Memory[code.At(k++)] = op;
        int length = Length(op);
        unsigned operand = length == 3 ? code.At(random()) : byte();
        for (int n = 1; n < length && k < code.Span; ++n)
            m.Memory[code.At(k++)] = uint8_t(operand >> (8 * (n - 1)));
    }
    for (uint8_t& r : m.Regs)
        r = byte();
    m.Regs[RegH] &= 3; // HL in the code, for PCHL and M
    if (layout == Kit) {
        m.Regs[RegH] = m.Regs[RegH] & 1 ? 0xFF : 0;
        // No code at a vector, often: RST 1 and RST 5 return to the monitor.
        if (seed % 2) m.Memory[0x08] = 0;
        if (seed % 3 == 0) m.Memory[0x28] = 0;
    }
    for (int i = 0; i < 8; i += 2) {
        m.Cond[i] = byte() & 1;
        m.Cond[i + 1] = !m.Cond[i];
    }
    m.AC = byte() & 1;
    for (uint8_t& p : m.Ports)
        p = byte();
    m.PC = code.At(random());
    m.SP = code.At(random());
    return m;
}

bool Same(const TMachine& a, const TMachine& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What a run does, taken one ExecuteInstruction at a time: `stopsBefore`
// is the rule before each instruction, `stopsAtHalt` whether HLT ends it.
template <class TStopsBefore>
TRunResult OneAtATime(TMachine& m, int count, bool stopsAtHalt, TStopsBefore stopsBefore) {
    TRunResult run;
    while (run.Executed < count) {
        if (stopsBefore(m)) {
            run.End = TRunEnd::Rule;
            return run;
        }
        bool monitor = ReturnsToMonitor(m, ReadMemory(m, m.PC));
        bool halted = ExecuteInstruction(m);
        ++run.Executed;
        if (halted && stopsAtHalt) {
            run.End = monitor ? TRunEnd::Monitor : TRunEnd::Halt;
            return run;
        }
    }
    if (stopsBefore(m)) run.End = TRunEnd::Rule;
    return run;
}

// The console's lines of each test are captured, from a clean start.
class ConsoleCaptured : public testing::Test {
  protected:
    void SetUp() override {
        Lines().clear();
        SetConsoleSink(Capture);
    }
    void TearDown() override { SetConsoleSink(nullptr); }
};

// Each layout's rule addresses, inside its random code.
struct TRuleCase {
    TMemoryLayout Layout;
    uint16_t LastAddress;                  // high, so runs go on long enough to meet HLTs
    std::vector<uint16_t> ReturnAddresses; // met now and then, by a jump or a pop
    uint16_t Stack;
};
const TRuleCase RuleCases[] = {{Classic, 900, {0, 7, 513}, 1000},
                               {Kit, 0xFF80, {0, 7, 0xFFF0}, 0xFF00}};

void PrintTo(const TRuleCase& c, std::ostream* os) {
    *os << (c.Layout == Kit ? "64K" : "classic");
}

class RunMatchesSingleSteps : public ConsoleCaptured,
                              public testing::WithParamInterface<std::tuple<int, TRuleCase>> {
  protected:
    int Count() const { return std::get<0>(GetParam()); }
    const TRuleCase& Rules() const { return std::get<1>(GetParam()); }

    // Both ways from the same random machine, with the console lines each
    // wrote; the run's side must match in the machine, result and lines.
    template <class TRun, class TStopsBefore>
    void Compare(TRun run, bool stopsAtHalt, TStopsBefore stopsBefore) {
        for (unsigned seed = 0; seed < 60; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            TMachine single = RandomMachine(seed, Rules().Layout);
            TMachine batched = single;
            Lines().clear();
            TRunResult expected = OneAtATime(single, Count(), stopsAtHalt, stopsBefore);
            std::vector<std::string> expectedLines = Lines();
            Lines().clear();
            TRunResult result = run(batched);
            EXPECT_EQ(result.Executed, expected.Executed);
            EXPECT_EQ(result.End, expected.End);
            EXPECT_TRUE(Same(batched, single));
            EXPECT_EQ(Lines(), expectedLines);
        }
    }
};

TEST_P(RunMatchesSingleSteps, UntilHalt) {
    Compare([&](TMachine& m) { return RunUntilHalt(m, Count()); }, true,
            [](const TMachine&) { return false; });
}

TEST_P(RunMatchesSingleSteps, ThroughAddress) {
    const uint16_t last = Rules().LastAddress;
    Compare([&](TMachine& m) { return RunThroughAddress(m, Count(), last); }, false,
            [&](const TMachine& m) { return m.PC > last; });
}

TEST_P(RunMatchesSingleSteps, UntilReturn) {
    for (uint16_t returnAddress : Rules().ReturnAddresses) {
        uint16_t stack = Rules().Stack;
        Compare([&](TMachine& m) { return RunUntilReturn(m, Count(), returnAddress, stack); }, true,
                [&](const TMachine& m) { return m.PC == returnAddress && m.SP == stack; });
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, RunMatchesSingleSteps,
                         testing::Combine(testing::Values(1, 2, 7, 300, 5000),
                                          testing::ValuesIn(RuleCases)));

// Small programs that put block edges where a run must stop or see new code:
// counts ending inside straight-line code, a rule met inside it, a HLT after
// it, and code written by the program itself, by a push over it and by the
// console. Each is run by every kind of run, in one run and in slices long
// enough to use decoded blocks, and compared with single steps.
struct TBlockCase {
    const char* Name;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> Code;
    uint16_t Start;
    TMemoryLayout Layout = Classic;
};

const TBlockCase BlockCases[] = {
    // Ten INR A and a jump back: one block of eleven.
    {"LongLoop",
     {{100, {0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0xC3, 100, 0}}},
     100},
    // INR A, INR B, then a call of INR C, RET, and HLT after three passes.
    {"CallsAndHalt",
     {{100, {0x3C, 0x04, 0xCD, 200, 0, 0xFE, 3, 0xC2, 100, 0, 0x76, 0xC3, 100, 0}},
      {200, {0x0C, 0xC9}}},
     100},
    // STA 106 writes INR A over the NOP at 106, inside its own block; HLT.
    {"WritesItsOwnBlock", {{100, {0x3E, 0x3C, 0x32, 106, 0, 0x00, 0x00, 0x76, 0xC3, 100, 0}}}, 100},
    // A routine run once, then changed by STA before it runs again.
    {"WritesAnotherBlock",
     {{100, {0xCD, 200, 0, 0x3E, 0x04, 0x32, 201, 0, 0xCD, 200, 0, 0x76}},
      {200, {0x00, 0x00, 0xC9}}},
     100},
    // SP at 206: each call pushes its return address over the routine's
    // bytes 204 and 205, which run as code: INR B the first time, INR A the
    // second.
    {"PushesOverCode",
     {{0, {0x00, 0xCD, 200, 0, 0xC3, 57, 0}},
      {57, {0xCD, 200, 0, 0x76}},
      {200, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC9}}},
     0},
    // SHLD over the next instruction's operand, and MOV M and INR M over
    // later opcodes of the same block.
    {"WordAndMWrites",
     {{100,
       {0x21, 0x3C, 0x3C, 0x22, 110, 0, 0x21, 113, 0, 0x70, 0x3E, 0x00, 0x34, 0x00, 0x00, 0xC3, 100,
        0}}},
     100},
    // A word written at 65535 has its high byte at 0: PUSH PSW with SP 1
    // writes A, INR B, there; SHLD 65535 writes H, INR B, there.
    {"PushWrapsToAddress0", {{0, {0x00, 0x3E, 0x04, 0x31, 0x01, 0x00, 0xF5, 0xC3, 0x00, 0x00}}}, 0},
    {"ShldWrapsToAddress0", {{0, {0x00, 0x21, 0x00, 0x04, 0x22, 0xFF, 0xFF, 0xC3, 0x00, 0x00}}}, 0},
    // Under 64 KiB: fifteen INR A up to FFFEH, INR B at FFFFH, which no block
    // holds, and JMP FFF0H at 0.
    {"KitWrapsAtTheTop",
     {{0xFFF0, std::vector<uint8_t>(15, 0x3C)}, {0xFFFF, {0x04}}, {0, {0xC3, 0xF0, 0xFF}}},
     0xFFF0,
     Kit},
    // INR A, INR B, then LXI D,1234H from FFFEH over the top; JMP FFFCH at 1.
    {"KitWordOverTheTop",
     {{0xFFFC, {0x3C, 0x04, 0x11, 0x34}}, {0, {0x12, 0xC3, 0xFC, 0xFF}}},
     0xFFFC,
     Kit},
    // MVI A,4 at FFFBH, NOPs up to FFFFH, then at 0 STA 4 writes INR B over
    // the NOP at 4 ahead of it; HLT; JMP FFFBH. A block over the top would
    // not see the write.
    {"KitWritesAheadOverTheTop",
     {{0xFFFB, {0x3E, 0x04, 0x00, 0x00, 0x00}},
      {0, {0x32, 0x04, 0x00, 0x00, 0x00, 0x76, 0xC3, 0xFB, 0xFF}}},
     0xFFFB,
     Kit},
    {"KitPushWrapsToAddress0",
     {{0, {0x00, 0x3E, 0x04, 0x31, 0x01, 0x00, 0xF5, 0xC3, 0x00, 0x00}}},
     0,
     Kit},
    {"KitShldWrapsToAddress0",
     {{0, {0x00, 0x21, 0x00, 0x04, 0x22, 0xFF, 0xFF, 0xC3, 0x00, 0x00}}},
     0,
     Kit},
    // STA 2006H writes INR A over the NOP at 2006H, inside its own block.
    {"KitWritesItsOwnBlock",
     {{0x2000, {0x3E, 0x3C, 0x32, 0x06, 0x20, 0x00, 0x00, 0x76, 0xC3, 0x00, 0x20}}},
     0x2000,
     Kit},
    // INR A; RST 1, a return to the monitor while 8 holds 0; then RET is
    // stored at 8 (over the block there after the first pass), so the next
    // RST 1 and every later one calls it; JMP 2000H.
    {"KitMonitorUntilCodeAtItsVector",
     {{0x2000, {0x3C, 0xCF, 0x3E, 0xC9, 0x32, 0x08, 0x00, 0xCF, 0xC3, 0x00, 0x20}}},
     0x2000,
     Kit},
};

// The console of the console case: it writes INR A at 101, as a command
// run from inside a run would.
TMachine* ConsoleTarget = nullptr;
void WriteIncrementAt101(std::string_view) {
    ConsoleTarget->Memory[101] = 0x3C;
}

void PrintTo(const TBlockCase& c, std::ostream* os) {
    *os << c.Name;
}

TMachine BlockMachine(const TBlockCase& c) {
    TMachine m{};
    m.Layout = c.Layout;
    ResetMachine(m);
    for (const auto& [address, bytes] : c.Code)
        std::memcpy(m.Memory + address, bytes.data(), bytes.size());
    m.PC = c.Start;
    if (c.Layout == Classic) m.SP = c.Start == 0 ? 206 : 1000;
    if (c.Layout == Kit && c.Start == 0) m.SP = 206;
    return m;
}

class BlockEdges : public ConsoleCaptured, public testing::WithParamInterface<TBlockCase> {
  protected:
    // Runs in slices of `slice` until `total` instructions, each slice by
    // `run`, against single steps with the same rule.
    template <class TRun, class TStopsBefore>
    void Compare(int slice, int total, TRun run, bool stopsAtHalt, TStopsBefore stopsBefore) {
        TMachine single = BlockMachine(GetParam());
        TMachine batched = single;
        for (int done = 0; done < total; done += slice) {
            SCOPED_TRACE("after " + std::to_string(done));
            TRunResult expected = OneAtATime(single, slice, stopsAtHalt, stopsBefore);
            TRunResult result = run(batched, slice);
            EXPECT_EQ(result.Executed, expected.Executed);
            EXPECT_EQ(result.End, expected.End);
            ASSERT_TRUE(Same(batched, single));
        }
    }
};

// The shortest runs that use blocks, a few longer ones ending inside blocks,
// and a long one.
constexpr int BlockSlices[] = {ShortestCachedRun,
                               ShortestCachedRun + 1,
                               ShortestCachedRun + 5,
                               ShortestCachedRun + 6,
                               ShortestCachedRun + 11,
                               ShortestCachedRun + 35,
                               1000};

TEST_P(BlockEdges, UntilHaltMatchesSingleSteps) {
    for (int slice : BlockSlices) {
        SCOPED_TRACE("slice " + std::to_string(slice));
        Compare(
            slice, 3000, [](TMachine& m, int n) { return RunUntilHalt(m, n); }, true,
            [](const TMachine&) { return false; });
    }
}

TEST_P(BlockEdges, ThroughAddressMatchesSingleSteps) {
    // Last addresses inside each program's blocks and at their ends.
    for (uint16_t last :
         {0, 3, 57, 101, 104, 105, 106, 110, 111, 201, 0x2003, 0x2007, 0xFFF5, 0xFFFD, 0xFFFE}) {
        for (int slice : BlockSlices) {
            SCOPED_TRACE("last " + std::to_string(last) + ", slice " + std::to_string(slice));
            Compare(
                slice, 3000, [&](TMachine& m, int n) { return RunThroughAddress(m, n, last); },
                false, [&](const TMachine& m) { return m.PC > last; });
        }
    }
}

TEST_P(BlockEdges, UntilReturnMatchesSingleSteps) {
    // Return addresses inside blocks, with the stack pointer the programs
    // have there.
    for (uint16_t returnAddress :
         {1, 4, 60, 101, 102, 103, 105, 106, 107, 201, 0x2008, 0xFFF5, 0xFFFF}) {
        for (uint16_t stack : {206, 1000, 0xFFFF}) {
            for (int slice : BlockSlices) {
                SCOPED_TRACE("return " + std::to_string(returnAddress) + ", SP " +
                             std::to_string(stack) + ", slice " + std::to_string(slice));
                Compare(
                    slice, 3000,
                    [&](TMachine& m, int n) { return RunUntilReturn(m, n, returnAddress, stack); },
                    true,
                    [&](const TMachine& m) { return m.PC == returnAddress && m.SP == stack; });
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, BlockEdges, testing::ValuesIn(BlockCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The new code is what runs, whatever was decoded before the write.
TEST(BlockWrites, CodeWrittenByTheProgramRunsAsWritten) {
    struct TExpected {
        const char* Name;
        uint8_t A, B;
    };
    // The routine changed to INR B runs once as such; the pushes run as INR
    // B, then INR A.
    for (TExpected e :
         {TExpected{"WritesAnotherBlock", 0x04, 1}, TExpected{"PushesOverCode", 1, 1}}) {
        SCOPED_TRACE(e.Name);
        const TBlockCase* c = nullptr;
        for (const TBlockCase& k : BlockCases)
            if (std::string(k.Name) == e.Name) c = &k;
        ASSERT_NE(c, nullptr);
        TMachine m = BlockMachine(*c);
        EXPECT_EQ(RunUntilHalt(m, 1000).End, TRunEnd::Halt);
        EXPECT_EQ(m.Regs[RegA], e.A);
        EXPECT_EQ(m.Regs[RegB], e.B);
    }
}

TEST(BlockWrites, AnEditBetweenRunsTakesEffectInTheNext) {
    TMachine m{};
    ResetMachine(m);
    const uint8_t loop[] = {0x3C, 0xC3, 100, 0}; // INR A; JMP 100
    std::memcpy(m.Memory + 100, loop, sizeof loop);
    RunUntilHalt(m, 100);
    EXPECT_EQ(m.Regs[RegA], 50);
    m.Memory[100] = 0x04; // INR B, as a memory-byte edit would write it
    RunUntilHalt(m, 100);
    EXPECT_EQ(m.Regs[RegA], 50);
    EXPECT_EQ(m.Regs[RegB], 50);
    // Another machine with other code at the same addresses.
    TMachine other{};
    ResetMachine(other);
    std::memcpy(other.Memory + 100, loop, sizeof loop);
    other.Memory[100] = 0x0C; // INR C
    RunUntilHalt(other, 100);
    EXPECT_EQ(other.Regs[RegC], 50);
    EXPECT_EQ(other.Regs[RegA], 0);
}

TEST(BlockWrites, CodeWrittenByTheConsoleRunsNext) {
    // From 101: NOP; JMP 100; at 100 a rejected opcode, whose console line
    // writes INR A over the NOP that already ran.
    auto program = [] {
        TMachine m{};
        ResetMachine(m);
        const uint8_t code[] = {0x08, 0x00, 0xC3, 100, 0};
        std::memcpy(m.Memory + 100, code, sizeof code);
        m.PC = 101;
        return m;
    };
    TMachine single = program();
    TMachine batched = program();
    SetConsoleSink(WriteIncrementAt101);
    ConsoleTarget = &single;
    OneAtATime(single, 300, true, [](const TMachine&) { return false; });
    ConsoleTarget = &batched;
    RunUntilHalt(batched, 300);
    SetConsoleSink(nullptr);
    EXPECT_TRUE(Same(batched, single));
    EXPECT_EQ(batched.Regs[RegA], 99);
}

// Under 64 KiB a program that jumps to ever new addresses decodes more blocks
// than the cache keeps, so it starts afresh now and then, in the middle of a
// run: INX H; PCHL at 0 enters the NOPs of all memory one byte further on
// each pass, and wraps back to 0.
TEST(BlockWrites, A64KiBCacheStartedAfreshRunsOnAsSingleSteps) {
    TMachine single{};
    single.Layout = Kit;
    ResetMachine(single);
    single.Memory[0] = 0x23; // INX H
    single.Memory[1] = 0xE9; // PCHL
    single.Regs[RegL] = 2;
    single.PC = 0;
    auto batched = std::make_unique<TMachine>(single);
    for (int slice : {100'000, 250'000, 4096}) {
        OneAtATime(single, slice, true, [](const TMachine&) { return false; });
        RunUntilHalt(*batched, slice);
        ASSERT_TRUE(Same(*batched, single)) << "slice " << slice;
    }
    EXPECT_GT(MakeWord(single.Regs[RegH], single.Regs[RegL]), 5); // passes
}

// Random machines run in slices, each by a kind of run picked at random with
// a rule address of its own, with a byte of memory changed between slices
// as an edit during a run would, and two machines taking turns: of either
// layout, and one of each.
class RandomSlices : public testing::TestWithParam<std::pair<TMemoryLayout, TMemoryLayout>> {};

TEST_P(RandomSlices, EditsAndRulesBetweenSlicesMatchSingleSteps) {
    Lines().clear();
    SetConsoleSink(Capture);
    const TMemoryLayout layouts[2] = {GetParam().first, GetParam().second};
    for (unsigned seed = 0; seed < 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed + 1000);
        TMachine single[2] = {RandomMachine(seed, layouts[0]),
                              RandomMachine(seed + 500, layouts[1])};
        TMachine batched[2] = {single[0], single[1]};
        for (int slice = 0; slice < 40; ++slice) {
            int k = slice % 2;
            const TCodeWindow code = CodeWindow(layouts[k]);
            int count = 64 + int(random() % 200);
            uint16_t ruleAddress = code.At(random());
            uint16_t stack = single[k].SP;
            TRunResult expected, result;
            switch (random() % 3) {
            case 0:
                expected =
                    OneAtATime(single[k], count, true, [](const TMachine&) { return false; });
                result = RunUntilHalt(batched[k], count);
                break;
            case 1:
                expected = OneAtATime(single[k], count, false,
                                      [&](const TMachine& m) { return m.PC > ruleAddress; });
                result = RunThroughAddress(batched[k], count, ruleAddress);
                break;
            default:
                expected = OneAtATime(single[k], count, true, [&](const TMachine& m) {
                    return m.PC == ruleAddress && m.SP == stack;
                });
                result = RunUntilReturn(batched[k], count, ruleAddress, stack);
            }
            EXPECT_EQ(result.Executed, expected.Executed) << "slice " << slice;
            EXPECT_EQ(result.End, expected.End) << "slice " << slice;
            ASSERT_TRUE(Same(batched[k], single[k])) << "slice " << slice;
            uint16_t address = code.At(random());
            uint8_t value = uint8_t(random());
            single[k].Memory[address] = batched[k].Memory[address] = value;
        }
    }
    SetConsoleSink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RandomSlices,
                         testing::Values(std::pair{Classic, Classic}, std::pair{Kit, Kit},
                                         std::pair{Classic, Kit}),
                         [](const auto& info) {
                             auto name = [](TMemoryLayout l) {
                                 return std::string(l == Kit ? "Kit" : "Classic");
                             };
                             return name(info.param.first) + name(info.param.second);
                         });

// What a run with breakpoints does, taken one ExecuteInstruction at a time:
// before each instruction the rule, then the breakpoints (but on the first
// one when passFirst), then the count; after it HLT and, for Step Out, a
// taken return that leaves SP at or above frame.
template <class TStopsBefore>
TRunResult StoppedOneAtATime(TMachine& m, int count, bool stopsAtHalt, TStopsBefore stopsBefore,
                             std::optional<uint16_t> frame, const TBreakpoints& b, bool passFirst) {
    TRunResult run;
    if (count <= 0) return run;
    for (;;) {
        if (stopsBefore(m)) {
            run.End = TRunEnd::Rule;
            return run;
        }
        if ((run.Executed > 0 || !passFirst) && b.Has(m.PC)) {
            run.End = TRunEnd::Break;
            return run;
        }
        if (run.Executed == count) return run;
        uint8_t op = ReadMemory(m, m.PC);
        uint16_t sp = m.SP;
        bool monitor = ReturnsToMonitor(m, op);
        bool halted = ExecuteInstruction(m);
        ++run.Executed;
        if (halted && stopsAtHalt) {
            run.End = monitor ? TRunEnd::Monitor : TRunEnd::Halt;
            return run;
        }
        bool returned = (op == 0xC9 || (op & 0xC7) == 0xC0) && m.SP == uint16_t(sp + 2);
        if (frame && returned && m.SP >= *frame) {
            run.End = TRunEnd::Rule;
            return run;
        }
    }
}

// Every kind of run in random slices, with a set of breakpoints that
// changes between them on the same caches, PassFirst either way, and a
// record now and then, which the edits between slices end: each slice as
// single steps, and the last one stepped back whole.
class RandomStops : public testing::TestWithParam<TMemoryLayout> {};

TEST_P(RandomStops, BreakpointsAndRecordsMatchSingleSteps) {
    Lines().clear();
    SetConsoleSink(Capture);
    const TMemoryLayout layout = GetParam();
    const TCodeWindow code = CodeWindow(layout);
    for (unsigned seed = 0; seed < 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed + 2000);
        auto single = std::make_unique<TMachine>(RandomMachine(seed, layout));
        auto batched = std::make_unique<TMachine>(*single);
        auto before = std::make_unique<TMachine>(*single);
        TBreakpoints b;
        THistory history(1 + random() % 100, THistory::Span, THistory::MaxBytes);
        uint64_t lastSlice = 0;
        for (int slice = 0; slice < 40; ++slice) {
            for (int k = 0; k < 2; ++k)
                b.Toggle(code.At(random()));
            int count = int(random() % 2 ? 1 + random() % 63 : 64 + random() % 400);
            bool passFirst = random() % 2;
            bool recorded = random() % 2;
            TRunStops stops{&b, recorded ? &history : nullptr, passFirst};
            uint16_t ruleAddress = code.At(random());
            uint16_t stack = single->SP;
            uint16_t frame = uint16_t(single->SP + 2 * (random() % 3));
            auto never = [](const TMachine&) { return false; };
            *before = *single;
            uint64_t recordBefore = history.Length();
            TRunResult expected, result;
            switch (random() % 4) {
            case 0:
                expected = StoppedOneAtATime(*single, count, true, never, {}, b, passFirst);
                result = RunUntilHalt(*batched, count, stops);
                break;
            case 1:
                expected = StoppedOneAtATime(
                    *single, count, false, [&](const TMachine& m) { return m.PC > ruleAddress; },
                    {}, b, passFirst);
                result = RunThroughAddress(*batched, count, ruleAddress, stops);
                break;
            case 2:
                expected = StoppedOneAtATime(
                    *single, count, true,
                    [&](const TMachine& m) { return m.PC == ruleAddress && m.SP == stack; }, {}, b,
                    passFirst);
                result = RunUntilReturn(*batched, count, ruleAddress, stack, stops);
                break;
            default:
                expected = StoppedOneAtATime(*single, count, true, never, frame, b, passFirst);
                result = RunUntilStepOut(*batched, count, frame, stops);
            }
            EXPECT_EQ(result.Executed, expected.Executed) << "slice " << slice;
            EXPECT_EQ(result.End, expected.End) << "slice " << slice;
            ASSERT_TRUE(Same(*batched, *single)) << "slice " << slice;
            if (recorded) {
                EXPECT_EQ(history.Length(), recordBefore + uint64_t(result.Executed));
            }
            lastSlice = recorded ? uint64_t(result.Executed) : 0;
            if (slice == 39) break;
            uint16_t address = code.At(random());
            uint8_t value = uint8_t(random());
            single->Memory[address] = batched->Memory[address] = value;
            history.Clear(); // the edit ends the record
        }
        for (uint64_t k = 0; k < lastSlice; ++k)
            ASSERT_TRUE(StepBack(*batched, history)) << k << " of " << lastSlice;
        if (lastSlice) {
            EXPECT_TRUE(Same(*batched, *before));
        }
    }
    SetConsoleSink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RandomStops, testing::Values(Classic, Kit), [](const auto& info) {
    return std::string(info.param == Kit ? "Kit" : "Classic");
});

// A few programs that meet each rule for certain.
struct RunRules : testing::Test {
    TMachine m{};
    void SetUp() override { ResetMachine(m); }
    void Load(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            m.Memory[address++] = b;
    }
};

TEST_F(RunRules, HaltEndsARunAndCountsAsExecuted) {
    Load(100, {0x00, 0x3C, 0x76, 0x3C}); // NOP, INR A, HLT, INR A
    TRunResult r = RunUntilHalt(m, 100);
    EXPECT_EQ(r.Executed, 3);
    EXPECT_EQ(r.End, TRunEnd::Halt);
    EXPECT_EQ(m.PC, 103);
    EXPECT_EQ(HaltAddress(m, m.PC), 102);
    EXPECT_EQ(m.Regs[RegA], 1);
}

TEST_F(RunRules, HaltAtTheLastByteWrapsAndIsFound) {
    m.Memory[ClassicMemorySize - 1] = 0x76;
    m.PC = ClassicMemorySize - 1;
    EXPECT_EQ(RunUntilHalt(m, 5).End, TRunEnd::Halt);
    EXPECT_EQ(m.PC, 0);
    EXPECT_EQ(HaltAddress(m, m.PC), ClassicMemorySize - 1);
}

TEST_F(RunRules, NoCountExecutesNothing) {
    Load(100, {0x3C});
    TRunResult r = RunUntilHalt(m, 0);
    EXPECT_EQ(r.Executed, 0);
    EXPECT_EQ(r.End, TRunEnd::Count);
    EXPECT_EQ(m.PC, 100);
    EXPECT_EQ(m.Regs[RegA], 0);
}

TEST_F(RunRules, ThroughAddressStopsPastTheLastAndRunsThroughHalt) {
    Load(100, {0x76, 0x3C, 0x21, 0x00, 0x00, 0x3C}); // HLT, INR A, LXI H,0, INR A
    // LXI at 102 takes PC from 102 to 105, past 103 without stopping on it.
    TRunResult r = RunThroughAddress(m, 100, 103);
    EXPECT_EQ(r.Executed, 3);
    EXPECT_EQ(r.End, TRunEnd::Rule);
    EXPECT_EQ(m.PC, 105);
    // Already past: nothing runs.
    EXPECT_EQ(RunThroughAddress(m, 100, 103).Executed, 0);
}

TEST_F(RunRules, ReturnEndsWhereTheRoutineReturns) {
    // CALL 200 at 100; at 200: INR A, RET. The rule is met right after RET,
    // even when the count is used up by it.
    for (int count : {2, 100}) {
        ResetMachine(m);
        Load(100, {0xCD, 200, 0x00, 0x3C});
        Load(200, {0x3C, 0xC9});
        EXPECT_FALSE(ExecuteInstruction(m));
        EXPECT_EQ(m.WriteKind, WriteCall);
        TRunResult r = RunUntilReturn(m, count, 103, 1024);
        EXPECT_EQ(r.Executed, 2) << count;
        EXPECT_EQ(r.End, TRunEnd::Rule) << count;
        EXPECT_EQ(m.PC, 103);
        EXPECT_EQ(m.Regs[RegA], 1);
    }
}

TEST(RunFaults, AThrowingConsoleFindsPCPastTheRejectedOpcode) {
    TMachine m{};
    ResetMachine(m);
    m.Memory[100] = 0x3C; // INR A
    m.Memory[101] = 0x08; // rejected
    SetConsoleSink([](std::string_view) { throw std::runtime_error("console gone"); });
    EXPECT_THROW(RunUntilHalt(m, 10), std::runtime_error);
    SetConsoleSink(nullptr);
    EXPECT_EQ(m.PC, 102);
    EXPECT_EQ(m.Regs[RegA], 1);
}

} // namespace
