// Run control: Run, Trace Into, Step Over, Step Out, Step Back, Run to
// Cursor and PC here. The loops run the machine in slices of many
// instructions and then bring the displays to what doing the display work
// after every instruction would show, so that whenever a person can look or
// act the displays are exact. Every command records what it executes for
// Step Back, and the runs stop at the window's breakpoints.
#pragma once

#include "register_panel.h"
#include "run_pacing.h"

#include "core/executor.h"
#include "core/machine.h"
#include "settings/settings.h"

#include <QObject>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

class QToolButton;
class QWidget;
class TBreakpoints;
class THistory;
class TDialogs;
class TMemoryView;
class TProgramListing;

class TRunControl : public QObject {
    Q_OBJECT
  public:
    // runButton shows whether a run is in progress; window is the main
    // window, whose painting is held to the screen's frames. The runs stop
    // at breakpoints and record into history.
    TRunControl(TDialogs& dialogs, TProgramListing& listing, TRegisterPanel& registers,
                TMemoryView& memory, const TBreakpoints& breakpoints, THistory& history,
                QToolButton* runButton, QWidget* window, QObject* parent = nullptr);

    // Runs until HLT; called during a run, stops it.
    void RunAsm();
    // Executes one instruction.
    void TraceInto();
    // Executes one instruction, and when it was a call runs on until the
    // routine has returned; called during a run, stops it.
    void StepOver();
    // Runs until the routine PC is in has returned to its caller; outside a
    // routine (no CALL on record) only says so. Called during a run, stops it.
    void StepOut();
    // Undoes the last instruction on record; with none only says so.
    void StepBack();
    // Runs while PC is at most the selected line's address.
    void RunToCursor();
    // The same from its tool button, whose picture shows stop meanwhile.
    void RunToCursorWithPicture();
    // PC := the selected line's address.
    void Run3Click();
    // Esc: whatever runs stops, as a second Run would stop it.
    void Stop();

    bool RunToCursorActive() const { return RunToCursorDepth > 0; }
    // The window is closing: every loop on the stack ends.
    void StopForClose();

    // A run or a step-over continuation is in progress.
    bool Running = false;
    // How Run runs, as the settings dialog sets it, and the clock a Real run
    // is paced to.
    TRunMode Mode = TRunMode::Fast;
    double ClockMHz = DefaultClockMHz;
    // Where a Real run reads the time; tests give a clock of their own.
    void SetClock(TRunClock* clock) { Clock = clock ? clock : &WallClock; }

  signals:
    // A short message for the status bar.
    void Status(const QString& text);

  private:
    // What a run slice leaves for the displays: the line selected before its
    // last instruction and the registers the panel showed then.
    struct TSliceEnd {
        bool SelectLine = false;
        std::optional<QString> Line;
        bool HaveBefore = false;
        TRegisterValues Before{};
        bool Halted = false;
        bool Break = false;  // stopped before an instruction at a breakpoint
        uint64_t Cycles = 0; // T-states the slice executed
    };
    // No more T-states than budget, when there is one (a Real run's).
    // first: the command's first slice, whose first instruction runs even at
    // a breakpoint.
    TSliceEnd RunSlice(std::optional<uint64_t> budget, bool first);
    void RunLastOfSlice(TSliceEnd& end, bool panelShowsBefore, bool passBreakpoint = false);
    void RunToCursorSlice(uint16_t target, TSliceEnd& end, bool first);
    void RunLastOfCursorSlice(TSliceEnd& end, THistory* history);
    // The slice stopped at a breakpoint: the line at PC, and the panel's
    // state before the last instruction, which the record gives back.
    void StopAtBreakpoint(TSliceEnd& end);
    void ReportBreakpoint();
    TRunStops Stops(bool passFirst) const;
    // The displays after Step Over, Step Out and Step Back.
    void ShowState();
    void ShowSlice(const TSliceEnd& end);
    // The display pass and the events after a slice that ran so long; they
    // set the length of the next slices.
    // A Turbo run's pass shows nothing.
    void ShowSliceAndHandleEvents(const TSliceEnd& end, qint64 ranNanoseconds, bool handleEvents,
                                  bool show = true);
    void SetRunPicture(const char* bareName);
    void UpdateLedsIfShown();
    void EndRunAfterFailure(const std::exception& e);

    TDialogs& Dialogs;
    TProgramListing& Listing;
    TRegisterPanel& Registers;
    TMemoryView& Memory;
    const TBreakpoints& Breakpoints;
    THistory& History;
    QToolButton* RunButton;
    // Run to Cursor's copy of the machine, which it replays from.
    std::unique_ptr<TMachine> Checkpoint;
    // The length of a slice of Run and Run to Cursor, and what the last few
    // slices and passes after them took.
    qint64 Slice;
    qint64 RecentRun = 0;
    qint64 RecentPass = 0;
    unsigned Commands = 0; // run commands given, nested ones included
    bool Closing = false;
    bool PictureFailureReported = false;
    int RunToCursorDepth = 0;
    bool StopRunToCursor = false;
    TWallClock WallClock;
    TRunClock* Clock = &WallClock;
};
