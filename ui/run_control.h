// Run control: Run, Trace Into, Step Over, Run to Cursor and PC here. The
// loops run the machine in slices of many instructions and then bring the
// displays to what doing the display work after every instruction would
// show, so that whenever a person can look or act the displays are exact.
#pragma once

#include "register_panel.h"
#include "run_pacing.h"

#include "core/machine.h"
#include "settings/settings.h"

#include <QObject>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

class QToolButton;
class QWidget;
class TDialogs;
class TMemoryView;
class TProgramListing;

class TRunControl : public QObject {
    Q_OBJECT
  public:
    // runButton shows whether a run is in progress; window is the main
    // window, whose painting is held to the screen's frames.
    TRunControl(TDialogs& dialogs, TProgramListing& listing, TRegisterPanel& registers,
                TMemoryView& memory, QToolButton* runButton, QWidget* window,
                QObject* parent = nullptr);

    // Runs until HLT; called during a run, stops it.
    void RunAsm();
    // Executes one instruction.
    void TraceInto();
    // Executes one instruction, and when it was a call runs on until the
    // routine has returned; called during a run, stops it.
    void StepOver();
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

  private:
    // What a run slice leaves for the displays: the line selected before its
    // last instruction and the registers the panel showed then.
    struct TSliceEnd {
        bool SelectLine = false;
        std::optional<QString> Line;
        bool HaveBefore = false;
        TRegisterValues Before{};
        bool Halted = false;
        uint64_t Cycles = 0; // T-states the slice executed
    };
    // No more T-states than budget, when there is one (a Real run's).
    TSliceEnd RunSlice(std::optional<uint64_t> budget);
    void RunLastOfSlice(TSliceEnd& end, bool panelShowsBefore);
    void RunToCursorSlice(uint16_t target, TSliceEnd& end);
    void RunLastOfCursorSlice(TSliceEnd& end);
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
