// The source window: the program's source beside the main window, with line
// numbers, syntax colours, the line of PC highlighted and a red mark on the
// lines that carry a breakpoint. It is an editor: Compilar builds its text
// into memory, Guardar writes it back, and a build's errors are listed
// under the text, each leading to its line.
#pragma once

#include "dialogs.h"

#include "asm/source_map.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolBar;
class TSourceHighlighter;

// How a source file spells its text, so that it is written back as it was
// read: UTF-8 (with or without its byte-order mark) or Latin-1, and LF or
// CR LF line ends.
struct TSourceEncoding {
    bool Utf8 = true;
    bool Bom = false;
    bool CrLf = false;
};
// The text of a file's bytes, with LF line ends; encoding says how it was spelt.
QString DecodeSource(std::string_view bytes, TSourceEncoding& encoding);
// The bytes of a text in encoding. A Latin-1 text that gained a character
// Latin-1 has not is written as UTF-8 rather than lose it.
std::string EncodeSource(const QString& text, TSourceEncoding& encoding);

// The line number of a build's message, "prog.asm:12: ...", made with
// fileName; 0 when it has none.
int MessageLine(const std::string& message, const std::string& fileName);

class TSourceEditor : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TSourceEditor(QWidget* parent = nullptr);

    // The margin: line numbers, and the breakpoint marks before them.
    QWidget* Margin() const { return LineMargin; }
    int MarginWidth() const;
    void PaintMargin(QPaintEvent* event);
    // The line, from 1, shown at y in the margin; 0 below the last.
    int LineAtY(int y) const;

  signals:
    // A click in the margin, on a line.
    void MarginClicked(int line);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* LineMargin;
    QPixmap Mark; // a breakpoint's red dot
};

class TSourceWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit TSourceWindow(TDialogs& dialogs, QWidget* parent = nullptr);

    // A source read from fileName: its text, nothing marked, no build yet,
    // no unsaved change.
    void ShowSource(const QString& fileName, std::string_view bytes);
    // No source: an empty text without a name.
    void Clear();
    // The text as its file holds it.
    std::string SourceBytes();
    // The full path, or empty for a source never saved.
    QString FileName() const { return Path; }
    // The file named in the build's messages.
    QString MessageName() const;
    bool IsModified() const;

    // A build that succeeded: its map and symbols, its warnings listed. The
    // map holds until the text's lines move.
    void ShowBuild(const TSourceAssembly& build);
    // A build that failed: its errors listed, each leading to its line.
    void ShowErrors(const std::vector<std::string>& errors);
    const TSourceMap& Map() const { return BuildMap; }
    // The map still tells the text's lines: no line was added or removed
    // since the build.
    bool MapIsCurrent() const { return MapCurrent; }
    const std::vector<TSourceSymbol>& Symbols() const { return BuildSymbols; }

    // Highlights the line whose bytes hold pc; none when no line does.
    void ShowPc(uint16_t pc);
    // The highlighted line, from 1; 0 for none.
    int PcLine() const { return HighlightedLine; }
    // The line of the cursor, from 1.
    int CursorLine() const;
    // Moves the cursor to the start of line, from 1.
    void GoToLine(int line);

    // Breakpoint marks, on lines from 1. A mark moves with its line as the
    // text is edited; address is where it stops, none until a build has
    // placed the line.
    bool HasMark(int line) const;
    std::optional<uint16_t> MarkAddress(int line) const;
    void SetMark(int line, std::optional<uint16_t> address);
    void RemoveMark(int line);
    std::vector<int> MarkedLines() const;
    void ClearMarks();

    // Writes the source to its file, or asks for one; false when nothing
    // was written.
    bool Save();
    bool SaveAs();

    TSourceEditor* Editor;
    QLabel* ErrorsLabel;    // "Erros"
    QListWidget* ErrorList; // a build's errors and warnings
    QMenu* File1;           // "Ficheiro"
    QAction *Save1, *SaveAs1;
    QMenu* Run1;          // "Correr": Compilar, the main window's run commands, Novo Stop
    QAction* Build1;      // "Compilar", Ctrl+B
    QAction* Breakpoint1; // "Novo Stop", F2 and Ctrl+F8: the line of the cursor
    QToolBar* Tools;      // "Código": Compilar, Guardar, Novo Stop
    TSourceHighlighter* Highlighter;

    // The main window's run commands also work from here.
    void AddRunCommands(const QList<QAction*>& commands);

  signals:
    void BuildRequested();
    // A breakpoint toggled on line.
    void BreakpointRequested(int line);
    // Lines were added or removed: marks may have gone with theirs.
    void MarksChanged();
    // The window was closed by its close box.
    void Hidden();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Retranslate();
    bool Write(const QString& fileName);
    void ShowMessages(const std::vector<std::string>& messages);
    void ShowTitle();
    void GoToMessage(QListWidgetItem* item);

    TDialogs& Dialogs;
    QString Path;
    TSourceEncoding Encoding;
    TSourceMap BuildMap;
    bool MapCurrent = false;
    std::vector<TSourceSymbol> BuildSymbols;
    int HighlightedLine = 0;
    QString LastDirectory;
};
