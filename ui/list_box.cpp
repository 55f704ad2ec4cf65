/*
 * Provides a list view over a model, with calls in the style of QListWidget, and the helpers that
 * its users share. Text stays in the model: rows are reached by number, and the item objects are
 * thin handles made on demand that read the model at each call. Selection goes through
 * setCurrentRow, so the current row and the selected row move together. Beside the view stand a
 * model of fixed lines, the question for an address, a guard for long updates and Latin-1
 * conversions.
 */
#include "list_box.h"

#include "dialogs.h"

#include "asm/expression.h"
#include "asm/listing.h"
#include "asm/numbers.h"
#include "core/machine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QStyledItemDelegate>
#include <QTextStream>

namespace {

// Every list line is 16 pixels high.
class TLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The base hint still gives the width; only the height is fixed.
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(16);
        return s;
    }
};

// A typed number: "$" and hexadecimal digits; a literal of the line
// assembler (C050H, 1010B, 10); or an operand of the source assembler
// without names (0x2050, 0FFFFH, 2000H+10).
std::optional<int64_t> TypedNumber(const QString& typed) {
    std::string text = Bytes(typed.trimmed());
    if (text.empty()) return std::nullopt;
    // A leading "$" settles the form: if DecToInt reports a bad position the text is refused,
    // without trying the other forms.
    if (text[0] == '$') {
        int position = 0;
        int32_t value = DecToInt(text, position);
        if (position != 0) return std::nullopt;
        return value;
    }
    // ParseNumber returns 0 on success. Whatever it refuses goes on to the expression evaluator,
    // whose lookup finds no name, so 2000H+10 gives 8202 while an operand that needs a symbol is
    // refused.
    if (int32_t value = 0; ParseNumber(text, value) == 0) return value;
    TExpressionResult r =
        EvaluateExpression(text, 0, [](const std::string&) { return std::optional<int64_t>(); });
    if (r.Status != TExpressionResult::Ok) return std::nullopt;
    return r.Value;
}

} // namespace

// Cancelling returns no value silently, while unreadable text and an address outside memory each
// show their own error first. The limits in the second message are written in the caller's number
// display.
std::optional<uint16_t> AskAddress(TDialogs& dialogs, const TMachine& m, TNumberDisplay numbers) {
    std::optional<QString> text =
        dialogs.InputLine(QCoreApplication::translate("TListBox", "Ir para endereço"),
                          QCoreApplication::translate("TListBox", "Endereço:"), QString());
    if (!text) return std::nullopt;
    std::optional<int64_t> value = TypedNumber(*text);
    if (!value) {
        dialogs.Error(QCoreApplication::translate("TListBox", "Endereço inválido: %1").arg(*text));
        return std::nullopt;
    }
    if (*value < 0 || *value > LastAddress(m)) {
        dialogs.Error(
            QCoreApplication::translate("TListBox", "O endereço %1 está fora da memória (%2 a %3).")
                .arg(text->trimmed(), Text(NumberText(0, numbers, 4)),
                     Text(NumberText(LastAddress(m), numbers, 4))));
        return std::nullopt;
    }
    // Narrowing comes after the range check, since 65536 would otherwise turn into address 0.
    return uint16_t(*value);
}

// A row as an item: what it says is what the model says now.
class TListBox::TRowItem : public QListWidgetItem {
  public:
    // An item is tied to a row number, not to a line's content: if the model's lines move, the
    // same item speaks for whatever now stands in its row.
    TRowItem(const TListBox* list, int row) : List(list), Row(row) {}
    QVariant data(int role) const override {
        return List->model()->data(List->model()->index(Row, 0), role);
    }
    void setData(int, const QVariant&) override {} // the lines are the model's

    const TListBox* List;
    const int Row;
};

TListBox::TListBox(QFrame* panel, int width, QAbstractItemModel* model) : QListView(panel) {
    setGeometry(4, 4, width, 217);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The short path in dataChanged relies on this setting.
    setUniformItemSizes(true);
    setItemDelegate(new TLineDelegate(this));
    setModel(model);
}

// Defined here, where TRowItem is complete, as a unique_ptr needs the full type to delete what it
// holds.
TListBox::~TListBox() = default;

QString TListBox::Line(int row) const {
    return model()->data(model()->index(row, 0), Qt::DisplayRole).toString();
}

// Returns -1 when nothing is selected.
int TListBox::SelectedRow() const {
    QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::SelectRow(int row) {
    if (row >= 0 && row < count()) setCurrentRow(row);
}

// Rows outside the list are ignored; a valid one is selected first and then scrolled to the middle
// of the view.
void TListBox::ShowRow(int row) {
    if (row < 0 || row >= count()) return;
    setCurrentRow(row);
    scrollTo(model()->index(row, 0), PositionAtCenter);
}

int TListBox::count() const {
    return model()->rowCount();
}

int TListBox::currentRow() const {
    return currentIndex().row();
}

void TListBox::setCurrentRow(int row) {
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

// The view lays every line out again after any change of data, which under
// 64 KiB is most of what a run's display pass costs. With uniform sizes the
// layout depends on the last line alone (its size is every line's), so a
// change of other lines' texts only repaints them.
void TListBox::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles) {
    // An empty role list means that anything may have changed, so only a list holding just
    // DisplayRole counts as texts only. With 100 rows, a change ending at row 98 is merely
    // repainted, while one reaching row 99 takes the full layout because that row sets the size.
    const bool textsOnly = roles.size() == 1 && roles.front() == Qt::DisplayRole;
    if (uniformItemSizes() && textsOnly && bottomRight.row() < count() - 1) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
}

// Items are created at the first request and kept, so asking again for a row gives the same
// pointer. The list owns them and callers must not delete them. Growing the vector moves only the
// unique_ptrs, so pointers handed out earlier stay valid.
QListWidgetItem* TListBox::item(int row) const {
    if (row < 0 || row >= count()) return nullptr;
    if (size_t(row) >= Items.size()) Items.resize(size_t(row) + 1);
    if (!Items[size_t(row)]) Items[size_t(row)] = std::make_unique<TRowItem>(this, row);
    return Items[size_t(row)].get();
}

// Gives -1 for null, for an item of another list or kind, and for a row the model no longer has.
int TListBox::row(const QListWidgetItem* item) const {
    auto* r = dynamic_cast<const TRowItem*>(item);
    return r && r->List == this && r->Row < count() ? r->Row : -1;
}

QList<QListWidgetItem*> TListBox::selectedItems() const {
    QList<QListWidgetItem*> items;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        items << item(index.row());
    return items;
}

void TListBox::setCurrentItem(QListWidgetItem* item) {
    setCurrentRow(row(item));
}

void TListBox::scrollToItem(const QListWidgetItem* item, ScrollHint hint) {
    scrollTo(model()->index(row(item), 0), hint);
}

QRect TListBox::visualItemRect(const QListWidgetItem* item) const {
    return visualRect(model()->index(row(item), 0));
}

// A flat list: only the invalid root index has rows, and a line has no children.
int TFixedLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(Lines.size());
}

QVariant TFixedLinesModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Lines.size()) return {};
    return Lines[index.row()];
}

Qt::ItemFlags TFixedLinesModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

// Meant to live for the length of a scope: the destructor undoes both settings even when an
// exception leaves it. Override cursors form a stack, so each one set here needs its matching
// restore.
TBatchUpdate::TBatchUpdate(QWidget* list) : List(list) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    List->setUpdatesEnabled(false);
}

TBatchUpdate::~TBatchUpdate() {
    List->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

// The type is tested before the cast, which is valid only for a key event. Return and the keypad's
// Enter are separate keys, so both are accepted.
bool IsEditRequest(const QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) return true;
    if (event->type() != QEvent::KeyPress) return false;
    int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// One byte for each character, which keeps positions in the bytes equal to those in the text;
// characters outside Latin-1 do not survive.
std::string Bytes(const QString& text) {
    return text.toLatin1().toStdString();
}

// The size is passed explicitly, so a zero byte does not end the text early.
QString Text(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

QStringList ReferenceLines() {
    QStringList lines;
    QFile file(QStringLiteral(":/zeb/reference.tbl"));
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Latin1);
        while (!in.atEnd())
            lines << in.readLine();
    }
    // Added even when the resource cannot be opened, so the result has at least this one empty
    // line.
    lines << QString();
    return lines;
}
