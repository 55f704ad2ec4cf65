// The main window as built: start-up, menus, tool buttons, layout, missing
// data files, and the I/O window toggle.
#include "main_window_fixture.h"

#include "ui/configure_dialog.h"

#include <QAccessible>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

using namespace main_window_test;

namespace {

// --- Start-up -------------------------------------------------------------

TEST_F(MainWindow, StartsWithResetMachineAndUncolouredRegisters) {
    // An empty error list shows that the data files were found: a missing table alone would
    // already have put one error here, as the BareDirectory tests below show.
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Form->windowTitle(), "Zeb - ");
    EXPECT_FALSE(Form->Files->Modified);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_TRUE(Form->Registers->HighlightChanges);
    EXPECT_TRUE(Form->Files->FileName.isEmpty());

    QStringList texts;
    for (QLineEdit* e : Edits())
        texts << e->text();
    // Eight registers at 0, then PC at 100 in Edit9 and SP at 1024 in Edit10, both in decimal.
    EXPECT_EQ(texts, QStringList({"0", "0", "0", "0", "0", "0", "0", "0", "100", "1024"}));
    // HighlightChanges is on by now, so an edit that the reset marked as changed would be named
    // here.
    EXPECT_TRUE(AquaEdits().isEmpty()) << AquaEdits().join(' ').toStdString();
    for (QCheckBox* box :
         {Form->Registers->CheckBox1, Form->Registers->CheckBox2, Form->Registers->CheckBox3,
          Form->Registers->CheckBox4, Form->Registers->CheckBox5})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    EXPECT_TRUE(Form->Registers->Edit8->isReadOnly());

    // Window, menu mark and button must start out agreeing; the InOutToggle sequences below count
    // from this hidden state.
    EXPECT_FALSE(IOForm->isVisible());
    EXPECT_FALSE(Form->EntradaSada1->isChecked());
    EXPECT_FALSE(Form->SpeedButton8->isChecked());
}

TEST_F(MainWindow, StartsWithAllNopListingAndZeroMemoryView) {
    QStringList listing = Lines(Form->Listing->ListBox1);
    // One row for each instruction, and a NOP is one byte, so rows 0 to 1023 are also the
    // addresses. The count is asserted first because the loop indexes up to it.
    ASSERT_EQ(listing.size(), 1024);
    for (int a = 0; a < 1024; ++a)
        ASSERT_EQ(listing[a], ListingLine(a, "NOP"));
    QStringList memory = Lines(Form->Memory->ListBox2);
    // One row more than the listing: the memory view goes up to address 1024, where SP starts.
    ASSERT_EQ(memory.size(), 1025);
    for (int a = 0; a < 1025; ++a)
        ASSERT_EQ(memory[a], MemoryLine(a, 0));
    // The same address 1024 written in hexadecimal: this view counts in hexadecimal even while the
    // listing's addresses are decimal.
    EXPECT_EQ(memory.last(), "0400:00");
    EXPECT_TRUE(Form->Listing->ListBox1->selectedItems().isEmpty());
    EXPECT_TRUE(Form->Memory->ListBox2->selectedItems().isEmpty());
}

TEST_F(MainWindow, InstructionReferenceIsFixedAndDisabled) {
    QStringList reference = Lines(Form->ListBox3);
    // Rows 0 to 245 run from ACI to XTHL, and the empty row 246 makes the count 247.
    ASSERT_EQ(reference.size(), 247);
    EXPECT_EQ(reference.first(), "ACI *     CE");
    EXPECT_EQ(reference[11], "ADD D     82");
    EXPECT_EQ(reference[12], "ADD E     83 1 NOP 1");
    EXPECT_EQ(reference[245], "XTHL      E3 1 NOP 1");
    EXPECT_EQ(reference[246], "");
    // The blank at the end belongs to these lines. The search compares whole strings, so a list
    // trimmed on loading would fail here.
    for (const char* blankEnded :
         {"ANA D     A2 1 NOP 1 ", "DAD B     09 1 NOP 1 ", "JZ +      CA 3 NOP 1 "})
        EXPECT_TRUE(reference.contains(QString::fromLatin1(blankEnded))) << blankEnded;
    EXPECT_FALSE(Form->ListBox3->isEnabled());
    for (TListBox* list : {Form->Listing->ListBox1, Form->Memory->ListBox2, Form->ListBox3})
        EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 16);

    // No command touches it.
    Type(100, {"JMP 300"});
    // The typed jump changes the memory and F7 executes it, so both an edit and a step have had
    // their chance to refresh the wrong list.
    QTest::keyClick(Form.get(), Qt::Key_F7);
    EXPECT_EQ(Lines(Form->ListBox3), reference);
}

// One menu item as it should be in Portuguese. Item is a pointer to member, not to an action,
// because the table of cases is built before a window exists; each test applies it to its own
// Form.
struct TMenuCase {
    const char* Name;
    QAction* TForm1::*Item;
    const char* Caption;
    QKeySequence Key;
    bool Enabled;
};
// GoogleTest finds this by argument type and uses it to print the parameter. Without it a failure
// would show the bytes of the struct.
void PrintTo(const TMenuCase& c, std::ostream* os) {
    *os << c.Name;
}

class MenuItem : public MainWindow, public testing::WithParamInterface<TMenuCase> {};

TEST_P(MenuItem, HasItsCaptionKeyAndState) {
    const TMenuCase& c = GetParam();
    // Form is dereferenced first because a standard smart pointer has no ->* operator.
    QAction* a = (*Form).*c.Item;
    // The captions are UTF-8 literals with accents, hence fromUtf8. The comparison is exact: the
    // access key's ampersand and the blank after "Corre &até..." both count.
    EXPECT_EQ(a->text(), QString::fromUtf8(c.Caption));
    // An empty Key in the table is an empty QKeySequence, so those cases check that the item has
    // no shortcut.
    EXPECT_EQ(a->shortcut(), c.Key);
    EXPECT_EQ(a->isEnabled(), c.Enabled);
}

// Print1 is the one item expected to be disabled. The test names come from the member names
// because GoogleTest wants them unique and made of plain letters, digits and underscores: the
// captions have accents, and "&Novo" occurs twice.
INSTANTIATE_TEST_SUITE_P(
    MainMenu, MenuItem,
    testing::Values(
        TMenuCase{"New1", &TForm1::New1, "&Novo", {}, true},
        TMenuCase{"Open1", &TForm1::Open1, "&Abrir", {}, true},
        TMenuCase{"Save1", &TForm1::Save1, "&Guardar", {}, true},
        TMenuCase{"SaveAs1", &TForm1::SaveAs1, "Guardar &Como...", {}, true},
        TMenuCase{"Print1", &TForm1::Print1, "&Imprimir", {}, false},
        TMenuCase{"Import1", &TForm1::Import1, "I&mportar", {}, true},
        TMenuCase{"Export1", &TForm1::Export1, "&Exportar", {}, true},
        TMenuCase{"Configure1", &TForm1::Configure1, "Config&urar", {}, true},
        TMenuCase{"Exit1", &TForm1::Exit1, "&Sair", {}, true},
        TMenuCase{"Run2", &TForm1::Run2, "&Correr", QKeySequence(Qt::Key_F9), true},
        TMenuCase{"StepOver1", &TForm1::StepOver1, "&Salta Rotinas", QKeySequence(Qt::Key_F8),
                  true},
        TMenuCase{"TraceInto1", &TForm1::TraceInto1, "&Passo a Passo", QKeySequence(Qt::Key_F7),
                  true},
        TMenuCase{"RuntoCursor1", &TForm1::RuntoCursor1, "Corre &até... ", QKeySequence(Qt::Key_F4),
                  true},
        TMenuCase{"AddWatch1", &TForm1::AddWatch1, "Novo &Inspector",
                  QKeySequence(Qt::CTRL | Qt::Key_F5), true},
        TMenuCase{"AddBreakpoint1", &TForm1::AddBreakpoint1, "&Novo Stop",
                  QKeySequence(Qt::CTRL | Qt::Key_F8), true},
        TMenuCase{"Calculator1", &TForm1::Calculator1, "&Calculadora", {}, true},
        TMenuCase{"BaseConversion1", &TForm1::BaseConversion1, "Conversão de &Bases", {}, true},
        TMenuCase{"EntradaSada1", &TForm1::EntradaSada1, "&Entrada/Saída", {}, true},
        TMenuCase{"Inspectores1", &TForm1::Inspectores1, "&Inspectores", {}, true},
        TMenuCase{"Cdigo1", &TForm1::Cdigo1, "&Código", {}, true},
        TMenuCase{"Contents1", &TForm1::Contents1, "&Tópicos da Ajuda", QKeySequence(Qt::Key_F1),
                  true},
        TMenuCase{"About1", &TForm1::About1, "&Acerca do Zeb", {}, true},
        TMenuCase{"Run3", &TForm1::Run3, "&PC aqui.", {}, true},
        TMenuCase{"InsertBreakpoint1", &TForm1::InsertBreakpoint1, "Novo &Stop", {}, true},
        TMenuCase{"Clear1", &TForm1::Clear1, "&Novo", {}, true}),
    [](const testing::TestParamInfo<TMenuCase>& info) { return std::string(info.param.Name); });

// As TMenuCase, for a tool button: the pointer to member is applied to the window of the running
// test.
struct TButtonCase {
    const char* Name;
    QToolButton* TForm1::*Button;
    const char* Hint;
    bool Enabled;
};
void PrintTo(const TButtonCase& c, std::ostream* os) {
    *os << c.Name;
}

class ToolButton : public MainWindow, public testing::WithParamInterface<TButtonCase> {};

TEST_P(ToolButton, HasItsHintPictureAndState) {
    const TButtonCase& c = GetParam();
    QToolButton* b = (*Form).*c.Button;
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.Hint));
    EXPECT_EQ(b->isEnabled(), c.Enabled);
    // The button is 25 pixels square and its picture 16; the places checked further down rely on
    // the same 25.
    EXPECT_EQ(b->size(), QSize(25, 25));
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_EQ(b->iconSize(), QSize(16, 16));
}

// A button's state is checked apart from its menu item's: SpeedButton5 is enabled although Print1
// is not. SpeedButton8 is expected to have an empty hint.
INSTANTIATE_TEST_SUITE_P(
    ToolBars, ToolButton,
    testing::Values(TButtonCase{"SpeedButton1", &TForm1::SpeedButton1, "Novo", true},
                    TButtonCase{"SpeedButton2", &TForm1::SpeedButton2, "Abrir", true},
                    TButtonCase{"SpeedButton3", &TForm1::SpeedButton3, "Guardar", true},
                    TButtonCase{"SpeedButton4", &TForm1::SpeedButton4, "Guardar Como...", true},
                    TButtonCase{"SpeedButton5", &TForm1::SpeedButton5, "Imprimir", true},
                    TButtonCase{"SpeedButton6", &TForm1::SpeedButton6, "Importar", true},
                    TButtonCase{"SpeedButton7", &TForm1::SpeedButton7, "Exportar", true},
                    TButtonCase{"SpeedButton8", &TForm1::SpeedButton8, "", true},
                    TButtonCase{"SpeedButton9", &TForm1::SpeedButton9, "Corre", true},
                    TButtonCase{"SpeedButton10", &TForm1::SpeedButton10, "Salta Rotinas", true},
                    TButtonCase{"SpeedButton11", &TForm1::SpeedButton11, "Passo a Passo", true},
                    TButtonCase{"SpeedButton12", &TForm1::SpeedButton12, "Corre até...", true},
                    TButtonCase{"SpeedButton13", &TForm1::SpeedButton13, "Novo Inspector", true},
                    TButtonCase{"SpeedButton14", &TForm1::SpeedButton14, "Novo Stop", true}),
    [](const testing::TestParamInfo<TButtonCase>& info) { return std::string(info.param.Name); });

// Get is a function and not a pointer to member, because the controls have different types and
// some belong to Listing, Memory or Registers, which a member pointer of TForm1 cannot reach.
struct TPlaceCase {
    const char* Name;
    QWidget* (*Get)(TForm1&);
    QRect Place;
};
void PrintTo(const TPlaceCase& c, std::ostream* os) {
    *os << c.Name;
}

class ControlPlace : public MainWindow, public testing::WithParamInterface<TPlaceCase> {};

TEST_P(ControlPlace, SitsAtItsPlace) {
    // A widget's geometry is relative to its parent. That is why SpeedButton1, SpeedButton8 and
    // SpeedButton9 can all expect to be at 4, 2.
    EXPECT_EQ(GetParam().Get(*Form)->geometry(), GetParam().Place);
}

// Gives the first two fields of a TPlaceCase: the member's name as text and a lambda that fetches
// it. The lambda captures nothing, so it converts to the function pointer, and its stated return
// type is needed for that conversion to match.
#define ZEB_CONTROL(member) #member, [](TForm1 & f) -> QWidget* { return f.member; }
// The same for a control one object deeper. Just the member goes into the test's name, so two
// rooms with a control of the same name could not both be listed.
#define ZEB_ROOM_CONTROL(room, member)                                                             \
#member, [](TForm1 & f) -> QWidget* { return f.room->member; }
// Tool buttons stand 24 pixels apart though they are 25 wide, so neighbours share a pixel:
// SpeedButton7 is at 4 + 6 * 24 = 148, and SpeedButton14, the sixth from SpeedButton9, at 4 + 5 *
// 24 = 124.
INSTANTIATE_TEST_SUITE_P(
    Layout, ControlPlace,
    testing::Values(TPlaceCase{ZEB_CONTROL(Panel1), {0, 0, 177, 29}},
                    TPlaceCase{ZEB_CONTROL(Panel2), {179, 0, 153, 29}},
                    TPlaceCase{ZEB_CONTROL(Panel7), {334, 0, 107, 29}},
                    TPlaceCase{ZEB_CONTROL(SpeedButton1), {4, 2, 25, 25}},
                    TPlaceCase{ZEB_CONTROL(SpeedButton7), {148, 2, 25, 25}},
                    TPlaceCase{ZEB_CONTROL(SpeedButton9), {4, 2, 25, 25}},
                    TPlaceCase{ZEB_CONTROL(SpeedButton14), {124, 2, 25, 25}},
                    TPlaceCase{ZEB_CONTROL(SpeedButton8), {4, 2, 25, 25}},
                    TPlaceCase{ZEB_CONTROL(Panel3), {0, 32, 161, 225}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Listing, ListBox1), {4, 4, 153, 217}},
                    TPlaceCase{ZEB_CONTROL(Panel4), {168, 32, 113, 225}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Memory, ListBox2), {4, 4, 105, 217}},
                    TPlaceCase{ZEB_CONTROL(Panel5), {288, 32, 145, 225}},
                    TPlaceCase{ZEB_CONTROL(ListBox3), {4, 4, 137, 217}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Registers, GroupBox1), {440, 32, 81, 225}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Registers, CheckBox1), {16, 32, 33, 17}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Registers, CheckBox3), {16, 112, 41, 17}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Registers, CheckBox5), {16, 192, 41, 17}},
                    TPlaceCase{ZEB_CONTROL(Panel6), {0, 264, 521, 73}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Registers, Edit1), {24, 8, 49, 25}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Registers, Edit4), {128, 40, 49, 25}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Registers, Edit8), {328, 40, 49, 25}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Registers, Edit9), {440, 8, 73, 25}},
                    TPlaceCase{ZEB_ROOM_CONTROL(Registers, Edit10), {440, 40, 73, 25}}),
    [](const testing::TestParamInfo<TPlaceCase>& info) { return std::string(info.param.Name); });
#undef ZEB_CONTROL
#undef ZEB_ROOM_CONTROL

TEST_F(MainWindow, DisabledKeysAndButtonsDoNothing) {
    // Gives the clicks something to disturb: a run or a step would put 5 in A and move PC, and New
    // would have a change to ask about.
    Type(100, {"MVI A,5"});
    QStringList listing = Lines(Form->Listing->ListBox1);
    // Counted after the typing, so that input boxes opened by Type do not matter.
    int dialogs = Dialogs.InputCaptions.size();
    for (QToolButton* b : {Form->SpeedButton15, Form->SpeedButton16, Form->SpeedButton17})
        QTest::mouseClick(b, Qt::LeftButton);
    // Clear1 is enabled and has the same caption as New1, but triggering it must neither reset the
    // machine nor ask the question that New asks about unsaved changes.
    Form->Clear1->trigger();
    EXPECT_EQ(Machine.PC, 100);
    EXPECT_EQ(Machine.Regs[RegA], 0);
    EXPECT_EQ(Form->Registers->Edit9->text(), "100");
    EXPECT_EQ(Lines(Form->Listing->ListBox1), listing);
    EXPECT_EQ(Dialogs.InputCaptions.size(), dialogs);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    EXPECT_FALSE(Form->RunControl->Running);
}

// A screen reader reads both lists as lists: every line, and the one
// selected, under either memory.
class Accessible : public MainWindow, public testing::WithParamInterface<bool> {};

TEST_P(Accessible, ListsShowTheirLinesAndTheSelectedOne) {
    if (GetParam()) Use64K();
    for (TListBox* list : {Form->Listing->ListBox1, Form->Memory->ListBox2}) {
        SCOPED_TRACE(list == Form->Listing->ListBox1 ? "listing" : "memory view");
        // Qt keeps the interface it returns here, as it does the children below, so the test
        // deletes none of them.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::List);
        // One child for each line; a header exposed as a child would shift the rows read below.
        EXPECT_EQ(a->childCount(), list->count());
        // The first row, the last and the one clicked afterwards. The last depends on the memory:
        // 1023 in the classic listing, 1024 in its memory view, 65535 in both lists of the kit.
        for (int row : {0, 100, list->count() - 1}) {
            QAccessibleInterface* line = a->child(row);
            ASSERT_NE(line, nullptr) << row;
            EXPECT_EQ(line->role(), QAccessible::ListItem);
            EXPECT_EQ(line->text(QAccessible::Name), list->Line(row)) << row;
        }
        // A click both selects the row and makes it current. The selection is then read in two
        // ways, from the table and from the line's own state, and the current row through
        // focusChild.
        ClickRow(list, 100);
        QAccessibleTableInterface* table = a->tableInterface();
        ASSERT_NE(table, nullptr);
        QList<QAccessibleInterface*> selected = table->selectedCells();
        // Asserted, because the next line takes the first element.
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0]->text(QAccessible::Name), list->Line(100));
        EXPECT_TRUE(a->child(100)->state().selected);
        QAccessibleInterface* focus = a->focusChild();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->text(QAccessible::Name), list->Line(100));
    }
}

INSTANTIATE_TEST_SUITE_P(Memories, Accessible, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Kit64K" : "Classic");
                         });

// --- Missing data files -----------------------------------------------------

// Started where no data file can be found: neither in the working directory
// nor beside the program.
class BareDirectory : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Before = QDir::currentPath();
        DataDirectories = ProgramDataDirectories();
        ASSERT_TRUE(QDir::setCurrent(Dir.path()));
        SetProgramDataDirectories({});
        // The machine as it is before any window exists.
        Machine = TMachine{};
    }
    void TearDown() override {
        SetProgramDataDirectories(DataDirectories);
        // Must come before the fixture is destroyed: Dir then removes its directory, which should
        // no longer be the current one.
        QDir::setCurrent(Before);
    }

    QTemporaryDir Dir;
    QString Before;
    // The directories are a setting of the process, kept here so that later tests find their data
    // files again.
    std::vector<std::filesystem::path> DataDirectories;
    TScriptedDialogs Dialogs;
};

TEST_F(BareDirectory, MissingTableShowsOneErrorAndKeepsTheDesignTimeWindow) {
    TForm1 form(Dialogs);
    // Asserted, because the message is read next. The scripted dialogs collect errors in a list,
    // so nothing waits for a click.
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("8085.tbl")) << Dialogs.Errors[0].toStdString();
    // The steps from the reset on were skipped.
    EXPECT_EQ(Machine.PC, 0);
    // A reset would have left 100 in PC and 1024 in SP.
    EXPECT_EQ(Machine.SP, 0);
    EXPECT_EQ(Machine.Cond[CondNZ], 0);
    QStringList texts;
    for (QLineEdit* e : {form.Registers->Edit1, form.Registers->Edit2, form.Registers->Edit3,
                         form.Registers->Edit4, form.Registers->Edit5, form.Registers->Edit6,
                         form.Registers->Edit7, form.Registers->Edit8, form.Registers->Edit9,
                         form.Registers->Edit10})
        texts << e->text();
    // The texts the edits were made with: none of the displays has been refreshed yet.
    EXPECT_EQ(texts, QStringList({"EDIT1", "EDIT2", "EDIT3", "EDIT4", "EDIT5", "EDIT6", "EDIT7",
                                  "EDIT8", "EDIT9", "EDIT10"}));
    // The listing still holds the 247 lines of the instruction reference, where a refresh would
    // have put 1024 rows, and the memory view is still empty.
    EXPECT_EQ(Lines(form.Listing->ListBox1), Lines(form.ListBox3));
    EXPECT_EQ(form.Listing->ListBox1->count(), 247);
    EXPECT_EQ(form.Memory->ListBox2->count(), 0);
    EXPECT_EQ(form.windowTitle(), "Zeb - ");

    // The program goes on: New resets the machine and fills every display.
    form.show();
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    // New asks just when there are changes to lose, and nothing has been typed here.
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    EXPECT_EQ(form.Registers->Edit9->text(), "100");
    EXPECT_EQ(form.Registers->Edit10->text(), "1024");
    EXPECT_EQ(form.Listing->ListBox1->count(), 1024);
    // The address stands alone, without NOP: instruction names come from the table, which was not
    // found.
    EXPECT_EQ(form.Listing->ListBox1->item(5)->text(), "0005: ");
    EXPECT_EQ(form.Memory->ListBox2->count(), 1025);
    // Still the one error from the start: New does not report the table again.
    EXPECT_EQ(Dialogs.Errors.size(), 1);
}

TEST_F(BareDirectory, MissingRunPicturesAreReportedOnceAndTheRunGoesOn) {
    TForm1 form(Dialogs);
    form.show();
    form.activateWindow();
    // F9 is a menu shortcut, and Qt fires those in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // New does the reset that the missing table prevented, so that the runs start at 100.
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    // Drops the error about the table; from here on the count is of the pictures alone.
    Dialogs.Errors.clear();
    // The key changes when an icon is replaced, so comparing it at the end shows that the button
    // kept its picture through both runs.
    qint64 picture = form.SpeedButton9->icon().cacheKey();

    // HLT at 100 and 101, typed as bytes: there is no table to assemble with.
    for (int a : {100, 101}) {
        // In this view the row is the address. The answer has to be queued before Return is
        // pressed, because the key opens the input box, which takes it at once.
        form.Memory->ListBox2->setCurrentRow(a);
        Dialogs.Inputs.push_back(QStringLiteral("76H"));
        QTest::keyClick(form.Memory->ListBox2, Qt::Key_Return);
    }
    // HLT is one byte, so this run stops with PC at 101. The second HLT lets the button run again,
    // from 101 to 102, and that second run must not add another error.
    QTest::keyClick(&form, Qt::Key_F9);
    EXPECT_EQ(Machine.PC, 101);
    EXPECT_FALSE(form.RunControl->Running);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(".BMP")) << Dialogs.Errors[0].toStdString();
    QTest::mouseClick(form.SpeedButton9, Qt::LeftButton);
    EXPECT_EQ(Machine.PC, 102);
    EXPECT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_EQ(form.SpeedButton9->icon().cacheKey(), picture);
}
// --- I/O window toggle ------------------------------------------------------

class InOutToggle : public MainWindow, public testing::WithParamInterface<std::vector<bool>> {};

// Mixed sequences matter most: if the button kept a state of its own, opening with the item and
// then clicking the button would switch the button on instead of closing the window.
TEST_P(InOutToggle, MenuMarkDecidesWhateverIsUsed) {
    bool on = false;
    for (bool useButton : GetParam()) {
        if (useButton)
            QTest::mouseClick(Form->SpeedButton8, Qt::LeftButton);
        else
            Form->EntradaSada1->trigger();
        on = !on;
        EXPECT_EQ(IOForm->isVisible(), on);
        EXPECT_EQ(Form->EntradaSada1->isChecked(), on);
        EXPECT_EQ(Form->SpeedButton8->isChecked(), on);
    }
}

// true: the button; false: the menu item.
INSTANTIATE_TEST_SUITE_P(Sequences, InOutToggle,
                         testing::Values(std::vector<bool>{false, false, false},
                                         std::vector<bool>{true, true, true},
                                         std::vector<bool>{false, true, false, true},
                                         std::vector<bool>{true, false, true, false}));

// --- The settings dialog's layout and view ---------------------------------

// The settings dialog over the window, its file in a directory of its own.
class WithConfigure : public MainWindow {
  protected:
    // The variable must be set before the dialog is made, since TConfigure reads its settings file
    // when constructed. Otherwise the tests would read and overwrite the settings of whoever runs
    // them.
    void SetUp() override {
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.path()));
        MainWindow::SetUp();
        Configure = new TConfigure(Dialogs, Form.get());
    }
    void TearDown() override {
        // Deleted before the base class takes down the window it was made over, and the pointer,
        // which is global, is cleared so that it does not outlast the dialog.
        delete Configure;
        Configure = nullptr;
        MainWindow::TearDown();
        qputenv("XDG_CONFIG_HOME", SavedConfigHome);
    }

    // Shows the dialog from its menu item as the user does: types ram into
    // the "Ram:" box, then whatever more does, then OK.
    void ConfigureWith(const char* ram, std::function<void()> more = {}) {
        // Queued before the trigger below, which does not return until the dialog closes: the
        // timer fires inside the dialog's own event loop. That is also why callers can check the
        // results right after ConfigureWith.
        QTimer::singleShot(0, Configure, [=] {
            // Typing adds to what the box shows, so it is emptied first.
            Configure->Edit1->clear();
            QTest::keyClicks(Configure->Edit1, QString::fromLatin1(ram));
            // Runs after the typing because a new layout also changes the view; a view chosen
            // earlier would be overwritten.
            if (more) more();
            Configure->butao1->click();
        });
        Form->Configure1->trigger();
    }

    QByteArray SavedConfigHome;
};

struct TSwitchCase {
    const char* Name;
    std::optional<TAnswer> Answer; // none: nothing to lose, no question
    bool Switches;
};
void PrintTo(const TSwitchCase& c, std::ostream* os) {
    *os << c.Name;
}

class LayoutSwitch : public WithConfigure, public testing::WithParamInterface<TSwitchCase> {};

// Switching the layout is New in the other layout, its question included;
// the kit's layout shows numbers in hexadecimal.
TEST_P(LayoutSwitch, ActsAsNewDoes) {
    const TSwitchCase& c = GetParam();
    if (c.Answer) {
        // Makes the program modified. Without this the switch asks nothing, as the Unmodified case
        // expects.
        Type(100, {"MVI A,5"});
        Dialogs.Answers.push_back(*c.Answer);
    }
    ConfigureWith("64K");
    EXPECT_EQ(Dialogs.Questions, c.Answer ? QStringList{UnsavedQuestion} : QStringList());
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    TListBox* listing = Form->Listing->ListBox1;
    TListBox* memory = Form->Memory->ListBox2;
    if (c.Switches) {
        EXPECT_EQ(Machine.Layout, TMemoryLayout::Kit64K);
        EXPECT_EQ(Machine.Memory[100], 0);
        // SP starts at the top of the memory here too: 65535, as against 1024 in the classic
        // layout.
        EXPECT_EQ(Machine.SP, 0xFFFF);
        EXPECT_EQ(Machine.PC, 100);
        // As many rows as bytes, since the cleared memory is all one-byte NOPs. In this layout
        // both lists have the same length.
        ASSERT_EQ(listing->count(), KitMemorySize);
        EXPECT_EQ(listing->item(0)->text(), "0000H: NOP");
        EXPECT_EQ(listing->item(0x2050)->text(), "2050H: NOP");
        EXPECT_EQ(listing->item(KitMemorySize - 1)->text(), "FFFFH: NOP");
        ASSERT_EQ(memory->count(), KitMemorySize);
        EXPECT_EQ(memory->item(KitMemorySize - 1)->text(), "FFFF:00");
        EXPECT_EQ(Form->Registers->Edit10->text(), "$FFFF");
        // PC is still 100, shown as 64 in hexadecimal.
        EXPECT_EQ(Form->Registers->Edit9->text(), "$0064");
        EXPECT_FALSE(Form->Files->Modified);
        EXPECT_EQ(Configure->Settings.Memory, TMemoryLayout::Kit64K);
        // 0 is the hexadecimal view and 1 the decimal one. Nobody clicked it: typing the other
        // layout chose it.
        EXPECT_EQ(Configure->Settings.ViewMode, 0);
    } else {
        EXPECT_EQ(Machine.Layout, TMemoryLayout::Classic);
        EXPECT_EQ(Machine.Memory[100], 0x3E);
        // The two bytes of MVI A,5 share one row, so the 1024 rows become 1023. The opcode 3E,
        // still at 100, shows that the program was not cleared.
        EXPECT_EQ(listing->count(), 1023);
        EXPECT_EQ(listing->item(100)->text(), "0100: MVI A,5 ");
        EXPECT_EQ(memory->count(), ClassicMemorySize);
        EXPECT_EQ(Form->Registers->Edit10->text(), "1024");
        EXPECT_TRUE(Form->Files->Modified);
        // Nothing the dialog held is kept: not the layout, not the view.
        EXPECT_EQ(Configure->Settings.Memory, TMemoryLayout::Classic);
        EXPECT_EQ(Configure->Settings.ViewMode, 1);
    }
}

// Closing the box counts as No: neither the memory nor the settings may change.
INSTANTIATE_TEST_SUITE_P(Answers, LayoutSwitch,
                         testing::Values(TSwitchCase{"Unmodified", std::nullopt, true},
                                         TSwitchCase{"Yes", TAnswer::Yes, true},
                                         TSwitchCase{"No", TAnswer::No, false},
                                         TSwitchCase{"BoxClosed", TAnswer::Closed, false}),
                         [](const testing::TestParamInfo<TSwitchCase>& info) {
                             return std::string(info.param.Name);
                         });

// zeb --memory 64k: the box shows the session's layout, and OK with it as
// shown keeps the settings' own.
TEST_F(WithConfigure, ASessionsLayoutIsNotKept) {
    // Sets the layout for this session alone; the settings still say Classic, and the checks after
    // OK depend on that difference.
    Form->StartWith(TMemoryLayout::Kit64K, TNumberDisplay::Decimal);
    QString shown;
    QTimer::singleShot(0, Configure, [&] {
        shown = Configure->Edit1->text();
        // Changes the view, so that OK has something to save: the view must reach the settings
        // while the session's layout must not.
        Configure->ViewM->Button(0)->click();
        Configure->butao1->click();
    });
    Form->Configure1->trigger();
    EXPECT_EQ(shown, "64K");
    EXPECT_EQ(Machine.Layout, TMemoryLayout::Kit64K);
    EXPECT_EQ(Configure->Settings.Memory, TMemoryLayout::Classic);
    EXPECT_EQ(Configure->Settings.ViewMode, 0);
    EXPECT_EQ(Form->Listing->ListBox1->Line(0), "0000H: NOP");
}

TEST_F(WithConfigure, TheLayoutAndTheViewAreKeptAndChangedBack) {
    // The size in bytes is taken as the same layout as "64K". The typing turns the view to
    // hexadecimal, and the click then turns it back.
    ConfigureWith("65536", [] { Configure->ViewM->Button(1)->click(); }); // decimal after all
    ASSERT_EQ(Machine.Layout, TMemoryLayout::Kit64K);
    TListBox* listing = Form->Listing->ListBox1;
    // Decimal addresses have at least four digits and grow to five when needed, as in the last
    // row.
    EXPECT_EQ(listing->item(9999)->text(), "9999: NOP");
    EXPECT_EQ(listing->item(KitMemorySize - 1)->text(), "65535: NOP");
    EXPECT_EQ(Form->Registers->Edit10->text(), "65535");

    // The view alone changes no memory and asks nothing, even with changes.
    Type(0x2050, {"LDA 8272"});
    // 8272 is 2050H, so the same instruction must now read in hexadecimal. The layout typed is the
    // one in use, which is why no question comes despite the unsaved line.
    ConfigureWith("64K", [] { Configure->ViewM->Button(0)->click(); });
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    EXPECT_EQ(listing->item(RowOf(0x2050))->text().trimmed(), "2050H: LDA 2050H");
    // The operand's low byte comes first, right after the opcode: the bytes are as assembled, and
    // just their display has changed.
    EXPECT_EQ(Machine.Memory[0x2051], 0x50);
    EXPECT_TRUE(Form->Files->Modified);

    // The settings file keeps the layout for the next start.
    delete Configure;
    // A new dialog reads the file afresh, so these values come from what OK wrote and not from the
    // old object.
    Configure = new TConfigure(Dialogs, Form.get());
    EXPECT_EQ(Configure->Settings.Memory, TMemoryLayout::Kit64K);
    EXPECT_EQ(Configure->Settings.ViewMode, 0);

    // Back to the classic memory: New there, the view as chosen.
    Dialogs.Answers.push_back(TAnswer::Yes);
    // 1025 is the byte count of the classic memory. LDA is still unsaved, so this switch does ask
    // and uses the Yes queued above.
    ConfigureWith("1025");
    EXPECT_EQ(Machine.Layout, TMemoryLayout::Classic);
    EXPECT_EQ(listing->count(), 1024);
    EXPECT_EQ(listing->item(1023)->text(), "03FFH: NOP");
    EXPECT_EQ(Form->Memory->ListBox2->count(), ClassicMemorySize);
    // SP is back at 1024, written as 0400 because the hexadecimal view outlives the change of
    // layout.
    EXPECT_EQ(Form->Registers->Edit10->text(), "$0400");

    delete Configure;
    Configure = new TConfigure(Dialogs, Form.get());
    EXPECT_EQ(Configure->Settings.Memory, TMemoryLayout::Classic);
    EXPECT_EQ(Configure->Settings.ViewMode, 0);
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
}

} // namespace
