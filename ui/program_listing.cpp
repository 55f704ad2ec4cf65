#include "program_listing.h"

#include "dialogs.h"
#include "list_box.h"
#include "memory_view.h"
#include "text_printer.h"

#include "asm/assembler.h"
#include "asm/listing.h"
#include "asm/numbers.h"
#include "core/machine.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPrinter>
#include <algorithm>
#include <string>

namespace {

// Events are handled once per slice of this length rather than after every
// line; between two passes nothing can observe the difference.
constexpr qint64 PumpNanoseconds = 10'000'000;

} // namespace

TProgramListing::TProgramListing(QFrame* panel, TDialogs& dialogs, TMemoryView& memory,
                                 QObject* parent)
    : QObject(parent), ListBox1(NewListBox(panel, 153)), Dialogs(dialogs), Memory(memory) {
    ListBox1->installEventFilter(this);
    ListBox1->viewport()->installEventFilter(this);
    // Design-time contents, replaced at the window's creation.
    ListBox1->addItems(ReferenceLines());
}

void TProgramListing::FillListing() {
    unsigned generation = ++ListingGeneration;
    TBatchUpdate batch(ListBox1);
    ListBox1->clear();
    uint16_t a = 0;
    while (std::optional<std::string> line = ::FormatListingLine(Machine, a)) {
        PumpEvents();
        if (generation != ListingGeneration || Closing) return; // refilled meanwhile
        ListBox1->addItem(Text(*line));
    }
}

uint16_t TProgramListing::LineAddress(int line) const {
    QListWidgetItem* item = ListBox1->item(line);
    if (!item) return 0;
    int position = 0;
    return uint16_t(DecToInt(Bytes(item->text().left(4)), position));
}

std::optional<QString> TProgramListing::FormatListingLine() {
    std::optional<std::string> line = ::FormatListingLine(Machine, ListAddress);
    if (!line) return std::nullopt;
    return Text(*line);
}

void TProgramListing::ResyncListing() {
    unsigned generation = ++ListingGeneration;
    TBatchUpdate batch(ListBox1);
    ScratchLines.clear();
    ResyncDone = false;
    const int s = SelectedRow(ListBox1);
    if (s < 0) return;
    ListAddress = Machine.AsmAddress;
    while (!ResyncDone && ListAddress < 1024) {
        // A missing line counts as one with a higher address, so the new
        // lines still reach the end of memory.
        QListWidgetItem* old = ListBox1->item(s);
        unsigned l = old ? LineAddress(s) : 65536u;
        if (l <= ListAddress) {
            if (l == ListAddress) {
                std::optional<QString> line = FormatListingLine();
                if (line && *line == old->text()) {
                    ResyncDone = true;
                    break;
                }
                if (!line)
                    ResyncDone = true; // nothing more fits in memory
                else
                    ScratchLines << *line;
            }
            delete ListBox1->takeItem(s);
        } else {
            std::optional<QString> line = FormatListingLine();
            if (!line) break;
            ScratchLines << *line;
        }
        PumpEvents();
        if (generation != ListingGeneration || Closing) return; // the listing was rebuilt
    }
    ListBox1->insertItems(std::min(s, ListBox1->count()), ScratchLines);
}

void TProgramListing::PrintListing() {
    QPrinter printer;
    if (!Dialogs.PrintSetup(printer, 0, 4096)) return;
    TTextPrinter out;
    if (!out.Open(printer, ListBox1->font())) {
        Dialogs.Error(out.ErrorText());
        return;
    }
    ListAddress = 0;
    while (ListAddress <= 4096 && !out.Failed()) {
        std::optional<QString> line = FormatListingLine();
        if (!line) break;
        out.WriteLine(*line);
    }
    out.Close();
    LastPrintedLines = out.LinesWritten();
}

void TProgramListing::PumpEvents() {
    if (PumpClock.isValid() && PumpClock.nsecsElapsed() < PumpNanoseconds) return;
    QCoreApplication::processEvents();
    PumpClock.start();
}

void TProgramListing::SelectListingLine(const std::optional<QString>& line) {
    QListWidgetItem* item = nullptr;
    if (line) {
        // Lines begin with their decimal address, so the line of an address
        // is found by it; the text must still match, as a search would.
        int position = 0;
        int32_t address = DecToInt(Bytes(line->left(4)), position);
        int row = position == 0 ? ListingRow(uint16_t(address)) : -1;
        QListWidgetItem* candidate = row >= 0 ? ListBox1->item(row) : nullptr;
        if (candidate && candidate->text().compare(*line, Qt::CaseInsensitive) == 0) {
            item = candidate;
        } else {
            QList<QListWidgetItem*> found = ListBox1->findItems(*line, Qt::MatchFixedString);
            if (!found.isEmpty()) item = found.first();
        }
    }
    if (!item) {
        ListBox1->clearSelection();
        ListBox1->setCurrentItem(nullptr);
        return;
    }
    if (ListBox1->currentItem() != item || !item->isSelected()) ListBox1->setCurrentItem(item);
    ListBox1->scrollToItem(item);
}

int TProgramListing::ListingRow(uint16_t address) {
    // Rebuilt only when the listing changed since the last look-up.
    if (RowTableGeneration != ListingGeneration || RowTableCount != ListBox1->count()) {
        RowOfAddress.assign(MemoryCapacity, -1);
        for (int row = ListBox1->count() - 1; row >= 0; --row) {
            int position = 0;
            int32_t a = DecToInt(Bytes(ListBox1->item(row)->text().left(4)), position);
            if (position == 0 && a >= 0 && a < MemoryCapacity) RowOfAddress[a] = row;
        }
        RowTableGeneration = ListingGeneration;
        RowTableCount = ListBox1->count();
    }
    return RowOfAddress[address];
}

void TProgramListing::SelectCurrentLine() {
    ListAddress = Machine.PC;
    SelectListingLine(FormatListingLine());
}

int TProgramListing::SelectedLine() const {
    return SelectedRow(ListBox1);
}

void TProgramListing::EnterInstruction() {
    int s = SelectedRow(ListBox1);
    std::optional<QString> text = Dialogs.InputLine(
        QStringLiteral("Nova instrução"), QStringLiteral("Instrução a assemblar:"), QString());
    if (!text) return;
    if (s < 0 || s >= ListBox1->count()) return;
    int position = 0;
    int32_t a = DecToInt(Bytes(ListBox1->item(s)->text().left(4)), position);
    if (position != 0) return;
    Machine.AsmAddress = uint16_t(a);
    uint8_t e = AssembleLine(Machine, Bytes(*text));
    if (e != 0) {
        // Code 4 leaves the bytes written up to the end of memory there; the
        // view shows them, the listing stays as it was.
        Memory.RefreshWrittenMemory();
        Dialogs.Error(QStringLiteral("Error %1").arg(e));
        return;
    }
    Machine.AsmAddress = uint16_t(a);
    ResyncListing();
    Memory.RefreshWrittenMemory();
    // The line after the new instruction; the last line has none, and then
    // stays selected itself (removing it moved the list's own selection up).
    SelectRow(ListBox1, std::min(s + 1, ListBox1->count() - 1));
    emit Edited();
}

bool TProgramListing::eventFilter(QObject* watched, QEvent* event) {
    if (!IsEditRequest(event)) return QObject::eventFilter(watched, event);
    EnterInstruction();
    return true;
}
