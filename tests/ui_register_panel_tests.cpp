// The register panel and the flag boxes: typed registers, clicked flags,
// and the colouring of changed edits.
#include "main_window_fixture.h"

using namespace main_window_test;

namespace {

// --- Registers and flags ----------------------------------------------------

struct TRegisterCase {
    const char* Name;
    // Index 7, the M edit, has no case in this table, since RegisterValue has no branch for it.
    int Edit; // 0..9: Edit1..Edit10
    const char* Typed;
    int Value;
    const char* Shown; // the edit's text after typing
};
// GoogleTest finds this overload through the argument's namespace and prints the case by its name;
// without it a failure would show the struct as raw bytes.
void PrintTo(const TRegisterCase& c, std::ostream* os) {
    *os << c.Name;
}

// Reads what the machine holds for an edit, so a test compares machine state and not the text on
// screen. Pass 0..6, 8 or 9: index 7 would fall through to SP.
int RegisterValue(int edit) {
    // The table follows the order of the edits, B C D E H L A, so edit 6 is A.
    static constexpr int regs[7] = {RegB, RegC, RegD, RegE, RegH, RegL, RegA};
    if (edit < 7) return Machine.Regs[regs[edit]];
    return edit == 8 ? Machine.PC : Machine.SP;
}

class RegisterEdit : public MainWindow, public testing::WithParamInterface<TRegisterCase> {};

TEST_P(RegisterEdit, WritesTheMachineAsTyped) {
    const TRegisterCase& c = GetParam();
    QLineEdit* edit = Edits()[c.Edit];
    // A known non-zero value goes in first. Many cases expect 0, and without the 9 they would also
    // pass if bad text were ignored and the register kept its starting value.
    TypeInto(edit, QStringLiteral("9"));
    ASSERT_EQ(RegisterValue(c.Edit), 9);
    TypeInto(edit, QString::fromLatin1(c.Typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.Shown));
    // Values wrap to the width of the register: 300 in C gives 300 - 256 = 44, and 99999 in PC
    // gives 99999 - 65536 = 34463. In the same way -1 becomes 255 in a byte and 65535 in SP.
    EXPECT_EQ(RegisterValue(c.Edit), c.Value);
    // Nothing else is refreshed.
    EXPECT_TRUE(AquaEdits().isEmpty());
}

// Text that is not a whole number counts as 0 rather than as its valid start: "$1g" gives 0, not
// 1, and "1 2" gives 0, not 12. Letters are shown in upper case even when the text is rejected. A
// byte edit keeps three characters, so "1234" is cut to "123" before it is read.
INSTANTIATE_TEST_SUITE_P(
    Texts, RegisterEdit,
    testing::Values(
        TRegisterCase{"B012", 0, "012", 12, "012"}, TRegisterCase{"C300", 1, "300", 44, "300"},
        TRegisterCase{"CMinusOne", 1, "-1", 255, "-1"}, TRegisterCase{"CHex", 1, "$FF", 255, "$FF"},
        TRegisterCase{"CLowerHexTurnsUpper", 1, "$ff", 255, "$FF"},
        TRegisterCase{"CBadHex", 1, "$1g", 0, "$1G"},
        TRegisterCase{"CInnerBlank", 1, "1 2", 0, "1 2"}, TRegisterCase{"CEmpty", 1, "", 0, ""},
        TRegisterCase{"CLoneSign", 1, "-", 0, "-"}, TRegisterCase{"DLetters", 2, "abc", 0, "ABC"},
        TRegisterCase{"E255", 3, "255", 255, "255"}, TRegisterCase{"H7", 4, "7", 7, "7"},
        TRegisterCase{"LTooLongIsCut", 5, "1234", 123, "123"},
        TRegisterCase{"A99", 6, "99", 99, "99"},
        TRegisterCase{"PC99999", 8, "99999", 34463, "99999"},
        TRegisterCase{"PCHex", 8, "$3FF", 1023, "$3FF"},
        TRegisterCase{"SPMinusOne", 9, "-1", 65535, "-1"}, TRegisterCase{"SPZero", 9, "0", 0, "0"}),
    [](const testing::TestParamInfo<TRegisterCase>& info) { return std::string(info.param.Name); });

TEST_F(MainWindow, RegisterIsWrittenOnEveryKeystroke) {
    Form->Registers->Edit1->setFocus();
    // With the old text selected the first digit replaces it; otherwise the 1 would be added to
    // what is already there.
    Form->Registers->Edit1->selectAll();
    QTest::keyClick(Form->Registers->Edit1, Qt::Key_1);
    EXPECT_EQ(Machine.Regs[RegB], 1);
    QTest::keyClick(Form->Registers->Edit1, Qt::Key_2);
    EXPECT_EQ(Machine.Regs[RegB], 12);
    QTest::keyClick(Form->Registers->Edit1, Qt::Key_Backspace);
    QTest::keyClick(Form->Registers->Edit1, Qt::Key_Backspace);
    // Two backspaces empty the edit, and empty text writes 0 rather than leaving the last value,
    // 1, in B.
    EXPECT_EQ(Machine.Regs[RegB], 0);
}

TEST_F(MainWindow, MCannotBeTypedInto) {
    Machine.Memory[0] = 9;
    TypeInto(Form->Registers->Edit8, "5");
    // HL is 0, so M stands for Memory[0]. The edit still shows "0" and not "9" because the byte
    // was written directly, with no refresh after it.
    EXPECT_EQ(Form->Registers->Edit8->text(), "0");
    EXPECT_EQ(Machine.Memory[0], 9);
    EXPECT_EQ(Machine.Regs[RegM], 0);
}

TEST_F(MainWindow, TypedTextDifferingFromTheValueIsColouredAtTheNextRefresh) {
    TypeInto(Form->Registers->Edit1, "012");
    // F7 executes the zero byte at 100, a NOP, so PC is the only register that really changes. B
    // is coloured too because the refresh compares texts, and "012" differs from "12". After that
    // refresh the texts agree, so the second F7 colours PC alone.
    Key(Qt::Key_F7);
    EXPECT_EQ(Form->Registers->Edit1->text(), "12");
    EXPECT_EQ(AquaEdits(), QStringList({"B", "PC"}));
    Key(Qt::Key_F7);
    EXPECT_EQ(AquaEdits(), QStringList{"PC"});
}

TEST_F(MainWindow, OnlyChangedRegistersAreColouredUntilTheNextRefresh) {
    Type(100, {"MVI A,5", "LXI H,263", "NOP"});
    Type(263, {"HLT"}); // memory at HL becomes 76 hex
    // The first step is MVI A,5, which changes A and PC. The second loads 263 = 1 * 256 + 7, so H
    // becomes 1, L becomes 7, and M, which follows HL, changes with them although no instruction
    // wrote to memory.
    Key(Qt::Key_F7);
    EXPECT_EQ(AquaEdits(), QStringList({"A", "PC"}));
    Key(Qt::Key_F7);
    EXPECT_EQ(AquaEdits(), QStringList({"H", "L", "M", "PC"}));
    EXPECT_EQ(Form->Registers->Edit8->text(), "118");
    // A refresh in which nothing changed colours nothing.
    Form->Listing->ListBox1->setCurrentRow(RowOf(105));
    // PC is already 105 after the two steps, so setting it to the selected line refreshes the
    // panel without changing a value. The colours of the previous step must go.
    Form->Run3->trigger();
    EXPECT_EQ(AquaEdits(), QStringList());
    Machine.Regs[RegA] = 6;
    Form->Registers->RefreshRegisters();
    EXPECT_EQ(AquaEdits(), QStringList{"A"});
}

struct TFlagCase {
    const char* Name;
    // A pointer to member lets the table name a box before a window exists; each test binds it to
    // the panel of its own form.
    QCheckBox* TRegisterPanel::*Box;
    int Set;     // the Cond byte a check sets, -1 for AC
    int Partner; // its complement, -1 for none
};
void PrintTo(const TFlagCase& c, std::ostream* os) {
    *os << c.Name;
}

class FlagBox : public MainWindow, public testing::WithParamInterface<TFlagCase> {};

TEST_P(FlagBox, ClickWritesThePairAndRefreshShowsIt) {
    const TFlagCase& c = GetParam();
    QCheckBox* box = (*Form->Registers).*c.Box;
    // Reads the flag anew at each call. AC has no Cond byte, so its index of -1 selects Machine.AC
    // instead.
    auto flag = [&](int index) { return index < 0 ? Machine.AC : Machine.Cond[index]; };
    uint8_t others[8];
    // The copy is taken before the first click, so the loop below can tell which bytes the click
    // touched.
    std::copy(std::begin(Machine.Cond), std::end(Machine.Cond), others);

    ClickBox(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(flag(c.Set), 1);
    if (c.Partner >= 0) {
        EXPECT_EQ(Machine.Cond[c.Partner], 0);
    }
    // For AC both indices are -1, so no byte is skipped and all eight must be unchanged.
    for (int i = 0; i < 8; ++i) {
        if (i != c.Set && i != c.Partner) {
            EXPECT_EQ(Machine.Cond[i], others[i]) << i;
        }
    }
    // The check is left out for the AC case, whose click has just set AC to 1.
    if (c.Set >= 0) {
        EXPECT_EQ(Machine.AC, 0);
    }

    ClickBox(box);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(flag(c.Set), 0);
    if (c.Partner >= 0) {
        EXPECT_EQ(Machine.Cond[c.Partner], 1);
    }

    // A refresh brings the box in line with the machine.
    if (c.Set >= 0)
        Machine.Cond[c.Set] = 1;
    else
        Machine.AC = 1;
    // For the paired flags the partner is still 1 from the second click, so both bytes are 1 here.
    // The box must follow the byte named by Set, not the partner.
    Form->Registers->RefreshRegisters();
    EXPECT_TRUE(box->isChecked());
}

// In each pair the byte that a checked box sets comes first: checking CheckBox2 writes CondZ = 1
// and CondNZ = 0. Swapping the two would turn the meaning of the box round.
INSTANTIATE_TEST_SUITE_P(
    Flags, FlagBox,
    testing::Values(TFlagCase{"Sign", &TRegisterPanel::CheckBox1, CondM, CondP},
                    TFlagCase{"Zero", &TRegisterPanel::CheckBox2, CondZ, CondNZ},
                    TFlagCase{"AuxiliaryCarry", &TRegisterPanel::CheckBox3, -1, -1},
                    TFlagCase{"Parity", &TRegisterPanel::CheckBox4, CondPE, CondPO},
                    TFlagCase{"Carry", &TRegisterPanel::CheckBox5, CondC, CondNC}),
    [](const testing::TestParamInfo<TFlagCase>& info) { return std::string(info.param.Name); });

TEST_F(MainWindow, RefreshMakesABrokenPairComplementaryOnlyWhenTheBoxChanges) {
    // Unchecked box, both bytes 1: the box is checked and NZ cleared.
    Machine.Cond[CondZ] = 1;
    Machine.Cond[CondNZ] = 1;
    // Unchecked box, both bytes 0: the box stays, the pair stays broken.
    Machine.Cond[CondC] = 0;
    Machine.Cond[CondNC] = 0;
    // One refresh covers both cases, since each box follows only its own byte: CondZ = 1 flips
    // CheckBox2 and rewrites its pair, while CondC = 0 leaves CheckBox5 as it was and so writes
    // nothing.
    Form->Registers->RefreshRegisters();
    EXPECT_TRUE(Form->Registers->CheckBox2->isChecked());
    EXPECT_EQ(Machine.Cond[CondNZ], 0);
    EXPECT_FALSE(Form->Registers->CheckBox5->isChecked());
    EXPECT_EQ(Machine.Cond[CondNC], 0);

    // Checked box, both bytes 0: unchecked, and NZ set.
    Machine.Cond[CondZ] = 0;
    // The previous refresh cleared NZ, so clearing Z leaves both bytes 0, this time under a
    // checked box.
    Form->Registers->RefreshRegisters();
    EXPECT_FALSE(Form->Registers->CheckBox2->isChecked());
    EXPECT_EQ(Machine.Cond[CondNZ], 1);
}

TEST_F(MainWindow, ExecutedFlagsShowInTheBoxes) {
    Type(100, {"MVI A,255", "ADI 1"});
    // The first step loads 255, the second adds 1. The sum 256 leaves 0 in A with a carry out; 0
    // has no bits set, so parity is even, and its top bit is clear.
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    EXPECT_TRUE(Form->Registers->CheckBox2->isChecked());  // zero
    EXPECT_TRUE(Form->Registers->CheckBox5->isChecked());  // carry
    EXPECT_TRUE(Form->Registers->CheckBox4->isChecked());  // even parity
    EXPECT_FALSE(Form->Registers->CheckBox1->isChecked()); // sign
}

// --- Numbers in hexadecimal --------------------------------------------------

// In hexadecimal the edits show bytes as "$0A" and words as "$2050", which
// they read back: typing what an edit shows changes nothing.
TEST_F(MainWindow, HexadecimalEditsShowWhatTheyReadBack) {
    Type(100, {"MVI B,10", "LXI H,2050H", "MVI A,255", "LXI SP,1000", "HLT"});
    // The program fills 100..110, so PC stops one past the HLT at 111, shown as "$006F". SP is
    // 1000, or "$03E8".
    Key(Qt::Key_F9);
    // The colours of the run are kept before the view changes, to compare with afterwards.
    const QStringList aqua = AquaEdits();
    Form->StartWith(TMemoryLayout::Classic, TNumberDisplay::Hexadecimal);
    QStringList texts;
    for (QLineEdit* e : Edits())
        texts << e->text();
    EXPECT_EQ(texts, QStringList({"$0A", "$00", "$00", "$00", "$20", "$50", "$FF", "$00", "$006F",
                                  "$03E8"}));
    // A change of the view colours nothing more.
    EXPECT_EQ(AquaEdits(), aqua);

    // A full copy, so that the edits can be retyped and the live machine compared with its state
    // before.
    const TMachine before = Machine;
    // Read-only edits are skipped, as typing could not reach the machine through them.
    for (QLineEdit* e : Edits())
        if (!e->isReadOnly()) TypeInto(e, e->text());
    EXPECT_TRUE(std::equal(before.Regs, before.Regs + 9, Machine.Regs));
    EXPECT_EQ(Machine.PC, before.PC);
    EXPECT_EQ(Machine.SP, before.SP);

    // The next refresh compares in the same notation: only what changed.
    TypeInto(Form->Registers->Edit9, QStringLiteral("$0064"));
    TypeInto(Form->Registers->Edit1, QStringLiteral("$00"));
    // PC was typed as $0064 = 100, so this step runs MVI B,10 again: B goes from 0 to 10 and PC to
    // 102 = $0066. If decimal texts were compared with hexadecimal ones, unchanged registers would
    // be coloured as well.
    Key(Qt::Key_F7);
    EXPECT_EQ(AquaEdits(), QStringList({"B", "PC"}));
    EXPECT_EQ(Form->Registers->Edit9->text(), "$0066");

    // Back in decimal the texts are the described ones.
    Form->StartWith(TMemoryLayout::Classic, TNumberDisplay::Decimal);
    EXPECT_EQ(Form->Registers->Edit1->text(), "10");
    EXPECT_EQ(Form->Registers->Edit10->text(), "1000");
}

TEST_F(MainWindow, UnderTheKitsMemoryTheStackStartsAtTheTop) {
    Use64K();
    EXPECT_EQ(Form->Registers->Edit10->text(), "$FFFF");
    Use64K(TNumberDisplay::Decimal);
    EXPECT_EQ(Form->Registers->Edit10->text(), "65535");
    // M is the byte at HL anywhere in the 64 KiB.
    Machine.Memory[0xC050] = 0x42;
    TypeInto(Form->Registers->Edit5, QStringLiteral("$C0"));
    TypeInto(Form->Registers->Edit6, QStringLiteral("$50"));
    // Typing H and L does not update M, so a step is needed to refresh it. The typed "$" texts are
    // read as hexadecimal although the view is decimal by now, and M shows 0x42 as 66.
    Key(Qt::Key_F7);
    EXPECT_EQ(Form->Registers->Edit8->text(), "66");
}

} // namespace
