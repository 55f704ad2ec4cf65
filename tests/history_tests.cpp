// Step Back's record: every kind of write undone, after single steps and
// after long runs, the record's bound, its end by an edit, and the routine
// the record says PC is in.
#include "core/breakpoints.h"
#include "core/console.h"
#include "core/executor.h"
#include "core/history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using TMachinePtr = std::unique_ptr<TMachine>;

TMachinePtr NewMachine(TMemoryLayout layout = TMemoryLayout::Classic) {
    auto m = std::make_unique<TMachine>();
    m->Layout = layout;
    ResetMachine(*m);
    return m;
}
TMachinePtr CopyOf(const TMachine& m) {
    return std::make_unique<TMachine>(m);
}
void Load(TMachine& m, uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        m.Memory[address++] = b;
}
// The whole record, the instruction texts and all.
bool Same(const TMachine& a, const TMachine& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

int ConsoleCalls = 0;
TMachine* ConsoleTarget = nullptr;
void CountingConsole(std::string_view) {
    ++ConsoleCalls;
}
// A console that changes the machine, as a window might.
void WritingConsole(std::string_view) {
    ++ConsoleCalls;
    ++ConsoleTarget->Memory[900];
    ConsoleTarget->Regs[RegE] = 0x5A;
}

class History : public testing::Test {
  protected:
    void SetUp() override {
        ConsoleCalls = 0;
        SetConsoleSink(CountingConsole);
    }
    void TearDown() override { SetConsoleSink(nullptr); }
};

// One instruction of each kind of write: memory, the stack, a port, the
// flags, a call and a return, HLT; each step undone gives the machine before
// it, Cycles included.
TEST_F(History, EachKindOfWriteIsUndoneAfterSingleSteps) {
    for (TMemoryLayout layout : {TMemoryLayout::Classic, TMemoryLayout::Kit64K}) {
        TMachinePtr m = NewMachine(layout);
        // 100 MVI A,9; STA 500; LXI B,1234H; PUSH B; OUT 3; ADI 0F7H (flags);
        // CALL 200; 110.. HLT; 200 MVI M,66; RET
        Load(*m, 100,
             {0x3E, 0x09, 0x32, 0xF4, 0x01, 0x01, 0x34, 0x12, 0xC5, 0xD3, 0x03, 0xC6, 0xF7, 0xCD,
              200, 0x00, 0x76});
        Load(*m, 200, {0x36, 0x42, 0xC9});
        m->Regs[RegH] = 0x02; // M is 600
        m->Regs[RegL] = 0x58;
        THistory history;
        std::vector<TMachinePtr> before;
        for (int step = 0; step < 10; ++step) {
            before.push_back(CopyOf(*m));
            ExecuteInstruction(*m, &history);
        }
        EXPECT_EQ(history.Length(), 10u);
        EXPECT_EQ(m->Memory[500], 9);
        EXPECT_EQ(m->Ports[3], 9);
        EXPECT_EQ(m->Memory[600], 0x42);
        for (int step = 9; step >= 0; --step) {
            ASSERT_TRUE(StepBack(*m, history)) << step;
            EXPECT_TRUE(Same(*m, *before[size_t(step)])) << "before step " << step;
        }
        EXPECT_TRUE(history.Empty());
        TMachinePtr first = CopyOf(*m);
        EXPECT_FALSE(StepBack(*m, history));
        EXPECT_TRUE(Same(*m, *first));
    }
}

// A loop that never ends and writes memory, the stack and a port as it goes:
// 100 LXI H,700; 103 INR M; 104 PUSH H; 105 POP D; 106 OUT 1; 108 INX H;
// 109 MOV A,H; 10A ANI 3; 10C MOV H,A; 10D JMP 103.
void LoadLoop(TMachine& m) {
    Load(m, 100,
         {0x21, 0xBC, 0x02, 0x34, 0xE5, 0xD1, 0xD3, 0x01, 0x23, 0x7C, 0xE6, 0x03, 0x67, 0xC3, 103,
          0x00});
}

struct TLongCase {
    const char* Name;
    TMemoryLayout Layout;
    int Count;
    uint64_t Interval;
};
void PrintTo(const TLongCase& c, std::ostream* os) {
    *os << c.Name;
}
class LongRun : public History, public testing::WithParamInterface<TLongCase> {};

// Millions of instructions in runs of the window's slices, then back through
// the last ones, each as a run that stopped short of it left the machine.
TEST_P(LongRun, StepsBackThroughTheTail) {
    const TLongCase& c = GetParam();
    TMachinePtr start = NewMachine(c.Layout);
    LoadLoop(*start);
    TMachinePtr m = CopyOf(*start);
    THistory history(c.Interval, THistory::Span, THistory::MaxBytes);
    int done = 0;
    while (done < c.Count)
        done += RunUntilHalt(*m, std::min(4096, c.Count - done), {nullptr, &history, done == 0})
                    .Executed;
    EXPECT_EQ(history.Length(), uint64_t(c.Count));
    // The machine after each of the last instructions, from a plain run.
    constexpr int Back = 70;
    TMachinePtr plain = CopyOf(*start);
    for (int left = c.Count - Back; left > 0;)
        left -= RunUntilHalt(*plain, std::min(left, 1 << 20)).Executed;
    std::vector<TMachinePtr> after;
    for (int k = 0; k < Back; ++k) {
        after.push_back(CopyOf(*plain));
        ExecuteInstruction(*plain);
    }
    ASSERT_TRUE(Same(*m, *plain));
    for (int back = 1; back <= Back; ++back) {
        ASSERT_TRUE(StepBack(*m, history));
        ASSERT_TRUE(Same(*m, *after[size_t(Back - back)])) << back;
    }
    // And on again from there, as the record goes on.
    RunUntilHalt(*m, 1000, {nullptr, &history, true});
    RunUntilHalt(*after[0], 1000);
    EXPECT_TRUE(Same(*m, *after[0]));
    EXPECT_TRUE(StepBack(*m, history));
}

const TLongCase LongCases[] = {
    {"Classic", TMemoryLayout::Classic, 3'000'000, THistory::Interval},
    {"Kit64K", TMemoryLayout::Kit64K, 3'000'000, THistory::Interval},
    // Copies so close that the steps back cross several.
    {"CloseCopies", TMemoryLayout::Classic, 100'000, 16},
};
INSTANTIATE_TEST_SUITE_P(Layouts, LongRun, testing::ValuesIn(LongCases),
                         [](const testing::TestParamInfo<TLongCase>& info) {
                             return std::string(info.param.Name);
                         });

struct TBoundCase {
    const char* Name;
    uint64_t Span;
    size_t MaxBytes;
};
void PrintTo(const TBoundCase& c, std::ostream* os) {
    *os << c.Name;
}
class Bound : public History, public testing::WithParamInterface<TBoundCase> {};

// Copies of 64 KiB every 1000 instructions, about 20 of them kept by either
// bound: back to the oldest kept instruction, and no further.
TEST_P(Bound, DropsTheOldestFirst) {
    TMachinePtr m = NewMachine(TMemoryLayout::Kit64K);
    LoadLoop(*m);
    THistory small(1000, GetParam().Span, GetParam().MaxBytes);
    for (int k = 0; k < 100; ++k)
        RunUntilHalt(*m, 1000, {nullptr, &small, k == 0});
    EXPECT_LE(small.Bytes(), 21u * (KitMemorySize + 200));
    EXPECT_GE(small.Length(), 19'000u);
    EXPECT_LE(small.Length(), 21'000u);
    uint64_t length = small.Length();
    TMachinePtr expected = NewMachine(TMemoryLayout::Kit64K);
    LoadLoop(*expected);
    RunUntilHalt(*expected, int(100'000 - length));
    uint64_t steps = 0;
    while (StepBack(*m, small))
        ++steps;
    EXPECT_EQ(steps, length);
    EXPECT_TRUE(Same(*m, *expected));
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, Bound,
    testing::Values(TBoundCase{"Span", 20'000, THistory::MaxBytes},
                    TBoundCase{"Bytes", THistory::Span, 20 * (KitMemorySize + 200)}),
    [](const testing::TestParamInfo<TBoundCase>& info) { return std::string(info.param.Name); });

TEST_F(History, TheRecordKeepsAtLeastAMillionWithinItsBytes) {
    for (TMemoryLayout layout : {TMemoryLayout::Classic, TMemoryLayout::Kit64K}) {
        TMachinePtr m = NewMachine(layout);
        LoadLoop(*m);
        THistory full;
        RunUntilHalt(*m, 30'000'000, {nullptr, &full, true});
        EXPECT_GE(full.Length(), 1'000'000u);
        EXPECT_GE(full.Length(), THistory::Span);
        EXPECT_LE(full.Bytes(), THistory::MaxBytes);
        // Under 64 KiB a copy every KitInterval: copying costs the run less.
        if (layout == TMemoryLayout::Kit64K) {
            EXPECT_LE(full.Bytes(), (THistory::Span / 262144 + 2) * (KitMemorySize + 200));
        }
    }
}

TEST_F(History, ClearEndsTheRecord) {
    TMachinePtr m = NewMachine();
    LoadLoop(*m);
    THistory history;
    RunUntilHalt(*m, 100, {nullptr, &history, true});
    history.Clear();
    m->Memory[700] = 1; // the user's edit
    TMachinePtr edited = CopyOf(*m);
    EXPECT_TRUE(history.Empty());
    EXPECT_FALSE(StepBack(*m, history));
    EXPECT_TRUE(Same(*m, *edited));
    // The record starts again from the edit.
    ExecuteInstruction(*m, &history);
    EXPECT_TRUE(StepBack(*m, history));
    EXPECT_TRUE(Same(*m, *edited));
    EXPECT_FALSE(StepBack(*m, history));
}

TEST_F(History, AnEditNobodyToldTheRecordOfEndsIt) {
    for (bool layout : {false, true}) {
        TMachinePtr m = NewMachine();
        LoadLoop(*m);
        THistory history;
        RunUntilHalt(*m, 100, {nullptr, &history, true});
        if (layout) {
            m->Layout = TMemoryLayout::Kit64K;
            ResetMachine(*m);
        } else {
            m->Regs[RegB] = 0x77;
        }
        TMachinePtr edited = CopyOf(*m);
        EXPECT_FALSE(StepBack(*m, history));
        EXPECT_TRUE(Same(*m, *edited));
        EXPECT_TRUE(history.Empty());
    }
}

TEST_F(History, ACountClearedByTheWindowGoesBackFromThere) {
    TMachinePtr m = NewMachine();
    LoadLoop(*m);
    THistory history;
    RunUntilHalt(*m, 100, {nullptr, &history, true});
    m->Cycles = 0;
    ExecuteInstruction(*m, &history); // INR M, 10 T-states
    ASSERT_EQ(m->Cycles, 10u);
    ASSERT_TRUE(StepBack(*m, history));
    EXPECT_EQ(m->Cycles, 0u);
    ASSERT_TRUE(StepBack(*m, history));
    EXPECT_EQ(m->Cycles, 0u) << "never below 0";
}

// Rejected opcodes on record: their console is not written again by Step
// Back, and what it did to the machine is undone with them.
TEST_F(History, RejectedOpcodesStepBackWithoutTheirConsole) {
    for (bool writes : {false, true}) {
        SetConsoleSink(writes ? WritingConsole : CountingConsole);
        // 100 INR A; 101 rejected; 102 INR A; 103 JMP 100
        TMachinePtr start = NewMachine();
        Load(*start, 100, {0x3C, 0x08, 0x3C, 0xC3, 100, 0x00});
        // The states before each instruction, one step at a time.
        TMachinePtr m = CopyOf(*start);
        ConsoleTarget = m.get();
        std::vector<TMachinePtr> before;
        THistory stepped;
        for (int step = 0; step < 40; ++step) {
            before.push_back(CopyOf(*m));
            ExecuteInstruction(*m, &stepped);
        }
        // The same as runs, with copies close enough to meet the rejected ones.
        for (uint64_t interval : {uint64_t(THistory::Interval), uint64_t(7)}) {
            TMachinePtr run = CopyOf(*start);
            ConsoleTarget = run.get();
            THistory history(interval, THistory::Span, THistory::MaxBytes);
            for (int done = 0; done < 40;)
                done += RunUntilHalt(*run, 1 + done % 5, {nullptr, &history, true}).Executed;
            int calls = ConsoleCalls;
            for (int step = 39; step >= 0; --step) {
                ASSERT_TRUE(StepBack(*run, history));
                ASSERT_TRUE(Same(*run, *before[size_t(step)])) << step << ", " << interval;
            }
            EXPECT_EQ(ConsoleCalls, calls) << "Step Back wrote the console";
        }
        ConsoleTarget = m.get();
        for (int step = 39; step >= 0; --step)
            ASSERT_TRUE(StepBack(*m, stepped));
        EXPECT_TRUE(Same(*m, *start));
    }
    ConsoleTarget = nullptr;
}

// 100 CALL 200; 103 HLT; 200 CALL 300; 203 RET; 300 PUSH B; 301 POP B;
// 302 RET
TEST_F(History, EnteredFrameIsTheInnermostOpenCall) {
    for (uint64_t interval : {uint64_t(THistory::Interval), uint64_t(1), uint64_t(3)}) {
        TMachinePtr m = NewMachine();
        Load(*m, 100, {0xCD, 200, 0x00, 0x76});
        Load(*m, 200, {0xCD, 0x2C, 0x01, 0xC9});
        Load(*m, 300, {0xC5, 0xC1, 0xC9});
        THistory history(interval, THistory::Span, THistory::MaxBytes);
        EXPECT_EQ(history.EnteredFrame(*m), std::nullopt);
        const std::optional<uint16_t> expected[] = {1024, 1022, 1022, 1022, 1024, std::nullopt};
        for (std::optional<uint16_t> frame : expected) {
            ExecuteInstruction(*m, &history);
            EXPECT_EQ(history.EnteredFrame(*m), frame) << "at " << m->PC << ", " << interval;
        }
        // Step Out with what the record says, back inside the inner routine.
        ASSERT_TRUE(StepBack(*m, history));
        ASSERT_TRUE(StepBack(*m, history));
        ASSERT_TRUE(StepBack(*m, history));
        ASSERT_EQ(m->PC, 301);
        std::optional<uint16_t> frame = history.EnteredFrame(*m);
        ASSERT_TRUE(frame);
        EXPECT_EQ(RunUntilStepOut(*m, 1000, *frame, {nullptr, &history, true}).End, TRunEnd::Rule);
        EXPECT_EQ(m->PC, 203);
        // A new record knows no call.
        history.Clear();
        EXPECT_EQ(history.EnteredFrame(*m), std::nullopt);
    }
}

} // namespace
