// The run commands work in slices of many instructions, yet whenever the
// window can be seen or used it must show what doing the display work after
// every single instruction would show. These tests run programs through the
// real window and through a plain model of that per-instruction work, and
// compare every display.
#include "scripted_dialogs.h"

#include "asm/assembler.h"
#include "asm/listing.h"
#include "core/executor.h"
#include "ui/io_window.h"
#include "ui/main_window.h"
#include "ui/windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const QColor Aqua(0, 255, 255);

// Everything a person can see of a run, Edit1..Edit10 being B C D E H L A M
// PC SP.
struct TDisplays {
    std::optional<QString> Selected;
    std::array<QString, 10> Texts;
    std::array<bool, 10> Aqua{};
    QStringList Memory;
    std::array<uint8_t, PortCount> Leds{};
};

std::array<unsigned, 10> Values(const TMachine& m) {
    const uint8_t* r = m.Regs;
    unsigned at = MakeWord(r[RegH], r[RegL]);
    unsigned mem = at < ClassicMemorySize ? m.Memory[at] : 0;
    return {r[RegB], r[RegC], r[RegD], r[RegE], r[RegH], r[RegL], r[RegA], mem, m.PC, m.SP};
}

// The described work after each instruction, on plain values. Only the last
// selection survives, so only the last one is looked up.
class TReference {
  public:
    TReference(const TMachine& start, const TDisplays& shown, const QStringList& listing,
               bool ioVisible)
        : Machine_(std::make_unique<TMachine>(start)), Shown(shown), Listing(listing),
          IoVisible(ioVisible) {
        for (int a = 0; a < ClassicMemorySize; ++a)
            RowByte[a] = -1;
    }

    // One instruction with its display work; true at a HLT.
    bool Step(bool selectLine) {
        TMachine& m = *Machine_;
        uint16_t pc = m.PC;
        std::array<unsigned, 10> before = Values(m);
        std::memcpy(MemoryBefore, m.Memory, ClassicMemorySize);
        bool halted = ExecuteInstruction(m);
        std::array<unsigned, 10> after = Values(m);
        for (int k = 0; k < 10; ++k) {
            bool changed =
                First ? Shown.Texts[k] != QString::number(after[k]) : before[k] != after[k];
            Shown.Aqua[k] = changed;
        }
        First = false;
        // Every byte the instruction wrote, pushes included, is shown.
        for (int a = 0; a < ClassicMemorySize; ++a)
            if (m.Memory[a] != MemoryBefore[a]) RowByte[a] = m.Memory[a];
        if (IoVisible) std::memcpy(Shown.Leds.data(), m.Ports, PortCount);
        LastPc = pc;
        SelectedLastPc = selectLine;
        return halted;
    }

    TDisplays Result(const TMachine& memoryBeforeLast) {
        TDisplays d = Shown;
        std::array<unsigned, 10> v = Values(*Machine_);
        for (int k = 0; k < 10; ++k)
            d.Texts[k] = QString::number(v[k]);
        for (int a = 0; a < ClassicMemorySize && a < d.Memory.size(); ++a)
            if (RowByte[a] >= 0)
                d.Memory[a] = QString::asprintf("%04X:%02X", a, unsigned(RowByte[a]));
        if (SelectedLastPc) {
            uint16_t at = LastPc;
            std::optional<std::string> line = FormatListingLine(memoryBeforeLast, at);
            d.Selected.reset();
            if (line)
                for (const QString& l : Listing)
                    if (l.compare(QString::fromLatin1(line->c_str()), Qt::CaseInsensitive) == 0) {
                        d.Selected = l;
                        break;
                    }
        }
        return d;
    }

    TMachine& State() { return *Machine_; }

  private:
    std::unique_ptr<TMachine> Machine_;
    TDisplays Shown;
    QStringList Listing;
    bool IoVisible;
    bool First = true;
    int RowByte[ClassicMemorySize];
    uint8_t MemoryBefore[ClassicMemorySize];
    uint16_t LastPc = 0;
    bool SelectedLastPc = false;
};

bool SameState(const TMachine& a, const TMachine& b) {
    return a.PC == b.PC && a.SP == b.SP && std::memcmp(a.Regs, b.Regs, 7) == 0 &&
           std::memcmp(a.Cond, b.Cond, 8) == 0 && a.AC == b.AC &&
           std::memcmp(a.Memory, b.Memory, ClassicMemorySize) == 0 &&
           std::memcmp(a.Ports, b.Ports, PortCount) == 0;
}

class RunEquivalence : public testing::Test {
  protected:
    void SetUp() override {
        IOForm = new TIOForm(Dialogs);
        Form = std::make_unique<TForm1>(Dialogs);
        Form1 = Form.get();
        Form->show();
    }
    void TearDown() override {
        Form.reset();
        Form1 = nullptr;
        delete IOForm;
        IOForm = nullptr;
    }

    QLineEdit* Edit(int k) const {
        QLineEdit* edits[10] = {Form->Registers->Edit1, Form->Registers->Edit2,
                                Form->Registers->Edit3, Form->Registers->Edit4,
                                Form->Registers->Edit5, Form->Registers->Edit6,
                                Form->Registers->Edit7, Form->Registers->Edit8,
                                Form->Registers->Edit9, Form->Registers->Edit10};
        return edits[k];
    }

    // Assembles a program and shows it as the window would after typing it.
    void Load(uint16_t address, std::initializer_list<const char*> lines) {
        Machine.AsmAddress = address;
        for (const char* line : lines)
            ASSERT_EQ(AssembleLine(Machine, line), 0) << line;
        Form->Listing->FillListing();
        Form->Memory->FillMemoryView();
        Form->Registers->RefreshRegisters();
    }

    TDisplays Read() const {
        TDisplays d;
        QList<QListWidgetItem*> selected = Form->Listing->ListBox1->selectedItems();
        if (!selected.isEmpty()) d.Selected = selected.first()->text();
        for (int k = 0; k < 10; ++k) {
            d.Texts[k] = Edit(k)->text();
            d.Aqua[k] = Edit(k)->palette().color(QPalette::Base) == Aqua;
        }
        for (int i = 0; i < Form->Memory->ListBox2->count(); ++i)
            d.Memory << Form->Memory->ListBox2->item(i)->text();
        std::memcpy(d.Leds.data(), IOForm->ShownPorts, PortCount);
        return d;
    }

    QStringList Listing() const {
        QStringList lines;
        for (int i = 0; i < Form->Listing->ListBox1->count(); ++i)
            lines << Form->Listing->ListBox1->item(i)->text();
        return lines;
    }

    int RowOf(int address) const {
        for (int i = 0; i < Form->Listing->ListBox1->count(); ++i)
            if (Form->Listing->LineAddress(i) == address) return i;
        return -1;
    }

    static void ExpectSame(const TDisplays& window, const TDisplays& model) {
        EXPECT_EQ(window.Selected, model.Selected);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(window.Texts[k], model.Texts[k]) << "edit " << k + 1;
            EXPECT_EQ(window.Aqua[k], model.Aqua[k]) << "colour of edit " << k + 1;
        }
        ASSERT_EQ(window.Memory.size(), model.Memory.size());
        for (int a = 0; a < window.Memory.size(); ++a)
            EXPECT_EQ(window.Memory[a], model.Memory[a]);
        EXPECT_EQ(window.Leds, model.Leds);
    }

    // Replays the run on the model until it reaches the window's state.
    TDisplays ModelUntilSameState(TReference& model, bool selectLines) {
        auto before = std::make_unique<TMachine>(model.State());
        for (long steps = 0; steps < 20'000'000; ++steps) {
            *before = model.State();
            model.Step(selectLines);
            if (SameState(model.State(), Machine)) return model.Result(*before);
        }
        ADD_FAILURE() << "the model never reached the window's state: PC " << Machine.PC << " SP "
                      << Machine.SP << " HL " << int(Machine.Regs[RegH]) << ","
                      << int(Machine.Regs[RegL]) << " model PC " << model.State().PC << " SP "
                      << model.State().SP;
        return {};
    }

    TScriptedDialogs Dialogs;
    std::unique_ptr<TForm1> Form;
};

// A loop of a few million instructions, so that a run spans many slices, with
// every kind of memory write (STA, PUSH, a call, RST, MOV M) and OUTs.
const std::initializer_list<const char*> LongProgram = {
    "LXI SP,1000", // 100
    "LXI H,0",     // 103
    "MVI B,12",    // 106
    "LXI D,0",     // 108: outer loop
    "MOV A,E",     // 111: inner loop
    "OUT 1",       // 112
    "STA 800",     // 114
    "PUSH D",      // 117
    "CALL 60",     // 118
    "POP D",       // 121
    "DCX D",       // 122
    "MOV A,D",     // 123
    "ORA E",       // 124
    "JNZ 111",     // 125
    "DCR B",       // 128
    "JNZ 108",     // 129
    "HLT",         // 132
};
const std::initializer_list<const char*> LongRoutine = {
    "MOV M,A", // 60
    "OUT 2",   // 61
    "RST 7",   // 63
    "RET",     // 64
};

TEST_F(RunEquivalence, RunToHltShowsWhatEveryInstructionsWorkWouldShow) {
    Load(56, {"RET"});
    Load(60, LongRoutine);
    Load(100, LongProgram);
    Machine.Regs[RegB] = 0;
    Form->ToggleInOut(false);
    TReference model(Machine, Read(), Listing(), true);

    Form->RunControl->RunAsm();

    ASSERT_FALSE(Form->RunControl->Running);
    TDisplays expected = ModelUntilSameState(model, true);
    ExpectSame(Read(), expected);
    EXPECT_EQ(Read().Selected, QString("0132: HLT     "));
}

TEST_F(RunEquivalence, OutputsWhileTheIoWindowIsHiddenLightNothing) {
    Load(100, {"MVI A,5", "OUT 0", "MVI A,129", "OUT 7", "HLT"});
    TReference model(Machine, Read(), Listing(), false);
    Form->RunControl->RunAsm();
    ExpectSame(Read(), ModelUntilSameState(model, true));
    EXPECT_EQ(Read().Leds, (std::array<uint8_t, 8>{}));

    // Shown, the next run's instructions bring every LED up to date.
    Form->ToggleInOut(false);
    Machine.PC = 108; // the HLT again
    TReference shown(Machine, Read(), Listing(), true);
    Form->RunControl->RunAsm();
    ExpectSame(Read(), ModelUntilSameState(shown, true));
    EXPECT_EQ(IOForm->ShownPorts[0], 5);
    EXPECT_EQ(IOForm->ShownPorts[7], 129);
}

TEST_F(RunEquivalence, CodeChangedByTheProgramLeavesNoLineSelected) {
    // The program turns the NOP at 110 into a HLT: the listing still says
    // NOP, so the HLT's line is not found.
    Load(100, {"MVI A,118", "STA 110", "LXI B,0", "NOP", "NOP"});
    TReference model(Machine, Read(), Listing(), false);
    Form->RunControl->RunAsm();
    ExpectSame(Read(), ModelUntilSameState(model, true));
    EXPECT_FALSE(Read().Selected.has_value());
    EXPECT_EQ(Machine.PC, 111);
}

TEST_F(RunEquivalence, ASecondRunStopsBetweenTwoInstructionsWithExactDisplays) {
    // Endless: a counter in memory keeps every state of the run distinct.
    Load(56, {"RET"});
    Load(300, {"OUT 2", "RST 7", "RET"});
    Load(100, {"LXI SP,1000", "LXI H,0", "LHLD 900", "INX H", "SHLD 900", "MOV A,L", "OUT 3",
               "PUSH H", "CALL 300", "POP H", "JMP 106"});
    Form->ToggleInOut(false);
    TReference model(Machine, Read(), Listing(), true);
    QTimer::singleShot(30, Form.get(),
                       [this] { QTest::mouseClick(Form->SpeedButton9, Qt::LeftButton); });
    QTest::mouseClick(Form->SpeedButton9, Qt::LeftButton);
    ASSERT_FALSE(Form->RunControl->Running);
    ExpectSame(Read(), ModelUntilSameState(model, true));
}

TEST_F(RunEquivalence, RunToCursorShowsWhatEveryTraceWouldShow) {
    Load(56, {"RET"});
    Load(60, LongRoutine);
    Load(100, LongProgram);
    Form->ToggleInOut(false);
    Form->Listing->ListBox1->setCurrentRow(RowOf(132));
    TDisplays before = Read();
    TReference model(Machine, before, Listing(), true);
    Form->RunControl->RunToCursor();
    EXPECT_EQ(Machine.PC, 133);
    TDisplays expected = ModelUntilSameState(model, false);
    expected.Selected = before.Selected; // Run to Cursor moves no selection
    ExpectSame(Read(), expected);
}

TEST_F(RunEquivalence, ARegisterTypedDuringARunIsUsedByTheNextInstruction) {
    // The loop ends only when A holds 7, which only the user can put there.
    Load(100, {"MVI A,0", "INX B", "CPI 7", "JNZ 102", "HLT"});
    QTimer::singleShot(30, Form.get(), [this] {
        Form->Registers->Edit7->setFocus();
        Form->Registers->Edit7->selectAll();
        QTest::keyClicks(Form->Registers->Edit7, "7");
    });
    Form->RunControl->RunAsm();
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.Regs[RegA], 7);
    EXPECT_EQ(Form->Registers->Edit7->text(), "7");
    EXPECT_EQ(Read().Selected, QString("0108: HLT     "));
    // The HLT changed only PC, so only PC is coloured.
    TDisplays shown = Read();
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(shown.Aqua[k], k == 8) << "edit " << k + 1;
}

TEST_F(RunEquivalence, AMemoryByteTypedDuringARunIsRunNext) {
    // An endless loop until the user types a HLT over its NOP at 101, code
    // that the run has already decoded. Should the HLT never run, Run is
    // clicked again after a while, so that the test fails rather than hangs.
    Load(100, {"INX B", "NOP", "NOP", "JMP 100"});
    QTimer::singleShot(30, Form.get(), [this] {
        Form->Memory->ListBox2->setCurrentRow(101);
        Dialogs.Inputs.push_back(QStringLiteral("76H"));
        QTest::keyClick(Form->Memory->ListBox2, Qt::Key_Return);
    });
    bool stoppedByHand = false;
    QTimer::singleShot(3000, Form.get(), [&] {
        if (!Form->RunControl->Running) return;
        stoppedByHand = true;
        Form->RunControl->RunAsm();
    });
    Form->RunControl->RunAsm();
    EXPECT_FALSE(stoppedByHand);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.Memory[101], 0x76);
    EXPECT_EQ(Machine.PC, 102);
}

} // namespace
