// What the three list boxes of the main window share: their look, batch
// updates, selection by row, and the Latin-1 texts of the engine.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

class QEvent;
class QFrame;
class QListWidget;

// A list inside its panel at 4,4, w pixels wide and 217 high, one line
// selectable at a time, every line 16 pixels high.
QListWidget* NewListBox(QFrame* panel, int width);

// A batch update of a list with the busy pointer shown, ended on every way out.
class TBatchUpdate {
  public:
    explicit TBatchUpdate(QListWidget* list);
    ~TBatchUpdate();
    TBatchUpdate(const TBatchUpdate&) = delete;
    TBatchUpdate& operator=(const TBatchUpdate&) = delete;

  private:
    QListWidget* List;
};

// The Enter key or a double click: what edits a list's selected line.
bool IsEditRequest(const QEvent* event);

// The selected line, or -1.
int SelectedRow(const QListWidget* list);
// Selects a line that exists; any other row changes nothing.
void SelectRow(QListWidget* list, int row);

// The engine speaks Latin-1 bytes.
std::string Bytes(const QString& text);
QString Text(const std::string& bytes);

// The lines of the instruction reference, as given with the window.
QStringList ReferenceLines();
