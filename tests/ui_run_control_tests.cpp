// Run control: Run, Trace Into, Step Over, Run to Cursor and PC here.
#include "main_window_fixture.h"

#include "core/console.h"
#include "ui/run_pacing.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using namespace main_window_test;

namespace {

// --- Run control ------------------------------------------------------------

TEST_F(MainWindow, RunStopsAfterHltOnItsLineAndGoesOnAfterIt) {
    Type(100, {"MVI A,5", "HLT", "INR A", "HLT"});
    // The key call returns only when the run has ended, so the checks can follow at once. MVI
    // takes 100 and 101 and the HLT is at 102, so PC rests at 103 while the listing selects the
    // HLT.
    Key(Qt::Key_F9);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, 103);
    EXPECT_EQ(Form->Registers->Edit7->text(), "5");
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0102: HLT");
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), ButtonPicture("PLAY.BMP"));

    // The button goes on from 103: INR A makes A 6 and the HLT at 104 leaves PC at 105. Starting
    // again from 100 would give 5.
    QTest::mouseClick(Form->SpeedButton9, Qt::LeftButton);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, 105);
    EXPECT_EQ(Form->Registers->Edit7->text(), "6");
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0104: HLT");
}

TEST_F(MainWindow, SecondRunStopsTheRun) {
    Type(100, {"INX B", "JMP 100"});
    bool stopped = false;
    int countAtStop = -1;
    QImage duringRun;
    // The run handles events while it works, so this timer fires inside the F9 call below. The
    // form is the timer's context, so the callback is dropped if the form is destroyed first.
    QTimer::singleShot(20, Form.get(), [&] {
        duringRun = IconImage(Form->SpeedButton9->icon());
        EXPECT_TRUE(Form->RunControl->Running);
        Key(Qt::Key_F9);
        stopped = true;
        // BC is read as soon as the inner key call returns, while the outer run is still on the
        // call stack. An instruction executed between here and the end of that run would make the
        // later comparison fail.
        countAtStop = MakeWord(Machine.Regs[RegB], Machine.Regs[RegC]);
    });
    Key(Qt::Key_F9);
    // An ASSERT, because countAtStop and duringRun mean nothing if the timer never fired.
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_GT(countAtStop, 0);
    // Not one more instruction after the pass that handled the second Run.
    EXPECT_EQ(MakeWord(Machine.Regs[RegB], Machine.Regs[RegC]), countAtStop);
    EXPECT_EQ(duringRun, ButtonPicture("STOP.BMP"));
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), ButtonPicture("PLAY.BMP"));
    // C is the low byte of the count, so its edit shows the count modulo 256. This also proves
    // that the display was refreshed when the run stopped.
    EXPECT_EQ(Form->Registers->Edit2->text().toInt(), countAtStop % 256);
}

TEST_F(MainWindow, CommandsRunInsideARun) {
    // Registers typed during the run go straight into the machine: the run
    // goes on at the typed PC.
    Type(100, {"INR B", "JMP 100", "HLT"});
    QTimer::singleShot(10, Form.get(), [&] {
        TypeInto(Form->Registers->Edit7, "77");
        TypeInto(Form->Registers->Edit9, "104");
    });
    // The loop at 100..103 never reaches the HLT at 104 by itself. The run can end at 105 only if
    // it picks up the PC typed while it was going on.
    Key(Qt::Key_F9);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, 105);
    EXPECT_EQ(Machine.Regs[RegA], 77);
    EXPECT_EQ(Form->Registers->Edit7->text(), "77");
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0104: HLT");
}

TEST_F(MainWindow, ClosingTheWindowStopsTheRun) {
    QSignalSpy closed(Form.get(), &TForm1::Closed);
    // The window is closed from within the run, so the run has to end itself before the F9 call
    // can return to the checks. Closed must still be emitted exactly once.
    QTimer::singleShot(20, Form.get(), [&] { Form->close(); });
    Key(Qt::Key_F9);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

// Under 64 KiB, RST 1 and RST 5 with no code at their vector return to the
// kit's monitor: Run stops there as at a HLT, and nothing is pushed. With
// code at the vector they call it.
struct TMonitorCase {
    const char* Name;
    // The opcode of the RST, which also determines the vector address.
    uint8_t Restart;
    // The first byte at the vector: 0 stands for no code there, any other value for a routine to
    // call.
    uint8_t AtVector;
    uint16_t EndPC;
    // A tells whether INR A was reached: 5 if the run stopped at the RST, 6 if the RST called a
    // routine and came back.
    uint8_t A;
};
void PrintTo(const TMonitorCase& c, std::ostream* os) {
    *os << c.Name;
}

class KitMonitor : public MainWindow, public testing::WithParamInterface<TMonitorCase> {
  protected:
    void SetUp() override {
        MainWindow::SetUp();
        // The layout is set before the reset so that the machine starts out under it; the test
        // counts on SP being 0xFFFF afterwards.
        Machine.Layout = TMemoryLayout::Kit64K;
        ResetMachine(Machine);
    }
    void TearDown() override {
        // Machine lives outside the fixture, so the layout would carry over into later tests,
        // which expect the classic one with SP at 1024.
        Machine.Layout = TMemoryLayout::Classic;
        ResetMachine(Machine);
        MainWindow::TearDown();
    }
};

TEST_P(KitMonitor, RunStopsAtAReturnToTheMonitor) {
    const TMonitorCase& c = GetParam();
    const uint8_t program[] = {0x3E, 0x05, c.Restart, 0x3C, 0x76}; // MVI A,5; RST; INR A; HLT
    std::copy(std::begin(program), std::end(program), Machine.Memory + 0x2000);
    // An RST opcode holds its number in bits 3 to 5, so the mask leaves eight times that number:
    // 0xCF gives 0x08 and 0xEF gives 0x28.
    Machine.Memory[c.Restart & 0x38] = c.AtVector;
    Machine.PC = 0x2000;
    Form->RunControl->RunAsm();
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, c.EndPC);
    EXPECT_EQ(Machine.Regs[RegA], c.A);
    // SP is the same in every case: either nothing was pushed, or the RET has popped what the RST
    // pushed.
    EXPECT_EQ(Machine.SP, 0xFFFF);
    // A call leaves its return address below the stack.
    EXPECT_EQ(MakeWord(Machine.Memory[0xFFFE], Machine.Memory[0xFFFD]), c.AtVector ? 0x2003 : 0);
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), ButtonPicture("PLAY.BMP"));
}

// The RST sits at 0x2002, so a stop there leaves PC at 0x2003, just as a HLT would. In the last
// case 0xC9, a RET, comes back to 0x2003, INR A runs, and the HLT at 0x2004 ends the run at
// 0x2005.
INSTANTIATE_TEST_SUITE_P(
    Restarts, KitMonitor,
    testing::Values(TMonitorCase{"Rst1ReturnsToTheMonitor", 0xCF, 0x00, 0x2003, 5},
                    TMonitorCase{"Rst5ReturnsToTheMonitor", 0xEF, 0x00, 0x2003, 5},
                    TMonitorCase{"Rst1CallsCodeAtItsVector", 0xCF, 0xC9, 0x2005, 6}),
    [](const testing::TestParamInfo<TMonitorCase>& info) { return std::string(info.param.Name); });

TEST_F(MainWindow, TraceIntoExecutesOneInstructionAndLeavesTheSelection) {
    Type(100, {"HLT", "MVI A,9"});
    ClickAddress(50);
    // A HLT is stepped like any other instruction: PC moves on to 101, and the next step can go on
    // from there. The second step uses the button, to show that it does the same as F7.
    Key(Qt::Key_F7);
    EXPECT_EQ(Machine.PC, 101);
    QTest::mouseClick(Form->SpeedButton11, Qt::LeftButton);
    EXPECT_EQ(Machine.PC, 103);
    EXPECT_EQ(Form->Registers->Edit7->text(), "9");
    // Row 50 was selected before the steps and must stay so, unlike with Step Over, which selects
    // the line it executed.
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 50);
    EXPECT_FALSE(Form->RunControl->Running);
}

// CALL, a taken conditional call and RST push the return address without
// naming it in WriteAddress; the memory view shows those bytes all the same.
TEST_F(MainWindow, TracedCallsAndRestartsShowTheBytesTheyPushed) {
    // RST 7 jumps to 7 * 8 = 56, so its routine, a lone RET, goes there.
    Type(56, {"RET"});
    Type(200, {"CNZ 300", "RST 7", "RET"});
    Type(300, {"RET"});
    Type(100, {"LXI SP,1000", "CALL 200", "HLT"});
    // The eight steps are LXI, CALL, CNZ, RET at 300, RST 7, RET at 56, RET at 204 and HLT. CNZ is
    // taken because NZ holds after a reset.
    for (int step = 0; step < 8; ++step) {
        // The trace text is built before the step, so a failure names the address of the
        // instruction that was about to run.
        SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(Machine.PC));
        Key(Qt::Key_F7);
        ExpectMemoryViewShowsMemory(Form->Memory->ListBox2);
    }
    EXPECT_EQ(Machine.PC, 107); // past the HLT: every routine returned
    // With SP at 1000 the CALL stores its return address, 106, at 998 and 999, low byte first. The
    // inner calls push below that, at 996 and 997, so the 106 is still there at the end.
    EXPECT_EQ(Form->Memory->ListBox2->item(998)->text(), MemoryLine(998, 106));
}

struct TSingleStepCase {
    const char* Name;
    const char* Instruction;
    // PC and SP after the step. SP starts at 1024, so 1022 means that a return address or register
    // pair was pushed.
    int PC, SP;
};
void PrintTo(const TSingleStepCase& c, std::ostream* os) {
    *os << c.Name;
}

class StepOverSingle : public MainWindow, public testing::WithParamInterface<TSingleStepCase> {};

// Only a call that is taken is run through to its return. An RST is entered instead: RST 1 ends at
// its vector, 8, with the return address still on the stack. A CZ that is not taken simply moves
// on to 103.
TEST_P(StepOverSingle, ExecutesOneInstructionAndSelectsIt) {
    const TSingleStepCase& c = GetParam();
    Type(100, {c.Instruction});
    // The text is read before the step. Row 100 is address 100 here because only one-byte lines
    // come before it.
    QString executed = TrimmedLines(Form->Listing->ListBox1)[100];
    ClickAddress(10);
    Key(Qt::Key_F8);
    EXPECT_EQ(Machine.PC, c.PC);
    EXPECT_EQ(Machine.SP, c.SP);
    EXPECT_EQ(Form->Registers->Edit9->text().toInt(), c.PC);
    EXPECT_EQ(Form->Registers->Edit10->text().toInt(), c.SP);
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), executed);
    EXPECT_FALSE(Form->RunControl->Running);
}

// After a reset NZ holds and Z does not.
INSTANTIATE_TEST_SUITE_P(Instructions, StepOverSingle,
                         testing::Values(TSingleStepCase{"Mvi", "MVI A,5", 102, 1024},
                                         TSingleStepCase{"Push", "PUSH B", 101, 1022},
                                         TSingleStepCase{"Rst", "RST 1", 8, 1022},
                                         TSingleStepCase{"CallNotTaken", "CZ 500", 103, 1024},
                                         TSingleStepCase{"Jump", "JMP 500", 500, 1024}),
                         [](const testing::TestParamInfo<TSingleStepCase>& info) {
                             return std::string(info.param.Name);
                         });

// PC inside the bytes of a listed instruction, and past the last line.
class StepOverUnlisted : public MainWindow, public testing::WithParamInterface<int> {};

// Step Over normally selects the line it executed. With PC at 101 it executes an operand byte of
// the JMP, which has no line of its own, so the old selection at 50 must be cleared rather than
// left to mislead.
TEST_P(StepOverUnlisted, ClearsTheListingSelection) {
    Type(100, {"JMP 300"});
    ClickAddress(50);
    TypeInto(Form->Registers->Edit9, QString::number(GetParam()));
    Key(Qt::Key_F8);
    EXPECT_TRUE(Form->Listing->ListBox1->selectedItems().isEmpty());
    EXPECT_FALSE(Form->RunControl->Running);
}

INSTANTIATE_TEST_SUITE_P(Addresses, StepOverUnlisted, testing::Values(101, 1024));

TEST_F(MainWindow, StepOverThenRunStartsARunAtOnce) {
    Type(100, {"MVI A,5", "HLT"});
    Key(Qt::Key_F8);
    EXPECT_EQ(Form->Registers->Edit7->text(), "5");
    EXPECT_FALSE(Form->RunControl->Running);
    // A Run given while one is active stops it. If the step had left the run marked as active,
    // this key would only stop it and PC would stay at 102 instead of reaching 103.
    Key(Qt::Key_F9);
    EXPECT_EQ(Machine.PC, 103);
    EXPECT_FALSE(Form->RunControl->Running);
}

struct TCallCase {
    const char* Name;
    const char* Call;
    bool SetZero; // click Z first
};
void PrintTo(const TCallCase& c, std::ostream* os) {
    *os << c.Name;
}

class StepOverCall : public MainWindow, public testing::WithParamInterface<TCallCase> {};

// The HLT at 103 is where the call returns to, and it must not be executed: PC has to end at 103,
// not 104. PUSH and POP move SP inside the routine and copy B into D, so the displays prove that
// the whole body ran.
TEST_P(StepOverCall, RunsTheRoutineUntilItReturns) {
    const TCallCase& c = GetParam();
    Type(100, {c.Call, "HLT"});
    Type(500, {"MVI A,7", "INR B", "PUSH B", "POP D", "RET"});
    // Checking the zero box sets Z and clears NZ, which makes CZ take the call. This has to happen
    // before F8, as the condition is read when the call executes.
    if (c.SetZero) ClickBox(Form->Registers->CheckBox2);
    Key(Qt::Key_F8);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, 103);
    EXPECT_EQ(Machine.SP, 1024);
    // The displays show the state reached.
    EXPECT_EQ(Form->Registers->Edit7->text(), "7");
    EXPECT_EQ(Form->Registers->Edit1->text(), "1");
    EXPECT_EQ(Form->Registers->Edit3->text(), "1");
    EXPECT_EQ(Form->Registers->Edit9->text(), "103");
    EXPECT_EQ(Form->Registers->Edit10->text(), "1024");
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0100: " + QString::fromLatin1(c.Call));
}

INSTANTIATE_TEST_SUITE_P(Calls, StepOverCall,
                         testing::Values(TCallCase{"Call", "CALL 500", false},
                                         TCallCase{"ConditionHolds", "CZ 500", true},
                                         TCallCase{"ConditionHoldsAfterReset", "CNZ 500", false}),
                         [](const testing::TestParamInfo<TCallCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(MainWindow, StepOverEndsOnlyWhenTheStackIsBackToo) {
    // The routine jumps back to the call, so inner calls return to 105 as
    // well, each with a deeper stack.
    Type(100, {"MVI B,3", "CALL 500", "RET"});
    Type(500, {"DCR B", "RZ", "JMP 102"});
    Key(Qt::Key_F8);
    // Three nested calls bring SP down to 1018. RZ then returns to 105 with SP at 1020, and the
    // RET at 105 returns to 105 twice more, with SP at 1022 and then 1024. PC alone would match at
    // the first of these; only the last is the return of the call being stepped over.
    Key(Qt::Key_F8);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, 105);
    EXPECT_EQ(Machine.SP, 1024);
    EXPECT_EQ(Machine.Regs[RegB], 0);
    EXPECT_EQ(Form->Registers->Edit10->text(), "1024");
}

TEST_F(MainWindow, StepOverEndsAtAHltInsideTheRoutine) {
    Type(100, {"CALL 500"});
    Type(500, {"MVI A,1", "HLT", "MVI A,2"});
    Key(Qt::Key_F8);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, 503);
    EXPECT_EQ(Form->Registers->Edit7->text(), "1");
    // The HLT ends the step before any RET, so the return address is still on the stack and SP
    // shows 1022, two below its start.
    EXPECT_EQ(Form->Registers->Edit10->text(), "1022");
}

class StepOverStop : public MainWindow, public testing::WithParamInterface<Qt::Key> {};

// The same key press that starts a step must stop one that is under way, and so must Run.
// Meanwhile the edits keep the values from before the call, although the machine is already inside
// the routine.
TEST_P(StepOverStop, EndlessRoutineRunsWithFrozenDisplaysUntilStopped) {
    Type(100, {"CALL 500"});
    Type(500, {"INR C", "JMP 500"});
    bool stopped = false;
    QTimer::singleShot(20, Form.get(), [&] {
        EXPECT_TRUE(Form->RunControl->Running);
        EXPECT_EQ(Form->Registers->Edit9->text(), "100");
        EXPECT_EQ(Form->Registers->Edit10->text(), "1024");
        EXPECT_EQ(Form->Registers->Edit2->text(), "0");
        // The routine is running (C itself may have wrapped to any value).
        EXPECT_GE(Machine.PC, 500);
        EXPECT_LE(Machine.PC, 504);
        Key(GetParam());
        stopped = true;
    });
    Key(Qt::Key_F8);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(Form->RunControl->Running);
    // Once stopped, the edits must catch up with the machine. They are compared with the live PC
    // and C because the point at which the loop is broken off depends on timing.
    EXPECT_EQ(Form->Registers->Edit9->text().toInt(), Machine.PC);
    EXPECT_EQ(Form->Registers->Edit10->text(), "1022");
    EXPECT_EQ(Form->Registers->Edit2->text().toInt(), Machine.Regs[RegC]);
    // Which picture the Run button gets back depends on the key that stopped the routine, so the
    // expected image is chosen by the parameter.
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()),
              GetParam() == Qt::Key_F9 ? ButtonPicture("PLAY.BMP")
                                       : IconImage(ToolPicture(TToolPicture::Run)));
}

INSTANTIATE_TEST_SUITE_P(ByStepOverOrRun, StepOverStop, testing::Values(Qt::Key_F8, Qt::Key_F9),
                         [](const testing::TestParamInfo<Qt::Key>& info) {
                             return info.param == Qt::Key_F8 ? "StepOver" : "Run";
                         });

TEST_F(MainWindow, StepOverDuringARunStopsIt) {
    Type(100, {"INX B", "JMP 100"});
    QTimer::singleShot(20, Form.get(), [&] { Key(Qt::Key_F8); });
    Key(Qt::Key_F9);
    EXPECT_FALSE(Form->RunControl->Running);
    // The next Run starts a run rather than stopping one.
    Type(104, {"HLT"});
    TypeInto(Form->Registers->Edit9, "104");
    // If the stop had left a run pending, this key would be taken as a second stop and PC would
    // remain at 104. A new run executes the HLT there and ends at 105.
    Key(Qt::Key_F9);
    EXPECT_EQ(Machine.PC, 105);
}

struct TCursorCase {
    const char* Name;
    // Pairs of an address and the instruction to type there; the rest of memory stays zero and
    // executes as NOPs.
    std::vector<std::pair<int, const char*>> Program;
    // Target is the address of the selected line. EndPC lies past it whenever the target's own
    // instruction ran.
    int StartPC, Target, EndPC;
};
void PrintTo(const TCursorCase& c, std::ostream* os) {
    *os << c.Name;
}

class RunToCursor : public MainWindow, public testing::WithParamInterface<TCursorCase> {};

TEST_P(RunToCursor, TracesUpToAndIncludingTheSelectedLine) {
    const TCursorCase& c = GetParam();
    for (auto [address, text] : c.Program)
        Type(address, {text});
    TypeInto(Form->Registers->Edit9, QString::number(c.StartPC));
    ClickAddress(c.Target);
    // The picture is compared with its own earlier state, so the test does not depend on which
    // picture the button had.
    QImage before = IconImage(Form->SpeedButton9->icon());
    Key(Qt::Key_F4);
    EXPECT_EQ(Machine.PC, c.EndPC);
    EXPECT_EQ(Form->Registers->Edit9->text().toInt(), c.EndPC);
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1),
              TrimmedLines(Form->Listing->ListBox1)[RowOf(c.Target)]);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_FALSE(Form->RunControl->RunToCursorActive());
    // F4 leaves the Run button's picture alone.
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), before);
}

// The run goes on until PC is greater than the target. Starting at 200 with target 110 therefore
// executes nothing, and a HLT on the way does not stop it. In the last case JNZ at 104 jumps back
// to 100, below the target, until B is 5; then it falls through to 107 and the run ends.
INSTANTIATE_TEST_SUITE_P(
    Targets, RunToCursor,
    testing::Values(TCursorCase{"StraightLine", {}, 100, 110, 111},
                    TCursorCase{"TargetInstructionRunsToo", {{110, "MVI A,1"}}, 100, 110, 112},
                    TCursorCase{"TargetBelowPc", {}, 200, 110, 200},
                    TCursorCase{"PassesOverHlt", {{105, "HLT"}}, 100, 110, 111},
                    TCursorCase{
                        "BackwardJumpsKeepGoing",
                        {{100, "INR B"}, {101, "MOV A,B"}, {102, "SUI 5"}, {104, "JNZ 100"}},
                        100,
                        104,
                        107}),
    [](const testing::TestParamInfo<TCursorCase>& info) { return std::string(info.param.Name); });

// The lines are kept in a static because the sink below is a plain function and cannot capture a
// local of the test.
std::vector<std::string>& ConsoleLines() {
    static std::vector<std::string> lines;
    return lines;
}
void CaptureConsoleLine(std::string_view line) {
    // Each line is copied into a string, as a string_view does not keep its text alive after the
    // call.
    ConsoleLines().emplace_back(line);
}

// Run to Cursor replays the end of its last slice to learn what the panel
// showed before the instruction that took PC past the target, and runs that
// instruction again: still, each instruction's console line is written once.
// Here RIM (rejected) runs 29952 times in a loop long enough for several
// copies of the machine to replay from, then the target line's EI (rejected
// too) takes PC past it.
TEST_F(MainWindow, RunToCursorWritesEachConsoleLineOnce) {
    // RIM is at 103 and the loop ends when B reaches 117, that is when BC is 117 * 256 = 29952.
    // The EI is at 111, so executing it takes PC to 112.
    Type(100, {"LXI B,0", "RIM", "INX B", "MOV A,B", "CPI 117", "JNZ 103", "EI"});
    ClickAddress(111);
    // The static list outlasts a single test, so lines from an earlier repetition have to go
    // first.
    ConsoleLines().clear();
    TConsoleSink saved = ConsoleSink();
    SetConsoleSink(CaptureConsoleLine);
    Key(Qt::Key_F4);
    // The earlier sink is put back before the checks, so nothing written later lands in the list
    // being counted.
    SetConsoleSink(saved);
    EXPECT_EQ(Machine.PC, 112);
    const std::vector<std::string>& lines = ConsoleLines();
    // The two rejected instructions write different texts, which lets their lines be counted
    // apart. The spelling must match exactly what is written.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Invalid intruction"), 117 * 256);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "invalid instruction"), 1);
    // The total rules out any further line, such as a replayed one with some other text.
    EXPECT_EQ(lines.size(), 117u * 256 + 1);
}

// A slice whose time is up just as its last batch took PC past the target
// ends there: the instruction after the target's is not run. 4096 (one
// batch) instructions here end with the JNZ at 148 falling through to 151.
TEST_F(MainWindow, RunToCursorStopsPastTheTargetWhenTheSliceEndsThere) {
    struct TTickingClock : TRunClock {
        int64_t Now = 0;
        // Each reading is one second after the last, so a slice has used up its time after a
        // single batch, however fast the computer is. Wait returns at once and the test never
        // sleeps.
        int64_t Nanoseconds() override { return Now += 1'000'000'000; }
        void Wait(int64_t, const std::function<bool()>&) override {}
    } clock;
    // NOP; MVI B,89; 44 NOPs, DCR B and JNZ 103, 46 instructions 89 times.
    Type(101, {"MVI B,89"});
    // The NOP and the MVI are 2 instructions and the loop adds 46 * 89 = 4094, which makes 4096
    // exactly. Changing the program or the count would move the end of the batch away from the
    // last JNZ.
    Type(147, {"DCR B", "JNZ 103"});
    ClickAddress(148);
    // Run control is given the address of a local, so the clock is taken back right after the key,
    // before that local goes out of scope.
    Form->RunControl->SetClock(&clock);
    Key(Qt::Key_F4);
    Form->RunControl->SetClock(nullptr);
    // One instruction too many would execute the NOP at 151 and leave PC at 152. B being 0
    // confirms that the loop ran to its end.
    EXPECT_EQ(Machine.PC, 151);
    EXPECT_EQ(Machine.Regs[RegB], 0);
}

TEST_F(MainWindow, RunToCursorWithNothingSelectedDoesNothing) {
    // The key and the button are both tried, and PC must still be at its start of 100 after the
    // two.
    Key(Qt::Key_F4);
    QTest::mouseClick(Form->SpeedButton12, Qt::LeftButton);
    EXPECT_EQ(Machine.PC, 100);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), ButtonPicture("PLAY.BMP"));
}

class RunToCursorStop : public MainWindow, public testing::WithParamInterface<Qt::Key> {};

// The loop stays within 100..103 and never passes 110, so only the key pressed by the timer can
// end it. Either Run or a second Run to Cursor must do so.
TEST_P(RunToCursorStop, EndlessLoopBelowTheTargetIsStopped) {
    Type(100, {"INR B", "JMP 100"});
    ClickAddress(110);
    bool stopped = false;
    QImage duringRun;
    QTimer::singleShot(20, Form.get(), [&] {
        duringRun = IconImage(Form->SpeedButton9->icon());
        // Run to Cursor has its own state, checked here in place of Running; both must be false
        // once the loop has stopped.
        EXPECT_TRUE(Form->RunControl->RunToCursorActive());
        Key(GetParam());
        stopped = true;
    });
    QTest::mouseClick(Form->SpeedButton12, Qt::LeftButton);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(Form->RunControl->RunToCursorActive());
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_LE(Machine.PC, 103);
    EXPECT_EQ(duringRun, ButtonPicture("STOP.BMP"));
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), ButtonPicture("PLAY.BMP"));

    // Stopping leaves nothing behind: the next Run to Cursor runs.
    Type(104, {"HLT"});
    TypeInto(Form->Registers->Edit9, "104");
    ClickAddress(104);
    // The target is the line PC is already on, so exactly one instruction runs, the HLT. A stop
    // request left over from before would keep PC at 104.
    Key(Qt::Key_F4);
    EXPECT_EQ(Machine.PC, 105);
}

INSTANTIATE_TEST_SUITE_P(ByRunOrRunToCursor, RunToCursorStop,
                         testing::Values(Qt::Key_F9, Qt::Key_F4),
                         [](const testing::TestParamInfo<Qt::Key>& info) {
                             return info.param == Qt::Key_F9 ? "Run" : "RunToCursor";
                         });

TEST_F(MainWindow, RunToCursorEndsWhenPcIsTypedPastTheTarget) {
    Type(100, {"JMP 100"});
    ClickAddress(110);
    // The typed 200 is greater than the target 110, so the run ends at its next check without
    // executing anything at 200. That is why PC is exactly 200 afterwards.
    QTimer::singleShot(20, Form.get(), [&] { TypeInto(Form->Registers->Edit9, "200"); });
    Key(Qt::Key_F4);
    EXPECT_EQ(Machine.PC, 200);
    EXPECT_FALSE(Form->RunControl->RunToCursorActive());
}

TEST_F(MainWindow, PcHereFromThePopupMenu) {
    ClickAddress(150);
    QPoint at = RowCentre(Form->Listing->ListBox1, 150);
    // The event carries the position twice, in viewport and in screen coordinates, as a real right
    // click would.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                Form->Listing->ListBox1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(Form->Listing->ListBox1->viewport(), &menuEvent);
    // The menu has to be on screen before its item can be clicked. Sending the event does not wait
    // for the menu to close, so the test goes on while it is open.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->PopupMenu1));
    // The item itself is clicked, rather than its action triggered, which shows that the menu
    // really offers it.
    QTest::mouseClick(Form->PopupMenu1, Qt::LeftButton, {},
                      Form->PopupMenu1->actionGeometry(Form->Run3).center());
    EXPECT_EQ(Machine.PC, 150);
    EXPECT_EQ(Form->Registers->Edit9->text(), "150");
    EXPECT_EQ(AquaEdits(), QStringList{"PC"});
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 150);
    EXPECT_EQ(Machine.Memory[150], 0); // nothing executed

    // The other two items do nothing.
    Form->InsertBreakpoint1->trigger();
    Form->Clear1->trigger();
    EXPECT_EQ(Machine.PC, 150);
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 150);
}

TEST_F(MainWindow, PcHereReadsTheLineAddressInDecimal) {
    Type(1000, {"JMP 0"});
    ClickAddress(1000);
    // The listing writes addresses as four decimal digits, so "1000" must give 1000; read as
    // hexadecimal it would be 4096.
    Form->Run3->trigger();
    EXPECT_EQ(Machine.PC, 1000);
    // Clearing the selection does not reset the list's current row, so the command has to look at
    // the selection: with none, the typed PC of 5 stays.
    Form->Listing->ListBox1->clearSelection();
    TypeInto(Form->Registers->Edit9, "5");
    Form->Run3->trigger();
    EXPECT_EQ(Machine.PC, 5);
}

} // namespace
