// The Inspectores window: watches added, refreshed as the registers are,
// coloured when they change, removed, refused with a message, kept while the
// program stays open.
#include "main_window_fixture.h"

#include <QHeaderView>
#include <QTreeWidget>

using namespace main_window_test;

namespace {

const QByteArray Countdown = "        ORG 200\n"   // 1
                             "START:  LXI H,300\n" // 2: 200
                             "        MVI B,3\n"   // 3: 203
                             "LOOP:   DCR B\n"     // 4: 205
                             "        INX H\n"     // 5: 206
                             "        JNZ LOOP\n"  // 6: 207
                             "        HLT\n"       // 7: 210
                             "COUNT:  DW 1234H\n"; // 8: 211

class Watches : public MainWindow {
  protected:
    TWatchesWindow* W() const { return Form->Watches; }

    void AddWatch(const char* text) {
        Dialogs.Inputs.push_back(QString::fromLatin1(text));
        Form->AddWatch1->trigger();
    }
    QStringList Names() const {
        QStringList names;
        for (int r = 0; r < W()->Count(); ++r)
            names << W()->WatchName(r);
        return names;
    }
    QStringList Values() const {
        QStringList values;
        for (int r = 0; r < W()->Count(); ++r)
            values << W()->ValueText(r);
        return values;
    }
    QStringList Changed() const {
        QStringList changed;
        for (int r = 0; r < W()->Count(); ++r)
            if (W()->IsChanged(r)) changed << W()->WatchName(r);
        return changed;
    }
    bool IsAquaRow(int row) const {
        return W()->List->topLevelItem(row)->background(1).color() == Aqua;
    }
};

enum class TAddWay { Menu, Key, Button };

class AddWatchWay : public Watches, public testing::WithParamInterface<TAddWay> {};

// Novo Inspector asks for the watch and shows the window with it.
TEST_P(AddWatchWay, AsksAndShowsTheWatches) {
    EXPECT_FALSE(W()->isVisible());
    Dialogs.Inputs.push_back(QStringLiteral("SP"));
    switch (GetParam()) {
    case TAddWay::Menu: Form->AddWatch1->trigger(); break;
    case TAddWay::Key: Key(Qt::Key_F5, Qt::ControlModifier); break;
    case TAddWay::Button: QTest::mouseClick(Form->SpeedButton13, Qt::LeftButton); break;
    }
    ASSERT_EQ(Dialogs.InputCaptions, QStringList{"Novo Inspector"});
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_EQ(Names(), QStringList{"SP"});
    EXPECT_EQ(Values(), QStringList{"1024"});
    EXPECT_TRUE(W()->isVisible());
    EXPECT_TRUE(Form->Inspectores1->isChecked());
    EXPECT_EQ(W()->windowTitle(), "Inspectores");
}

INSTANTIATE_TEST_SUITE_P(Ways, AddWatchWay,
                         testing::Values(TAddWay::Menu, TAddWay::Key, TAddWay::Button),
                         [](const testing::TestParamInfo<TAddWay>& info) {
                             switch (info.param) {
                             case TAddWay::Menu: return std::string("Menu");
                             case TAddWay::Key: return std::string("CtrlF5");
                             case TAddWay::Button: return std::string("Button");
                             }
                             return std::string();
                         });

// Each refresh of the registers shows the values; one that changed is
// coloured as a changed register is, until the next refresh.
TEST_F(Watches, FollowEveryTraceAndColourWhatChanged) {
    OpenSource("count.asm", Countdown);
    ActivateMain();
    for (const char* w : {"HL", "BC", "count W", "COUNT", "300", "PSW"})
        AddWatch(w);
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_EQ(Names(), QStringList({"HL", "BC", "COUNT W", "COUNT", "300", "PSW"}));
    EXPECT_EQ(Values(), QStringList({"0", "0", "4660", "52", "0", "0"}));
    EXPECT_TRUE(Changed().isEmpty());

    Key(Qt::Key_F7); // LXI H,300
    EXPECT_EQ(Values(), QStringList({"300", "0", "4660", "52", "0", "0"}));
    EXPECT_EQ(Changed(), QStringList{"HL"});
    EXPECT_TRUE(IsAquaRow(0));
    EXPECT_FALSE(IsAquaRow(1));
    Key(Qt::Key_F7); // MVI B,3
    EXPECT_EQ(Changed(), QStringList{"BC"});
    EXPECT_FALSE(IsAquaRow(0));
    EXPECT_TRUE(IsAquaRow(1));
    Key(Qt::Key_F7); // DCR B
    EXPECT_EQ(Values()[1], "512");
    EXPECT_EQ(Values()[5], QString::number(Machine.Regs[RegA] * 256 + 16 * Machine.AC));
    EXPECT_TRUE(Changed().contains("BC"));

    // A byte stored shows at the next refresh.
    StoreByte(300, "7");
    Key(Qt::Key_F7); // INX H
    EXPECT_EQ(Values().mid(0, 5), QStringList({"301", "512", "4660", "52", "7"}));
    EXPECT_EQ(Changed(), QStringList({"HL", "300"}));
}

// In hexadecimal as the register edits are, and back.
TEST_F(Watches, ShowTheWindowsNumberDisplay) {
    Use64K();
    Machine.Memory[0x2050] = 0x0A;
    AddWatch("2050H");
    AddWatch("2050H W");
    AddWatch("HL");
    EXPECT_EQ(Values(), QStringList({"$0A", "$000A", "$0000"}));
    Form->StartWith(TMemoryLayout::Kit64K, TNumberDisplay::Decimal);
    EXPECT_EQ(Values(), QStringList({"10", "10", "0"}));
    EXPECT_TRUE(Changed().isEmpty());
}

// The Delete key and the list's context menu remove the selected watch.
TEST_F(Watches, AreRemoved) {
    for (const char* w : {"BC", "DE", "HL"})
        AddWatch(w);
    Activate(W());
    W()->List->setCurrentItem(W()->List->topLevelItem(1));
    W()->List->setFocus();
    QTest::keyClick(W()->List, Qt::Key_Delete);
    EXPECT_EQ(Names(), QStringList({"BC", "HL"}));
    ASSERT_TRUE(W()->List->actions().contains(W()->Remove1));
    EXPECT_EQ(W()->Remove1->text(), "&Remover");
    W()->List->setCurrentItem(W()->List->topLevelItem(0));
    W()->Remove1->trigger();
    EXPECT_EQ(Names(), QStringList({"HL"}));
    Key(Qt::Key_F7);
    EXPECT_EQ(Values(), QStringList({"0"}));
}

struct TBadWatchCase {
    const char* Name;
    const char* Typed;
    const char* Says; // a part of the message
};
void PrintTo(const TBadWatchCase& c, std::ostream* os) {
    *os << c.Name;
}

class BadWatch : public Watches, public testing::WithParamInterface<TBadWatchCase> {};

// What names no register, address or label is refused with a message that
// says so; nothing changes, and a cancelled question says nothing.
TEST_P(BadWatch, IsRefusedWithAMessage) {
    const TBadWatchCase& c = GetParam();
    AddWatch("HL");
    AddWatch(c.Typed);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(QString::fromUtf8(c.Says)))
        << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(Names(), QStringList{"HL"});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadWatch,
    testing::Values(TBadWatchCase{"NoSuchName", "count", "COUNT não é um registo"},
                    TBadWatchCase{"SingleRegister", "B", "B não é um registo"},
                    TBadWatchCase{"NotAnExpression", "2050H+", "2050H+"},
                    TBadWatchCase{"Empty", "", "Escreva um registo"},
                    TBadWatchCase{"PairAsWord", "HL W", "HL já é uma palavra"},
                    TBadWatchCase{"OutsideClassic", "2050H", "fora da memória (0 a 1024)"}),
    [](const testing::TestParamInfo<TBadWatchCase>& info) { return std::string(info.param.Name); });

TEST_F(Watches, ACancelledQuestionAddsNothing) {
    Dialogs.Inputs.push_back(std::nullopt);
    Form->AddWatch1->trigger();
    EXPECT_EQ(W()->Count(), 0);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_FALSE(W()->isVisible());
}

// Building again keeps the watches, a label's following it; New clears them.
TEST_F(Watches, StayWhileTheProgramStaysOpen) {
    OpenSource("count.asm", Countdown);
    AddWatch("COUNT W");
    AddWatch("BC");
    EXPECT_EQ(Values(), QStringList({"4660", "0"}));
    QTextCursor c(Form->Source->Editor->document()->findBlockByNumber(7));
    c.insertText("        DB 9\n");
    Form->Source->Build1->trigger();
    ASSERT_EQ(Form->Source->ErrorList->count(), 0);
    EXPECT_EQ(Names(), QStringList({"COUNT W", "BC"}));
    EXPECT_EQ(Values(), QStringList({"4660", "0"})); // at 212 now
    EXPECT_EQ(Machine.Memory[211], 9);

    // A label the build no longer has shows no value.
    c = QTextCursor(Form->Source->Editor->document()->findBlockByNumber(8));
    c.select(QTextCursor::LineUnderCursor);
    c.insertText("TOTAL:  DW 1234H");
    Form->Source->Build1->trigger();
    EXPECT_EQ(Values(), QStringList({"?", "0"}));

    Dialogs.Answers.push_back(TAnswer::Yes);
    Form->New1->trigger();
    EXPECT_EQ(W()->Count(), 0);
    // Nor are the old labels known.
    AddWatch("TOTAL");
    EXPECT_EQ(W()->Count(), 0);
    EXPECT_EQ(Dialogs.Errors.size(), 1);
}

// Ver > Inspectores shows and hides the window, with its mark; so does its
// close box.
TEST_F(Watches, VerInspectoresTogglesTheWindow) {
    for (bool on : {true, false, true}) {
        Form->Inspectores1->trigger();
        EXPECT_EQ(W()->isVisible(), on);
        EXPECT_EQ(Form->Inspectores1->isChecked(), on);
    }
    EXPECT_TRUE(W()->close());
    EXPECT_FALSE(Form->Inspectores1->isChecked());
    // A watch added while it is hidden shows it again.
    AddWatch("PC");
    EXPECT_TRUE(W()->isVisible());
    EXPECT_TRUE(Form->Inspectores1->isChecked());
}

} // namespace
