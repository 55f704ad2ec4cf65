/*
 * Turns a source file's bytes into editable text and back, and ties that text to the last build by
 * line number. Breakpoint marks live in the text blocks themselves, while the map from addresses
 * to lines belongs to the window and is trusted only while MapCurrent is true. A successful build
 * sets that flag, and a change in the number of lines or a new source clears it. Margin clicks,
 * the breakpoint command and the build command only emit signals; marks, build results and PC come
 * back through the window's public methods. Lines are counted from 1 here and blocks from 0, hence
 * the "line - 1" at each lookup.
 */
#include "source_window.h"

#include "pictures.h"
#include "source_highlighter.h"

#include "asm/program_file.h"
#include "core/files.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const char Bom[] = "\xEF\xBB\xBF";
const QColor PcLineColour(255, 255, 150);
const QColor MarginColour(236, 236, 236);

// A breakpoint's mark on a line, kept by its block so it moves with the
// line as the text is edited.
class TLineMark : public QTextBlockUserData {
  public:
    // The address is empty for a mark set on a line that no build has placed yet.
    explicit TLineMark(std::optional<uint16_t> address) : Address(address) {}
    std::optional<uint16_t> Address;
};

// An invalid block has no user data, so a line number outside the text gives null here, the same
// as an unmarked line.
TLineMark* MarkOf(const QTextBlock& block) {
    return dynamic_cast<TLineMark*>(block.userData());
}

// The strip left of the text. It keeps no state of its own: painting and hit-testing are passed to
// the editor, which knows where its blocks lie.
class TLineMargin : public QWidget {
  public:
    explicit TLineMargin(TSourceEditor* editor) : QWidget(editor), Editor(editor) {
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {Editor->MarginWidth(), 0}; }

  protected:
    void paintEvent(QPaintEvent* event) override { Editor->PaintMargin(event); }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        // A click below the last line gives 0 and emits nothing.
        if (int line = Editor->LineAtY(event->position().toPoint().y()))
            emit Editor->MarginClicked(line);
    }

  private:
    TSourceEditor* Editor;
};

constexpr int MarkSize = 12;

} // namespace

// Strips the mark, notes the line ends, then decodes; the order matters, since the line ends must
// be looked for before they are normalised. A single CR LF anywhere sets CrLf, and EncodeSource
// then writes every line end that way.
QString DecodeSource(std::string_view bytes, TSourceEncoding& encoding) {
    encoding = {};
    if (bytes.starts_with(Bom)) {
        encoding.Bom = true;
        bytes.remove_prefix(3);
    }
    encoding.CrLf = bytes.find("\r\n") != std::string_view::npos;
    // The file's own mark is already removed, so the flag makes the decoder keep a second one as
    // text instead of dropping it silently.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // Bytes that are not valid UTF-8 are read again as Latin-1, where each byte is a character, so
    // this second decoding cannot fail. A lone E7 before an ASCII letter, for example, becomes
    // "ç".
    if (utf8.hasError()) {
        encoding.Utf8 = false;
        text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    }
    // Pairs go first: were the single CR replaced before them, each CR LF would become two line
    // ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Expects LF line ends only. It may change encoding: once a text has to become UTF-8, it stays so
// for later saves.
std::string EncodeSource(const QString& text, TSourceEncoding& encoding) {
    QString t = text;
    if (encoding.CrLf) t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (!encoding.Utf8 &&
        !std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 256; }))
        encoding.Utf8 = true;
    QByteArray b = encoding.Utf8 ? t.toUtf8() : t.toLatin1();
    std::string bytes = encoding.Bom ? Bom : "";
    bytes.append(b.constData(), size_t(b.size()));
    return bytes;
}

// With fileName "prog.asm", "prog.asm:12: bad" has its colon at index 8, the digits give 12, and
// the colon after them confirms it. The limit on line stops the loop before an int can overflow; a
// longer number leaves a digit where the colon is expected and gives 0.
int MessageLine(const std::string& message, const std::string& fileName) {
    if (!message.starts_with(fileName) || message.size() <= fileName.size() ||
        message[fileName.size()] != ':')
        return 0;
    int line = 0;
    size_t i = fileName.size() + 1;
    for (; i < message.size() && message[i] >= '0' && message[i] <= '9' && line < 100'000'000; ++i)
        line = line * 10 + (message[i] - '0');
    return i < message.size() && message[i] == ':' ? line : 0;
}

TSourceEditor::TSourceEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(NoWrap);
    // The tab width is measured in the fixed font, so the font has to be set first.
    setTabStopDistance(8 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    LineMargin = new TLineMargin(this);
    Mark = ToolPicture(TToolPicture::Breakpoint).pixmap(MarkSize, MarkSize);
    // Reserves room at the left of the viewport for the margin. It runs again as the line count
    // changes, because another digit widens the numbers.
    auto fit = [this] { setViewportMargins(MarginWidth(), 0, 0, 0); };
    connect(this, &QPlainTextEdit::blockCountChanged, this, fit);
    // Keeps the margin in step with the text: a scroll moves its pixels by the same distance, any
    // other update repaints only the rows concerned.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            LineMargin->scroll(0, dy);
        else
            LineMargin->update(0, rect.y(), LineMargin->width(), rect.height());
    });
    fit();
}

// Room for the mark, the digits and the gaps. For 1234 lines the loop sees 1234 and 123 and stops
// at 12, giving 4 digits; the minimum of 2 keeps the text from shifting below 100 lines.
int TSourceEditor::MarginWidth() const {
    int digits = 2;
    for (int n = blockCount(); n >= 100; n /= 10)
        ++digits;
    return MarkSize + 6 + digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) + 6;
}

void TSourceEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    QRect r = contentsRect();
    LineMargin->setGeometry(r.left(), r.top(), MarginWidth(), r.height());
}

// Runs inside the margin widget's paint event, the only time a painter may be opened on it. It
// walks from the first visible block down to the end of the area to repaint, using the text's own
// block heights so that numbers and lines stay level.
void TSourceEditor::PaintMargin(QPaintEvent* event) {
    QPainter p(LineMargin);
    p.fillRect(event->rect(), MarginColour);
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    const int width = LineMargin->width() - 6;
    const int height = fontMetrics().height();
    p.setPen(QColor(120, 120, 120));
    while (block.isValid() && top <= event->rect().bottom()) {
        qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && bottom >= event->rect().top()) {
            int y = int(top);
            p.drawText(0, y, width, height, Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
            if (MarkOf(block)) p.drawPixmap(3, y + (height - MarkSize) / 2, Mark);
        }
        block = block.next();
        top = bottom;
    }
}

// The same walk as PaintMargin, so a click finds the line drawn there. The bottom edge is
// excluded: a y on the border of two lines belongs to the lower one.
int TSourceEditor::LineAtY(int y) const {
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid()) {
        qreal bottom = top + blockBoundingRect(block).height();
        if (y >= top && y < bottom) return block.blockNumber() + 1;
        block = block.next();
        top = bottom;
    }
    return 0;
}

// Menus, actions and labels are created without text; Retranslate fills them in, and so must run
// after all of them exist.
TSourceWindow::TSourceWindow(TDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window), Dialogs(dialogs) {
    // The main window's own font for the menus and the list.
    setAttribute(Qt::WA_WindowPropagation);
    auto* split = new QSplitter(Qt::Vertical, this);
    Editor = new TSourceEditor(split);
    Highlighter = new TSourceHighlighter(Editor->document());
    auto* errors = new QWidget(split);
    auto* column = new QVBoxLayout(errors);
    column->setContentsMargins(2, 2, 2, 2);
    ErrorsLabel = new QLabel(errors);
    ErrorList = new QListWidget(errors);
    ErrorsLabel->setBuddy(ErrorList);
    column->addWidget(ErrorsLabel);
    column->addWidget(ErrorList);
    split->addWidget(Editor);
    split->addWidget(errors);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    File1 = menuBar()->addMenu(QString());
    Save1 = File1->addAction(QString(), this, [this] { Save(); });
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs1 = File1->addAction(QString(), this, [this] { SaveAs(); });
    Run1 = menuBar()->addMenu(QString());
    Build1 = Run1->addAction(QString(), this, [this] { emit BuildRequested(); });
    Build1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    Run1->addSeparator();
    // Only asks for the breakpoint, as a margin click does; the mark appears when SetMark is
    // called.
    Breakpoint1 =
        Run1->addAction(QString(), this, [this] { emit BreakpointRequested(CursorLine()); });
    Breakpoint1->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_F8)});
    Tools = addToolBar(QString());
    Tools->setMovable(false);
    Tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Save1->setIcon(ToolPicture(TToolPicture::Save));
    Breakpoint1->setIcon(ToolPicture(TToolPicture::Breakpoint));
    Tools->addAction(Build1);
    Tools->addAction(Save1);
    Tools->addAction(Breakpoint1);
    Retranslate();

    connect(Editor, &TSourceEditor::MarginClicked, this, &TSourceWindow::BreakpointRequested);
    connect(Editor->document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);
    // Lines added or removed: the build's lines are no longer the text's.
    // The highlight goes once the edit is over: the document is still
    // moving its cursors now.
    connect(Editor, &QPlainTextEdit::blockCountChanged, this, [this] {
        MapCurrent = false;
        HighlightedLine = 0;
        // By the time this runs, ShowPc may have highlighted a line again; the test leaves that
        // highlight in place.
        QTimer::singleShot(0, this, [this] {
            if (HighlightedLine == 0) Editor->setExtraSelections({});
        });
        emit MarksChanged();
    });
    connect(ErrorList, &QListWidget::itemClicked, this, &TSourceWindow::GoToMessage);
    connect(ErrorList, &QListWidget::itemActivated, this, &TSourceWindow::GoToMessage);
    resize(480, 560);
    ShowTitle();
}

// Sets every text that depends on the language, at construction and again at each language change.
// A new menu or action needs its line here.
void TSourceWindow::Retranslate() {
    ErrorsLabel->setText(tr("Erros"));
    File1->setTitle(tr("&Ficheiro"));
    Save1->setText(tr("&Guardar"));
    SaveAs1->setText(tr("Guardar &Como..."));
    Run1->setTitle(tr("&Correr"));
    Build1->setText(tr("&Compilar"));
    Breakpoint1->setText(tr("Novo &Stop"));
    Tools->setWindowTitle(tr("Código"));
    ShowTitle();
}

void TSourceWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QMainWindow::changeEvent(event);
}

// Inserting both before Breakpoint1 gives the order Build1, separator, commands, separator,
// Breakpoint1.
void TSourceWindow::AddRunCommands(const QList<QAction*>& commands) {
    Run1->insertActions(Breakpoint1, commands);
    Run1->insertSeparator(Breakpoint1);
    // Their keys work while the source is edited, too.
    addActions(commands);
}

// Marks need no clearing of their own: they belong to the old blocks and are deleted with them
// when the text is replaced.
void TSourceWindow::ShowSource(const QString& fileName, std::string_view bytes) {
    Path = fileName;
    HighlightedLine = 0;
    Editor->setExtraSelections({});
    QString text = DecodeSource(bytes, Encoding);
    Editor->setPlainText(text);
    Editor->document()->setModified(false);
    // A new text with as many lines as the old one need not fire blockCountChanged, so the build's
    // state is reset here too.
    BuildMap = TSourceMap();
    MapCurrent = false;
    BuildSymbols.clear();
    ErrorList->clear();
    ShowTitle();
}

// Empty bytes also reset the encoding to UTF-8 with LF and no mark, and the empty path makes the
// next Save ask for a name.
void TSourceWindow::Clear() {
    ShowSource(QString(), {});
}

std::string TSourceWindow::SourceBytes() {
    // The raw text keeps non-breaking spaces, which toPlainText would turn into plain ones, but it
    // separates blocks with U+2029, hence the replacements.
    QString text = Editor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return EncodeSource(text, Encoding);
}

QString TSourceWindow::MessageName() const {
    return Path.isEmpty() ? tr("(sem nome)") : Path;
}

bool TSourceWindow::IsModified() const {
    return Editor->document()->isModified();
}

void TSourceWindow::ShowBuild(const TSourceAssembly& build) {
    BuildMap = TSourceMap(build.Placed);
    MapCurrent = true;
    BuildSymbols = build.Symbols;
    HighlightedLine = -1; // whatever the line, it is highlighted again
    ShowMessages(build.Warnings);
}

// The map and symbols of the last successful build stay, so PC can still be shown if no line has
// moved.
void TSourceWindow::ShowErrors(const std::vector<std::string>& errors) {
    ShowMessages(errors);
}

// Each message names its file without the directory, and leads to its line.
void TSourceWindow::ShowMessages(const std::vector<std::string>& messages) {
    ErrorList->clear();
    // Messages are compared as bytes, so the name is put in the file system's encoding first.
    const std::string file = QFile::encodeName(MessageName()).toStdString();
    const std::string shown = QFile::encodeName(QFileInfo(MessageName()).fileName()).toStdString();
    for (const std::string& m : messages) {
        int line = MessageLine(m, file);
        // For "/p/prog.asm", the message "/p/prog.asm:12: bad" is listed as "prog.asm:12: bad".
        // Messages without a line are listed unchanged and carry 0, which GoToMessage ignores.
        std::string text = line ? shown + m.substr(file.size()) : m;
        auto* item =
            new QListWidgetItem(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
        item->setData(Qt::UserRole, line);
        ErrorList->addItem(item);
    }
}

void TSourceWindow::GoToMessage(QListWidgetItem* item) {
    if (int line = item ? item->data(Qt::UserRole).toInt() : 0) GoToLine(line);
}

// Returning early when the line is unchanged also leaves the view alone if the user has scrolled
// away from it.
void TSourceWindow::ShowPc(uint16_t pc) {
    int line = MapCurrent ? BuildMap.LineAt(pc) : 0;
    if (line == HighlightedLine) return;
    HighlightedLine = line;
    QList<QTextEdit::ExtraSelection> selections;
    if (line > 0) {
        QTextBlock block = Editor->document()->findBlockByNumber(line - 1);
        if (block.isValid()) {
            QTextEdit::ExtraSelection s;
            s.format.setBackground(PcLineColour);
            // The cursor selects no text; this property extends the background over the whole
            // width.
            s.format.setProperty(QTextFormat::FullWidthSelection, true);
            s.cursor = QTextCursor(block);
            selections << s;
            // Into view, the user's cursor left where it is.
            QScrollBar* bar = Editor->verticalScrollBar();
            int rows = std::max(1, Editor->viewport()->height() / Editor->fontMetrics().height());
            if (line - 1 < bar->value() || line - 1 >= bar->value() + rows - 1)
                bar->setValue(std::max(0, line - 1 - rows / 2));
        }
    }
    Editor->setExtraSelections(selections);
}

int TSourceWindow::CursorLine() const {
    return Editor->textCursor().blockNumber() + 1;
}

// Unlike ShowPc, this moves the user's cursor and takes the focus. A line outside the text does
// nothing.
void TSourceWindow::GoToLine(int line) {
    QTextBlock block = Editor->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    Editor->setTextCursor(QTextCursor(block));
    Editor->centerCursor();
    Editor->setFocus();
}

bool TSourceWindow::HasMark(int line) const {
    return MarkOf(Editor->document()->findBlockByNumber(line - 1)) != nullptr;
}

// Empty both for an unmarked line and for a mark without an address; HasMark tells them apart.
std::optional<uint16_t> TSourceWindow::MarkAddress(int line) const {
    TLineMark* mark = MarkOf(Editor->document()->findBlockByNumber(line - 1));
    return mark ? mark->Address : std::nullopt;
}

void TSourceWindow::SetMark(int line, std::optional<uint16_t> address) {
    QTextBlock block = Editor->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    // An existing mark is updated in place. A new one is owned by its block, which deletes it when
    // it is replaced or the block goes.
    if (TLineMark* mark = MarkOf(block))
        mark->Address = address;
    else
        block.setUserData(new TLineMark(address));
    // Changing user data repaints nothing by itself.
    Editor->Margin()->update();
}

void TSourceWindow::RemoveMark(int line) {
    QTextBlock block = Editor->document()->findBlockByNumber(line - 1);
    if (!MarkOf(block)) return;
    block.setUserData(nullptr);
    Editor->Margin()->update();
}

// Read from the blocks at each call, so the lines are where the marks stand now, in ascending
// order.
std::vector<int> TSourceWindow::MarkedLines() const {
    std::vector<int> lines;
    for (QTextBlock b = Editor->document()->begin(); b.isValid(); b = b.next())
        if (MarkOf(b)) lines.push_back(b.blockNumber() + 1);
    return lines;
}

void TSourceWindow::ClearMarks() {
    for (QTextBlock b = Editor->document()->begin(); b.isValid(); b = b.next())
        if (MarkOf(b)) b.setUserData(nullptr);
    Editor->Margin()->update();
}

bool TSourceWindow::Save() {
    return Path.isEmpty() ? SaveAs() : Write(Path);
}

bool TSourceWindow::SaveAs() {
    // Starts in the directory last chosen here, else beside the current file, else in the home
    // directory.
    QString dir = !LastDirectory.isEmpty() ? LastDirectory
                  : !Path.isEmpty()        ? QFileInfo(Path).absolutePath()
                                           : QDir::homePath();
    std::optional<QString> name = Dialogs.SaveFileName(
        {tr("Guardar Código Como..."),
         QStringLiteral("%1 (*.asm *.a85 *.s);;All Files (*)").arg(tr("Programas fonte")),
         QStringLiteral("asm"), dir});
    if (!name) return false;
    QFileInfo info(*name);
    LastDirectory = info.absolutePath();
    // Under another name it would be opened as an image or a HEX file.
    if (ProgramKindOf(QFile::encodeName(*name).toStdString()) != TProgramKind::Source) {
        Dialogs.Error(tr("%1 não é um programa fonte: o código guarda-se num ficheiro .asm, "
                         ".a85 ou .s.")
                          .arg(info.fileName()));
        return false;
    }
    return Write(info.absoluteFilePath());
}

// Path and the modified flag change only after both kinds of failure, an exception and a nonzero
// result, are ruled out; a failed save leaves the source under its old name and still marked as
// changed.
bool TSourceWindow::Write(const QString& fileName) {
    const std::string bytes = SourceBytes();
    int e = 0;
    try {
        e = SaveFileBytes(QFile::encodeName(fileName).toStdString(), bytes.data(), bytes.size());
    } catch (const TFileError& error) {
        Dialogs.Error(QString::fromLocal8Bit(error.what()));
        return false;
    }
    if (e != 0) {
        Dialogs.Error(tr("Não há espaço no disco para guardar %1.").arg(fileName));
        return false;
    }
    Path = fileName;
    Editor->document()->setModified(false);
    ShowTitle();
    return true;
}

void TSourceWindow::ShowTitle() {
    QString title =
        Path.isEmpty() ? tr("Código") : tr("Código - %1").arg(QFileInfo(Path).fileName());
    // Qt shows "[*]" as an asterisk while the window is marked modified and hides it otherwise.
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(IsModified());
}

void TSourceWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // The base class decides first; a refused close does not report the window as hidden.
    if (event->isAccepted()) emit Hidden();
}
