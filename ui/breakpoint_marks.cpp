/*
 * Turns toggles on listing and source lines into one set of stop addresses. Source holds the marks
 * that belong to lines, with or without an address, and Loose holds the remaining addresses. The
 * toggles, Clear and Rebuilt change these two and then call Apply, which brings Breakpoints into
 * line with them and refreshes the listing. Rebuilt reads the map in Source, so the new build must
 * be there first.
 */
#include "breakpoint_marks.h"

#include "program_listing.h"
#include "source_window.h"

#include "core/breakpoints.h"

#include <vector>

TBreakpointMarks::TBreakpointMarks(TBreakpoints& breakpoints, TProgramListing& listing,
                                   TSourceWindow& source, QObject* parent)
    : QObject(parent), Breakpoints(breakpoints), Listing(listing), Source(source) {
    Listing.Model->SetBreakpoints(&Breakpoints);
}

void TBreakpointMarks::ToggleListingLine() {
    const int row = Listing.SelectedLine();
    if (row < 0 || !Listing.Model->Rows()[size_t(row)].Listed) {
        emit Status(tr("Seleccione na listagem a linha do Stop."));
        return;
    }
    const uint16_t address = Listing.LineAddress(row);
    // Source marks are looked at before Loose, so a stop that a source line placed can also be
    // taken off from the listing.
    for (int line : Source.MarkedLines()) {
        if (Source.MarkAddress(line) == address) {
            Source.RemoveMark(line);
            Apply();
            return;
        }
    }
    // erase gives 0 when the address was not loose, so this toggle switches on; only a current map
    // can tie the address to a source line.
    if (Loose.erase(address) == 0) {
        std::optional<TSourceBytes> statement;
        if (Source.MapIsCurrent()) statement = Source.Map().StatementAt(address);
        if (statement)
            Source.SetMark(statement->Line, address);
        else
            Loose.insert(address);
    }
    Apply();
}

void TBreakpointMarks::ToggleSourceLine(int line) {
    if (Source.HasMark(line)) {
        Source.RemoveMark(line);
        Apply();
        return;
    }
    if (!Source.MapIsCurrent()) {
        // The text's lines have moved since the build, or it was never
        // built: the line is placed by the next build.
        Source.SetMark(line, std::nullopt);
        emit Status(tr("O Stop da linha %1 conta depois de compilar.").arg(line));
        Apply();
        return;
    }
    std::optional<TSourceBytes> statement = Source.Map().StatementFrom(line);
    if (!statement) {
        emit Status(
            tr("Nenhuma linha a partir da %1 tem instruções: não há onde parar.").arg(line));
        return;
    }
    if (Source.HasMark(statement->Line))
        Source.RemoveMark(statement->Line);
    else
        Source.SetMark(statement->Line, statement->Address);
    if (statement->Line != line)
        emit Status(tr("A linha %1 não tem instruções: o Stop vai para a linha %2.")
                        .arg(line)
                        .arg(statement->Line));
    Apply();
}

void TBreakpointMarks::Clear() {
    Source.ClearMarks();
    Loose.clear();
    Apply();
}

void TBreakpointMarks::Rebuilt() {
    // Copied before ClearMarks empties the marks; those still without an address get one below.
    const std::vector<int> lines = Source.MarkedLines();
    Source.ClearMarks();
    for (int line : lines)
        if (std::optional<TSourceBytes> statement = Source.Map().StatementFrom(line))
            Source.SetMark(statement->Line, statement->Address);
    Apply();
}

void TBreakpointMarks::Apply() {
    std::set<uint16_t> wanted = Loose;
    for (int line : Source.MarkedLines())
        if (std::optional<uint16_t> address = Source.MarkAddress(line)) wanted.insert(*address);
    // Only what changed, so decoded code around the others stays good.
    for (uint16_t address : Breakpoints.Addresses())
        if (!wanted.contains(address)) Breakpoints.Set(address, false);
    for (uint16_t address : wanted)
        Breakpoints.Set(address, true);
    Listing.Model->BreakpointsChanged();
}
