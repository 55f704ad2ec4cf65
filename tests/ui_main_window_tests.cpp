// The main window driven through its real widgets: keys on the lists, double
// clicks, the menu shortcuts and the tool buttons, with scripted dialogs.
#include "scripted_dialogs.h"
#include "small_file_system.h"
#include "widget_input.h"

#include "asm/listing.h"
#include "core/files.h"
#include "core/machine.h"
#include "ui/io_window.h"
#include "ui/main_window.h"
#include "ui/pictures.h"
#include "ui/windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/stat.h>

// Readable failure messages; found by argument-dependent lookup.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
void PrintTo(const QImage& image, std::ostream* os) {
    *os << "image " << image.width() << "x" << image.height() << " #" << image.cacheKey();
}

namespace {

const QString UnsavedQuestion =
    QString::fromUtf8("O ficheiro actual não foi guardado. Deseja continuar?");
const QColor Aqua(0, 255, 255);

QString ListingLine(int address, const QString& text) {
    return QStringLiteral("%1: %2").arg(address, 4, 10, QChar('0')).arg(text);
}

QString MemoryLine(int address, int byte) {
    return QStringLiteral("%1:%2")
        .arg(address, 4, 16, QChar('0'))
        .arg(byte, 2, 16, QChar('0'))
        .toUpper();
}

QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Table texts keep the blanks that pad them; most checks ignore those.
QStringList TrimmedLines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text().trimmed();
    return lines;
}

// What a fresh decoding of memory from address 0 gives.
QStringList DecodedListing() {
    QStringList lines;
    for (const std::string& line : ListingLines(Machine))
        lines << QString::fromLatin1(line.data(), qsizetype(line.size()));
    return lines;
}

QImage IconImage(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage ButtonPicture(const char* name) {
    QIcon icon;
    QString error;
    EXPECT_TRUE(LoadButtonPicture(QString::fromLatin1(name), icon, error)) << error.toStdString();
    return IconImage(icon);
}

bool IsAqua(const QLineEdit* edit) {
    return edit->palette().color(QPalette::Base) == Aqua;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class MainWindow : public testing::Test {
  protected:
    void SetUp() override {
        IOForm = new TIOForm(IODialogs);
        Form = std::make_unique<TForm1>(Dialogs);
        Form1 = Form.get();
        Form->show();
        Form->activateWindow();
        // The menu shortcuts only reach an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    void TearDown() override {
        Form1 = nullptr;
        Form.reset();
        delete IOForm;
        IOForm = nullptr;
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Form.get(), key, modifiers);
    }

    // The listing row of the line that starts at address, or -1.
    int RowOf(int address) const {
        for (int i = 0; i < Form->Listing->ListBox1->count(); ++i)
            if (Form->Listing->ListBox1->item(i)->text().left(4).toInt() == address) return i;
        return -1;
    }

    QPoint RowCentre(QListWidget* list, int row) {
        list->scrollToItem(list->item(row));
        return list->visualItemRect(list->item(row)).center();
    }

    void ClickRow(QListWidget* list, int row) {
        ASSERT_GE(row, 0);
        ASSERT_LT(row, list->count());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
        ASSERT_EQ(list->currentRow(), row);
    }

    void ClickAddress(int address) { ClickRow(Form->Listing->ListBox1, RowOf(address)); }

    // For widgets the test library sends the double click event alone; a
    // real one starts with the click that selects the line.
    void DoubleClickRow(QListWidget* list, int row) {
        ClickRow(list, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
    }

    // Types a program as the user does: select the first line once, then
    // Enter after Enter, each success moving to the next instruction.
    void Type(int address, std::initializer_list<const char*> program) {
        ClickAddress(address);
        for (const char* line : program) {
            Dialogs.Inputs.push_back(QString::fromLatin1(line));
            QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);
        }
        ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    }

    void StoreByte(int address, const char* value) {
        ClickRow(Form->Memory->ListBox2, address);
        Dialogs.Inputs.push_back(QString::fromLatin1(value));
        QTest::keyClick(Form->Memory->ListBox2, Qt::Key_Return);
    }

    // The memory view shows every byte as it is in memory.
    static void ExpectMemoryViewShowsMemory(const QListWidget* view) {
        ASSERT_EQ(view->count(), MemorySize);
        for (int a = 0; a < MemorySize; ++a)
            ASSERT_EQ(view->item(a)->text(), MemoryLine(a, Machine.Memory[a])) << "line " << a;
    }

    QString SelectedText(const QListWidget* list) const {
        QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text().trimmed();
    }

    QString TempFile(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }

    QList<QLineEdit*> Edits() const {
        return {Form->Registers->Edit1, Form->Registers->Edit2, Form->Registers->Edit3,
                Form->Registers->Edit4, Form->Registers->Edit5, Form->Registers->Edit6,
                Form->Registers->Edit7, Form->Registers->Edit8, Form->Registers->Edit9,
                Form->Registers->Edit10};
    }
    QStringList AquaEdits() const {
        static const char* const names[10] = {"B", "C", "D", "E", "H", "L", "A", "M", "PC", "SP"};
        QStringList aqua;
        QList<QLineEdit*> edits = Edits();
        for (int i = 0; i < 10; ++i)
            if (IsAqua(edits[i])) aqua << QString::fromLatin1(names[i]);
        return aqua;
    }

    TScriptedDialogs Dialogs;
    TScriptedDialogs IODialogs;
    std::unique_ptr<TForm1> Form;
    QTemporaryDir Dir;
};

// --- Start-up -------------------------------------------------------------

TEST_F(MainWindow, StartsWithResetMachineAndUncolouredRegisters) {
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Form->windowTitle(), "Zeb - ");
    EXPECT_FALSE(Form->Files->Modified);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_TRUE(Form->Registers->HighlightChanges);
    EXPECT_TRUE(Form->Files->FileName.isEmpty());

    QStringList texts;
    for (QLineEdit* e : Edits())
        texts << e->text();
    EXPECT_EQ(texts, QStringList({"0", "0", "0", "0", "0", "0", "0", "0", "100", "1024"}));
    EXPECT_TRUE(AquaEdits().isEmpty()) << AquaEdits().join(' ').toStdString();
    for (QCheckBox* box :
         {Form->Registers->CheckBox1, Form->Registers->CheckBox2, Form->Registers->CheckBox3,
          Form->Registers->CheckBox4, Form->Registers->CheckBox5})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    EXPECT_TRUE(Form->Registers->Edit8->isReadOnly());

    EXPECT_FALSE(IOForm->isVisible());
    EXPECT_FALSE(Form->EntradaSada1->isChecked());
    EXPECT_FALSE(Form->SpeedButton8->isChecked());
}

TEST_F(MainWindow, StartsWithAllNopListingAndZeroMemoryView) {
    QStringList listing = Lines(Form->Listing->ListBox1);
    ASSERT_EQ(listing.size(), 1024);
    for (int a = 0; a < 1024; ++a)
        ASSERT_EQ(listing[a], ListingLine(a, "NOP"));
    QStringList memory = Lines(Form->Memory->ListBox2);
    ASSERT_EQ(memory.size(), 1025);
    for (int a = 0; a < 1025; ++a)
        ASSERT_EQ(memory[a], MemoryLine(a, 0));
    EXPECT_EQ(memory.last(), "0400:00");
    EXPECT_TRUE(Form->Listing->ListBox1->selectedItems().isEmpty());
    EXPECT_TRUE(Form->Memory->ListBox2->selectedItems().isEmpty());
}

TEST_F(MainWindow, InstructionReferenceIsFixedAndDisabled) {
    QStringList reference = Lines(Form->ListBox3);
    ASSERT_EQ(reference.size(), 247);
    EXPECT_EQ(reference.first(), "ACI *     CE");
    EXPECT_EQ(reference[11], "ADD D     82");
    EXPECT_EQ(reference[12], "ADD E     83 1 NOP 1");
    EXPECT_EQ(reference[245], "XTHL      E3 1 NOP 1");
    EXPECT_EQ(reference[246], "");
    for (const char* blankEnded :
         {"ANA D     A2 1 NOP 1 ", "DAD B     09 1 NOP 1 ", "JZ +      CA 3 NOP 1 "})
        EXPECT_TRUE(reference.contains(QString::fromLatin1(blankEnded))) << blankEnded;
    EXPECT_FALSE(Form->ListBox3->isEnabled());
    for (QListWidget* list : {Form->Listing->ListBox1, Form->Memory->ListBox2, Form->ListBox3})
        EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 16);

    // No command touches it.
    Type(100, {"JMP 300"});
    QTest::keyClick(Form.get(), Qt::Key_F7);
    EXPECT_EQ(Lines(Form->ListBox3), reference);
}

struct TMenuCase {
    const char* Name;
    QAction* TForm1::*Item;
    const char* Caption;
    QKeySequence Key;
    bool Enabled;
};
void PrintTo(const TMenuCase& c, std::ostream* os) {
    *os << c.Name;
}

class MenuItem : public MainWindow, public testing::WithParamInterface<TMenuCase> {};

TEST_P(MenuItem, HasItsCaptionKeyAndState) {
    const TMenuCase& c = GetParam();
    QAction* a = (*Form).*c.Item;
    EXPECT_EQ(a->text(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(a->shortcut(), c.Key);
    EXPECT_EQ(a->isEnabled(), c.Enabled);
}

INSTANTIATE_TEST_SUITE_P(
    MainMenu, MenuItem,
    testing::Values(
        TMenuCase{"New1", &TForm1::New1, "&Novo", {}, true},
        TMenuCase{"Open1", &TForm1::Open1, "&Abrir", {}, true},
        TMenuCase{"Save1", &TForm1::Save1, "&Guardar", {}, true},
        TMenuCase{"SaveAs1", &TForm1::SaveAs1, "Guardar &Como...", {}, true},
        TMenuCase{"Print1", &TForm1::Print1, "&Imprimir", {}, false},
        TMenuCase{"Import1", &TForm1::Import1, "I&mportar", {}, false},
        TMenuCase{"Export1", &TForm1::Export1, "&Exportar", {}, false},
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
                  QKeySequence(Qt::CTRL | Qt::Key_F5), false},
        TMenuCase{"AddBreakpoint1", &TForm1::AddBreakpoint1, "&Novo Stop",
                  QKeySequence(Qt::CTRL | Qt::Key_F8), false},
        TMenuCase{"Calculator1", &TForm1::Calculator1, "&Calculadora", {}, false},
        TMenuCase{"BaseConversion1", &TForm1::BaseConversion1, "Conversão de &Bases", {}, false},
        TMenuCase{"EntradaSada1", &TForm1::EntradaSada1, "&Entrada/Saída", {}, true},
        TMenuCase{"Inspectores1", &TForm1::Inspectores1, "&Inspectores", {}, false},
        TMenuCase{"Cdigo1", &TForm1::Cdigo1, "&Código", {}, false},
        TMenuCase{"Contents1", &TForm1::Contents1, "&Tópicos da Ajuda", QKeySequence(Qt::Key_F1),
                  false},
        TMenuCase{"About1", &TForm1::About1, "&Acerca do Zeb", {}, true},
        TMenuCase{"Run3", &TForm1::Run3, "&PC aqui.", {}, true},
        TMenuCase{"InsertBreakpoint1", &TForm1::InsertBreakpoint1, "Novo &Stop", {}, true},
        TMenuCase{"Clear1", &TForm1::Clear1, "&Novo", {}, true}),
    [](const testing::TestParamInfo<TMenuCase>& info) { return std::string(info.param.Name); });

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
    EXPECT_EQ(b->size(), QSize(25, 25));
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_EQ(b->iconSize(), QSize(16, 16));
}

INSTANTIATE_TEST_SUITE_P(
    ToolBars, ToolButton,
    testing::Values(TButtonCase{"SpeedButton1", &TForm1::SpeedButton1, "Novo", true},
                    TButtonCase{"SpeedButton2", &TForm1::SpeedButton2, "Abrir", true},
                    TButtonCase{"SpeedButton3", &TForm1::SpeedButton3, "Guardar", true},
                    TButtonCase{"SpeedButton4", &TForm1::SpeedButton4, "Guardar Como...", true},
                    TButtonCase{"SpeedButton5", &TForm1::SpeedButton5, "Imprimir", true},
                    TButtonCase{"SpeedButton6", &TForm1::SpeedButton6, "Importar", false},
                    TButtonCase{"SpeedButton7", &TForm1::SpeedButton7, "Exportar", false},
                    TButtonCase{"SpeedButton8", &TForm1::SpeedButton8, "", true},
                    TButtonCase{"SpeedButton9", &TForm1::SpeedButton9, "Corre", true},
                    TButtonCase{"SpeedButton10", &TForm1::SpeedButton10, "Salta Rotinas", true},
                    TButtonCase{"SpeedButton11", &TForm1::SpeedButton11, "Passo a Passo", true},
                    TButtonCase{"SpeedButton12", &TForm1::SpeedButton12, "Corre até...", true},
                    TButtonCase{"SpeedButton13", &TForm1::SpeedButton13, "Novo Inspector", false},
                    TButtonCase{"SpeedButton14", &TForm1::SpeedButton14, "Novo Stop", false}),
    [](const testing::TestParamInfo<TButtonCase>& info) { return std::string(info.param.Name); });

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
    EXPECT_EQ(GetParam().Get(*Form)->geometry(), GetParam().Place);
}

#define ZEB_CONTROL(member) #member, [](TForm1 & f) -> QWidget* { return f.member; }
#define ZEB_ROOM_CONTROL(room, member)                                                             \
#member, [](TForm1 & f) -> QWidget* { return f.room->member; }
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
    Type(100, {"MVI A,5"});
    QStringList listing = Lines(Form->Listing->ListBox1);
    int dialogs = Dialogs.InputCaptions.size();
    Key(Qt::Key_F1);
    Key(Qt::Key_F5, Qt::ControlModifier);
    Key(Qt::Key_F8, Qt::ControlModifier);
    for (QToolButton* b :
         {Form->SpeedButton6, Form->SpeedButton7, Form->SpeedButton13, Form->SpeedButton14,
          Form->SpeedButton15, Form->SpeedButton16, Form->SpeedButton17})
        QTest::mouseClick(b, Qt::LeftButton);
    Form->InsertBreakpoint1->trigger();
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
        QDir::setCurrent(Before);
    }

    QTemporaryDir Dir;
    QString Before;
    std::vector<std::filesystem::path> DataDirectories;
    TScriptedDialogs Dialogs;
};

TEST_F(BareDirectory, MissingTableShowsOneErrorAndKeepsTheDesignTimeWindow) {
    TForm1 form(Dialogs);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("8085.tbl")) << Dialogs.Errors[0].toStdString();
    // The steps from the reset on were skipped.
    EXPECT_EQ(Machine.PC, 0);
    EXPECT_EQ(Machine.SP, 0);
    EXPECT_EQ(Machine.Cond[CondNZ], 0);
    QStringList texts;
    for (QLineEdit* e : {form.Registers->Edit1, form.Registers->Edit2, form.Registers->Edit3,
                         form.Registers->Edit4, form.Registers->Edit5, form.Registers->Edit6,
                         form.Registers->Edit7, form.Registers->Edit8, form.Registers->Edit9,
                         form.Registers->Edit10})
        texts << e->text();
    EXPECT_EQ(texts, QStringList({"EDIT1", "EDIT2", "EDIT3", "EDIT4", "EDIT5", "EDIT6", "EDIT7",
                                  "EDIT8", "EDIT9", "EDIT10"}));
    EXPECT_EQ(Lines(form.Listing->ListBox1), Lines(form.ListBox3));
    EXPECT_EQ(form.Listing->ListBox1->count(), 247);
    EXPECT_EQ(form.Memory->ListBox2->count(), 0);
    EXPECT_EQ(form.windowTitle(), "Zeb - ");

    // The program goes on: New resets the machine and fills every display.
    form.show();
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    EXPECT_EQ(form.Registers->Edit9->text(), "100");
    EXPECT_EQ(form.Registers->Edit10->text(), "1024");
    EXPECT_EQ(form.Listing->ListBox1->count(), 1024);
    EXPECT_EQ(form.Listing->ListBox1->item(5)->text(), "0005: ");
    EXPECT_EQ(form.Memory->ListBox2->count(), 1025);
    EXPECT_EQ(Dialogs.Errors.size(), 1);
}

TEST_F(BareDirectory, MissingRunPicturesAreReportedOnceAndTheRunGoesOn) {
    TForm1 form(Dialogs);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    Dialogs.Errors.clear();
    qint64 picture = form.SpeedButton9->icon().cacheKey();

    // HLT at 100 and 101, typed as bytes: there is no table to assemble with.
    for (int a : {100, 101}) {
        form.Memory->ListBox2->setCurrentRow(a);
        Dialogs.Inputs.push_back(QStringLiteral("76H"));
        QTest::keyClick(form.Memory->ListBox2, Qt::Key_Return);
    }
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

// --- Typing a program -------------------------------------------------------

TEST_F(MainWindow, EnterOnTheListingAssemblesAndMovesToTheNextLine) {
    ClickAddress(100);
    Dialogs.Inputs.push_back(QStringLiteral("MVI A,10"));
    QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);

    EXPECT_EQ(Dialogs.InputCaptions, QStringList{QString::fromUtf8("Nova instrução")});
    EXPECT_EQ(Dialogs.InputPrompts, QStringList{QString::fromUtf8("Instrução a assemblar:")});
    EXPECT_EQ(Dialogs.InputTexts, QStringList{QString()});
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Machine.Memory[100], 0x3E);
    EXPECT_EQ(Machine.Memory[101], 10);
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: MVI A,10 ");
    EXPECT_EQ(Form->Listing->ListBox1->item(101)->text(), "0102: NOP");
    EXPECT_EQ(Form->Listing->ListBox1->count(), 1023);
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 101);
    EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:3E");
    EXPECT_EQ(Form->Memory->ListBox2->item(101)->text(), "0065:0A");
    EXPECT_TRUE(Form->Files->Modified);

    QTest::keyClick(Form.get(), Qt::Key_F7);
    EXPECT_EQ(Form->Registers->Edit7->text(), "10");
    EXPECT_EQ(Form->Registers->Edit9->text(), "102");
}

TEST_F(MainWindow, DoubleClickOnTheListingAssemblesAtThatLine) {
    Dialogs.Inputs.push_back(QStringLiteral("INR B"));
    DoubleClickRow(Form->Listing->ListBox1, 7);
    EXPECT_EQ(Dialogs.InputCaptions.size(), 1);
    EXPECT_EQ(Machine.Memory[7], 0x04);
    EXPECT_EQ(Form->Listing->ListBox1->item(7)->text().trimmed(), "0007: INR B");
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 8);
}

TEST_F(MainWindow, TypedProgramShowsInListingMemoryAndRegisters) {
    Type(100, {"MVI A,5", "MVI B,3", "ADD B", "STA 500", "HLT"});
    QStringList listing = TrimmedLines(Form->Listing->ListBox1);
    EXPECT_EQ(listing.mid(100, 6), QStringList({"0100: MVI A,5", "0102: MVI B,3", "0104: ADD B",
                                                "0105: STA 500", "0108: HLT", "0109: NOP"}));
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
    EXPECT_EQ(Form->Memory->ListBox2->item(105)->text(), "0069:32");
    EXPECT_EQ(Form->Memory->ListBox2->item(106)->text(), "006A:F4");
    EXPECT_EQ(Form->Memory->ListBox2->item(107)->text(), "006B:01");
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0109: NOP");

    Key(Qt::Key_F9);
    EXPECT_EQ(Form->Registers->Edit7->text(), "8");
    EXPECT_EQ(Form->Registers->Edit1->text(), "3");
    EXPECT_EQ(Form->Registers->Edit9->text(), "109");
    EXPECT_EQ(Machine.Memory[500], 8);
    EXPECT_EQ(Form->Memory->ListBox2->item(500)->text(), "01F4:08");
}

struct TRelistCase {
    const char* Name;
    std::vector<std::pair<int, const char*>> Edits;
    int Row;           // a listing row to look at afterwards
    const char* Lines; // its trimmed text and those of the next rows, '|' between
};
void PrintTo(const TRelistCase& c, std::ostream* os) {
    *os << c.Name;
}

class Relisting : public MainWindow, public testing::WithParamInterface<TRelistCase> {};

TEST_P(Relisting, MeetsTheOldListingAgain) {
    const TRelistCase& c = GetParam();
    for (auto [address, text] : c.Edits)
        Type(address, {text});
    QStringList expected = QString::fromLatin1(c.Lines).split('|');
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(c.Row, expected.size()), expected);
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, Relisting,
    testing::Values(
        TRelistCase{
            "LongerOverShorter", {{100, "JMP 300"}}, 99, "0099: NOP|0100: JMP 300|0103: NOP"},
        // 300 is 2C 01: INR L, then LXI B takes the old 103 and 104.
        TRelistCase{"ShorterOverLonger",
                    {{100, "JMP 300"}, {100, "NOP"}},
                    100,
                    "0100: NOP|0101: INR L|0102: LXI B,0|0105: NOP"},
        TRelistCase{
            "SameLength", {{100, "MVI A,1"}, {100, "MVI B,2"}}, 100, "0100: MVI B,2|0102: NOP"},
        TRelistCase{"SameInstructionAgain",
                    {{100, "LXI H,1000"}, {100, "LXI H,1000"}},
                    100,
                    "0100: LXI H,1000|0103: NOP"},
        TRelistCase{"InsideAProgram",
                    {{100, "MVI A,1"}, {102, "MVI B,2"}, {104, "MVI C,3"}, {102, "CALL 500"}},
                    100,
                    "0100: MVI A,1|0102: CALL 500|0105: INX B|0106: NOP"},
        TRelistCase{"AtTheLastLines",
                    {{1020, "LXI B,1"}},
                    1018,
                    "1018: NOP|1019: NOP|1020: LXI B,1|1023: NOP"}),
    [](const testing::TestParamInfo<TRelistCase>& info) { return std::string(info.param.Name); });

// With no line after the edited one, the edited line stays selected, so the
// next Enter cannot overwrite the instruction before it.
TEST_F(MainWindow, AnEditOnTheLastLineKeepsThatLineSelected) {
    Machine.Memory[1022] = 0xC3; // JMP 195, its high byte at 1024
    Machine.Memory[1023] = 195;
    Form->Listing->FillListing();
    ASSERT_EQ(SelectedText(Form->Listing->ListBox1), QString());
    ASSERT_EQ(Form->Listing->ListBox1->item(Form->Listing->ListBox1->count() - 1)->text().trimmed(),
              "1022: JMP 195");
    Type(1022, {"NOP"});
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(1020),
              QStringList({"1020: NOP", "1021: NOP", "1022: NOP"}));
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "1022: NOP");

    // Enter after Enter stays on the last line.
    Type(1022, {"INR A", "DCR A"});
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "1022: DCR A");
    EXPECT_EQ(Machine.Memory[1021], 0);
}

TEST_F(MainWindow, RelistingThatReachesTheEndKeepsLinesInsideTheLastInstruction) {
    // A byte stored through the memory view is decoded only by a re-listing:
    // after INR A at 1021 the LXI at 1022 takes bytes up to 1024.
    StoreByte(1022, "1");
    Type(1021, {"INR A"});
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(1020),
              QStringList({"1020: NOP", "1021: INR A", "1022: LXI B,0", "1023: NOP"}));
}

TEST_F(MainWindow, RelistingWithNoOldLineLeftCoversMemoryToTheEndWithAByteOperand) {
    // 1022: MVI B,62 becomes operand bytes; 1023 then starts an MVI whose
    // operand is the last memory byte.
    QString path = TempFile("tail.zeb");
    QByteArray image(1024, 0);
    image[1022] = 0x06;
    image[1023] = 0x3E;
    WriteAll(path, image);
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    StoreByte(1024, "5");
    ASSERT_EQ(TrimmedLines(Form->Listing->ListBox1).last(), "1022: MVI B,62");

    Type(1021, {"MVI A,1"});
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(1020),
              QStringList({"1020: NOP", "1021: MVI A,1", "1023: MVI A,5"}));
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
}

TEST_F(MainWindow, RelistingWithNoOldLineLeftCoversMemoryToTheEnd) {
    // The listing then ends with an instruction that covers 1021 to 1023.
    QByteArray image(1024, 0);
    image[1021] = 0x01;
    WriteAll(TempFile("end.zeb"), image);
    Dialogs.OpenNames.push_back(TempFile("end.zeb"));
    QTest::mouseClick(Form->SpeedButton2, Qt::LeftButton);
    ASSERT_EQ(Form->Listing->ListBox1->item(Form->Listing->ListBox1->count() - 1)->text().trimmed(),
              "1021: LXI B,0");

    Type(1021, {"NOP"});
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(1020),
              QStringList({"1020: NOP", "1021: NOP", "1022: NOP", "1023: NOP"}));
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
}

struct TAsmErrorCase {
    int Address;
    const char* Text;
    const char* Message;
};
void PrintTo(const TAsmErrorCase& c, std::ostream* os) {
    *os << c.Address << " " << c.Text;
}

class AssemblerError : public MainWindow, public testing::WithParamInterface<TAsmErrorCase> {};

// The listing stays; the memory view shows memory, which code 4 leaves
// changed up to the end of memory.
TEST_P(AssemblerError, IsShownAndChangesNoDisplayButTheBytesWritten) {
    const TAsmErrorCase& c = GetParam();
    int row = RowOf(c.Address);
    ClickRow(Form->Listing->ListBox1, row);
    QStringList listing = Lines(Form->Listing->ListBox1);
    Dialogs.Inputs.push_back(QString::fromLatin1(c.Text));
    QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Dialogs.Errors, QStringList{QString::fromLatin1(c.Message)});
    EXPECT_EQ(Lines(Form->Listing->ListBox1), listing);
    ExpectMemoryViewShowsMemory(Form->Memory->ListBox2);
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), row);
    EXPECT_FALSE(Form->Files->Modified);
}

INSTANTIATE_TEST_SUITE_P(Codes, AssemblerError,
                         testing::Values(TAsmErrorCase{100, "FOO", "Error 1"},
                                         TAsmErrorCase{100, "", "Error 1"},
                                         TAsmErrorCase{100, "MVI A,256", "Error 2"},
                                         TAsmErrorCase{100, "JMP 65536", "Error 3"},
                                         TAsmErrorCase{1023, "NOP", "Error 4"},
                                         TAsmErrorCase{1023, "MVI A,5", "Error 4"},
                                         TAsmErrorCase{1022, "JMP 300", "Error 4"}));

TEST_F(MainWindow, CancelOrNoSelectionAssemblesNothing) {
    // No line selected: the dialog still asks, then nothing happens.
    Dialogs.Inputs.push_back(QStringLiteral("MVI A,1"));
    Form->Listing->ListBox1->setFocus();
    QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Dialogs.InputCaptions.size(), 1);
    EXPECT_EQ(Machine.Memory[100], 0);

    ClickAddress(100);
    Dialogs.Inputs.push_back(std::nullopt);
    QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Dialogs.InputCaptions.size(), 2);
    EXPECT_EQ(Machine.Memory[100], 0);
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 100);
    EXPECT_FALSE(Form->Files->Modified);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(MainWindow, OtherKeysOnTheListsOpenNoDialog) {
    ClickRow(Form->Listing->ListBox1, 100);
    ClickRow(Form->Memory->ListBox2, 100);
    for (QListWidget* list : {Form->Listing->ListBox1, Form->Memory->ListBox2})
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Space, Qt::Key_A, Qt::Key_Escape})
            QTest::keyClick(list, key);
    EXPECT_TRUE(Dialogs.InputCaptions.isEmpty());
    // The keys still do what they do in a list.
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 101);
}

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
    // The listing is not decoded again, and nothing counts as a change.
    EXPECT_EQ(Form->Listing->ListBox1->item(5)->text(), "0005: NOP");
    EXPECT_FALSE(Form->Files->Modified);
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
    for (int a = 0; a < MemorySize; ++a)
        ASSERT_EQ(Machine.Memory[a], 0) << a;
    EXPECT_EQ(Form->Memory->ListBox2->currentRow(), 3);
}

// --- Run control ------------------------------------------------------------

TEST_F(MainWindow, RunStopsAfterHltOnItsLineAndGoesOnAfterIt) {
    Type(100, {"MVI A,5", "HLT", "INR A", "HLT"});
    Key(Qt::Key_F9);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, 103);
    EXPECT_EQ(Form->Registers->Edit7->text(), "5");
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0102: HLT");
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), ButtonPicture("PLAY.BMP"));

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
    QTimer::singleShot(20, Form.get(), [&] {
        duringRun = IconImage(Form->SpeedButton9->icon());
        EXPECT_TRUE(Form->RunControl->Running);
        Key(Qt::Key_F9);
        stopped = true;
        countAtStop = MakeWord(Machine.Regs[RegB], Machine.Regs[RegC]);
    });
    Key(Qt::Key_F9);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_GT(countAtStop, 0);
    // Not one more instruction after the pass that handled the second Run.
    EXPECT_EQ(MakeWord(Machine.Regs[RegB], Machine.Regs[RegC]), countAtStop);
    EXPECT_EQ(duringRun, ButtonPicture("STOP.BMP"));
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), ButtonPicture("PLAY.BMP"));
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
    Key(Qt::Key_F9);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_EQ(Machine.PC, 105);
    EXPECT_EQ(Machine.Regs[RegA], 77);
    EXPECT_EQ(Form->Registers->Edit7->text(), "77");
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0104: HLT");
}

TEST_F(MainWindow, ClosingTheWindowStopsTheRun) {
    QSignalSpy closed(Form.get(), &TForm1::Closed);
    QTimer::singleShot(20, Form.get(), [&] { Form->close(); });
    Key(Qt::Key_F9);
    EXPECT_FALSE(Form->RunControl->Running);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindow, TraceIntoExecutesOneInstructionAndLeavesTheSelection) {
    Type(100, {"HLT", "MVI A,9"});
    ClickAddress(50);
    Key(Qt::Key_F7);
    EXPECT_EQ(Machine.PC, 101);
    QTest::mouseClick(Form->SpeedButton11, Qt::LeftButton);
    EXPECT_EQ(Machine.PC, 103);
    EXPECT_EQ(Form->Registers->Edit7->text(), "9");
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 50);
    EXPECT_FALSE(Form->RunControl->Running);
}

// CALL, a taken conditional call and RST push the return address without
// naming it in WriteAddress; the memory view shows those bytes all the same.
TEST_F(MainWindow, TracedCallsAndRestartsShowTheBytesTheyPushed) {
    Type(56, {"RET"});
    Type(200, {"CNZ 300", "RST 7", "RET"});
    Type(300, {"RET"});
    Type(100, {"LXI SP,1000", "CALL 200", "HLT"});
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(Machine.PC));
        Key(Qt::Key_F7);
        ExpectMemoryViewShowsMemory(Form->Memory->ListBox2);
    }
    EXPECT_EQ(Machine.PC, 107); // past the HLT: every routine returned
    EXPECT_EQ(Form->Memory->ListBox2->item(998)->text(), MemoryLine(998, 106));
}

struct TSingleStepCase {
    const char* Name;
    const char* Instruction;
    int PC, SP;
};
void PrintTo(const TSingleStepCase& c, std::ostream* os) {
    *os << c.Name;
}

class StepOverSingle : public MainWindow, public testing::WithParamInterface<TSingleStepCase> {};

TEST_P(StepOverSingle, ExecutesOneInstructionAndSelectsIt) {
    const TSingleStepCase& c = GetParam();
    Type(100, {c.Instruction});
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

TEST_P(StepOverCall, RunsTheRoutineUntilItReturns) {
    const TCallCase& c = GetParam();
    Type(100, {c.Call, "HLT"});
    Type(500, {"MVI A,7", "INR B", "PUSH B", "POP D", "RET"});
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
    EXPECT_EQ(Form->Registers->Edit10->text(), "1022");
}

class StepOverStop : public MainWindow, public testing::WithParamInterface<Qt::Key> {};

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
    EXPECT_EQ(Form->Registers->Edit9->text().toInt(), Machine.PC);
    EXPECT_EQ(Form->Registers->Edit10->text(), "1022");
    EXPECT_EQ(Form->Registers->Edit2->text().toInt(), Machine.Regs[RegC]);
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
    Key(Qt::Key_F9);
    EXPECT_EQ(Machine.PC, 105);
}

struct TCursorCase {
    const char* Name;
    std::vector<std::pair<int, const char*>> Program;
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

TEST_F(MainWindow, RunToCursorWithNothingSelectedDoesNothing) {
    Key(Qt::Key_F4);
    QTest::mouseClick(Form->SpeedButton12, Qt::LeftButton);
    EXPECT_EQ(Machine.PC, 100);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(IconImage(Form->SpeedButton9->icon()), ButtonPicture("PLAY.BMP"));
}

class RunToCursorStop : public MainWindow, public testing::WithParamInterface<Qt::Key> {};

TEST_P(RunToCursorStop, EndlessLoopBelowTheTargetIsStopped) {
    Type(100, {"INR B", "JMP 100"});
    ClickAddress(110);
    bool stopped = false;
    QImage duringRun;
    QTimer::singleShot(20, Form.get(), [&] {
        duringRun = IconImage(Form->SpeedButton9->icon());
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
    QTimer::singleShot(20, Form.get(), [&] { TypeInto(Form->Registers->Edit9, "200"); });
    Key(Qt::Key_F4);
    EXPECT_EQ(Machine.PC, 200);
    EXPECT_FALSE(Form->RunControl->RunToCursorActive());
}

TEST_F(MainWindow, PcHereFromThePopupMenu) {
    ClickAddress(150);
    QPoint at = RowCentre(Form->Listing->ListBox1, 150);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                Form->Listing->ListBox1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(Form->Listing->ListBox1->viewport(), &menuEvent);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->PopupMenu1));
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
    Form->Run3->trigger();
    EXPECT_EQ(Machine.PC, 1000);
    Form->Listing->ListBox1->clearSelection();
    TypeInto(Form->Registers->Edit9, "5");
    Form->Run3->trigger();
    EXPECT_EQ(Machine.PC, 5);
}

// --- Registers and flags ----------------------------------------------------

struct TRegisterCase {
    const char* Name;
    int Edit; // 0..9: Edit1..Edit10
    const char* Typed;
    int Value;
    const char* Shown; // the edit's text after typing
};
void PrintTo(const TRegisterCase& c, std::ostream* os) {
    *os << c.Name;
}

int RegisterValue(int edit) {
    static constexpr int regs[7] = {RegB, RegC, RegD, RegE, RegH, RegL, RegA};
    if (edit < 7) return Machine.Regs[regs[edit]];
    return edit == 8 ? Machine.PC : Machine.SP;
}

class RegisterEdit : public MainWindow, public testing::WithParamInterface<TRegisterCase> {};

TEST_P(RegisterEdit, WritesTheMachineAsTyped) {
    const TRegisterCase& c = GetParam();
    QLineEdit* edit = Edits()[c.Edit];
    TypeInto(edit, QStringLiteral("9"));
    ASSERT_EQ(RegisterValue(c.Edit), 9);
    TypeInto(edit, QString::fromLatin1(c.Typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.Shown));
    EXPECT_EQ(RegisterValue(c.Edit), c.Value);
    // Nothing else is refreshed.
    EXPECT_TRUE(AquaEdits().isEmpty());
}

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
    Form->Registers->Edit1->selectAll();
    QTest::keyClick(Form->Registers->Edit1, Qt::Key_1);
    EXPECT_EQ(Machine.Regs[RegB], 1);
    QTest::keyClick(Form->Registers->Edit1, Qt::Key_2);
    EXPECT_EQ(Machine.Regs[RegB], 12);
    QTest::keyClick(Form->Registers->Edit1, Qt::Key_Backspace);
    QTest::keyClick(Form->Registers->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(Machine.Regs[RegB], 0);
}

TEST_F(MainWindow, MCannotBeTypedInto) {
    Machine.Memory[0] = 9;
    TypeInto(Form->Registers->Edit8, "5");
    EXPECT_EQ(Form->Registers->Edit8->text(), "0");
    EXPECT_EQ(Machine.Memory[0], 9);
    EXPECT_EQ(Machine.Regs[RegM], 0);
}

TEST_F(MainWindow, TypedTextDifferingFromTheValueIsColouredAtTheNextRefresh) {
    TypeInto(Form->Registers->Edit1, "012");
    Key(Qt::Key_F7);
    EXPECT_EQ(Form->Registers->Edit1->text(), "12");
    EXPECT_EQ(AquaEdits(), QStringList({"B", "PC"}));
    Key(Qt::Key_F7);
    EXPECT_EQ(AquaEdits(), QStringList{"PC"});
}

TEST_F(MainWindow, OnlyChangedRegistersAreColouredUntilTheNextRefresh) {
    Type(100, {"MVI A,5", "LXI H,263", "NOP"});
    Type(263, {"HLT"}); // memory at HL becomes 76 hex
    Key(Qt::Key_F7);
    EXPECT_EQ(AquaEdits(), QStringList({"A", "PC"}));
    Key(Qt::Key_F7);
    EXPECT_EQ(AquaEdits(), QStringList({"H", "L", "M", "PC"}));
    EXPECT_EQ(Form->Registers->Edit8->text(), "118");
    // A refresh in which nothing changed colours nothing.
    Form->Listing->ListBox1->setCurrentRow(RowOf(105));
    Form->Run3->trigger();
    EXPECT_EQ(AquaEdits(), QStringList());
    Machine.Regs[RegA] = 6;
    Form->Registers->RefreshRegisters();
    EXPECT_EQ(AquaEdits(), QStringList{"A"});
}

struct TFlagCase {
    const char* Name;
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
    auto flag = [&](int index) { return index < 0 ? Machine.AC : Machine.Cond[index]; };
    uint8_t others[8];
    std::copy(std::begin(Machine.Cond), std::end(Machine.Cond), others);

    ClickBox(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(flag(c.Set), 1);
    if (c.Partner >= 0) {
        EXPECT_EQ(Machine.Cond[c.Partner], 0);
    }
    for (int i = 0; i < 8; ++i) {
        if (i != c.Set && i != c.Partner) {
            EXPECT_EQ(Machine.Cond[i], others[i]) << i;
        }
    }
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
    Form->Registers->RefreshRegisters();
    EXPECT_TRUE(box->isChecked());
}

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
    Form->Registers->RefreshRegisters();
    EXPECT_TRUE(Form->Registers->CheckBox2->isChecked());
    EXPECT_EQ(Machine.Cond[CondNZ], 0);
    EXPECT_FALSE(Form->Registers->CheckBox5->isChecked());
    EXPECT_EQ(Machine.Cond[CondNC], 0);

    // Checked box, both bytes 0: unchecked, and NZ set.
    Machine.Cond[CondZ] = 0;
    Form->Registers->RefreshRegisters();
    EXPECT_FALSE(Form->Registers->CheckBox2->isChecked());
    EXPECT_EQ(Machine.Cond[CondNZ], 1);
}

TEST_F(MainWindow, ExecutedFlagsShowInTheBoxes) {
    Type(100, {"MVI A,255", "ADI 1"});
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    EXPECT_TRUE(Form->Registers->CheckBox2->isChecked());  // zero
    EXPECT_TRUE(Form->Registers->CheckBox5->isChecked());  // carry
    EXPECT_TRUE(Form->Registers->CheckBox4->isChecked());  // even parity
    EXPECT_FALSE(Form->Registers->CheckBox1->isChecked()); // sign
}

// --- I/O window toggle ------------------------------------------------------

class InOutToggle : public MainWindow, public testing::WithParamInterface<std::vector<bool>> {};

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

// --- Files ------------------------------------------------------------------

TEST_F(MainWindow, SaveNewOpenRoundTrip) {
    Type(100, {"MVI A,5", "JMP 100"});
    Machine.Memory[1024] = 0x77; // never saved with the proposed quantity
    QString path = TempFile("prog.zeb");
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);

    ASSERT_EQ(Dialogs.FileDialogs.size(), 1);
    EXPECT_EQ(Dialogs.FileDialogs[0].Title, "Save As...");
    EXPECT_EQ(Dialogs.FileDialogs[0].DefaultExtension, "zeb");
    EXPECT_TRUE(Dialogs.FileDialogs[0].Filter.startsWith("Zeb Files (*.zeb)"));
    EXPECT_TRUE(Dialogs.FileDialogs[0].Filter.contains("All Files"));
    EXPECT_TRUE(QFileInfo(Dialogs.FileDialogs[0].Directory).isDir());
    EXPECT_EQ(Dialogs.InputCaptions.last(), "Guardar Ficheiro");
    EXPECT_EQ(Dialogs.InputPrompts.last(), "Quantidade:");
    EXPECT_EQ(Dialogs.InputTexts.last(), "1024");
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_FALSE(Form->Files->Modified);
    EXPECT_EQ(Form->Files->FileName, QFileInfo(path).absoluteFilePath());
    QByteArray saved = ReadAll(path);
    ASSERT_EQ(saved.size(), 1024);
    EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(Machine.Memory), 1024));
    QStringList listing = Lines(Form->Listing->ListBox1);

    // New without changes asks nothing and clears everything.
    QTest::mouseClick(Form->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    EXPECT_EQ(Machine.Memory[100], 0);
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: NOP");
    EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:00");

    TypeInto(Form->Registers->Edit9, "7");
    TypeInto(Form->Registers->Edit1, "33");
    Dialogs.OpenNames.push_back(path);
    QTest::mouseClick(Form->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Dialogs.FileDialogs.last().Title, "Open File");
    EXPECT_EQ(Dialogs.FileDialogs.last().DefaultExtension, "zeb");
    EXPECT_EQ(Lines(Form->Listing->ListBox1), listing);
    EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:3E");
    EXPECT_EQ(Form->Memory->ListBox2->item(1024)->text(), "0400:00");
    EXPECT_EQ(Form->windowIconText(), "Zeb - prog.zeb");
    EXPECT_EQ(Form->windowTitle(), "Zeb - ");
    // Open resets nothing and marks nothing.
    EXPECT_EQ(Machine.PC, 7);
    EXPECT_EQ(Machine.Regs[RegB], 33);
    EXPECT_FALSE(Form->Files->Modified);
    EXPECT_EQ(Form->Files->FileName, QFileInfo(path).absoluteFilePath());
}

TEST_F(MainWindow, SaveAfterSaveAsOrNewWritesTheSameFileWithoutAsking) {
    QString path = TempFile("a.zeb");
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton4, Qt::LeftButton);
    ASSERT_EQ(Dialogs.FileDialogs.size(), 1);

    Type(0, {"INR A"});
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    Form->Save1->trigger();
    EXPECT_EQ(Dialogs.FileDialogs.size(), 1);
    EXPECT_EQ(ReadAll(path).at(0), char(0x3C));

    Dialogs.Answers.push_back(TAnswer::Yes);
    Type(0, {"INR B"});
    Form->New1->trigger();
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(Dialogs.FileDialogs.size(), 1);
    EXPECT_EQ(ReadAll(path), QByteArray(1024, 0));

    // Save As always asks, and a later Save uses the new name.
    QString other = TempFile("b.zeb");
    Dialogs.SaveNames.push_back(other);
    Dialogs.Inputs.push_back(QStringLiteral("12"));
    Form->SaveAs1->trigger();
    EXPECT_EQ(Dialogs.FileDialogs.size(), 2);
    EXPECT_EQ(ReadAll(other).size(), 12);
    EXPECT_EQ(Form->Files->FileName, QFileInfo(other).absoluteFilePath());
}

TEST_F(MainWindow, CancelledSaveDialogWritesNothingAndAsksNoQuantity) {
    Type(100, {"INR A"});
    Dialogs.SaveNames.push_back(std::nullopt);
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(Dialogs.FileDialogs.size(), 1);
    EXPECT_EQ(Dialogs.InputCaptions.size(), 1); // only the instruction
    EXPECT_TRUE(Form->Files->FileName.isEmpty());
    EXPECT_TRUE(Form->Files->Modified);
}

TEST_F(MainWindow, CancelledQuantityKeepsTheNameAndTheMark) {
    Type(100, {"INR A"});
    QString path = TempFile("q.zeb");
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(std::nullopt);
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(Form->Files->FileName, QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(Form->Files->Modified);
    EXPECT_FALSE(QFileInfo::exists(path));
}

struct TQuantityCase {
    const char* Name;
    const char* Typed;
    int Written;         // bytes in the file, -1 when none
    const char* Message; // "" when none
};
void PrintTo(const TQuantityCase& c, std::ostream* os) {
    *os << c.Name;
}

class SaveQuantity : public MainWindow, public testing::WithParamInterface<TQuantityCase> {};

TEST_P(SaveQuantity, WritesThatManyBytesOrRefuses) {
    const TQuantityCase& c = GetParam();
    Type(0, {"MVI A,1"});
    Machine.Memory[1024] = 0x55;
    QString path = TempFile("n.zeb");
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(QString::fromLatin1(c.Typed));
    QTest::mouseClick(Form->SpeedButton4, Qt::LeftButton);
    QStringList messages;
    if (*c.Message) messages << QString::fromLatin1(c.Message);
    EXPECT_EQ(Dialogs.Errors, messages);
    if (c.Written < 0) {
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(Form->Files->Modified);
    } else {
        QByteArray saved = ReadAll(path);
        EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(Machine.Memory), c.Written));
        EXPECT_FALSE(Form->Files->Modified);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quantities, SaveQuantity,
    testing::Values(
        TQuantityCase{"Proposed", "1024", 1024, ""}, TQuantityCase{"Twelve", "12", 12, ""},
        TQuantityCase{"One", "1", 1, ""}, TQuantityCase{"WholeMemory", "1025", 1025, ""},
        TQuantityCase{"Hex", "$10", 16, ""}, TQuantityCase{"Wraps16Bits", "65548", 12, ""},
        TQuantityCase{"NotANumber", "1x", -1, "Erro 2"}, TQuantityCase{"Empty", "", -1, "Erro 1"},
        TQuantityCase{"Zero", "0", -1, "Erro 2"}, TQuantityCase{"TooMany", "1026", -1, "Erro 2"},
        TQuantityCase{"Negative", "-1", -1, "Erro 2"}),
    [](const testing::TestParamInfo<TQuantityCase>& info) { return std::string(info.param.Name); });

TEST_F(MainWindow, FailedSaveLeavesTheOldFileAndTheMark) {
    QString path = TempFile("keep.zeb");
    WriteAll(path, QByteArray(5, 'x'));
    Type(0, {"INR A"});
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(QStringLiteral("1x"));
    QTest::mouseClick(Form->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(ReadAll(path), QByteArray(5, 'x'));
    EXPECT_TRUE(Form->Files->Modified);

    // A directory cannot be written: the system's description, nothing else.
    Dialogs.Errors.clear();
    Dialogs.SaveNames.push_back(Dir.path());
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton4, Qt::LeftButton);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_FALSE(Dialogs.Errors[0].startsWith("Erro ")) << Dialogs.Errors[0].toStdString();
    EXPECT_TRUE(Form->Files->Modified);
}

// Where the file system refuses the save: one clear message, the old file
// whole with nothing left beside it, and the mark kept, so the program in
// memory is not taken for saved.
enum class TSavePlace { MissingDirectory, ReadOnlyFile, FullDevice, FullFileSystem, NoFileLeft };

struct TSaveFaultCase {
    const char* Name;
    TSavePlace Place;
    const char* Message; // "": the system's description, naming the file
};
void PrintTo(const TSaveFaultCase& c, std::ostream* os) {
    *os << c.Name;
}

class SaveFault : public MainWindow, public testing::WithParamInterface<TSaveFaultCase> {};

TEST_P(SaveFault, ShowsOneErrorAndKeepsTheOldFileAndTheMark) {
    const TSaveFaultCase& c = GetParam();
    const QByteArray old(100, char(0x76));
    std::unique_ptr<TSmallFileSystem> small;
    QString dir = Dir.path(), target;
    bool hasOld = true;
    switch (c.Place) {
    case TSavePlace::MissingDirectory:
        target = TempFile("nowhere/prog.zeb");
        hasOld = false;
        break;
    case TSavePlace::ReadOnlyFile:
        target = TempFile("locked.zeb");
        WriteAll(target, old);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        break;
    case TSavePlace::FullDevice:
        if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
        target = QStringLiteral("/dev/full");
        dir.clear();
        hasOld = false;
        break;
    case TSavePlace::FullFileSystem:
    case TSavePlace::NoFileLeft:
        small = std::make_unique<TSmallFileSystem>(
            c.Place == TSavePlace::FullFileSystem ? "size=4k" : "size=64k,nr_inodes=2");
        if (!small->Mounted()) GTEST_SKIP() << "cannot mount a file system: " << small->Reason();
        dir = QFile::decodeName(small->Path.c_str());
        target = dir + "/prog.zeb";
        WriteAll(target, old);
        break;
    }
    auto entries = [&] {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QStringList before = dir.isEmpty() ? QStringList() : entries();

    Type(100, {"MVI A,5", "HLT"});
    Dialogs.SaveNames.push_back(target);
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    if (*c.Message) {
        EXPECT_EQ(Dialogs.Errors[0], QString::fromLatin1(c.Message));
    } else {
        EXPECT_FALSE(Dialogs.Errors[0].startsWith("Erro ")) << Dialogs.Errors[0].toStdString();
        EXPECT_TRUE(Dialogs.Errors[0].contains(target)) << Dialogs.Errors[0].toStdString();
    }
    EXPECT_TRUE(Form->Files->Modified);
    EXPECT_EQ(Form->Files->FileName, QFileInfo(target).absoluteFilePath());
    if (hasOld) {
        EXPECT_EQ(ReadAll(target), old);
    }
    if (!dir.isEmpty()) {
        EXPECT_EQ(entries(), before);
    }

    // Save again, now without a dialog: the same refusal, the mark still kept.
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    Form->Save1->trigger();
    EXPECT_EQ(Dialogs.Errors.size(), 2);
    EXPECT_TRUE(Form->Files->Modified);
    if (hasOld) {
        EXPECT_EQ(ReadAll(target), old);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFault,
    testing::Values(TSaveFaultCase{"MissingDirectory", TSavePlace::MissingDirectory, ""},
                    TSaveFaultCase{"ReadOnlyFile", TSavePlace::ReadOnlyFile, ""},
                    TSaveFaultCase{"FullDevice", TSavePlace::FullDevice, ""},
                    TSaveFaultCase{"FullFileSystem", TSavePlace::FullFileSystem, "Erro 1"},
                    TSaveFaultCase{"NoFileLeft", TSavePlace::NoFileLeft, ""}),
    [](const testing::TestParamInfo<TSaveFaultCase>& info) {
        return std::string(info.param.Name);
    });

// Opening what is no plain program file. A failure of the file system
// changes nothing; an endless device is too long, and a pipe nobody writes
// to reads as empty rather than holding the window.
enum class TOpenSource { Directory, DanglingName, SilentPipe, EndlessDevice };

struct TOpenFaultCase {
    const char* Name;
    TOpenSource Source;
    const char* Message; // nullptr: none; "": the system's description
    bool Read;           // the title names the file and both lists are refilled
};
void PrintTo(const TOpenFaultCase& c, std::ostream* os) {
    *os << c.Name;
}

class OpenFault : public MainWindow, public testing::WithParamInterface<TOpenFaultCase> {};

TEST_P(OpenFault, ChangesNoMemory) {
    const TOpenFaultCase& c = GetParam();
    QString path;
    switch (c.Source) {
    case TOpenSource::Directory:
        path = TempFile("folder.zeb");
        ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.zeb"));
        break;
    case TOpenSource::DanglingName:
        path = TempFile("dangling.zeb");
        ASSERT_TRUE(QFile::link(TempFile("gone.zeb"), path));
        break;
    case TOpenSource::SilentPipe:
        path = TempFile("pipe.zeb");
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case TOpenSource::EndlessDevice:
        if (!QFileInfo::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
        path = QStringLiteral("/dev/zero");
        break;
    }
    // A byte stored through the memory view shows in the listing only after
    // a refill.
    StoreByte(100, "3EH");
    QByteArray memory(reinterpret_cast<const char*>(Machine.Memory), MemorySize);
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();

    if (!c.Message) {
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    } else {
        ASSERT_EQ(Dialogs.Errors.size(), 1);
        if (*c.Message) {
            EXPECT_EQ(Dialogs.Errors[0], QString::fromLatin1(c.Message));
        } else {
            EXPECT_FALSE(Dialogs.Errors[0].startsWith("Error ")) << Dialogs.Errors[0].toStdString();
            EXPECT_TRUE(Dialogs.Errors[0].contains(path)) << Dialogs.Errors[0].toStdString();
        }
    }
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Machine.Memory), MemorySize), memory);
    EXPECT_EQ(Form->windowIconText(),
              c.Read ? "Zeb - " + QFileInfo(path).fileName() : QStringLiteral("Zeb"));
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(),
              c.Read ? QStringLiteral("0100: MVI A,0 ") : QStringLiteral("0100: NOP"));
    EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:3E");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OpenFault,
    testing::Values(TOpenFaultCase{"Directory", TOpenSource::Directory, "", false},
                    TOpenFaultCase{"DanglingName", TOpenSource::DanglingName, "", false},
                    TOpenFaultCase{"SilentPipe", TOpenSource::SilentPipe, nullptr, true},
                    TOpenFaultCase{"EndlessDevice", TOpenSource::EndlessDevice, "Error 1", true}),
    [](const testing::TestParamInfo<TOpenFaultCase>& info) {
        return std::string(info.param.Name);
    });

TEST_F(MainWindow, OpenOfALongFileIsRefusedButRefillsTheLists) {
    // A byte stored through the memory view is not decoded until a refill.
    StoreByte(100, "3EH");
    ASSERT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: NOP");
    QString path = TempFile("long.zeb");
    WriteAll(path, QByteArray(1025, char(0x11)));
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    EXPECT_EQ(Dialogs.Errors, QStringList{"Error 1"});
    EXPECT_EQ(Machine.Memory[0], 0);
    EXPECT_EQ(Machine.Memory[100], 0x3E);
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: MVI A,0 ");
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
    EXPECT_EQ(Form->Memory->ListBox2->count(), 1025);
    EXPECT_EQ(Form->windowIconText(), "Zeb - long.zeb");
}

TEST_F(MainWindow, OpenOfAShortFileChangesOnlyItsBytes) {
    Type(8, {"INR A", "INR B", "INR C"});
    QString path = TempFile("short.zeb");
    WriteAll(path, QByteArray(10, char(0x3C)));
    Dialogs.OpenNames.push_back(path);
    QTest::mouseClick(Form->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    for (int a = 0; a < 10; ++a)
        EXPECT_EQ(Machine.Memory[a], 0x3C) << a;
    EXPECT_EQ(Machine.Memory[10], 0x0C);
    EXPECT_EQ(Form->Memory->ListBox2->item(9)->text(), "0009:3C");
    EXPECT_EQ(Form->Memory->ListBox2->item(10)->text(), "000A:0C");
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
    EXPECT_EQ(Form->Registers->Edit9->text(), "100");
    EXPECT_TRUE(Form->Files->Modified); // Open leaves the mark alone
}

TEST_F(MainWindow, OpenOfAnEmptyFileChangesNothing) {
    Type(0, {"INR A"});
    QString path = TempFile("empty.zeb");
    WriteAll(path, QByteArray());
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Machine.Memory[0], 0x3C);
    EXPECT_EQ(Form->windowIconText(), "Zeb - empty.zeb");
}

TEST_F(MainWindow, CancelledOrFailedOpenLeavesTheTitleAndTheLists) {
    Form->Open1->trigger(); // cancelled
    Dialogs.OpenNames.push_back(TempFile("missing.zeb"));
    Form->Open1->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("missing.zeb")) << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(Form->windowIconText(), "Zeb");
    EXPECT_EQ(Form->Listing->ListBox1->count(), 1024);
}

TEST_F(MainWindow, AfterOpenSaveStillAsksForAName) {
    QString path = TempFile("o.zeb");
    WriteAll(path, QByteArray(3, char(0x3C)));
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    Dialogs.SaveNames.push_back(std::nullopt);
    Form->Save1->trigger();
    EXPECT_EQ(Dialogs.FileDialogs.size(), 2);
    EXPECT_EQ(Dialogs.FileDialogs.last().Title, "Save As...");
    // The save dialog starts where the last file was.
    EXPECT_EQ(QDir(Dialogs.FileDialogs.last().Directory), QDir(Dir.path()));
}

struct TNewCase {
    const char* Name;
    std::optional<TAnswer> Answer; // none: nothing changed, no question
    bool Resets;
};
void PrintTo(const TNewCase& c, std::ostream* os) {
    *os << c.Name;
}

class NewProgram : public MainWindow, public testing::WithParamInterface<TNewCase> {};

TEST_P(NewProgram, AsksOnlyAboutUnsavedChanges) {
    const TNewCase& c = GetParam();
    if (c.Answer) {
        Type(100, {"MVI A,5"});
        Dialogs.Answers.push_back(*c.Answer);
    } else {
        StoreByte(100, "3EH");
    }
    TypeInto(Form->Registers->Edit9, "9");
    QTest::mouseClick(Form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Dialogs.Questions, c.Answer ? QStringList{UnsavedQuestion} : QStringList());
    if (c.Resets) {
        EXPECT_EQ(Machine.Memory[100], 0);
        EXPECT_EQ(Machine.PC, 100);
        EXPECT_EQ(Form->Registers->Edit9->text(), "100");
        EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: NOP");
        EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:00");
        EXPECT_FALSE(Form->Files->Modified);
    } else {
        EXPECT_EQ(Machine.Memory[100], 0x3E);
        EXPECT_EQ(Machine.PC, 9);
        EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: MVI A,5 ");
        EXPECT_TRUE(Form->Files->Modified);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, NewProgram,
                         testing::Values(TNewCase{"Unmodified", std::nullopt, true},
                                         TNewCase{"Yes", TAnswer::Yes, true},
                                         TNewCase{"No", TAnswer::No, false},
                                         TNewCase{"BoxClosed", TAnswer::Closed, false}),
                         [](const testing::TestParamInfo<TNewCase>& info) {
                             return std::string(info.param.Name);
                         });

struct TCloseCase {
    const char* Name;
    bool Modified;
    std::optional<TAnswer> Answer;
    bool Closes;
};
void PrintTo(const TCloseCase& c, std::ostream* os) {
    *os << c.Name;
}

class CloseQuestion : public MainWindow, public testing::WithParamInterface<TCloseCase> {};

TEST_P(CloseQuestion, KeepsTheWindowOnlyOnNo) {
    const TCloseCase& c = GetParam();
    if (c.Modified) Type(100, {"INR A"});
    if (c.Answer) Dialogs.Answers.push_back(*c.Answer);
    QSignalSpy closed(Form.get(), &TForm1::Closed);
    Form->Exit1->trigger();
    EXPECT_EQ(Dialogs.Questions, c.Modified ? QStringList{UnsavedQuestion} : QStringList());
    EXPECT_EQ(Form->isVisible(), !c.Closes);
    EXPECT_EQ(closed.count(), c.Closes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestion,
                         testing::Values(TCloseCase{"Unmodified", false, std::nullopt, true},
                                         TCloseCase{"Yes", true, TAnswer::Yes, true},
                                         TCloseCase{"No", true, TAnswer::No, false},
                                         TCloseCase{"BoxClosed", true, TAnswer::Closed, true}),
                         [](const testing::TestParamInfo<TCloseCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(MainWindow, CloseAfterSaveAsksNothing) {
    Type(100, {"INR A"});
    Dialogs.SaveNames.push_back(TempFile("c.zeb"));
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    Form->Save1->trigger();
    EXPECT_TRUE(Form->close());
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
}

// --- Printing ---------------------------------------------------------------

TEST_F(MainWindow, PrintWritesEveryListingLineOnceToThePrinter) {
    Type(100, {"JMP 300", "MVI A,7", "LXI SP,1000"});
    QString pdf = TempFile("listing.pdf");
    int setups = 0;
    Dialogs.Print = [&](QPrinter& printer) {
        ++setups;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // A page range chosen in the dialog changes nothing.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    EXPECT_FALSE(Form->Print1->isEnabled());
    QTest::mouseClick(Form->SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(Form->Listing->PrintedLines(), Form->Listing->ListBox1->count());
    EXPECT_EQ(Form->Listing->PrintedLines(), 1024 - 2 - 1 - 2);
    EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF"));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    // Printing leaves the listing as it was.
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
}

TEST_F(MainWindow, CancelledPrintPrintsNothing) {
    QTest::mouseClick(Form->SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(Form->Listing->PrintedLines(), 0);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs at build time, where there may be no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
