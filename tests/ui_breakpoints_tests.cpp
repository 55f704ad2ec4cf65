// Breakpoint marks: toggled from the listing, the menu, the keys and the
// source window, marked in both, kept by source line across builds, and
// gone with New.
#include "main_window_fixture.h"

#include <QStatusBar>
#include <QTextCursor>

using namespace main_window_test;

namespace {

const QByteArray Countdown = "; counts down from 3\n" // 1
                             "        ORG 200\n"      // 2
                             "START:  MVI B,3\n"      // 3: 200
                             "LOOP:   DCR B\n"        // 4: 202
                             "        JNZ LOOP\n"     // 5: 203
                             "        MVI A,7\n"      // 6: 206
                             "        HLT\n"          // 7: 208
                             "; the end\n";           // 8

class Breakpoints : public MainWindow {
  protected:
    // The listing rows that carry a mark.
    QList<int> MarkedRows() const {
        QList<int> rows;
        TListingModel* model = Form->Listing->Model;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->data(model->index(r), Qt::DecorationRole).isValid()) rows << r;
        return rows;
    }
    QList<int> MarkedAddresses() const {
        QList<int> addresses;
        for (int r : MarkedRows())
            addresses << Form->Listing->LineAddress(r);
        return addresses;
    }
    std::vector<uint16_t> Set() const { return Form->Breakpoints.Addresses(); }
    std::vector<int> SourceMarks() const { return Form->Source->MarkedLines(); }

    void CursorTo(int line) {
        Form->Source->Editor->setTextCursor(
            QTextCursor(Form->Source->Editor->document()->findBlockByNumber(line - 1)));
    }
    // F2 in the source window, on line.
    void F2OnSourceLine(int line) {
        ActivateSource();
        CursorTo(line);
        QTest::keyClick(Form->Source->Editor, Qt::Key_F2);
    }
    QString Status() const { return Form->StatusBar1->currentMessage(); }
};

enum class TToggle { Menu, CtrlF8, F2, Button, Popup };

class ListingToggle : public Breakpoints, public testing::WithParamInterface<TToggle> {
  protected:
    void Toggle() {
        switch (GetParam()) {
        case TToggle::Menu: Form->AddBreakpoint1->trigger(); break;
        case TToggle::CtrlF8: Key(Qt::Key_F8, Qt::ControlModifier); break;
        case TToggle::F2: QTest::keyClick(Form->Listing->ListBox1, Qt::Key_F2); break;
        case TToggle::Button: QTest::mouseClick(Form->SpeedButton14, Qt::LeftButton); break;
        case TToggle::Popup: Form->InsertBreakpoint1->trigger(); break;
        }
    }
};

// Every way toggles the selected line's breakpoint; the line's text stays.
TEST_P(ListingToggle, MarksTheSelectedLine) {
    Type(100, {"MVI A,5", "MVI B,6", "HLT"});
    ClickAddress(102);
    Toggle();
    EXPECT_EQ(Set(), std::vector<uint16_t>{102});
    EXPECT_EQ(MarkedAddresses(), QList<int>{102});
    EXPECT_EQ(Form->Listing->ListBox1->item(RowOf(102))->text(), "0102: MVI B,6 ");
    ClickAddress(100);
    Toggle();
    EXPECT_EQ(Set(), (std::vector<uint16_t>{100, 102}));
    Toggle();
    EXPECT_EQ(Set(), std::vector<uint16_t>{102});
    EXPECT_EQ(MarkedAddresses(), QList<int>{102});
    // Nothing ran and nothing was asked.
    EXPECT_EQ(Machine.PC, 100);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Dialogs.InputCaptions.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Ways, ListingToggle,
                         testing::Values(TToggle::Menu, TToggle::CtrlF8, TToggle::F2,
                                         TToggle::Button, TToggle::Popup),
                         [](const testing::TestParamInfo<TToggle>& info) {
                             switch (info.param) {
                             case TToggle::Menu: return std::string("Menu");
                             case TToggle::CtrlF8: return std::string("CtrlF8");
                             case TToggle::F2: return std::string("F2");
                             case TToggle::Button: return std::string("Button");
                             case TToggle::Popup: return std::string("Popup");
                             }
                             return std::string();
                         });

TEST_F(Breakpoints, WithoutASelectedLineNothingIsMarked) {
    Form->AddBreakpoint1->trigger();
    EXPECT_TRUE(Set().empty());
    EXPECT_FALSE(Status().isEmpty());
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

// A listing line of a source statement is that statement's line: both
// windows mark it, and either takes it away.
TEST_F(Breakpoints, ASourcesLineIsMarkedInBothWindows) {
    OpenSource("count.asm", Countdown);
    ActivateMain();
    ClickAddress(203);
    Key(Qt::Key_F2);
    EXPECT_EQ(SourceMarks(), std::vector<int>{5});
    EXPECT_EQ(MarkedAddresses(), QList<int>{203});

    F2OnSourceLine(6);
    EXPECT_EQ(SourceMarks(), (std::vector<int>{5, 6}));
    EXPECT_EQ(Set(), (std::vector<uint16_t>{203, 206}));
    EXPECT_EQ(MarkedAddresses(), (QList<int>{203, 206}));

    // The main window's Novo Stop works on the source while it is active.
    CursorTo(3);
    Form->AddBreakpoint1->trigger();
    EXPECT_EQ(SourceMarks(), (std::vector<int>{3, 5, 6}));

    // Off again: the listing's from the source, the source's from the listing.
    F2OnSourceLine(5);
    ActivateMain();
    ClickAddress(206);
    Form->InsertBreakpoint1->trigger();
    ClickAddress(200);
    Form->InsertBreakpoint1->trigger();
    EXPECT_TRUE(SourceMarks().empty());
    EXPECT_TRUE(Set().empty());
    EXPECT_TRUE(MarkedRows().isEmpty());
}

// A line without bytes gives its breakpoint to the next line with some;
// after the last there is nowhere to stop.
TEST_F(Breakpoints, ALineWithoutBytesStopsAtTheNextInstruction) {
    OpenSource("count.asm", Countdown);
    F2OnSourceLine(1); // a comment
    EXPECT_EQ(SourceMarks(), std::vector<int>{3});
    EXPECT_EQ(Set(), std::vector<uint16_t>{200});
    EXPECT_TRUE(Status().contains("3")) << Status().toStdString();
    // Again on the comment: the same breakpoint goes.
    F2OnSourceLine(1);
    EXPECT_TRUE(Set().empty());
    F2OnSourceLine(8);
    EXPECT_TRUE(Set().empty());
    EXPECT_TRUE(SourceMarks().empty());
    EXPECT_TRUE(Status().contains("8")) << Status().toStdString();
}

TEST_F(Breakpoints, AClickInTheMarginToggles) {
    OpenSource("count.asm", Countdown);
    Form->Source->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Source));
    TSourceEditor* editor = Form->Source->Editor;
    // The margin stands level with the text.
    QRect line4 = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(3)));
    QPoint at(editor->Margin()->width() / 2, line4.center().y());
    QTest::mouseClick(editor->Margin(), Qt::LeftButton, {}, at);
    EXPECT_EQ(SourceMarks(), std::vector<int>{4});
    EXPECT_EQ(Set(), std::vector<uint16_t>{202});
    QTest::mouseClick(editor->Margin(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(Set().empty());
}

// Lines added above a breakpoint: it stays on its line of text, and the
// build gives it the line's new address.
TEST_F(Breakpoints, ABuildKeepsThemOnTheirLines) {
    OpenSource("count.asm", Countdown);
    F2OnSourceLine(6); // MVI A,7 at 206
    F2OnSourceLine(2); // ORG: stops at line 3, 200
    ASSERT_EQ(Set(), (std::vector<uint16_t>{200, 206}));
    QTextCursor c(Form->Source->Editor->document()->findBlockByNumber(3));
    c.insertText("        NOP\n        NOP\n");
    EXPECT_EQ(SourceMarks(), (std::vector<int>{3, 8}));
    // Memory still holds the old build: so do the breakpoints.
    EXPECT_EQ(Set(), (std::vector<uint16_t>{200, 206}));
    // A mark set now counts from the next build.
    F2OnSourceLine(4);
    EXPECT_EQ(Set(), (std::vector<uint16_t>{200, 206}));

    Form->Source->Build1->trigger();
    ASSERT_EQ(Form->Source->ErrorList->count(), 0);
    EXPECT_EQ(SourceMarks(), (std::vector<int>{3, 4, 8}));
    EXPECT_EQ(Set(), (std::vector<uint16_t>{200, 202, 208}));
    EXPECT_EQ(MarkedAddresses(), (QList<int>{200, 202, 208}));
    EXPECT_EQ(Form->Listing->ListBox1->item(RowOf(208))->text().trimmed(), "0208: MVI A,7");

    // A marked line deleted takes its breakpoint with it.
    c = QTextCursor(Form->Source->Editor->document()->findBlockByNumber(7));
    c.select(QTextCursor::BlockUnderCursor);
    c.removeSelectedText();
    EXPECT_EQ(SourceMarks(), (std::vector<int>{3, 4}));
    EXPECT_EQ(Set(), (std::vector<uint16_t>{200, 202}));
}

// A build that fails keeps what memory holds, breakpoints included.
TEST_F(Breakpoints, AFailedBuildChangesNone) {
    OpenSource("count.asm", Countdown);
    F2OnSourceLine(4);
    QTextCursor c(Form->Source->Editor->document()->findBlockByNumber(2));
    c.insertText("        BAD\n");
    Form->Source->Build1->trigger();
    EXPECT_EQ(Form->Source->ErrorList->count(), 1);
    EXPECT_EQ(SourceMarks(), std::vector<int>{5});
    EXPECT_EQ(Set(), std::vector<uint16_t>{202});
}

enum class TFresh { New, OpenImage, OpenSource };

class FreshProgram : public Breakpoints, public testing::WithParamInterface<TFresh> {};

// A new program has no breakpoint: New, or a file opened.
TEST_P(FreshProgram, HasNoBreakpoint) {
    OpenSource("count.asm", Countdown);
    F2OnSourceLine(4);
    ActivateMain();
    ClickAddress(206);
    Key(Qt::Key_F2);
    ClickAddress(500); // no source line placed it
    Key(Qt::Key_F2);
    ASSERT_EQ(Set(), (std::vector<uint16_t>{202, 206, 500}));
    EXPECT_EQ(Form->Stops->LooseAddresses(), std::set<uint16_t>{500});
    switch (GetParam()) {
    case TFresh::New: Form->New1->trigger(); break;
    case TFresh::OpenImage: {
        QString image = TempFile("p.zeb");
        WriteAll(image, QByteArray(4, '\0'));
        Dialogs.OpenNames.push_back(image);
        Form->Open1->trigger();
        break;
    }
    case TFresh::OpenSource: OpenSource("count.asm", Countdown); break;
    }
    EXPECT_TRUE(Set().empty());
    EXPECT_TRUE(MarkedRows().isEmpty());
    EXPECT_TRUE(SourceMarks().empty());
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Commands, FreshProgram,
                         testing::Values(TFresh::New, TFresh::OpenImage, TFresh::OpenSource),
                         [](const testing::TestParamInfo<TFresh>& info) {
                             switch (info.param) {
                             case TFresh::New: return std::string("New");
                             case TFresh::OpenImage: return std::string("OpenImage");
                             case TFresh::OpenSource: return std::string("OpenSource");
                             }
                             return std::string();
                         });

// A typed program's breakpoints stay at their addresses as it is edited.
TEST_F(Breakpoints, ATypedProgramsStayAtTheirAddresses) {
    Type(100, {"MVI A,5", "HLT"});
    ClickAddress(102);
    Key(Qt::Key_F2);
    Type(100, {"NOP"});
    EXPECT_EQ(Set(), std::vector<uint16_t>{102});
    EXPECT_TRUE(MarkedAddresses().contains(102));
}

} // namespace
