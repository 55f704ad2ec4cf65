#include "list_box.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTextStream>

namespace {

// Every list line is 16 pixels high.
class TLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(16);
        return s;
    }
};

} // namespace

QListWidget* NewListBox(QFrame* panel, int width) {
    auto* l = new QListWidget(panel);
    l->setGeometry(4, 4, width, 217);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformItemSizes(true);
    l->setItemDelegate(new TLineDelegate(l));
    return l;
}

TBatchUpdate::TBatchUpdate(QListWidget* list) : List(list) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    List->setUpdatesEnabled(false);
}

TBatchUpdate::~TBatchUpdate() {
    List->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

bool IsEditRequest(const QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) return true;
    if (event->type() != QEvent::KeyPress) return false;
    int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

int SelectedRow(const QListWidget* list) {
    QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void SelectRow(QListWidget* list, int row) {
    if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

std::string Bytes(const QString& text) {
    return text.toLatin1().toStdString();
}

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
    lines << QString();
    return lines;
}
