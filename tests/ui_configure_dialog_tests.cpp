// The settings dialog: its look, its language file and how it keeps the
// settings, headless.
#include "scripted_dialogs.h"
#include "settings_fixture.h"

#include "settings/settings.h"
#include "ui/configure_dialog.h"
#include "ui/radio_group.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using namespace settings_test;

namespace {

// Runs the settings dialog without a screen user. A test lays down the INI file, and where needed
// a language file, then builds a TConfigure, which reads them. It drives the widgets by clicks,
// keys or direct calls and compares the texts, the selected items, the Settings member and the
// reported errors. The dialog writes the INI file back when it is destroyed, so files must be in
// place before construction and the result can be read only after destruction. TDialogTexts and
// its helpers gather the translatable texts into one comparable value. The last test checks the
// radio group by itself.
class Settings : public TSettingsPlaces {
  protected:
    // Being a fixture member, it outlives any dialog local to a test body, whose destructor may
    // still report a write error to it. Errors adds up within a test, so a test that expects a
    // second report clears the list first.
    TScriptedDialogs Dialogs;
};

// ---- The dialog ----

struct TDialogTexts {
    QString ViewCaption, Hex, Dec, RunCaption, Real, Fast, Turbo, LanguageCaption, English,
        Portuguese, Cancel, Help, CreateError, ReadError, WriteError, Caption;
    bool operator==(const TDialogTexts&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both sides when a comparison
// fails. The quotes make blanks and empty texts visible.
std::ostream& operator<<(std::ostream& out, const TDialogTexts& t) {
    for (const QString* s : {&t.ViewCaption, &t.Hex, &t.Dec, &t.RunCaption, &t.Real, &t.Fast,
                             &t.Turbo, &t.LanguageCaption, &t.English, &t.Portuguese, &t.Cancel,
                             &t.Help, &t.CreateError, &t.ReadError, &t.WriteError, &t.Caption})
        out << '"' << s->toStdString() << "\" ";
    return out;
}

// Reads the live widgets, so it shows what the user would see, not what was loaded. The text of
// butao1 is not among the sixteen and is left out.
TDialogTexts TextsOf(const TConfigure& d) {
    return {d.ViewM->title(),       d.ViewM->Item(0),     d.ViewM->Item(1),      d.RunM->title(),
            d.RunM->Item(0),        d.RunM->Item(1),      d.RunM->Item(2),       d.Lingua->title(),
            d.Lingua->Item(0),      d.Lingua->Item(1),    d.butao2->text(),      d.butao3->text(),
            d.Messages.CreateError, d.Messages.ReadError, d.Messages.WriteError, d.windowTitle()};
}

// The three messages are empty here because the design has none. English fills them in, a language
// file gives its own, and a missing file leaves them empty.
const TDialogTexts Designed = {
    "&Visualização", "Hexadecimal", "Decimal",  "&Modo",  "Real", "Rápido", "Turbo", "&Língua",
    "English",       "Português",   "Cancelar", "&Ajuda", "",     "",       "",      "Configure",
};

// Takes its argument by value, so the shared constant passed in stays as it is.
TDialogTexts WithEnglishMessages(TDialogTexts t) {
    t.CreateError = "Error creating INI file";
    t.ReadError = "Error reading INI file";
    t.WriteError = "Error writing INI file";
    return t;
}

// Sixteen texts unlike any designed one, with blanks, an empty line and
// access keys, as the file gives them.
const QStringList Translated = {
    "&Vista",
    " Hexa ",
    "",
    "Mo&do",
    "R",
    "F",
    "T",
    "&Idioma",
    "Inglês",
    "Português",
    "Desistir",
    "Aj&uda",
    "criar falhou",
    "ler falhou",
    "gravar falhou",
    "Definições",
};

// Needs at least sixteen entries, since the indexes are not checked against the list's length.
TDialogTexts TextsFrom(const QStringList& l) {
    return {l[0], l[1], l[2],  l[3],  l[4],  l[5],  l[6],  l[7],
            l[8], l[9], l[10], l[11], l[12], l[13], l[14], l[15]};
}

// join puts the line end only between lines, so one more is added after the last: "a" and "b" with
// "\r\n" give "a\r\nb\r\n".
QByteArray Utf8Lines(const QStringList& lines, const char* end = "\n") {
    return (lines.join(end) + end).toUtf8();
}

TEST_F(Settings, TheDialogAsDesigned) {
    TConfigure dialog(Dialogs);
    EXPECT_EQ(TextsOf(dialog), WithEnglishMessages(Designed));
    EXPECT_EQ(dialog.size(), QSize(321, 234));
    EXPECT_EQ(dialog.pos(), QPoint(200, 99));
    EXPECT_EQ(dialog.ViewM->geometry(), QRect(8, 8, 137, 65));
    EXPECT_EQ(dialog.Lingua->geometry(), QRect(8, 80, 113, 65));
    EXPECT_EQ(dialog.RunM->geometry(), QRect(200, 8, 89, 89));
    EXPECT_EQ(dialog.Edit1->geometry(), QRect(232, 112, 57, 25));
    EXPECT_EQ(dialog.Panel1->geometry(), QRect(8, 152, 297, 49));
    EXPECT_EQ(dialog.Label1->text(), "&Ram:");
    // The buddy makes the label's access key, Alt+R, move the focus to the edit.
    EXPECT_EQ(dialog.Label1->buddy(), dialog.Edit1);
    EXPECT_EQ(dialog.Edit1->maxLength(), 5); // "65536"
    EXPECT_TRUE(dialog.Edit1->isEnabled());
    // Only required to be non-empty, as no line of the language file sets this text.
    EXPECT_FALSE(dialog.butao1->text().isEmpty());
    EXPECT_TRUE(dialog.butao1->isDefault());
    for (QPushButton* b : {dialog.butao1, dialog.butao2, dialog.butao3})
        EXPECT_EQ(b->parentWidget(), dialog.Panel1);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(Settings, EnglishLeavesTheLanguageFileUnread) {
    // A complete file is present, so if it were read the caption would turn into "Definições" and
    // the comparison would fail.
    WriteText(WorkFile("Portugue.txt"), Utf8Lines(Translated).toStdString());
    WriteText(Ini(), "[DESKTOP]\nLANGUAGE=0\n");
    TConfigure dialog(Dialogs);
    EXPECT_EQ(TextsOf(dialog), WithEnglishMessages(Designed));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(Settings, ACompleteLanguageFileGivesEveryText) {
    // Lines after the sixteenth must be ignored, an empty one among them.
    QStringList twenty = Translated;
    twenty << "sixteen"
           << "seventeen"
           << ""
           << "nineteen";
    QStringList latin1Lines = Translated;
    // Every character used in Translated exists in Latin-1, so nothing is lost here. The bytes are
    // not valid UTF-8: the ê of "Inglês" becomes EA followed by a plain "s", where UTF-8 would
    // need a continuation byte. The same texts are expected from either encoding.
    QByteArray latin1;
    for (const QString& line : latin1Lines)
        latin1 += line.toLatin1() + "\n";
    // Each case must give the same sixteen texts. In the CR LF case the CR must go while the
    // blanks around " Hexa " stay, so trimming the whole line would fail.
    struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"16 lines", Utf8Lines(Translated)},
        {"20 lines", Utf8Lines(twenty)},
        {"no last line end", Utf8Lines(Translated).chopped(1)},
        {"CR LF", Utf8Lines(Translated, "\r\n")},
        {"Latin-1", latin1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(WorkFile("Portugue.txt"), c.bytes.toStdString());
        WriteText(Ini(), "[DESKTOP]\nLANGUAGE=1\n");
        {
            // The inner block ends the dialog's life, and so makes it write the INI file, before
            // the checks below it look at the errors and the file.
            TConfigure dialog(Dialogs);
            EXPECT_EQ(TextsOf(dialog), TextsFrom(Translated));
            // The items are replaced, not added to.
            EXPECT_EQ(dialog.ViewM->Count(), 2);
            EXPECT_EQ(dialog.Lingua->Count(), 2);
            EXPECT_EQ(dialog.RunM->Count(), 3);
            EXPECT_EQ(dialog.Settings.Language, 1);
        }
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
        EXPECT_NE(ReadText(Ini()).find("LANGUAGE=1\n"), std::string::npos);
    }
}

TEST_F(Settings, AShortLanguageFileStopsAtItsEnd) {
    WriteText(WorkFile("Portugue.txt"), Utf8Lines(Translated.mid(0, 12)).toStdString());
    WriteText(Ini(), "[DESKTOP]\nLANGUAGE=1\n");
    // Held by pointer so that the test can choose when the destructor writes the settings.
    auto dialog = std::make_unique<TConfigure>(Dialogs);
    TDialogTexts expected = TextsFrom(Translated);
    expected.CreateError = expected.ReadError = expected.WriteError = "";
    expected.Caption = "Configure";
    EXPECT_EQ(TextsOf(*dialog), expected);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("Portugue.txt")) << Dialogs.Errors[0].toStdString();

    // The write at the end has no message of the file's; the English one stands in.
    Dialogs.Errors.clear();
    // Read-only from here on, so the write made by the destructor fails and has to be reported.
    fs::permissions(Ini(), fs::perms(0444));
    dialog.reset();
    EXPECT_EQ(Dialogs.Errors, QStringList{"Error writing INI file"});
}

TEST_F(Settings, AMissingLanguageFileReplacesNothing) {
    WriteText(Ini(), "[DESKTOP]\nLANGUAGE=1\n");
    TConfigure dialog(Dialogs);
    // Compared with Designed as it is, without the English messages: a failed load does not fall
    // back to what language 0 sets.
    EXPECT_EQ(TextsOf(dialog), Designed);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("Portugue.txt")) << Dialogs.Errors[0].toStdString();
    // The failure must not reset the user's choice of language.
    EXPECT_EQ(dialog.Settings.Language, 1);
}

TEST_F(Settings, TheShippedLanguageFileIsComplete) {
    // Found beside the test program, where the build puts the data files.
    SetProgramDataDirectories(
        {QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()});
    WriteText(Ini(), "[DESKTOP]\nLANGUAGE=1\n");
    TConfigure dialog(Dialogs);
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_EQ(dialog.windowTitle(), "Configurar");
    // The blank after "Erro" matters: "Error creating INI file" has an "r" in that place, so an
    // English message left standing would fail.
    for (const QString& text :
         {dialog.Messages.CreateError, dialog.Messages.ReadError, dialog.Messages.WriteError})
        EXPECT_TRUE(text.startsWith("Erro ")) << text.toStdString();
    // The ê also shows that the file's encoding was recognised.
    EXPECT_EQ(dialog.Lingua->Item(1), "Português");
}

// ---- Showing and closing ----

enum class TClosing { OkButton, EnterKey, CancelButton, EscapeKey, CloseBox };

TEST_F(Settings, OnlyOkKeepsTheChoices) {
    struct {
        const char* name;
        TClosing how;
        bool keeps;
    } cases[] = {
        {"OK", TClosing::OkButton, true},          {"Enter", TClosing::EnterKey, true},
        {"Cancel", TClosing::CancelButton, false}, {"Escape", TClosing::EscapeKey, false},
        {"close box", TClosing::CloseBox, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because the dialog of the case before has saved its settings
        // there. It starts with view mode 1 and run mode 1, so both clicks below are real changes.
        WriteText(Ini(), NewFile);
        auto dialog = std::make_unique<TConfigure>(Dialogs);
        dialog->show();
        dialog->ViewM->Button(0)->click();
        dialog->RunM->Button(2)->click();
        switch (c.how) {
        case TClosing::OkButton: dialog->butao1->click(); break;
        // The key goes to the dialog itself, which passes Return on to its default button, butao1.
        case TClosing::EnterKey: QTest::keyClick(dialog.get(), Qt::Key_Return); break;
        case TClosing::CancelButton: dialog->butao2->click(); break;
        case TClosing::EscapeKey: QTest::keyClick(dialog.get(), Qt::Key_Escape); break;
        // QDialog treats being closed as a rejection, hence the same result as Cancel.
        case TClosing::CloseBox: dialog->close(); break;
        }
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), c.keeps ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog->Settings.ViewMode, c.keeps ? 0 : 1);
        EXPECT_EQ(dialog->Settings.RunMode, c.keeps ? 2 : 1);
        EXPECT_EQ(dialog->Settings.Language, 0);

        // Shown again, the dialog offers the settings, not the discarded choices.
        dialog->show();
        EXPECT_EQ(dialog->ViewM->ItemIndex(), dialog->Settings.ViewMode);
        EXPECT_EQ(dialog->RunM->ItemIndex(), dialog->Settings.RunMode);
        // Rejected so that this second showing stores nothing before the file is compared.
        dialog->reject();

        dialog.reset();
        EXPECT_EQ(ReadText(Ini()),
                  c.keeps ? "[DESKTOP]\nLANGUAGE=0\nVIEWMODE=0\nSHOWCODE=1\nSHOWMEM=1\n"
                            "SHOWSTACK=1\n\n[SYSTEM]\nRUNMODE=2\n"
                          : NewFile);
        EXPECT_TRUE(Dialogs.Errors.isEmpty());
    }
}

TEST_F(Settings, ShowingOffersTheSettingsAndOkStoresWhatIsSelected) {
    WriteText(WorkFile("Portugue.txt"), Utf8Lines(Translated).toStdString());
    struct {
        const char* name;
        bool ok;
        const char* written;
    } cases[] = {
        // SHOWMEM and SHOWSTACK were missing: they follow the section's last key.
        {"OK", true,
         "[DESKTOP]\nLANGUAGE=1\nVIEWMODE=0\nSHOWCODE=0\nSHOWMEM=1\nSHOWSTACK=1\n\n"
         "[SYSTEM]\nRUNMODE=-1\n"},
        {"Cancel", false,
         "[DESKTOP]\nLANGUAGE=7\nVIEWMODE=0\nSHOWCODE=0\nSHOWMEM=1\nSHOWSTACK=1\n\n"
         "[SYSTEM]\nRUNMODE=-5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Language 7 and run mode -5 lie outside the items. Showing clamps the selection to 1 and
        // -1 but leaves Settings alone. OK then stores the clamped values, while Cancel keeps 7
        // and -5 and writes them back unchanged.
        WriteText(Ini(), "[DESKTOP]\nLANGUAGE=7\nVIEWMODE=0\nSHOWCODE=0\n\n[SYSTEM]\nRUNMODE=-5\n");
        auto dialog = std::make_unique<TConfigure>(Dialogs);
        // Any language but 0 reads the language file.
        EXPECT_EQ(dialog->windowTitle(), Translated[15]);
        dialog->show();
        EXPECT_EQ(dialog->Lingua->ItemIndex(), 1);
        EXPECT_EQ(dialog->ViewM->ItemIndex(), 0);
        EXPECT_EQ(dialog->RunM->ItemIndex(), -1);
        for (QRadioButton* b :
             {dialog->RunM->Button(0), dialog->RunM->Button(1), dialog->RunM->Button(2)})
            EXPECT_FALSE(b->isChecked());
        if (c.ok)
            dialog->accept();
        else
            dialog->reject();
        EXPECT_EQ(dialog->Settings.Language, c.ok ? 1 : 7);
        EXPECT_EQ(dialog->Settings.RunMode, c.ok ? -1 : -5);
        dialog.reset();
        EXPECT_EQ(ReadText(Ini()), c.written);
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    }
}

TEST_F(Settings, ShowingTwiceWithoutChangesKeepsTheSettings) {
    WriteText(Ini(), "[DESKTOP]\nLANGUAGE=0\nVIEWMODE=0\n[SYSTEM]\nRUNMODE=2\n");
    TConfigure dialog(Dialogs);
    // A copy taken before the first showing. Comparing both rounds with it would also catch a
    // value that drifts by one step per showing.
    const TSettings before = dialog.Settings;
    for (int i = 0; i < 2; ++i) {
        dialog.show();
        dialog.accept();
        EXPECT_TRUE(dialog.Settings == before);
    }
}

TEST_F(Settings, TheRamEditShowsTheLayoutOnEachShowing) {
    TConfigure dialog(Dialogs);
    for (TMemoryLayout layout : {TMemoryLayout::Classic, TMemoryLayout::Kit64K}) {
        // A leftover text that the next showing must overwrite. ShownLayout has to be set before
        // show, which is when the edit is filled.
        dialog.Edit1->setText("12");
        dialog.ShownLayout = layout;
        dialog.show();
        EXPECT_EQ(dialog.Edit1->text(), layout == TMemoryLayout::Classic ? "1025" : "64K");
        dialog.reject();
    }
}

// ---- The Ram box ----

struct TRamCase {
    const char* Typed;
    std::optional<TMemoryLayout> Layout; // none: refused
    // 0, hexadecimal, for the texts that mean the kit's layout; otherwise the 1 the dialog started
    // with.
    int ViewMode;                        // after OK
};
// Names the typed text in GoogleTest's output, which would otherwise dump the bytes of the struct.
void PrintTo(const TRamCase& c, std::ostream* os) {
    *os << '"' << c.Typed << '"';
}

class RamBox : public Settings, public testing::WithParamInterface<TRamCase> {};

// Typing the kit's layout selects hexadecimal too; a text that is no layout
// is reported, and the dialog stays open with the settings as they were.
TEST_P(RamBox, OkTakesALayoutOrReportsTheTextAndStaysOpen) {
    const TRamCase& c = GetParam();
    TConfigure dialog(Dialogs);
    dialog.show();
    ASSERT_EQ(dialog.Edit1->text(), "1025");
    // Shows whether OK stored anything: run mode becomes 2 when the text is accepted and must
    // still be 1 when it is refused. The text therefore has to be checked before any choice is
    // stored.
    dialog.RunM->Button(2)->click();
    dialog.Edit1->clear();
    // Sent key by key, so the edit's limit of five characters applies; "65536" just fits. For the
    // empty case no key is sent and clear alone makes the text.
    QTest::keyClicks(dialog.Edit1, QString::fromLatin1(c.Typed));
    dialog.butao1->click();
    if (c.Layout) {
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ChosenLayout, *c.Layout);
        EXPECT_EQ(dialog.Settings.RunMode, 2);
    } else {
        EXPECT_EQ(Dialogs.Errors,
                  QStringList{QString::fromUtf8("Ram: \"%1\" não é um tamanho de memória; escreva "
                                                "1025 ou 64K.")
                                  .arg(QString::fromLatin1(c.Typed))});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Settings.RunMode, 1);
        // A refused text leaves the dialog open, so it is closed here without storing.
        dialog.reject();
    }
    EXPECT_EQ(dialog.Settings.ViewMode, c.ViewMode);
    // The layout itself is the main window's to switch and then to keep.
    EXPECT_EQ(dialog.Settings.Memory, TMemoryLayout::Classic);
}

// Near misses stand beside the accepted texts: 1024 next to 1025, 65535 next to 65536, and 64
// without its K. The K may be of either case.
INSTANTIATE_TEST_SUITE_P(
    Typed, RamBox,
    testing::Values(TRamCase{"64K", TMemoryLayout::Kit64K, 0},
                    TRamCase{"64k", TMemoryLayout::Kit64K, 0},
                    TRamCase{"65536", TMemoryLayout::Kit64K, 0},
                    TRamCase{"1025", TMemoryLayout::Classic, 1}, TRamCase{"1024", std::nullopt, 1},
                    TRamCase{"64", std::nullopt, 1}, TRamCase{"32K", std::nullopt, 1},
                    TRamCase{"", std::nullopt, 1}, TRamCase{"abc", std::nullopt, 1},
                    TRamCase{"65535", std::nullopt, 1}));

TEST_F(Settings, HexadecimalChosenWithTheKitsLayoutMayBeChangedBack) {
    TConfigure dialog(Dialogs);
    dialog.show();
    dialog.Edit1->clear();
    QTest::keyClicks(dialog.Edit1, QStringLiteral("64K"));
    // The switch happens on typing, before OK is pressed, so the user sees it and can undo it.
    EXPECT_EQ(dialog.ViewM->ItemIndex(), 0);
    dialog.ViewM->Button(1)->click();
    dialog.butao1->click();
    EXPECT_EQ(dialog.ChosenLayout, TMemoryLayout::Kit64K);
    // OK must not force hexadecimal again, although the layout taken is the kit's.
    EXPECT_EQ(dialog.Settings.ViewMode, 1);

    // Back to the classic layout the view stays as chosen.
    dialog.ShownLayout = TMemoryLayout::Kit64K;
    dialog.show();
    EXPECT_EQ(dialog.Edit1->text(), "64K");
    dialog.Edit1->clear();
    QTest::keyClicks(dialog.Edit1, QStringLiteral("1025"));
    EXPECT_EQ(dialog.ViewM->ItemIndex(), 1);
    dialog.butao1->click();
    EXPECT_EQ(dialog.ChosenLayout, TMemoryLayout::Classic);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(Settings, TheHelpButtonDoesNothing) {
    TConfigure dialog(Dialogs);
    dialog.show();
    dialog.ViewM->Button(0)->click();
    dialog.butao3->click();
    EXPECT_TRUE(dialog.isVisible());
    // Hexadecimal was selected but not stored, so the button did not act as OK either.
    EXPECT_EQ(dialog.Settings.ViewMode, 1);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    dialog.reject();
}

TEST_F(Settings, ShownModallyTheDialogOffersTheSettings) {
    WriteText(Ini(), "[DESKTOP]\nVIEWMODE=0\n");
    TConfigure dialog(Dialogs);
    // ItemIndex gives -1 for no selection, so -2 stands for "not read yet".
    int offered = -2;
    // Runs inside the modal loop, once the dialog is shown.
    QTimer::singleShot(0, &dialog, [&] {
        offered = dialog.ViewM->ItemIndex();
        dialog.ViewM->Button(1)->click();
        // Ends the modal loop; without it exec below would not return.
        dialog.butao1->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(dialog.Settings.ViewMode, 1);
}

// ---- Radio group selection ----

TEST(RadioGroup, IndexesOutsideTheItemsAreClamped) {
    // With three items the valid range is -1 to 2, so -32768 becomes -1 and 3 becomes 2. Except in
    // the first row, before differs from selected, so a call that did nothing would be noticed.
    struct {
        int before, index, selected;
    } cases[] = {
        {-1, -32768, -1}, {1, -5, -1}, {1, -2, -1}, {2, -1, -1},  {-1, 0, 0},
        {0, 1, 1},        {-1, 2, 2},  {0, 3, 2},   {-1, 100, 2}, {1, 32767, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.index);
        TRadioGroup group("&Modo", {"Real", "Rápido", "Turbo"});
        group.SetItemIndex(c.before);
        ASSERT_EQ(group.ItemIndex(), c.before);
        group.SetItemIndex(c.index);
        EXPECT_EQ(group.ItemIndex(), c.selected);
        // Counts the buttons themselves, since ItemIndex could be right while a second button is
        // still checked.
        int checked = 0;
        for (int i = 0; i < group.Count(); ++i)
            checked += group.Button(i)->isChecked();
        EXPECT_EQ(checked, c.selected < 0 ? 0 : 1);
        // Still exclusive after nothing was selected.
        group.Button(0)->click();
        // Must uncheck the button clicked just before. Qt keeps one button of an exclusive set
        // checked, so a group that lifts this rule to select nothing has to restore it.
        group.Button(1)->click();
        EXPECT_EQ(group.ItemIndex(), 1);
        EXPECT_FALSE(group.Button(0)->isChecked());
    }
}

} // namespace
