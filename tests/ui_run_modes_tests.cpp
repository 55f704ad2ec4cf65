// The T-state line, its clock and the run modes: Real paced to the clock by
// T-states (against a clock of the test's, not the time that passes),
// Turbo showing nothing until the run stops.
#include "main_window_fixture.h"

#include "ui/configure_dialog.h"
#include "ui/run_pacing.h"

#include <QLabel>
#include <QStatusBar>
#include <set>

using namespace main_window_test;

namespace {

// A clock whose time moves only when a run waits on it.
class TTestClock : public TRunClock {
  public:
    int64_t Now = 0;
    int Waits = 0;
    int64_t Nanoseconds() override { return Now; }
    void Wait(int64_t nanoseconds, const std::function<bool()>&) override {
        ++Waits;
        Now += nanoseconds;
    }
};

TEST(Pacing, GivesTheTStatesDueAndWaitsForTheNext) {
    TPacing p(1e6, 5'000); // 1 MHz: a T-state a microsecond
    EXPECT_EQ(p.Due(5'000), 0u);
    EXPECT_EQ(p.Due(1'005'000), 1000u);
    p.Ran(1000);
    EXPECT_EQ(p.Due(1'005'000), 0u);
    // 10 ms more are due 10 ms after what ran.
    EXPECT_EQ(p.WaitFor(1'005'000, 10'000'000), 10'000'000);
    EXPECT_EQ(p.WaitFor(4'005'000, 10'000'000), 7'000'000);
    // A run ahead of the clock (its last instruction passed the budget)
    // is due nothing until the clock is past it.
    p.Ran(17);
    EXPECT_EQ(p.Due(1'010'000), 0u);
    EXPECT_EQ(p.Due(1'030'000), 8u);
    EXPECT_EQ(p.WaitFor(100'000'000, 0), 0);
}

TEST(Pacing, ARunThatFellBehindDoesNotRaceToCatchUp) {
    TPacing p(3e6, 0);
    const uint64_t most = 3'000'000 * TPacing::MostLagNanoseconds / 1'000'000'000;
    // Held by a dialog for ten seconds: no more than the most lag is due.
    EXPECT_EQ(p.Due(10'000'000'000), most);
    p.Ran(most);
    // And the clock goes on from there.
    EXPECT_EQ(p.Due(10'001'000'000), 3000u);
}

// The count and the time as zeb-cli writes them, in the windows' language.
TEST(CyclesLine, GroupsTheCountAndGivesItsTime) {
    const struct {
        uint64_t Cycles;
        double MHz;
        const char* Line;
    } cases[] = {
        {0, 3, "T-states: 0 (0.00 ns a 3 MHz)"},
        {1234, 3, "T-states: 1 234 (0.41 ms a 3 MHz)"},
        {29, 3, "T-states: 29 (9.67 us a 3 MHz)"},
        {999, 1, "T-states: 999 (1.00 ms a 1 MHz)"},
        {3'000'000, 3, "T-states: 3 000 000 (1.00 s a 3 MHz)"},
        {12'345'678'901, 6.144, "T-states: 12 345 678 901 (2009.39 s a 6.144 MHz)"},
        {100, 0.001, "T-states: 100 (0.10 s a 0.001 MHz)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CyclesLine(c.Cycles, c.MHz), QString::fromUtf8(c.Line)) << c.Cycles;
}

class RunModes : public MainWindow {
  protected:
    void SetUp() override {
        MainWindow::SetUp();
        Form->RunControl->SetClock(&Clock);
    }
    void TearDown() override {
        Form->RunControl->SetClock(nullptr);
        MainWindow::TearDown();
    }
    QString CyclesLine() const { return Form->Cycles->CyclesLabel->text(); }

    TTestClock Clock;
};

// MVI B,0 (7); DCR B (4) and JNZ (10, 7 the last time) 256 times; HLT (5).
const std::initializer_list<const char*> DelayLoop = {"MVI B,0", "DCR B", "JNZ 102", "HLT"};
constexpr uint64_t DelayLoopCycles = 7 + 256 * 4 + 255 * 10 + 7 + 5;

TEST_F(RunModes, RealRunsAtTheClocksPace) {
    Type(100, DelayLoop);
    Form->RunControl->Mode = TRunMode::Real;
    Form->RunControl->ClockMHz = 0.01; // 10 kHz: the loop takes 0.36 s
    const double hz = 0.01e6;
    struct TSeen {
        uint64_t Cycles;
        int64_t Now;
    };
    std::vector<TSeen> seen;
    QObject::connect(Form->Registers, &TRegisterPanel::Shown, Form.get(), [&] {
        seen.push_back({Machine.Cycles, Clock.Now});
    });
    Key(Qt::Key_F9);
    EXPECT_EQ(Machine.PC, 107);
    EXPECT_EQ(Machine.Cycles, DelayLoopCycles);
    // The displays follow, slice after slice, never ahead of the clock by
    // more than one instruction.
    ASSERT_GT(seen.size(), 30u);
    for (const TSeen& s : seen)
        EXPECT_LE(double(s.Cycles), hz * double(s.Now) / 1e9 + 18) << s.Now;
    // Nor behind it by more than a slice (10 ms).
    const double endsAt = double(DelayLoopCycles) / hz * 1e9;
    EXPECT_NEAR(double(Clock.Now), endsAt, 10e6 + 18 / hz * 1e9);
    EXPECT_EQ(Clock.Waits, int(seen.size()) - 1);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0106: HLT");
}

// The LEDs follow the port slice after slice, so a loop's count shows as it
// goes.
TEST_F(RunModes, RealShowsTheLedsLive) {
    Type(100, {"MVI B,0", "MOV A,B", "OUT 0", "INR B", "JNZ 102", "HLT"});
    Form->ToggleInOut(false);
    Form->RunControl->Mode = TRunMode::Real;
    Form->RunControl->ClockMHz = 0.01;
    // Looked at while the run waits, after each slice's displays.
    struct TLookingClock : TTestClock {
        std::set<int> Shown;
        void Wait(int64_t nanoseconds, const std::function<bool()>& keepWaiting) override {
            EXPECT_EQ(IOForm->ShownPorts[0], Machine.Ports[0]);
            Shown.insert(IOForm->ShownPorts[0]);
            TTestClock::Wait(nanoseconds, keepWaiting);
        }
    } clock;
    Form->RunControl->SetClock(&clock);
    Key(Qt::Key_F9);
    EXPECT_EQ(Machine.PC, 110);
    // 28 T-states a pass, 100 of them a slice: a value every few passes.
    EXPECT_GT(clock.Shown.size(), 50u);
}

TEST_F(RunModes, RealStopsAtTheSecondRunWhileItWaits) {
    Type(100, {"INR B", "JMP 100"});
    Form->RunControl->Mode = TRunMode::Real;
    // A clock that stops the run from its third wait on.
    struct TStoppingClock : TTestClock {
        TForm1* Form = nullptr;
        void Wait(int64_t nanoseconds, const std::function<bool()>& keepWaiting) override {
            TTestClock::Wait(nanoseconds, keepWaiting);
            if (Waits >= 3) Form->RunControl->RunAsm();
            EXPECT_EQ(keepWaiting(), Waits < 3);
        }
    } clock;
    clock.Form = Form.get();
    Form->RunControl->SetClock(&clock);
    Key(Qt::Key_F9);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(clock.Waits, 3);
    // Three waits of 10 ms at 3 MHz: about 90 000 T-states, no more.
    EXPECT_LE(Machine.Cycles, 4u * 30'000);
    EXPECT_EQ(Form->Registers->Edit1->text().toInt(), Machine.Regs[RegB]);
}

TEST_F(RunModes, TurboShowsNothingUntilTheRunStops) {
    Type(100, {"INR B", "INR C", "JMP 100"});
    Form->RunControl->Mode = TRunMode::Turbo;
    QSignalSpy shown(Form->Registers, &TRegisterPanel::Shown);
    int shownDuringRun = -1;
    QString bDuringRun;
    QTimer::singleShot(30, Form.get(), [&] {
        EXPECT_TRUE(Form->RunControl->Running);
        shownDuringRun = int(shown.count());
        bDuringRun = Form->Registers->Edit1->text();
        Key(Qt::Key_F9);
    });
    Key(Qt::Key_F9);
    EXPECT_EQ(shownDuringRun, 0);
    EXPECT_EQ(bDuringRun, "0");
    EXPECT_EQ(shown.count(), 1);
    // Then everything shows the state reached.
    EXPECT_EQ(Form->Registers->Edit1->text().toInt(), Machine.Regs[RegB]);
    EXPECT_EQ(Form->Registers->Edit2->text().toInt(), Machine.Regs[RegC]);
    EXPECT_EQ(Form->Registers->Edit9->text().toInt(), Machine.PC);
    EXPECT_EQ(CyclesLine(), ::CyclesLine(Machine.Cycles, 3));
    EXPECT_FALSE(Form->Listing->ListBox1->selectedItems().isEmpty());
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), ButtonPicture("PLAY.BMP"));
}

TEST_F(RunModes, TurboEndsAtAHltAsRunDoes) {
    Type(100, DelayLoop);
    Form->RunControl->Mode = TRunMode::Turbo;
    QSignalSpy shown(Form->Registers, &TRegisterPanel::Shown);
    Key(Qt::Key_F9);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(Machine.PC, 107);
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0106: HLT");
    EXPECT_EQ(AquaEdits(), QStringList({"PC"}));
    EXPECT_EQ(CyclesLine(), ::CyclesLine(DelayLoopCycles, 3));
}

// The settings dialog's choice is the mode of the next Run: the dialog's
// file in a directory of the test's own.
TEST_F(RunModes, TheSettingsDialogsChoiceIsTheMode) {
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.path()));
    Configure = new TConfigure(Dialogs, Form.get());
    for (int index : {0, 2, 1, -1}) {
        SCOPED_TRACE(index);
        QTimer::singleShot(0, Configure, [index] {
            Configure->RunM->SetItemIndex(index);
            Configure->accept();
        });
        Form->ShowConfigure();
        EXPECT_EQ(Form->RunControl->Mode, RunModeOf(Configure->Settings));
    }
    EXPECT_EQ(Form->RunControl->Mode, TRunMode::Fast);
    delete Configure;
    Configure = nullptr;
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
}

TEST_F(RunModes, TheLineCountsSinceNewOpenOrBuildAndResets) {
    EXPECT_EQ(CyclesLine(), ::CyclesLine(0, 3));
    Type(100, DelayLoop);
    Key(Qt::Key_F7);
    EXPECT_EQ(CyclesLine(), ::CyclesLine(7, 3));
    Key(Qt::Key_F9);
    EXPECT_EQ(CyclesLine(), ::CyclesLine(DelayLoopCycles, 3));
    Form->ResetCycles1->trigger();
    EXPECT_EQ(Machine.Cycles, 0u);
    EXPECT_EQ(CyclesLine(), ::CyclesLine(0, 3));
    EXPECT_EQ(Machine.PC, 107); // nothing else changes

    Dialogs.Answers.push_back(TAnswer::Yes); // the typed program goes
    OpenSource("delay.asm", "        MVI B,2\nL:      DCR B\n        JNZ L\n        HLT\n");
    Key(Qt::Key_F9);
    EXPECT_EQ(Machine.Cycles, 7u + 2 * 4 + 10 + 7 + 5);
    Form->Source->Build1->trigger();
    EXPECT_EQ(Machine.Cycles, 0u);
    EXPECT_EQ(CyclesLine(), ::CyclesLine(0, 3));
    Key(Qt::Key_F7);
    Form->New1->trigger();
    EXPECT_EQ(CyclesLine(), ::CyclesLine(0, 3));
}

struct TClockCase {
    const char* Name;
    std::optional<const char*> Typed; // none: cancelled
    double MHz;                       // the clock after it
    bool Refused;
};
void PrintTo(const TClockCase& c, std::ostream* os) {
    *os << c.Name;
}

class ClockQuestion : public RunModes, public testing::WithParamInterface<TClockCase> {
  protected:
    void SetUp() override {
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.path()));
        RunModes::SetUp();
        Configure = new TConfigure(Dialogs, Form.get());
    }
    void TearDown() override {
        delete Configure;
        Configure = nullptr;
        RunModes::TearDown();
        qputenv("XDG_CONFIG_HOME", SavedConfigHome);
    }
    QByteArray SavedConfigHome;
};

TEST_P(ClockQuestion, SetsTheClockOrSaysWhyNot) {
    const TClockCase& c = GetParam();
    Type(100, DelayLoop);
    Key(Qt::Key_F9);
    const TSettings before = Configure->Settings;
    Dialogs.InputTexts.clear();
    Dialogs.InputCaptions.clear();
    Dialogs.Inputs.push_back(c.Typed ? std::optional(QString::fromUtf8(*c.Typed)) : std::nullopt);
    Form->Clock1->trigger();
    EXPECT_EQ(Dialogs.InputCaptions, QStringList{QString::fromUtf8("Relógio")});
    EXPECT_EQ(Dialogs.InputTexts, QStringList{"3"});
    EXPECT_EQ(Form->Cycles->ClockMHz(), c.MHz);
    EXPECT_EQ(Form->RunControl->ClockMHz, c.MHz);
    EXPECT_EQ(Configure->Settings.ClockMHz, c.MHz);
    EXPECT_EQ(CyclesLine(), ::CyclesLine(DelayLoopCycles, c.MHz));
    if (c.Refused) {
        ASSERT_EQ(Dialogs.Errors.size(), 1);
        EXPECT_TRUE(Dialogs.Errors[0].startsWith("\"" + QString::fromUtf8(*c.Typed).trimmed() +
                                                 QString::fromUtf8("\" não é um relógio")))
            << Dialogs.Errors[0].toStdString();
        EXPECT_EQ(Configure->Settings, before);
    } else {
        EXPECT_TRUE(Dialogs.Errors.isEmpty());
    }
    EXPECT_EQ(Machine.Cycles, DelayLoopCycles); // the count stays
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClockQuestion,
    testing::Values(TClockCase{"Decimals", "6.144", 6.144, false},
                    TClockCase{"Comma", "6,144", 6.144, false},
                    TClockCase{"WithUnit", "2 MHz", 2, false},
                    TClockCase{"Cancelled", std::nullopt, 3, false},
                    TClockCase{"Zero", "0", 3, true}, TClockCase{"Negative", "-3", 3, true},
                    TClockCase{"NotANumber", "rápido", 3, true}, TClockCase{"Empty", "", 3, true},
                    TClockCase{"TooFast", "5000", 3, true}),
    [](const testing::TestParamInfo<TClockCase>& info) { return std::string(info.param.Name); });

} // namespace
