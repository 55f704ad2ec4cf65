// Breakpoints in every kind of run, and Step Out's run.
#include "core/breakpoints.h"
#include "core/console.h"
#include "core/executor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Picks the run function that RunKind calls, so that one set of breakpoint checks covers all four.
enum class TKind { UntilHalt, ThroughAddress, UntilReturn, StepOut };

// Each kind with a rule the programs below never meet.
TRunResult RunKind(TKind kind, TMachine& m, int count, const TRunStops& stops) {
    switch (kind) {
    case TKind::UntilHalt: return RunUntilHalt(m, count, stops);
    case TKind::ThroughAddress: return RunThroughAddress(m, count, LastAddress(m), stops);
    case TKind::UntilReturn: return RunUntilReturn(m, count, 900, 0, stops);
    // The program from SetUp has no call or return, so no return can end this run before a
    // breakpoint does.
    case TKind::StepOut: return RunUntilStepOut(m, count, 0xFFFF, stops);
    }
    return {};
}

struct TStopCase {
    const char* Name;
    TKind Kind;
    int Count; // below the cached runs' shortest, or above
    TMemoryLayout Layout;
};
// googletest finds this by argument-dependent lookup and shows the case's name in place of its raw
// bytes.
void PrintTo(const TStopCase& c, std::ostream* os) {
    *os << c.Name;
}

// Each kind runs with a short count, a long count and the 64 KiB layout. Even 40 is enough for the
// longest expected run to a breakpoint, 12 instructions.
const TStopCase StopCases[] = {
    {"UntilHaltShort", TKind::UntilHalt, 40, TMemoryLayout::Classic},
    {"UntilHaltLong", TKind::UntilHalt, 100000, TMemoryLayout::Classic},
    {"UntilHalt64K", TKind::UntilHalt, 100000, TMemoryLayout::Kit64K},
    {"ThroughAddressShort", TKind::ThroughAddress, 40, TMemoryLayout::Classic},
    {"ThroughAddressLong", TKind::ThroughAddress, 100000, TMemoryLayout::Classic},
    {"ThroughAddress64K", TKind::ThroughAddress, 100000, TMemoryLayout::Kit64K},
    {"UntilReturnShort", TKind::UntilReturn, 40, TMemoryLayout::Classic},
    {"UntilReturnLong", TKind::UntilReturn, 100000, TMemoryLayout::Classic},
    {"UntilReturn64K", TKind::UntilReturn, 100000, TMemoryLayout::Kit64K},
    {"StepOutShort", TKind::StepOut, 40, TMemoryLayout::Classic},
    {"StepOutLong", TKind::StepOut, 100000, TMemoryLayout::Classic},
    {"StepOut64K", TKind::StepOut, 100000, TMemoryLayout::Kit64K},
};

class BreakpointStops : public testing::TestWithParam<TStopCase> {
  protected:
    std::unique_ptr<TMachine> Owned = std::make_unique<TMachine>();
    // Binds to *Owned, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    TMachine& m = *Owned;
    void SetUp() override {
        // The layout is set before the reset, which keeps it. The tests rely on the reset putting
        // PC at 100, where the program is loaded, and call SetUp again to start afresh.
        m.Layout = GetParam().Layout;
        ResetMachine(m);
        // 100 MVI B,5; 102 DCR B; 103 JNZ 102; 106 INR A; 107 HLT, then a
        // loop that never ends: 108 JMP 100.
        Load(100, {0x06, 0x05, 0x05, 0xC2, 102, 0x00, 0x3C, 0x76, 0xC3, 100, 0x00});
    }
    void Load(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            m.Memory[address++] = b;
    }
    // The stops hold only a pointer to b, so b must outlive the run. passFirst says whether a
    // breakpoint at the starting PC is passed over.
    TRunResult Run(int count, const TBreakpoints& b, bool passFirst = true) {
        return RunKind(GetParam().Kind, m, count, {&b, nullptr, passFirst});
    }
};

TEST_P(BreakpointStops, StopBeforeTheInstructionAndDoNotCountIt) {
    // 106 follows the jump's block; 103 lies inside the block 102..103.
    TBreakpoints b;
    b.Set(106, true);
    TRunResult r = Run(GetParam().Count, b);
    EXPECT_EQ(r.End, TRunEnd::Break);
    // MVI once, then DCR and JNZ five times each: 1 + 5 * 2 = 11. INR at 106 has not run, so A is
    // still 0.
    EXPECT_EQ(r.Executed, 11);
    EXPECT_EQ(m.PC, 106);
    EXPECT_EQ(m.Regs[RegA], 0);

    ResetMachine(m);
    SetUp();
    TBreakpoints inside;
    inside.Set(103, true);
    r = Run(GetParam().Count, inside);
    EXPECT_EQ(r.End, TRunEnd::Break);
    // MVI and the first DCR, which takes B from 5 to 4.
    EXPECT_EQ(r.Executed, 2);
    EXPECT_EQ(m.PC, 103);
    EXPECT_EQ(m.Regs[RegB], 4);
}

TEST_P(BreakpointStops, ARunStartingOnOnePassesItOnlyWhenTold) {
    TBreakpoints b;
    b.Set(103, true);
    // The first run stops at 103 with B at 4, so the next one starts on the breakpoint itself.
    ASSERT_EQ(Run(GetParam().Count, b).End, TRunEnd::Break);
    // Passing it: JNZ, DCR B, and the breakpoint again.
    TRunResult r = Run(GetParam().Count, b, true);
    EXPECT_EQ(r.End, TRunEnd::Break);
    EXPECT_EQ(r.Executed, 2);
    EXPECT_EQ(m.PC, 103);
    EXPECT_EQ(m.Regs[RegB], 3);
    // A later slice of the same command stops at once.
    r = Run(GetParam().Count, b, false);
    EXPECT_EQ(r.End, TRunEnd::Break);
    // PC is already on 103 and passing is off, so nothing runs and B keeps its 3.
    EXPECT_EQ(r.Executed, 0);
    EXPECT_EQ(m.Regs[RegB], 3);
}

TEST_P(BreakpointStops, ASetChangedBetweenRunsIsTheOneThatStops) {
    // The same set, then another at the same place: neither the cache's
    // blocks around 106 nor the address of the set may hide 103.
    {
        TBreakpoints b;
        b.Set(106, true);
        // This run goes through the blocks around 103 without stopping there, so the later stop at
        // 103 shows that the changed set is obeyed.
        ASSERT_EQ(Run(GetParam().Count, b).End, TRunEnd::Break);
        ResetMachine(m);
        SetUp();
        b.Set(106, false);
        b.Set(103, true);
        TRunResult r = Run(GetParam().Count, b);
        EXPECT_EQ(r.End, TRunEnd::Break);
        EXPECT_EQ(m.PC, 103);
    }
    ResetMachine(m);
    SetUp();
    TBreakpoints other;
    // 104 is the second byte of the JNZ at 103, so the run must go through it to 107: the 11
    // instructions up to 106, and INR.
    other.Set(104, true); // no instruction starts there
    other.Set(107, true);
    TRunResult r = Run(GetParam().Count, other);
    EXPECT_EQ(r.End, TRunEnd::Break);
    EXPECT_EQ(r.Executed, 12);
    EXPECT_EQ(m.PC, 107);
    EXPECT_EQ(m.Regs[RegA], 1);
}

TEST_P(BreakpointStops, NoneReachedOrNoneSetRunsAsWithout) {
    // This copy and those in the loop are taken from m, which itself never runs, so all runs start
    // from the same state.
    auto plain = std::make_unique<TMachine>(m);
    TBreakpoints far, none;
    far.Set(500, true);
    int count = GetParam().Count;
    TRunResult expected = RunKind(GetParam().Kind, *plain, count, {});
    for (const TBreakpoints* b : {&far, &none}) {
        auto run = std::make_unique<TMachine>(m);
        TRunResult r = RunKind(GetParam().Kind, *run, count, {b, nullptr, true});
        EXPECT_EQ(r.Executed, expected.Executed);
        EXPECT_EQ(r.End, expected.End);
        // The whole machine is compared, so a difference that Executed and End do not show is
        // caught too.
        EXPECT_EQ(std::memcmp(run.get(), plain.get(), sizeof(TMachine)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BreakpointStops, testing::ValuesIn(StopCases),
                         [](const testing::TestParamInfo<TStopCase>& info) {
                             // The name becomes part of the test's name, so the names in StopCases
                             // must be unique and made of letters, digits or underscores.
                             return std::string(info.param.Name);
                         });

// Step Out from routines called from routines: 100 CALL 200; 103 HLT;
// 200 CALL 300; 203 RET; 300 MVI A,7; 302 RZ (not taken: Z is clear); 303 RET.
class StepOut : public testing::Test {
  protected:
    std::unique_ptr<TMachine> Owned = std::make_unique<TMachine>();
    TMachine& m = *Owned;
    void SetUp() override {
        ResetMachine(m);
        const uint8_t outer[] = {0xCD, 200, 0x00, 0x76};
        // CALL takes its address low byte first: 0x2C, 0x01 is 0x012C, which is 300.
        const uint8_t inner[] = {0xCD, 0x2C, 0x01, 0xC9};
        const uint8_t innermost[] = {0x3E, 0x07, 0xC8, 0xC9};
        std::memcpy(m.Memory + 100, outer, sizeof outer);
        std::memcpy(m.Memory + 200, inner, sizeof inner);
        std::memcpy(m.Memory + 300, innermost, sizeof innermost);
    }
};

TEST_F(StepOut, EachLevelReturnsToItsCaller) {
    // The same results are expected from a short and a long run; SetUp puts the machine back for
    // each.
    for (int count : {40, 100000}) {
        SetUp();
        ExecuteInstruction(m); // CALL 200 from SP 1024
        ExecuteInstruction(m); // CALL 300 from SP 1022
        ASSERT_EQ(m.PC, 300);
        // The last argument is the SP from before the call to be left. CALL 300 took SP from 1022
        // to 1020, and the RET at 303 brings it back to 1022.
        TRunResult r = RunUntilStepOut(m, count, 1022);
        EXPECT_EQ(r.End, TRunEnd::Rule);
        EXPECT_EQ(r.Executed, 3) << "MVI, RZ not taken, RET";
        EXPECT_EQ(m.PC, 203);
        EXPECT_EQ(m.SP, 1022);
        EXPECT_EQ(m.WriteKind, WriteNone);
        r = RunUntilStepOut(m, count, 1024);
        EXPECT_EQ(r.End, TRunEnd::Rule);
        // The RET at 203 alone, which brings SP from 1022 back to 1024.
        EXPECT_EQ(r.Executed, 1);
        EXPECT_EQ(m.PC, 103);
        // Outside every routine it ends as a plain run does.
        r = RunUntilStepOut(m, count, 1026);
        EXPECT_EQ(r.End, TRunEnd::Halt);
    }
}

TEST_F(StepOut, AnOuterFrameRunsThroughTheInnerReturn) {
    ExecuteInstruction(m);
    ExecuteInstruction(m);
    TRunResult r = RunUntilStepOut(m, 100000, 1024);
    EXPECT_EQ(r.End, TRunEnd::Rule);
    // MVI, RZ, and the RETs at 303 and 203. The first RET only brings SP to 1022, short of 1024,
    // so the run goes on.
    EXPECT_EQ(r.Executed, 4);
    EXPECT_EQ(m.PC, 103);
}

TEST_F(StepOut, StopsAtABreakpointOnTheWay) {
    ExecuteInstruction(m);
    ExecuteInstruction(m);
    TBreakpoints b;
    b.Set(303, true);
    TRunResult r = RunUntilStepOut(m, 100000, 1022, {&b, nullptr, true});
    EXPECT_EQ(r.End, TRunEnd::Break);
    EXPECT_EQ(m.PC, 303);
    // The run starts on the breakpoint at 303 and passes it; otherwise it would stop there again
    // and never reach the RET's target, 203.
    r = RunUntilStepOut(m, 100000, 1022, {&b, nullptr, true});
    EXPECT_EQ(r.End, TRunEnd::Rule);
    EXPECT_EQ(m.PC, 203);
}

} // namespace
