// What the three list boxes of the main window share: their look, batch
// updates, selection by row, and the Latin-1 texts of the engine.
#pragma once

#include <QListView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEvent;
class QFrame;
class QListWidgetItem;
class TDialogs;
struct TMachine;
enum class TNumberDisplay : uint8_t;

// A list of text lines inside its panel at 4,4, w pixels wide and 217 high,
// one line selectable at a time, every line 16 pixels high. Its lines come
// from a model that makes them when the view asks, so a list of 65536 lines
// fills as fast as one of 1025.
//
// Besides the view's own interface it answers the one of the toolkit's item
// lists (count, item(row)->text(), currentRow, selectedItems), which code
// written against a list of items uses; its items are handles of rows that
// read the model's text whenever they are asked.
class TListBox : public QListView {
    Q_OBJECT
  public:
    TListBox(QFrame* panel, int width, QAbstractItemModel* model);
    ~TListBox() override;

    // The text of a line; empty for a row that does not exist.
    QString Line(int row) const;
    // The selected line, or -1.
    int SelectedRow() const;
    // Selects a line that exists; any other row changes nothing.
    void SelectRow(int row);
    // Selects and shows a line that exists, in the middle of the list.
    void ShowRow(int row);

    int count() const;
    int currentRow() const;
    // A row that does not exist clears the selection, as in an item list.
    void setCurrentRow(int row);
    QListWidgetItem* item(int row) const;
    int row(const QListWidgetItem* item) const;
    QList<QListWidgetItem*> selectedItems() const;
    void setCurrentItem(QListWidgetItem* item);
    void scrollToItem(const QListWidgetItem* item, ScrollHint hint = EnsureVisible);
    QRect visualItemRect(const QListWidgetItem* item) const;

  protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

  private:
    class TRowItem;
    mutable std::vector<std::unique_ptr<TRowItem>> Items;
};

// Fixed lines, shown and never edited.
class TFixedLinesModel : public QAbstractListModel {
    Q_OBJECT
  public:
    TFixedLinesModel(QStringList lines, QObject* parent)
        : QAbstractListModel(parent), Lines(std::move(lines)) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    QStringList Lines;
};

// A batch update of a list with the busy pointer shown, ended on every way out.
class TBatchUpdate {
  public:
    explicit TBatchUpdate(QWidget* list);
    ~TBatchUpdate();
    TBatchUpdate(const TBatchUpdate&) = delete;
    TBatchUpdate& operator=(const TBatchUpdate&) = delete;

  private:
    QWidget* List;
};

// Asks for an address to go to ("Ir para endereço"), in the assembler's
// number forms (2050H, 0x2050, 10) or with "$" as the register edits take
// it. A text that is no address of m's memory is reported and gives none.
std::optional<uint16_t> AskAddress(TDialogs& dialogs, const TMachine& m, TNumberDisplay numbers);

// The Enter key or a double click: what edits a list's selected line.
bool IsEditRequest(const QEvent* event);

// The engine speaks Latin-1 bytes.
std::string Bytes(const QString& text);
QString Text(const std::string& bytes);

// The lines of the instruction reference, as given with the window.
QStringList ReferenceLines();
