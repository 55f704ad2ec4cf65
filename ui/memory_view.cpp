#include "memory_view.h"

#include "dialogs.h"
#include "list_box.h"

#include "asm/listing.h"
#include "asm/typed_values.h"

#include <QAction>
#include <algorithm>
#include <cstring>

int TMemoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Lines;
}

// MemoryViewLine's text, of the byte the line shows rather than of memory.
QVariant TMemoryModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Lines) return {};
    static const char digits[] = "0123456789ABCDEF";
    const unsigned a = unsigned(index.row()), b = ShownBytes[a];
    const char line[7] = {
        digits[a >> 12 & 15], digits[a >> 8 & 15], digits[a >> 4 & 15], digits[a & 15], ':',
        digits[b >> 4],       digits[b & 15]};
    return QString::fromLatin1(line, 7);
}

Qt::ItemFlags TMemoryModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void TMemoryModel::Fill() {
    beginResetModel();
    Lines = MemorySizeOf(Machine);
    std::ranges::copy(UsedMemory(Machine), ShownBytes.begin());
    endResetModel();
}

// Every byte written since the view was last brought up to date differs from
// what its line shows, or shows it already: so the lines are compared with
// memory rather than taken from WriteKind and WriteAddress, which name no
// byte that CALL or RST pushed. Memory is compared a block at a time, and
// the view is told once of the range that changed.
void TMemoryModel::Refresh() {
    constexpr int Block = 64;
    const int lines = std::min(Lines, MemorySizeOf(Machine));
    int first = -1, last = -1;
    for (int a = 0; a < lines; a += Block) {
        const int n = std::min(Block, lines - a);
        if (std::memcmp(&ShownBytes[size_t(a)], &Machine.Memory[a], size_t(n)) == 0) continue;
        for (int k = a; k < a + n; ++k) {
            if (ShownBytes[size_t(k)] == Machine.Memory[k]) continue;
            ShownBytes[size_t(k)] = Machine.Memory[k];
            if (first < 0) first = k;
            last = k;
        }
    }
    if (first >= 0) emit dataChanged(index(first), index(last), {Qt::DisplayRole});
}

void TMemoryModel::ShowByte(int address) {
    if (address < 0 || address >= Lines || address >= MemorySizeOf(Machine)) return;
    ShownBytes[size_t(address)] = Machine.Memory[address];
    emit dataChanged(index(address), index(address), {Qt::DisplayRole});
}

TMemoryView::TMemoryView(QFrame* panel, TDialogs& dialogs, QObject* parent)
    : QObject(parent), Dialogs(dialogs) {
    Model = new TMemoryModel(this);
    ListBox2 = new TListBox(panel, 105, Model);
    ListBox2->installEventFilter(this);
    ListBox2->viewport()->installEventFilter(this);
    GoToLine2 = new QAction(ListBox2);
    GoToLine2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    GoToLine2->setShortcutContext(Qt::WidgetShortcut);
    ListBox2->addAction(GoToLine2);
    ListBox2->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(GoToLine2, &QAction::triggered, this, [this] { GoToAddress(); });
    Retranslate();
}

void TMemoryView::Retranslate() {
    GoToLine2->setText(tr("Ir para &endereço..."));
}

void TMemoryView::FillMemoryView() {
    TBatchUpdate batch(ListBox2);
    Model->Fill();
}

void TMemoryView::RefreshWrittenMemory() {
    Model->Refresh();
}

void TMemoryView::EnterMemoryByte() {
    std::optional<QString> text = Dialogs.InputLine(tr("Novo valor"), tr("Novo valor:"), QString());
    if (!text) return;
    int a = ListBox2->SelectedRow();
    if (uint16_t c = WriteTypedMemoryByte(Machine, a, Bytes(*text)); c != 0) {
        Dialogs.Error(tr("Erro %1").arg(c));
        return;
    }
    if (a < 0 || a >= MemorySizeOf(Machine) || a >= ListBox2->count()) return;
    {
        TBatchUpdate batch(ListBox2);
        Model->ShowByte(a);
    }
    // Closing the window would otherwise lose the byte without a question.
    emit Edited();
    ListBox2->SelectRow(a + 1);
}

void TMemoryView::GoToAddress() {
    std::optional<uint16_t> a = AskAddress(Dialogs, Machine, Numbers);
    if (a) ListBox2->ShowRow(*a);
}

bool TMemoryView::eventFilter(QObject* watched, QEvent* event) {
    if (!IsEditRequest(event)) return QObject::eventFilter(watched, event);
    EnterMemoryByte();
    return true;
}
