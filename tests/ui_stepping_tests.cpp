// Debugging a whole program: runs that stop at breakpoints, Step Back through
// what every run command executed, Step Out of nested calls, and the edits
// that end the record.
#include "main_window_fixture.h"

#include "core/history.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

using namespace main_window_test;

namespace {

const QByteArray Nested = "        ORG 100\n"     // 1
                          "START:  LXI SP,1000\n" // 2: 100
                          "        MVI A,1\n"     // 3: 103
                          "        CALL OUTER\n"  // 4: 105
                          "        HLT\n"         // 5: 108
                          "OUTER:  MVI B,2\n"     // 6: 109
                          "        CALL INNER\n"  // 7: 111
                          "        INR B\n"       // 8: 114
                          "        RET\n"         // 9: 115
                          "INNER:  MVI C,3\n"     // 10: 116
                          "        STA 500\n"     // 11: 118
                          "        INR C\n"       // 12: 121
                          "        RET\n";        // 13: 122

// What Step Back must give back, and what the displays show of it.
struct TState {
    uint16_t PC, SP;
    uint8_t Regs[9];
    uint8_t Cond[8];
    uint8_t Ports[PortCount];
    uint8_t AC;
    uint64_t Cycles;
    std::vector<uint8_t> Memory;
    bool operator==(const TState&) const = default;
};
TState StateOf(const TMachine& m) {
    TState s{m.PC, m.SP, {}, {}, {}, m.AC, m.Cycles, {}};
    std::copy(std::begin(m.Regs), std::end(m.Regs), s.Regs);
    std::copy(std::begin(m.Cond), std::end(m.Cond), s.Cond);
    std::copy(std::begin(m.Ports), std::end(m.Ports), s.Ports);
    s.Memory.assign(m.Memory, m.Memory + MemorySizeOf(m));
    return s;
}
void PrintTo(const TState& s, std::ostream* os) {
    *os << "PC " << s.PC << " SP " << s.SP << " A " << int(s.Regs[RegA]) << " T " << s.Cycles;
}

class Stepping : public MainWindow {
  protected:
    QString Status() const { return Form->StatusBar1->currentMessage(); }
    void StepBack() { Key(Qt::Key_F7, Qt::ShiftModifier); }
    void StepOut() { Key(Qt::Key_F8, Qt::ShiftModifier); }
    // The nested program opened, and a breakpoint on source line `line`.
    void OpenNested(int line = 0) {
        OpenSource("nested.asm", Nested);
        ActivateMain();
        if (line) Form->Stops->ToggleSourceLine(line);
        ASSERT_EQ(Machine.PC, 100);
    }
    // The displays show the machine.
    void ExpectDisplaysShowTheMachine() {
        EXPECT_EQ(Form->Registers->Edit9->text().toInt(), Machine.PC);
        EXPECT_EQ(Form->Registers->Edit10->text().toInt(), Machine.SP);
        EXPECT_EQ(Form->Registers->Edit7->text().toInt(), Machine.Regs[RegA]);
        EXPECT_EQ(Form->Registers->Edit1->text().toInt(), Machine.Regs[RegB]);
        EXPECT_EQ(Form->Registers->Edit2->text().toInt(), Machine.Regs[RegC]);
        ExpectMemoryViewShowsMemory(Form->Memory->ListBox2);
        EXPECT_EQ(Form->Cycles->CyclesLabel->text(), CyclesLine(Machine.Cycles, 3));
    }
};

TEST_F(Stepping, RunStopsAtTheBreakpointAndStepsBackAndOut) {
    OpenNested(12);
    ASSERT_EQ(Form->Breakpoints.Addresses(), std::vector<uint16_t>{121});
    ASSERT_TRUE(Form->Watches->Add("500").isEmpty());

    // Run stops before INR C, its line selected, the state shown.
    Key(Qt::Key_F9);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, 121);
    EXPECT_EQ(Machine.Regs[RegC], 3);
    EXPECT_EQ(Machine.Memory[500], 1);
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0121: INR C");
    EXPECT_EQ(Status(), "Parou no Stop em 0121.");
    EXPECT_EQ(Form->Source->PcLine(), 12);
    // Coloured as after the last instruction executed, STA 500.
    EXPECT_EQ(AquaEdits(), QStringList({"PC"}));
    EXPECT_EQ(Form->Watches->ValueText(0), "1");
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), ButtonPicture("PLAY.BMP"));
    ExpectDisplaysShowTheMachine();
    const uint64_t atBreakpoint = Machine.Cycles;

    // Step Back undoes STA 500: memory, PC and the count, every display.
    StepBack();
    EXPECT_EQ(Machine.PC, 118);
    EXPECT_EQ(Machine.Memory[500], 0);
    EXPECT_EQ(Machine.Cycles, atBreakpoint - 13);
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0118: STA 500");
    EXPECT_EQ(Form->Source->PcLine(), 11);
    EXPECT_EQ(Form->Watches->ValueText(0), "0");
    EXPECT_TRUE(Form->Watches->IsChanged(0));
    EXPECT_EQ(AquaEdits(), QStringList({"PC"}));
    ExpectDisplaysShowTheMachine();
    // And MVI C,3.
    StepBack();
    EXPECT_EQ(Machine.PC, 116);
    EXPECT_EQ(Machine.Regs[RegC], 0);
    EXPECT_EQ(AquaEdits(), QStringList({"C", "PC"}));
    ExpectDisplaysShowTheMachine();

    // Traced again to the breakpoint, then out of INNER, then out of OUTER.
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    EXPECT_EQ(Machine.PC, 121);
    StepOut();
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, 114);
    EXPECT_EQ(Machine.SP, 998);
    EXPECT_EQ(Machine.Regs[RegC], 4);
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0114: INR B");
    EXPECT_EQ(Form->Source->PcLine(), 8);
    ExpectDisplaysShowTheMachine();
    StepOut();
    EXPECT_EQ(Machine.PC, 108);
    EXPECT_EQ(Machine.SP, 1000);
    EXPECT_EQ(Machine.Regs[RegB], 3);
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0108: HLT");
    ExpectDisplaysShowTheMachine();

    // Outside every routine it runs nothing.
    const TState before = StateOf(Machine);
    StepOut();
    EXPECT_EQ(StateOf(Machine), before);
    EXPECT_EQ(Status(), "Fora de uma rotina: nenhum CALL registado");

    // Back through the step outs, the traces and the run, to where it began.
    int steps = 0;
    while (Machine.PC != 100 || Machine.Cycles != 0) {
        StepBack();
        ASSERT_LT(++steps, 20);
    }
    EXPECT_EQ(Machine.SP, 1024);
    EXPECT_EQ(Machine.Memory[500], 0);
    ExpectDisplaysShowTheMachine();
    StepBack();
    EXPECT_EQ(Status(), "Nada a desfazer");
    EXPECT_EQ(Machine.PC, 100);
}

// Every run command stops before an instruction at a breakpoint, its line
// selected and the address named; one that starts on a breakpoint executes
// that instruction first.
struct TStopCase {
    const char* Name;
    int StartPC;
    int Breakpoint;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
};
void PrintTo(const TStopCase& c, std::ostream* os) {
    *os << c.Name;
}

class BreakpointStop : public Stepping, public testing::WithParamInterface<TStopCase> {};

TEST_P(BreakpointStop, StopsBeforeTheInstruction) {
    const TStopCase& c = GetParam();
    OpenNested();
    // Traced to where the command starts: into INNER, for Step Out.
    while (Machine.PC != c.StartPC)
        Key(Qt::Key_F7);
    ClickAddress(108);
    Form->Stops->ToggleListingLine(); // the HLT, a breakpoint never reached
    ClickAddress(c.Breakpoint);
    Form->Stops->ToggleListingLine();
    ClickAddress(122); // Run to Cursor's target: the last line
    Key(c.Key, c.Modifiers);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_FALSE(Form->RunControl->RunToCursorActive());
    EXPECT_EQ(Machine.PC, c.Breakpoint);
    EXPECT_EQ(Status(),
              QStringLiteral("Parou no Stop em %1.").arg(c.Breakpoint, 4, 10, QChar('0')));
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1),
              TrimmedLines(Form->Listing->ListBox1)[RowOf(c.Breakpoint)]);
    ExpectDisplaysShowTheMachine();
    // The next command starts on the breakpoint and goes past it.
    Key(c.Key, c.Modifiers);
    EXPECT_NE(Machine.PC, c.Breakpoint);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BreakpointStop,
    testing::Values(TStopCase{"Run", 100, 118, Qt::Key_F9, Qt::NoModifier},
                    TStopCase{"RunFromABreakpoint", 109, 116, Qt::Key_F9, Qt::NoModifier},
                    TStopCase{"RunToCursor", 100, 114, Qt::Key_F4, Qt::NoModifier},
                    TStopCase{"StepOverACall", 105, 121, Qt::Key_F8, Qt::NoModifier},
                    TStopCase{"StepOut", 116, 121, Qt::Key_F8, Qt::ShiftModifier}),
    [](const testing::TestParamInfo<TStopCase>& info) { return std::string(info.param.Name); });

// An edit by the user ends the record: Step Back then does nothing but say so.
struct TEditCase {
    const char* Name;
    void (*Edit)(Stepping&);
};
void PrintTo(const TEditCase& c, std::ostream* os) {
    *os << c.Name;
}

class EditEndsTheRecord : public Stepping, public testing::WithParamInterface<TEditCase> {
  public:
    void TypeInstruction() { Type(300, {"MVI D,9"}); }
    void StoreAByte() { StoreByte(600, "7"); }
    void TypeARegister() { TypeInto(Form->Registers->Edit7, "42"); }
    void ClickAFlag() { ClickBox(Form->Registers->CheckBox5); }
    void TypeAPort() {
        Form->ToggleInOut(false);
        IODialogs.Inputs.push_back(QStringLiteral("5"));
        QTest::mouseClick(IOForm->Buttons[2], Qt::LeftButton);
        ASSERT_EQ(Machine.Ports[2], 5);
    }
    void PcHere() {
        ClickAddress(103);
        Form->Run3->trigger();
    }
    void Build() { Form->Source->Build1->trigger(); }
    void Open() { OpenSource("again.asm", Nested); }
    void New() { Form->New1->trigger(); }
    void SwitchLayout() { Use64K(); }
};

TEST_P(EditEndsTheRecord, StepBackDoesNothingAfterIt) {
    OpenNested();
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_F7);
    ASSERT_FALSE(Form->History.Empty());
    Dialogs.Answers.push_back(TAnswer::Yes); // a question about unsaved changes
    GetParam().Edit(*this);
    ActivateMain();
    const TState edited = StateOf(Machine);
    StepBack();
    EXPECT_EQ(Status(), "Nada a desfazer");
    EXPECT_EQ(StateOf(Machine), edited);
    // The record starts again with the next instruction.
    Key(Qt::Key_F7);
    StepBack();
    EXPECT_EQ(StateOf(Machine), edited);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditEndsTheRecord,
    testing::Values(
        TEditCase{"TypedInstruction",
                  [](Stepping& t) { static_cast<EditEndsTheRecord&>(t).TypeInstruction(); }},
        TEditCase{"MemoryByte",
                  [](Stepping& t) { static_cast<EditEndsTheRecord&>(t).StoreAByte(); }},
        TEditCase{"Register",
                  [](Stepping& t) { static_cast<EditEndsTheRecord&>(t).TypeARegister(); }},
        TEditCase{"Flag", [](Stepping& t) { static_cast<EditEndsTheRecord&>(t).ClickAFlag(); }},
        TEditCase{"Port", [](Stepping& t) { static_cast<EditEndsTheRecord&>(t).TypeAPort(); }},
        TEditCase{"PcHere", [](Stepping& t) { static_cast<EditEndsTheRecord&>(t).PcHere(); }},
        TEditCase{"Build", [](Stepping& t) { static_cast<EditEndsTheRecord&>(t).Build(); }},
        TEditCase{"Open", [](Stepping& t) { static_cast<EditEndsTheRecord&>(t).Open(); }},
        TEditCase{"New", [](Stepping& t) { static_cast<EditEndsTheRecord&>(t).New(); }},
        TEditCase{"LayoutSwitch",
                  [](Stepping& t) { static_cast<EditEndsTheRecord&>(t).SwitchLayout(); }}),
    [](const testing::TestParamInfo<TEditCase>& info) { return std::string(info.param.Name); });

TEST_F(Stepping, StepOutOutsideARoutineRunsNothing) {
    Type(100, {"MVI A,1", "RET", "HLT"});
    const TState before = StateOf(Machine);
    StepOut();
    EXPECT_EQ(StateOf(Machine), before);
    EXPECT_EQ(Status(), "Fora de uma rotina: nenhum CALL registado");
    EXPECT_FALSE(Form->RunControl->Running);
    // A RET with no CALL on record is no routine to leave either.
    Key(Qt::Key_F7);
    StepOut();
    EXPECT_EQ(Machine.PC, 102);
    EXPECT_EQ(Status(), "Fora de uma rotina: nenhum CALL registado");
}

TEST_F(Stepping, AStepOutThatNeverReturnsStopsAtEscape) {
    Type(100, {"CALL 200", "HLT"});
    Type(200, {"INR C", "JMP 200"});
    Key(Qt::Key_F7);
    bool stopped = false;
    QTimer::singleShot(20, Form.get(), [&] {
        EXPECT_TRUE(Form->RunControl->Running);
        Key(Qt::Key_Escape);
        stopped = true;
    });
    StepOut();
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_GE(Machine.PC, 200);
    EXPECT_LE(Machine.PC, 204);
    ExpectDisplaysShowTheMachine();
    // What it ran is on record.
    const TState atStop = StateOf(Machine);
    StepBack();
    EXPECT_NE(StateOf(Machine), atStop);
}

// Run to Cursor replays the end of its last slice from a copy of the
// machine; the record still holds each instruction once, so Step Back goes
// through exactly the states tracing would have passed.
TEST_F(Stepping, RunToCursorLeavesTheRecordOfWhatItRan) {
    // 29952 instructions that write memory, then the target's EI.
    Type(100, {"LXI B,0", "STAX B", "INX B", "MOV A,B", "CPI 117", "JNZ 103", "EI"});
    TMachine traced;
    CopyMachineState(Machine, traced);
    std::vector<TState> states;
    uint64_t count = 0;
    while (traced.PC <= 111) {
        states.push_back(StateOf(traced));
        if (states.size() > 6) states.erase(states.begin());
        ExecuteInstruction(traced);
        ++count;
    }
    ClickAddress(111);
    Key(Qt::Key_F4);
    EXPECT_EQ(StateOf(Machine), StateOf(traced));
    EXPECT_EQ(Form->History.Length(), count);
    for (int k = int(states.size()) - 1; k >= 0; --k) {
        StepBack();
        EXPECT_EQ(StateOf(Machine), states[size_t(k)]) << k;
    }
}

// The tail of a long run: back through its last instructions.
TEST_F(Stepping, StepBackGoesBackThroughTheEndOfALongRun) {
    Type(100, {"LXI B,0", "INX B", "MOV A,B", "ORA C", "JNZ 103", "HLT"});
    TMachine traced;
    CopyMachineState(Machine, traced);
    std::vector<TState> states;
    for (;;) {
        states.push_back(StateOf(traced));
        if (states.size() > 5) states.erase(states.begin());
        if (ExecuteInstruction(traced)) break;
    }
    Key(Qt::Key_F9);
    EXPECT_EQ(StateOf(Machine), StateOf(traced));
    EXPECT_GT(Form->History.Length(), 250'000u);
    for (int k = int(states.size()) - 1; k >= 0; --k) {
        StepBack();
        EXPECT_EQ(StateOf(Machine), states[size_t(k)]) << k;
        ExpectDisplaysShowTheMachine();
    }
}

// Resetting the count is no edit: Step Back goes on, counting from there.
TEST_F(Stepping, ResettingTheCountKeepsTheRecord) {
    Type(100, {"MVI A,1", "LDA 500", "HLT"});
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    Form->ResetCycles1->trigger();
    EXPECT_EQ(Machine.Cycles, 0u);
    StepBack();
    EXPECT_EQ(Machine.PC, 102);
    EXPECT_EQ(Machine.Cycles, 0u);
    EXPECT_EQ(Form->Cycles->CyclesLabel->text(), CyclesLine(0, 3));
}

} // namespace
