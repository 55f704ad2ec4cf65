#include "memory_view.h"

#include "dialogs.h"
#include "list_box.h"

#include "asm/listing.h"
#include "asm/typed_values.h"

#include <QListWidget>
#include <algorithm>
#include <iterator>

TMemoryView::TMemoryView(QFrame* panel, TDialogs& dialogs, QObject* parent)
    : QObject(parent), ListBox2(NewListBox(panel, 105)), Dialogs(dialogs) {
    ListBox2->installEventFilter(this);
    ListBox2->viewport()->installEventFilter(this);
}

void TMemoryView::FillMemoryView() {
    TBatchUpdate batch(ListBox2);
    ListBox2->clear();
    QStringList lines;
    const int size = MemorySizeOf(Machine);
    lines.reserve(size);
    for (int a = 0; a < size; ++a)
        lines << Text(MemoryViewLine(Machine, uint16_t(a)));
    ListBox2->addItems(lines);
    std::ranges::copy(UsedMemory(Machine), ShownBytes.begin());
}

// Every byte written since the view was last brought up to date differs from
// what its line shows, or shows it already: so the lines are compared with
// memory rather than taken from WriteKind and WriteAddress, which name no
// byte that CALL or RST pushed.
void TMemoryView::RefreshWrittenMemory() {
    const int lines = ListBox2->count();
    for (int a = 0; a < lines && a < MemorySizeOf(Machine); ++a) {
        if (ShownBytes[a] == Machine.Memory[a]) continue;
        ShownBytes[a] = Machine.Memory[a];
        ListBox2->item(a)->setText(Text(MemoryViewLine(Machine, uint16_t(a))));
    }
}

void TMemoryView::EnterMemoryByte() {
    std::optional<QString> text =
        Dialogs.InputLine(QStringLiteral("Novo valor"), QStringLiteral("Novo valor:"), QString());
    if (!text) return;
    int a = SelectedRow(ListBox2);
    if (uint16_t c = WriteTypedMemoryByte(Machine, a, Bytes(*text)); c != 0) {
        Dialogs.Error(QStringLiteral("Erro %1").arg(c));
        return;
    }
    if (a < 0 || a >= MemorySizeOf(Machine) || a >= ListBox2->count()) return;
    {
        TBatchUpdate batch(ListBox2);
        ListBox2->item(a)->setText(Text(MemoryViewLine(Machine, uint16_t(a))));
        ShownBytes[a] = Machine.Memory[a];
    }
    SelectRow(ListBox2, a + 1);
}

bool TMemoryView::eventFilter(QObject* watched, QEvent* event) {
    if (!IsEditRequest(event)) return QObject::eventFilter(watched, event);
    EnterMemoryByte();
    return true;
}
