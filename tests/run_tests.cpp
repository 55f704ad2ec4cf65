// Runs of many instructions against the same instructions executed one at a
// time: a run keeps PC and its count to itself until it ends, so any step
// that read the machine's PC, or a rule checked at the wrong moment, shows
// as a difference here.
#include "core/console.h"
#include "core/executor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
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

// A machine of random instructions whose address operands lie in memory, so
// that runs stay there long enough to meet HLTs, returns and the last
// address; the condition pairs are complementary.
TMachine RandomMachine(unsigned seed) {
    std::mt19937 random(seed);
    auto byte = [&] { return uint8_t(random()); };
    TMachine m{};
    ResetMachine(m);
    for (int a = 0; a < MemorySize;) {
        uint8_t op = byte();
        m.Memory[a++] = op;
        int length = Length(op);
        unsigned operand = length == 3 ? random() % MemorySize : byte();
        for (int k = 1; k < length && a < MemorySize; ++k)
            m.Memory[a++] = uint8_t(operand >> (8 * (k - 1)));
    }
    for (uint8_t& r : m.Regs)
        r = byte();
    m.Regs[RegH] &= 3; // HL in memory, for PCHL and M
    for (int i = 0; i < 8; i += 2) {
        m.Cond[i] = byte() & 1;
        m.Cond[i + 1] = !m.Cond[i];
    }
    m.AC = byte() & 1;
    for (uint8_t& p : m.Ports)
        p = byte();
    m.PC = uint16_t(random() % MemorySize);
    m.SP = uint16_t(random() % MemorySize);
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
        bool halted = ExecuteInstruction(m);
        ++run.Executed;
        if (halted && stopsAtHalt) {
            run.End = TRunEnd::Halt;
            return run;
        }
    }
    if (stopsBefore(m)) run.End = TRunEnd::Rule;
    return run;
}

class RunMatchesSingleSteps : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        Lines().clear();
        SetConsoleSink(Capture);
    }
    void TearDown() override { SetConsoleSink(nullptr); }

    // Both ways from the same random machine, with the console lines each
    // wrote; the run's side must match in the machine, result and lines.
    template <class TRun, class TStopsBefore>
    void Compare(TRun run, bool stopsAtHalt, TStopsBefore stopsBefore) {
        for (unsigned seed = 0; seed < 60; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            TMachine single = RandomMachine(seed);
            TMachine batched = single;
            Lines().clear();
            TRunResult expected = OneAtATime(single, GetParam(), stopsAtHalt, stopsBefore);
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
    Compare([&](TMachine& m) { return RunUntilHalt(m, GetParam()); }, true,
            [](const TMachine&) { return false; });
}

TEST_P(RunMatchesSingleSteps, ThroughAddress) {
    // A high last address, so that runs go on long enough to meet HLTs.
    constexpr uint16_t last = 900;
    Compare([&](TMachine& m) { return RunThroughAddress(m, GetParam(), last); }, false,
            [](const TMachine& m) { return m.PC > last; });
}

TEST_P(RunMatchesSingleSteps, UntilReturn) {
    // Random code returns to a given place now and then, by a jump or a pop.
    for (uint16_t returnAddress : {0, 7, 513}) {
        uint16_t stack = 1000;
        Compare([&](TMachine& m) { return RunUntilReturn(m, GetParam(), returnAddress, stack); },
                true, [&](const TMachine& m) { return m.PC == returnAddress && m.SP == stack; });
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, RunMatchesSingleSteps, testing::Values(1, 2, 7, 300, 5000));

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
    EXPECT_EQ(HaltAddress(m.PC), 102);
    EXPECT_EQ(m.Regs[RegA], 1);
}

TEST_F(RunRules, HaltAtTheLastByteWrapsAndIsFound) {
    m.Memory[MemorySize - 1] = 0x76;
    m.PC = MemorySize - 1;
    EXPECT_EQ(RunUntilHalt(m, 5).End, TRunEnd::Halt);
    EXPECT_EQ(m.PC, 0);
    EXPECT_EQ(HaltAddress(m.PC), MemorySize - 1);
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
