// The memory view: storing a typed byte and showing it.
#include "main_window_fixture.h"

using namespace main_window_test;

namespace {

// --- Memory bytes -----------------------------------------------------------

struct TByteCase {
    const char* Text;
    int Byte;
};
void PrintTo(const TByteCase& c, std::ostream* os) {
    *os << c.Text;
}

class MemoryByte : public MainWindow, public testing::WithParamInterface<TByteCase> {};

TEST_P(MemoryByte, IsStoredModulo256AndShown) {
    const TByteCase& c = GetParam();
    StoreByte(5, c.Text);
    EXPECT_EQ(Dialogs.InputCaptions, QStringList{"Novo valor"});
    EXPECT_EQ(Dialogs.InputPrompts, QStringList{"Novo valor:"});
    EXPECT_EQ(Dialogs.InputTexts, QStringList{QString()});
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Machine.Memory[5], c.Byte);
    EXPECT_EQ(Form->Memory->ListBox2->item(5)->text(), MemoryLine(5, c.Byte));
    EXPECT_EQ(Form->Memory->ListBox2->currentRow(), 6);
    // The listing is not decoded again; the byte is an unsaved change, so
    // closing or New asks before it is lost.
    EXPECT_EQ(Form->Listing->ListBox1->item(5)->text(), "0005: NOP");
    EXPECT_TRUE(Form->Files->Modified);
}

INSTANTIATE_TEST_SUITE_P(Values, MemoryByte,
                         testing::Values(TByteCase{"300", 0x2C}, TByteCase{"256", 0},
                                         TByteCase{"-1", 0xFF}, TByteCase{"FFH", 0xFF},
                                         TByteCase{"3eh", 0x3E}, TByteCase{"101B", 5},
                                         TByteCase{"17O", 15}, TByteCase{"42D", 42}));

TEST_F(MainWindow, InvalidMemoryByteIsReportedAndStoresNothing) {
    StoreByte(5, "1Z");
    EXPECT_EQ(Dialogs.Errors, QStringList{"Erro 5"});
    EXPECT_EQ(Machine.Memory[5], 0);
    EXPECT_EQ(Form->Memory->ListBox2->item(5)->text(), "0005:00");
    EXPECT_EQ(Form->Memory->ListBox2->currentRow(), 5);
}

TEST_F(MainWindow, MemoryByteByDoubleClickAndAtTheLastAddress) {
    Dialogs.Inputs.push_back(QStringLiteral("7"));
    DoubleClickRow(Form->Memory->ListBox2, 1024);
    EXPECT_EQ(Machine.Memory[1024], 7);
    EXPECT_EQ(Form->Memory->ListBox2->item(1024)->text(), "0400:07");
    EXPECT_EQ(Form->Memory->ListBox2->count(), 1025);

    // The M register shows it only at the next refresh.
    TypeInto(Form->Registers->Edit5, "4");
    EXPECT_EQ(Form->Registers->Edit8->text(), "0");
    Key(Qt::Key_F7);
    EXPECT_EQ(Form->Registers->Edit8->text(), "7");
    EXPECT_TRUE(IsAqua(Form->Registers->Edit8));
}

TEST_F(MainWindow, MemoryByteWithoutSelectionOrCancelledStoresNothing) {
    Dialogs.Inputs.push_back(QStringLiteral("9"));
    QTest::keyClick(Form->Memory->ListBox2, Qt::Key_Return);
    ClickRow(Form->Memory->ListBox2, 3);
    Dialogs.Inputs.push_back(std::nullopt);
    QTest::keyClick(Form->Memory->ListBox2, Qt::Key_Return);
    EXPECT_EQ(Dialogs.InputCaptions.size(), 2);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    for (int a = 0; a < ClassicMemorySize; ++a)
        ASSERT_EQ(Machine.Memory[a], 0) << a;
    EXPECT_EQ(Form->Memory->ListBox2->currentRow(), 3);
}

// A stored byte is an unsaved change: closing asks before it is lost.
TEST_F(MainWindow, ClosingAfterAStoredByteAsks) {
    StoreByte(5, "1");
    Dialogs.Answers.push_back(TAnswer::No);
    Form->Exit1->trigger();
    EXPECT_EQ(Dialogs.Questions, QStringList{UnsavedQuestion});
    EXPECT_TRUE(Form->isVisible());
    // A refused or cancelled value changes nothing and marks nothing.
    Dialogs.Answers.push_back(TAnswer::Yes);
    Form->New1->trigger();
    StoreByte(6, "1Z");
    Dialogs.Inputs.push_back(std::nullopt);
    QTest::keyClick(Form->Memory->ListBox2, Qt::Key_Return);
    EXPECT_FALSE(Form->Files->Modified);
}

TEST_F(MainWindow, TheKitsMemoryViewShowsEveryByte) {
    Use64K();
    TListBox* view = Form->Memory->ListBox2;
    ASSERT_EQ(view->count(), KitMemorySize);
    EXPECT_EQ(view->item(0)->text(), "0000:00");
    EXPECT_EQ(view->item(0x2050)->text(), "2050:00");
    EXPECT_EQ(view->item(KitMemorySize - 1)->text(), "FFFF:00");

    StoreByte(0xFFFF, "7");
    EXPECT_EQ(Machine.Memory[0xFFFF], 7);
    EXPECT_EQ(view->item(0xFFFF)->text(), "FFFF:07");
    EXPECT_EQ(view->currentRow(), 0xFFFF); // no line follows the last
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    // Bytes a program stores show after its step, wherever they are.
    Machine.Regs[RegA] = 0x99;
    Type(100, {"STA C050H"});
    Machine.PC = 100;
    Key(Qt::Key_F7);
    EXPECT_EQ(view->item(0xC050)->text(), "C050:99");
}

// A memory list that counts how often it lays out its lines.
class TCountingListBox : public TListBox {
  public:
    using TListBox::TListBox;
    void doItemsLayout() override {
        ++Layouts;
        TListBox::doItemsLayout();
    }
    int Layouts = 0;
};

// Laying all 65536 lines out again after every changed byte made each
// refresh of a run cost milliseconds. Only the last line, whose size is
// every line's, lays them out again.
TEST_F(MainWindow, AChangedByteRepaintsItsLineWithoutALayout) {
    Use64K();
    QFrame panel;
    panel.resize(120, 230);
    TMemoryModel model;
    model.Fill();
    TCountingListBox view(&panel, 105, &model);
    panel.show();
    QCoreApplication::processEvents();
    const int laidOut = view.Layouts;
    ASSERT_GE(laidOut, 1);

    Machine.Memory[0x0003] = 0x99;
    Machine.Memory[0xC050] = 0x42;
    model.Refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.Layouts, laidOut);
    EXPECT_EQ(view.Line(0x0003), "0003:99");
    EXPECT_EQ(view.Line(0xC050), "C050:42");

    Machine.Memory[0xFFFF] = 7;
    model.Refresh();
    QCoreApplication::processEvents();
    EXPECT_GT(view.Layouts, laidOut);
    EXPECT_EQ(view.Line(0xFFFF), "FFFF:07");
}

struct TGoToByteCase {
    const char* Typed;
    int Row; // -1: refused
};
void PrintTo(const TGoToByteCase& c, std::ostream* os) {
    *os << '"' << c.Typed << '"';
}

class GoToByte : public MainWindow, public testing::WithParamInterface<TGoToByteCase> {};

TEST_P(GoToByte, SelectsAndShowsTheLineOfTheAddress) {
    const TGoToByteCase& c = GetParam();
    Use64K();
    TListBox* view = Form->Memory->ListBox2;
    ClickRow(view, 3);
    Dialogs.Inputs.push_back(QString::fromLatin1(c.Typed));
    QTest::keyClick(view, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Dialogs.InputCaptions, QStringList{QString::fromUtf8("Ir para endereço")});
    EXPECT_EQ(Dialogs.Errors.size(), c.Row < 0 ? 1 : 0);
    EXPECT_EQ(view->currentRow(), c.Row < 0 ? 3 : c.Row);
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->currentIndex()).center()));
}

INSTANTIATE_TEST_SUITE_P(Typed, GoToByte,
                         testing::Values(TGoToByteCase{"C050H", 0xC050},
                                         TGoToByteCase{"$FFFF", 0xFFFF},
                                         TGoToByteCase{"0x8000", 0x8000},
                                         TGoToByteCase{"1024", 1024}, TGoToByteCase{"0", 0},
                                         TGoToByteCase{"65536", -1}, TGoToByteCase{"xyz", -1},
                                         TGoToByteCase{"C050", -1}));

} // namespace
