// Breakpoint marks: where the user asks a run to stop, on a line of the
// listing or of the source, kept in the main window's one set of
// breakpoints and marked in both. A mark on a source line stays with that
// line and takes its address from every build; a mark on a listing line
// that no source line placed stays at its address.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <set>

class TBreakpoints;
class TProgramListing;
class TSourceWindow;

class TBreakpointMarks : public QObject {
    Q_OBJECT
  public:
    TBreakpointMarks(TBreakpoints& breakpoints, TProgramListing& listing, TSourceWindow& source,
                     QObject* parent = nullptr);

    // Toggles a breakpoint at the selected listing line.
    void ToggleListingLine();
    // Toggles a breakpoint on a source line, from 1. A line that placed no
    // bytes gives its breakpoint to the next line that did.
    void ToggleSourceLine(int line);
    // New: no breakpoint is left.
    void Clear();
    // After a build: each marked line stops where the build placed it; a
    // mark on a line without bytes moves to the next line with some, and a
    // mark after the last one goes.
    void Rebuilt();
    // The set holds what the marks say, and both windows show it.
    void Apply();

    // Breakpoints at addresses no source line gave.
    const std::set<uint16_t>& LooseAddresses() const { return Loose; }

  signals:
    void Status(const QString& text);

  private:
    TBreakpoints& Breakpoints;
    TProgramListing& Listing;
    TSourceWindow& Source;
    std::set<uint16_t> Loose;
};
