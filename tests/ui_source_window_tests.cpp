// The source window: a source shown when it is opened, Ver > Código, the PC
// line, Compilar and its errors, Guardar, and the question about unsaved
// changes that covers the source too.
#include "main_window_fixture.h"

#include "ui/calculator_window.h"
#include "ui/source_highlighter.h"

#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>

using namespace main_window_test;

namespace {

// Counts B down from 3, then loads A.
const QByteArray Countdown = "; counts down from 3\n" // 1
                             "        ORG 200\n"      // 2
                             "START:  MVI B,3\n"      // 3: 200
                             "LOOP:   DCR B\n"        // 4: 202
                             "        JNZ LOOP\n"     // 5: 203
                             "        MVI A,7\n"      // 6: 206
                             "        HLT\n"          // 7: 208
                             "COUNT:  DB 5\n";        // 8: 209

// The lines the PC line highlight covers.
QList<int> HighlightedLines(const TSourceEditor* editor) {
    QList<int> lines;
    for (const QTextEdit::ExtraSelection& s : editor->extraSelections())
        lines << s.cursor.blockNumber() + 1;
    return lines;
}

// Types into the editor as the user does, Enter at every line end.
void TypeText(TSourceEditor* editor, const QString& text) {
    editor->setFocus();
    QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, lines[i]);
    }
}

// Types at the start of line.
void InsertAt(TSourceEditor* editor, int line, const QString& text) {
    editor->setTextCursor(QTextCursor(editor->document()->findBlockByNumber(line - 1)));
    TypeText(editor, text);
}

// --- Opening ---------------------------------------------------------------

enum class TOpening { Open, Import, CommandLine };

class SourceOpening : public MainWindow, public testing::WithParamInterface<TOpening> {};

TEST_P(SourceOpening, ShowsTheSourceBesideTheWindow) {
    QString path = TempFile("count.asm");
    WriteAll(path, Countdown);
    switch (GetParam()) {
    case TOpening::Open:
        Dialogs.OpenNames.push_back(path);
        Form->Open1->trigger();
        break;
    case TOpening::Import:
        Dialogs.OpenNames.push_back(path);
        Form->Import1->trigger();
        break;
    case TOpening::CommandLine: Form->Files->OpenProgramFile(path); break;
    }
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    TSourceWindow* source = Form->Source;
    EXPECT_TRUE(source->isVisible());
    EXPECT_TRUE(Form->Cdigo1->isChecked());
    EXPECT_EQ(source->Editor->toPlainText(), QString::fromLatin1(Countdown));
    EXPECT_EQ(source->FileName(), QFileInfo(path).absoluteFilePath());
    EXPECT_FALSE(source->IsModified());
    EXPECT_EQ(source->windowTitle(), QString::fromUtf8("Código - count.asm[*]"));
    // To the right of the main window as far as the screen lets it, in a
    // fixed-width font.
    const QRect screen = Form->screen()->availableGeometry();
    EXPECT_EQ(source->x(),
              std::min(Form->frameGeometry().right() + 8, screen.right() - source->width()));
    EXPECT_GT(source->x(), Form->x());
    EXPECT_TRUE(QFontInfo(source->Editor->font()).fixedPitch());
    EXPECT_EQ(Machine.PC, 200);
    EXPECT_EQ(source->PcLine(), 3);
}

std::string OpeningName(const testing::TestParamInfo<TOpening>& info) {
    switch (info.param) {
    case TOpening::Open: return "Open";
    case TOpening::Import: return "Import";
    case TOpening::CommandLine: return "CommandLine";
    }
    return {};
}

INSTANTIATE_TEST_SUITE_P(Ways, SourceOpening,
                         testing::Values(TOpening::Open, TOpening::Import, TOpening::CommandLine),
                         OpeningName);

// An image or a HEX file is a program no source tells: the window empties.
TEST_F(MainWindow, OpeningAnImageEmptiesTheSourceWindow) {
    OpenSource("count.asm", Countdown);
    QString image = TempFile("p.zeb");
    WriteAll(image, QByteArray(10, '\x3C'));
    Dialogs.OpenNames.push_back(image);
    Form->Open1->trigger();
    EXPECT_TRUE(Form->Source->Editor->toPlainText().isEmpty());
    EXPECT_TRUE(Form->Source->FileName().isEmpty());
    EXPECT_EQ(Form->Source->PcLine(), 0);
    EXPECT_EQ(Form->Source->windowTitle(), QString::fromUtf8("Código[*]"));
}

// A source that does not build is shown all the same, its errors listed.
TEST_F(MainWindow, ASourceThatDoesNotBuildIsShownWithItsErrors) {
    OpenSource("bad.asm", "  ORG 200\n  MVX A,5\n  HLT\n");
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Form->Source->isVisible());
    EXPECT_EQ(SourceLine(2), "  MVX A,5");
    ASSERT_EQ(Form->Source->ErrorList->count(), 1);
    EXPECT_EQ(Form->Source->ErrorList->item(0)->text(), "bad.asm:2: unknown instruction 'MVX A,5'");
    EXPECT_EQ(Machine.Memory[200], 0);
}

// A kit's program opened in the classic memory: its errors or warnings, and
// where the kit's memory is chosen.
TEST_F(MainWindow, AKitProgramInTheClassicMemorySaysWhereTheKitsIs) {
    const QString hint =
        QString::fromUtf8("Este programa é para a memória de 64 KiB de um kit: escolha Ram: 64K em "
                          "Ficheiro > Configurar.");
    OpenSource("kit.asm", "  ORG 2000H\n  HLT\n");
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors.back().contains("kit.asm:1: address 8192 is outside"));
    EXPECT_TRUE(Dialogs.Errors.back().endsWith("\n\n" + hint));
    OpenSource("store.asm", "  LDA 2050H\n  HLT\n");
    ASSERT_EQ(Dialogs.Warnings.size(), 1);
    EXPECT_TRUE(Dialogs.Warnings.back().endsWith("\n\n" + hint));
    OpenSource("bad.asm", "  MVX A,5\n");
    EXPECT_FALSE(Dialogs.Errors.back().contains(hint));
}

// --- Ver > Código -----------------------------------------------------------

class CodeToggle : public MainWindow, public testing::WithParamInterface<bool> {};

// As Entrada/Saída: the mark decides; under the classic memory without a
// source the window is there, empty, and Compilar builds what is typed.
TEST_P(CodeToggle, ShowsAndHidesTheSourceWindow) {
    const bool withSource = GetParam();
    if (withSource) {
        OpenSource("count.asm", Countdown);
        Form->Cdigo1->trigger(); // shown by opening: the first use hides it
        EXPECT_FALSE(Form->Source->isVisible());
        EXPECT_FALSE(Form->Cdigo1->isChecked());
    }
    for (bool on : {true, false, true}) {
        Form->Cdigo1->trigger();
        EXPECT_EQ(Form->Source->isVisible(), on);
        EXPECT_EQ(Form->Cdigo1->isChecked(), on);
    }
    EXPECT_EQ(Form->Source->Editor->toPlainText().isEmpty(), !withSource);
    // Its close box hides it and clears the mark.
    EXPECT_TRUE(Form->Source->close());
    EXPECT_FALSE(Form->Source->isVisible());
    EXPECT_FALSE(Form->Cdigo1->isChecked());
    Form->Cdigo1->trigger();
    EXPECT_TRUE(Form->Source->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Sources, CodeToggle, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Opened" : "None");
                         });

TEST_F(MainWindow, TypedTextBuildsUnderTheClassicMemory) {
    Form->Cdigo1->trigger();
    ActivateSource();
    TypeText(Form->Source->Editor, "  ORG 300\n  MVI A,9\n  OUT 1\n  HLT\n");
    EXPECT_TRUE(Form->Source->IsModified());
    QTest::keyClick(Form->Source->Editor, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_EQ(Machine.Memory[300], 0x3E);
    EXPECT_EQ(Machine.Memory[301], 9);
    EXPECT_EQ(Machine.PC, 300);
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0300: MVI A,9");
    EXPECT_EQ(Form->Source->PcLine(), 2);
    EXPECT_EQ(Form->Source->ErrorList->count(), 0);
    EXPECT_EQ(Form->StatusBar1->currentMessage(), "Compilado sem erros.");
    // Built, not saved: the source still has unsaved changes.
    EXPECT_TRUE(Form->Source->IsModified());
    EXPECT_FALSE(Form->Files->Modified);
}

// --- The PC line ------------------------------------------------------------

// The line of PC follows every command that shows the state; the user's own
// cursor and selection stay where they are.
TEST_F(MainWindow, ThePcLineFollowsTraceAndBuild) {
    OpenSource("count.asm", Countdown);
    TSourceEditor* editor = Form->Source->Editor;
    QTextCursor selection(editor->document()->findBlockByNumber(7));
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
    EXPECT_EQ(HighlightedLines(editor), QList<int>{3});
    ActivateMain();
    for (int line : {4, 5, 4, 5, 4, 5, 6, 7}) {
        Key(Qt::Key_F7);
        EXPECT_EQ(Form->Source->PcLine(), line) << "PC " << Machine.PC;
        EXPECT_EQ(HighlightedLines(editor), QList<int>{line});
    }
    EXPECT_EQ(editor->textCursor().selectedText(), "COUNT:  DB 5");
    // Past the HLT no line placed PC's byte: nothing is highlighted.
    Form->RunControl->TraceInto();
    EXPECT_EQ(Machine.PC, 209);
    EXPECT_EQ(Form->Source->PcLine(), 8); // the data's own line
    Form->RunControl->TraceInto();
    EXPECT_EQ(Form->Source->PcLine(), 0);
    EXPECT_TRUE(HighlightedLines(editor).isEmpty());

    // A build starts again at the start.
    Form->Source->Build1->trigger();
    EXPECT_EQ(Machine.PC, 200);
    EXPECT_EQ(HighlightedLines(editor), QList<int>{3});
    // So does PC here, from the listing.
    ClickAddress(206);
    Form->Run3->trigger();
    EXPECT_EQ(Form->Source->PcLine(), 6);
}

// A line added or removed since the build: the build's lines no longer name
// the text's, so none is highlighted until the next build.
TEST_F(MainWindow, ThePcLineWaitsForABuildOnceLinesMove) {
    OpenSource("count.asm", Countdown);
    InsertAt(Form->Source->Editor, 1, "; one more\n");
    EXPECT_FALSE(Form->Source->MapIsCurrent());
    EXPECT_EQ(Form->Source->PcLine(), 0);
    Form->RunControl->TraceInto();
    EXPECT_EQ(Form->Source->PcLine(), 0);
    Form->Source->Build1->trigger();
    EXPECT_EQ(Form->Source->PcLine(), 4);
}

// --- Compilar -----------------------------------------------------------------

// Errors are listed by line and nothing is loaded; a click or Enter on one
// takes the cursor to its line.
TEST_F(MainWindow, BuildErrorsAreListedAndLoadNothing) {
    OpenSource("count.asm", Countdown);
    Form->RunControl->TraceInto();
    const QByteArray memory(reinterpret_cast<const char*>(Machine.Memory), ClassicMemorySize);
    const QStringList listing = Lines(Form->Listing->ListBox1);
    TSourceEditor* editor = Form->Source->Editor;
    QTextCursor c(editor->document()->findBlockByNumber(4));
    c.select(QTextCursor::LineUnderCursor);
    c.insertText("        JNZ NOWHERE");
    c = QTextCursor(editor->document()->findBlockByNumber(6));
    c.select(QTextCursor::LineUnderCursor);
    c.insertText("        HLTX");
    Form->Source->Build1->trigger();

    EXPECT_TRUE(Dialogs.Errors.isEmpty()); // listed in the window, not in a box
    QListWidget* errors = Form->Source->ErrorList;
    ASSERT_EQ(errors->count(), 2);
    EXPECT_TRUE(errors->item(0)->text().startsWith("count.asm:5: "))
        << errors->item(0)->text().toStdString();
    EXPECT_EQ(errors->item(1)->text(), "count.asm:7: unknown instruction 'HLTX'");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Machine.Memory), ClassicMemorySize), memory);
    EXPECT_EQ(Lines(Form->Listing->ListBox1), listing);
    EXPECT_EQ(Machine.PC, 202);
    EXPECT_TRUE(Form->StatusBar1->currentMessage().contains("2"))
        << Form->StatusBar1->currentMessage().toStdString();

    QTest::mouseClick(errors->viewport(), Qt::LeftButton, {},
                      errors->visualItemRect(errors->item(1)).center());
    EXPECT_EQ(Form->Source->CursorLine(), 7);
    errors->setFocus();
    errors->setCurrentRow(0);
    QTest::keyClick(errors, Qt::Key_Return);
    EXPECT_EQ(Form->Source->CursorLine(), 5);
}

// Compilar replaces memory: changes made to it since it was loaded are
// asked about first, as New asks.
TEST_F(MainWindow, BuildOverChangesOfMemoryAsksFirst) {
    OpenSource("count.asm", Countdown);
    StoreByte(500, "77H");
    ASSERT_TRUE(Form->Files->Modified);
    Dialogs.Answers.push_back(TAnswer::No);
    Form->Source->Build1->trigger();
    EXPECT_EQ(Dialogs.Questions, QStringList{UnsavedQuestion});
    EXPECT_EQ(Machine.Memory[500], 0x77);
    Dialogs.Answers.push_back(TAnswer::Yes);
    Form->Source->Build1->trigger();
    EXPECT_EQ(Machine.Memory[500], 0);
    EXPECT_FALSE(Form->Files->Modified);
    // Built again without changes: no question.
    Form->Source->Build1->trigger();
    EXPECT_EQ(Dialogs.Questions.size(), 2);
}

TEST_F(MainWindow, ABuildGivesTheCalculatorTheSourcesLabels) {
    Form->Calculator->Expression->setText("COUNT+1");
    EXPECT_TRUE(Form->Calculator->DecimalForm->text().isEmpty());
    OpenSource("count.asm", Countdown);
    EXPECT_EQ(Form->Calculator->DecimalForm->text(), "210");
    InsertAt(Form->Source->Editor, 3, "        NOP\n");
    Form->Source->Build1->trigger();
    EXPECT_EQ(Form->Calculator->DecimalForm->text(), "211");
    Dialogs.Answers.push_back(TAnswer::Yes); // the source was changed
    Form->New1->trigger();
    EXPECT_TRUE(Form->Calculator->DecimalForm->text().isEmpty());
}

// --- Guardar ------------------------------------------------------------------

TEST_F(MainWindow, SaveWritesTheSourceAndClearsItsMark) {
    // Saved through a link, the link stays and its target takes the text.
    QString path = TempFile("count.asm");
    WriteAll(path, Countdown);
    QString link = TempFile("link.asm");
    ASSERT_TRUE(QFile::link(path, link));
    Dialogs.OpenNames.push_back(link);
    Form->Open1->trigger();
    InsertAt(Form->Source->Editor, 1, "; saved\n");
    EXPECT_TRUE(Form->Source->isWindowModified());
    ActivateSource();
    QTest::keyClick(Form->Source->Editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_EQ(ReadAll(path), "; saved\n" + Countdown);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(Form->Source->IsModified());
    EXPECT_FALSE(Form->Source->isWindowModified());
    // Nothing is left beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({"count.asm", "link.asm"}));
}

TEST_F(MainWindow, SaveOfASourceWithoutANameAsksForOne) {
    Form->Cdigo1->trigger();
    InsertAt(Form->Source->Editor, 1, "  HLT\n");
    // Not a source's name: refused, nothing written, still unsaved.
    Dialogs.SaveNames.push_back(TempFile("typed.zeb"));
    Form->Source->Save1->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("typed.zeb")) << Dialogs.Errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(TempFile("typed.zeb")));
    EXPECT_TRUE(Form->Source->IsModified());

    Dialogs.SaveNames.push_back(TempFile("typed.asm"));
    Form->Source->Save1->trigger();
    ASSERT_EQ(Dialogs.FileDialogs.size(), 2);
    EXPECT_EQ(Dialogs.FileDialogs.last().DefaultExtension, "asm");
    EXPECT_TRUE(Dialogs.FileDialogs.last().Filter.contains("*.asm"));
    EXPECT_EQ(ReadAll(TempFile("typed.asm")), "  HLT\n");
    EXPECT_EQ(Form->Source->FileName(), QFileInfo(TempFile("typed.asm")).absoluteFilePath());
    EXPECT_FALSE(Form->Source->IsModified());
    // Then Save writes there again without asking.
    InsertAt(Form->Source->Editor, 1, "  NOP\n");
    Form->Source->Save1->trigger();
    EXPECT_EQ(Dialogs.FileDialogs.size(), 2);
    EXPECT_EQ(ReadAll(TempFile("typed.asm")), "  NOP\n  HLT\n");
}

TEST_F(MainWindow, AFailedSaveKeepsTheOldFileAndTheMark) {
    QString path = OpenSource("count.asm", Countdown);
    InsertAt(Form->Source->Editor, 1, "; lost?\n");
    // The file's directory is gone while it is saved.
    const QString away = Dir.path() + "-away";
    ASSERT_TRUE(QDir().rename(Dir.path(), away));
    Form->Source->Save1->trigger();
    ASSERT_TRUE(QDir().rename(away, Dir.path()));
    EXPECT_EQ(ReadAll(path), Countdown);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("count.asm")) << Dialogs.Errors[0].toStdString();
    EXPECT_TRUE(Form->Source->IsModified());
}

// A source is written back as it was spelt: Latin-1 stays Latin-1, UTF-8
// with its mark stays so, CR LF line ends stay.
struct TSpellingCase {
    const char* Name;
    QByteArray Bytes;
    QString Line1; // as the editor shows it
};
void PrintTo(const TSpellingCase& c, std::ostream* os) {
    *os << c.Name;
}

class Spelling : public MainWindow, public testing::WithParamInterface<TSpellingCase> {};

TEST_P(Spelling, IsKeptOnSave) {
    const TSpellingCase& c = GetParam();
    QString path = OpenSource("s.asm", c.Bytes);
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_EQ(SourceLine(1), c.Line1);
    EXPECT_EQ(Machine.Memory[0], 0x76);
    Form->Source->Editor->document()->setModified(true);
    Form->Source->Save1->trigger();
    EXPECT_EQ(ReadAll(path), c.Bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Spelling,
    testing::Values(TSpellingCase{"Utf8", "; ação\n  HLT\n", QString::fromUtf8("; ação")},
                    TSpellingCase{"Latin1", "; a\xe7\xe3o\xa0!\n  HLT\n",
                                  QString::fromUtf8("; ação\u00a0!")},
                    TSpellingCase{"Utf8Mark", "\xEF\xBB\xBF; x\n  HLT\n", "; x"},
                    TSpellingCase{"CrLf", "; x\r\n  HLT\r\n", "; x"},
                    TSpellingCase{"NoLastLineEnd", "; x\n  HLT", "; x"}),
    [](const testing::TestParamInfo<TSpellingCase>& info) { return std::string(info.param.Name); });

// --- Unsaved changes ----------------------------------------------------------

struct TSourceAskCase {
    const char* Name;
    int Command; // 0 New, 1 Open, 2 close
    TAnswer Answer;
    bool Goes;
};
void PrintTo(const TSourceAskCase& c, std::ostream* os) {
    *os << c.Name;
}

class SourceUnsaved : public MainWindow, public testing::WithParamInterface<TSourceAskCase> {};

// Only the source was changed: New, Open and closing ask all the same.
TEST_P(SourceUnsaved, IsAskedAbout) {
    const TSourceAskCase& c = GetParam();
    OpenSource("count.asm", Countdown);
    Dialogs.FileDialogs.clear();
    InsertAt(Form->Source->Editor, 1, "; changed\n");
    ASSERT_FALSE(Form->Files->Modified);
    Dialogs.Answers.push_back(c.Answer);
    QSignalSpy closed(Form.get(), &TForm1::Closed);
    switch (c.Command) {
    case 0: Form->New1->trigger(); break;
    case 1:
        Dialogs.OpenNames.push_back(std::nullopt);
        Form->Open1->trigger();
        break;
    case 2: Form->Exit1->trigger(); break;
    }
    EXPECT_EQ(Dialogs.Questions, QStringList{UnsavedQuestion});
    switch (c.Command) {
    case 0: EXPECT_EQ(SourceLine(1) == "; changed", !c.Goes); break;
    case 1: EXPECT_EQ(Dialogs.FileDialogs.size(), c.Goes ? 1 : 0); break;
    case 2: EXPECT_EQ(closed.count(), c.Goes ? 1 : 0); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SourceUnsaved,
                         testing::Values(TSourceAskCase{"NewNo", 0, TAnswer::No, false},
                                         TSourceAskCase{"NewYes", 0, TAnswer::Yes, true},
                                         TSourceAskCase{"OpenNo", 1, TAnswer::No, false},
                                         TSourceAskCase{"OpenYes", 1, TAnswer::Yes, true},
                                         TSourceAskCase{"CloseNo", 2, TAnswer::No, false},
                                         TSourceAskCase{"CloseYes", 2, TAnswer::Yes, true}),
                         [](const testing::TestParamInfo<TSourceAskCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(MainWindow, NewEmptiesTheSourceWindow) {
    OpenSource("count.asm", Countdown);
    Form->New1->trigger();
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    EXPECT_TRUE(Form->Source->Editor->toPlainText().isEmpty());
    EXPECT_TRUE(Form->Source->FileName().isEmpty());
    EXPECT_TRUE(Form->Source->isVisible()); // it stays where it was
}

// --- Syntax colours -----------------------------------------------------------

struct TSpansCase {
    const char* Line;
    bool InComment;
    std::vector<TSourceSpan> Spans;
    bool EndsInComment = false;
};
void PrintTo(const TSpansCase& c, std::ostream* os) {
    *os << '"' << c.Line << '"';
}

class Spans : public testing::TestWithParam<TSpansCase> {};

constexpr auto Mn = TSourceSpanKind::Mnemonic;
constexpr auto Di = TSourceSpanKind::Directive;
constexpr auto Nu = TSourceSpanKind::Number;
constexpr auto La = TSourceSpanKind::Label;
constexpr auto St = TSourceSpanKind::String;
constexpr auto Co = TSourceSpanKind::Comment;

TEST_P(Spans, ColourEachPart) {
    const TSpansCase& c = GetParam();
    const QSet<QString> mnemonics = {"MVI", "JNZ", "HLT", "LXI", "ADD"};
    bool inComment = c.InComment;
    EXPECT_EQ(SourceSpans(QString::fromLatin1(c.Line), inComment, mnemonics), c.Spans);
    EXPECT_EQ(inComment, c.EndsInComment);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Spans,
    testing::Values(
        TSpansCase{
            "START:  MVI A,0FFH ; go", false, {{0, 5, La}, {8, 3, Mn}, {14, 4, Nu}, {19, 4, Co}}},
        TSpansCase{"loop: jnz loop // back", false, {{0, 4, La}, {6, 3, Mn}, {15, 7, Co}}},
        TSpansCase{"COUNT EQU 10", false, {{0, 5, La}, {6, 3, Di}, {10, 2, Nu}}},
        TSpansCase{"  ORG 2000H", false, {{2, 3, Di}, {6, 5, Nu}}},
        TSpansCase{"#ORG 2000", false, {{0, 4, Di}, {5, 4, Nu}}},
        TSpansCase{"# DB 'a;b', 0x20", false, {{0, 4, Di}, {5, 5, St}, {12, 4, Nu}}},
        TSpansCase{"  LXI H,$2050 /* a", false, {{2, 3, Mn}, {8, 5, Nu}, {14, 4, Co}}, true},
        TSpansCase{"still */ HLT", true, {{0, 8, Co}, {9, 3, Mn}}},
        TSpansCase{"all comment", true, {{0, 11, Co}}, true},
        TSpansCase{"  DB \"it\"\"s\" ; x", false, {{2, 2, Di}, {5, 7, St}, {13, 3, Co}}},
        TSpansCase{"  ADD B", false, {{2, 3, Mn}}}, TSpansCase{"", false, {}}));

TEST_F(MainWindow, TheHighlighterKnowsTheTablesMnemonics) {
    QSet<QString> mnemonics = ReferenceMnemonics();
    for (const char* m : {"ACI", "MOV", "XTHL", "RST", "LDAX", "SIM", "RIM", "PCHL"})
        EXPECT_TRUE(mnemonics.contains(QString::fromLatin1(m))) << m;
    EXPECT_FALSE(mnemonics.contains("ORG"));
    OpenSource("count.asm", Countdown);
    // MVI on line 3 is drawn in the mnemonics' colour.
    QTextBlock line3 = Form->Source->Editor->document()->findBlockByNumber(2);
    QTextCharFormat mvi;
    for (const QTextLayout::FormatRange& r : line3.layout()->formats())
        if (r.start == 8) mvi = r.format;
    EXPECT_EQ(mvi.foreground(), Form->Source->Highlighter->Format(Mn).foreground());
}

} // namespace
