#include "program_listing.h"

#include "dialogs.h"
#include "list_box.h"
#include "memory_view.h"
#include "pictures.h"
#include "text_printer.h"

#include "asm/assembler.h"
#include "core/breakpoints.h"
#include "core/machine.h"

#include <QAction>
#include <QCoreApplication>
#include <QPrinter>
#include <algorithm>
#include <string>

namespace {

// Events are handled once per slice of this length rather than after every
// line; between two passes nothing can observe the difference. A fill or a
// re-listing shorter than a slice handles none.
constexpr qint64 PumpNanoseconds = 10'000'000;
// Lines formatted between two looks at the clock.
constexpr int PumpLines = 64;

// The address a listing line begins with: decimal digits, or hexadecimal
// ones with their mark, before the colon.
std::optional<uint16_t> HeadAddress(const QString& line) {
    qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon > 6) return std::nullopt;
    bool hex = line[colon - 1] == QLatin1Char('H');
    bool ok = false;
    unsigned value = line.left(hex ? colon - 1 : colon).toUInt(&ok, hex ? 16 : 10);
    if (!ok || value > 0xFFFF) return std::nullopt;
    return uint16_t(value);
}

} // namespace

int TListingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(Lines.size());
}

QVariant TListingModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= Lines.size()) return {};
    const TListingRow& row = Lines[size_t(index.row())];
    if (role == Qt::DisplayRole) return Text(row.Text);
    if (role == Qt::DecorationRole && Breakpoints && row.Listed && Breakpoints->Has(row.Address))
        return Mark;
    return {};
}

void TListingModel::SetBreakpoints(const TBreakpoints* breakpoints) {
    Breakpoints = breakpoints;
    Mark = ToolPicture(TToolPicture::Breakpoint);
}

void TListingModel::BreakpointsChanged() {
    if (!Lines.empty())
        emit dataChanged(index(0), index(int(Lines.size()) - 1), {Qt::DecorationRole});
}

Qt::ItemFlags TListingModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void TListingModel::Reset(std::vector<TListingRow> rows) {
    beginResetModel();
    Lines = std::move(rows);
    endResetModel();
}

void TListingModel::Replace(int first, int count, std::vector<TListingRow> rows) {
    first = std::clamp(first, 0, int(Lines.size()));
    count = std::clamp(count, 0, int(Lines.size()) - first);
    if (count > 0) {
        beginRemoveRows({}, first, first + count - 1);
        Lines.erase(Lines.begin() + first, Lines.begin() + first + count);
        endRemoveRows();
    }
    if (!rows.empty()) {
        beginInsertRows({}, first, first + int(rows.size()) - 1);
        Lines.insert(Lines.begin() + first, std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
        endInsertRows();
    }
}

int TListingModel::RowAtOrBefore(uint16_t address) const {
    if (Lines.empty() || !Lines.front().Listed) return -1;
    auto after =
        std::upper_bound(Lines.begin(), Lines.end(), address,
                         [](uint16_t a, const TListingRow& row) { return a < row.Address; });
    return int(after - Lines.begin()) - 1;
}

TProgramListing::TProgramListing(QFrame* panel, TDialogs& dialogs, TMemoryView& memory,
                                 QObject* parent)
    : QObject(parent), Dialogs(dialogs), Memory(memory) {
    Model = new TListingModel(this);
    ListBox1 = new TListBox(panel, 153, Model);
    ListBox1->installEventFilter(this);
    ListBox1->viewport()->installEventFilter(this);
    // Design-time contents, replaced at the window's creation.
    std::vector<TListingRow> design;
    for (const QString& line : ReferenceLines())
        design.push_back({Bytes(line), 0, false});
    Model->Reset(std::move(design));

    GoToLine1 = new QAction(ListBox1);
    GoToLine1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    GoToLine1->setShortcutContext(Qt::WidgetShortcut);
    ListBox1->addAction(GoToLine1);
    connect(GoToLine1, &QAction::triggered, this, [this] { GoToAddress(); });
    Retranslate();
}

void TProgramListing::Retranslate() {
    GoToLine1->setText(tr("Ir para &endereço..."));
}

void TProgramListing::FillListing() {
    unsigned generation = ++ListingGeneration;
    TBatchUpdate batch(ListBox1);
    PumpClock.start();
    std::vector<TListingRow> rows;
    rows.reserve(size_t(ProgramEnd(Machine)));
    uint16_t a = 0;
    auto start = StatementStarts.begin(); // the first one after the line
    do {
        if (rows.size() % PumpLines == 0 && !PumpEvents(generation)) return; // refilled meanwhile
        uint16_t at = a;
        std::optional<std::string> line = ::FormatListingLine(Machine, a, Numbers);
        if (!line) break;
        rows.push_back({std::move(*line), at, true});
        // A statement begins inside the bytes of this line (data read as an
        // instruction): the next line is the statement's.
        start = std::upper_bound(start, StatementStarts.end(), at);
        if (start != StatementStarts.end() && (a > *start || a == 0)) a = *start;
    } while (a != 0); // under 64 KiB the address wraps to 0 after the last instruction
    Model->Reset(std::move(rows));
}

uint16_t TProgramListing::LineAddress(int line) const {
    const std::vector<TListingRow>& rows = Model->Rows();
    if (line < 0 || size_t(line) >= rows.size() || !rows[size_t(line)].Listed) return 0;
    return rows[size_t(line)].Address;
}

std::optional<std::string> TProgramListing::FormatRow() {
    return ::FormatListingLine(Machine, ListAddress, Numbers);
}

std::optional<QString> TProgramListing::FormatListingLine() {
    std::optional<std::string> line = FormatRow();
    if (!line) return std::nullopt;
    return Text(*line);
}

// The old lines from the selected one on are read in place and replaced in
// one step at the end, so a listing of 65536 lines is not moved once per
// line, and a command run meanwhile sees the listing whole.
void TProgramListing::ResyncListing() {
    unsigned generation = ++ListingGeneration;
    TBatchUpdate batch(ListBox1);
    PumpClock.start();
    ScratchLines.clear();
    ResyncDone = false;
    const int s = ListBox1->SelectedRow();
    if (s < 0) return;
    const std::vector<TListingRow>& old = Model->Rows();
    std::vector<TListingRow> added;
    int removed = 0; // old lines from s on that the new ones replace
    bool wrapped = false;
    ListAddress = Machine.AsmAddress;
    auto add = [&](const uint16_t at, std::string line) {
        ScratchLines << Text(line);
        added.push_back({std::move(line), at, true});
        wrapped = ListAddress == 0; // past the last byte of 64 KiB
    };
    while (!ResyncDone && !wrapped && ListAddress < ProgramEnd(Machine)) {
        // A missing line counts as one with a higher address, so the new
        // lines still reach the end of memory.
        const size_t at = size_t(s + removed);
        const unsigned l = at < old.size() ? LineAddress(int(at)) : 65536u;
        const uint16_t start = ListAddress;
        if (l <= ListAddress) {
            if (l == ListAddress) {
                std::optional<std::string> line = FormatRow();
                if (line && *line == old[at].Text) {
                    ResyncDone = true;
                    break;
                }
                if (!line)
                    ResyncDone = true; // nothing more fits in memory
                else
                    add(start, std::move(*line));
            }
            ++removed;
        } else {
            std::optional<std::string> line = FormatRow();
            if (!line) break;
            add(start, std::move(*line));
        }
        if (!PumpEvents(generation)) return; // the listing was rebuilt
    }
    Model->Replace(s, removed, std::move(added));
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
    do {
        std::optional<QString> line = FormatListingLine();
        if (!line) break;
        out.WriteLine(*line);
    } while (ListAddress != 0 && !out.Failed());
    out.Close();
    LastPrintedLines = out.LinesWritten();
}

bool TProgramListing::PumpEvents(unsigned generation) {
    if (PumpClock.nsecsElapsed() < PumpNanoseconds) return true;
    QCoreApplication::processEvents();
    PumpClock.start();
    return generation == ListingGeneration && !Closing;
}

// Lines stand in address order and begin with their address, so the line
// that reads `line` can only be the one of its address; the text must still
// match, letter case aside, as a search by text would find it.
void TProgramListing::SelectListingLine(const std::optional<QString>& line) {
    int row = -1;
    if (line) {
        const std::vector<TListingRow>& rows = Model->Rows();
        auto matches = [&](int r) {
            return Text(rows[size_t(r)].Text).compare(*line, Qt::CaseInsensitive) == 0;
        };
        if (std::optional<uint16_t> a = HeadAddress(*line)) {
            int candidate = Model->RowAtOrBefore(*a);
            if (candidate >= 0 && rows[size_t(candidate)].Address == *a && matches(candidate))
                row = candidate;
        } else {
            for (int r = 0; r < int(rows.size()) && row < 0; ++r)
                if (matches(r)) row = r;
        }
    }
    if (row < 0) {
        ListBox1->clearSelection();
        ListBox1->setCurrentRow(-1);
        return;
    }
    QModelIndex index = Model->index(row);
    if (ListBox1->currentIndex() != index || !ListBox1->selectionModel()->isSelected(index))
        ListBox1->setCurrentRow(row);
    ListBox1->scrollTo(index);
}

void TProgramListing::SelectCurrentLine() {
    ListAddress = Machine.PC;
    SelectListingLine(FormatListingLine());
}

int TProgramListing::SelectedLine() const {
    return ListBox1->SelectedRow();
}

void TProgramListing::EnterInstruction() {
    int s = ListBox1->SelectedRow();
    std::optional<QString> text =
        Dialogs.InputLine(tr("Nova instrução"), tr("Instrução a assemblar:"), QString());
    if (!text) return;
    if (s < 0 || s >= ListBox1->count()) return;
    if (!Model->Rows()[size_t(s)].Listed) return; // no address to assemble at
    const uint16_t a = LineAddress(s);
    Machine.AsmAddress = a;
    uint8_t e = AssembleLine(Machine, Bytes(*text));
    if (e != 0) {
        // Code 4 leaves the bytes written up to the end of memory there; the
        // view shows them, the listing stays as it was.
        Memory.RefreshWrittenMemory();
        Dialogs.Error(tr("Error %1").arg(e));
        return;
    }
    Machine.AsmAddress = a;
    ResyncListing();
    Memory.RefreshWrittenMemory();
    // The line after the new instruction; the last line has none, and then
    // stays selected itself.
    ListBox1->SelectRow(std::min(s + 1, ListBox1->count() - 1));
    emit Edited();
}

void TProgramListing::GoToAddress() {
    std::optional<uint16_t> a = AskAddress(Dialogs, Machine, Numbers);
    if (!a) return;
    // The line of the instruction the address lies in: the last one that
    // begins at or before it.
    int row = Model->RowAtOrBefore(*a);
    if (row < 0) return; // no listing yet
    ListBox1->ShowRow(row);
}

void TProgramListing::SetNumberDisplay(TNumberDisplay numbers) {
    if (numbers == Numbers) return;
    Numbers = numbers;
    // The design-time lines stay until the first filling.
    if (!Model->Rows().empty() && Model->Rows().front().Listed) FillListing();
}

bool TProgramListing::eventFilter(QObject* watched, QEvent* event) {
    if (!IsEditRequest(event)) return QObject::eventFilter(watched, event);
    EnterInstruction();
    return true;
}
