#include "run_control.h"

#include "dialogs.h"
#include "frame_pacer.h"
#include "io_window.h"
#include "memory_view.h"
#include "pictures.h"
#include "program_listing.h"
#include "windows.h"

#include "asm/listing.h"
#include "core/breakpoints.h"
#include "core/console.h"
#include "core/cycles.h"
#include "core/executor.h"
#include "core/history.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QToolButton>
#include <algorithm>

namespace {

// The run loops execute this many instructions between two looks at the clock.
constexpr int RunBatch = 4096;
// Run to Cursor keeps a copy of the machine to replay from, once every this
// many batches: the copy (64 KiB under the kit's layout) then costs about a
// hundredth of the batches, and the replay at the end stays short.
constexpr int CheckpointBatches = 16;
// Events are handled, and the screen painted, once per slice of run time:
// 10 ms, and longer, up to 40 ms, while the display pass and the events after
// a slice take more than a twentieth of the time, as where painting is slow;
// shorter again, down to 10 ms, once they take less than a fortieth.
constexpr qint64 SliceNanoseconds = 10'000'000;
constexpr qint64 LongestSliceNanoseconds = 40'000'000;
// A command run meanwhile (a dialog held open) counts for no more than a
// twentieth of the longest slice.
constexpr qint64 LongestPassNanoseconds = LongestSliceNanoseconds / 20;

// The most T-states one instruction takes: a budget of more than this many
// still has room for the next instruction, whichever it is.
constexpr int64_t MostCycles = [] {
    int most = 0;
    for (const TCycleCost& cost : CycleCosts)
        most = std::max({most, int(cost.NotTaken), int(cost.Taken)});
    return most;
}();

// While it lives, the console drops what it is given.
class TMutedConsole {
  public:
    TMutedConsole() : Saved(ConsoleSink()) {
        SetConsoleSink([](std::string_view) {});
    }
    ~TMutedConsole() { SetConsoleSink(Saved); }
    TMutedConsole(const TMutedConsole&) = delete;
    TMutedConsole& operator=(const TMutedConsole&) = delete;

  private:
    TConsoleSink Saved;
};

} // namespace

TRunControl::TRunControl(TDialogs& dialogs, TProgramListing& listing, TRegisterPanel& registers,
                         TMemoryView& memory, const TBreakpoints& breakpoints, THistory& history,
                         QToolButton* runButton, QWidget* window, QObject* parent)
    : QObject(parent), Dialogs(dialogs), Listing(listing), Registers(registers), Memory(memory),
      Breakpoints(breakpoints), History(history), RunButton(runButton),
      Checkpoint(std::make_unique<TMachine>()), Slice(SliceNanoseconds) {
    new TFramePacer(window);
}

TRunStops TRunControl::Stops(bool passFirst) const {
    return {&Breakpoints, &History, passFirst};
}

void TRunControl::ReportBreakpoint() {
    emit Status(
        tr("Parou no Stop em %1.")
            .arg(QString::fromStdString(ListingAddressText(Machine.PC, Listing.NumberDisplay()))));
}

void TRunControl::StopAtBreakpoint(TSliceEnd& end) {
    end.Break = true;
    end.SelectLine = true;
    Listing.ListAddress = Machine.PC;
    end.Line = Listing.FormatListingLine();
    // Back one instruction and forward again: what the panel showed before
    // it, as if it had been refreshed after every instruction.
    end.HaveBefore = ::StepBack(Machine, History);
    if (!end.HaveBefore) return;
    end.Before = TRegisterPanel::ReadRegisters();
    TMutedConsole muted; // its line is out already
    ExecuteInstruction(Machine, &History);
}

void TRunControl::ShowState() {
    Registers.RefreshRegisters();
    Memory.RefreshWrittenMemory();
    try {
        UpdateLedsIfShown();
    } catch (const std::exception& e) {
        Dialogs.Error(QString::fromLocal8Bit(e.what()));
    }
}

void TRunControl::StopForClose() {
    Running = false;
    Closing = true;
}

void TRunControl::SetRunPicture(const char* bareName) {
    QIcon icon;
    QString error;
    if (LoadButtonPicture(QString::fromLatin1(bareName), icon, error)) {
        RunButton->setIcon(icon);
    } else if (!PictureFailureReported) {
        // Reported once, not at every start and stop; the button keeps its
        // picture and the run goes on.
        PictureFailureReported = true;
        Dialogs.Error(error);
    }
}

void TRunControl::UpdateLedsIfShown() {
    if (IOForm && IOForm->isVisible()) IOForm->UpdateLeds();
}

void TRunControl::ShowSlice(const TSliceEnd& end) {
    if (end.SelectLine) Listing.SelectListingLine(end.Line);
    Registers.ShowRegisters(end.HaveBefore ? &end.Before : nullptr);
    Memory.RefreshWrittenMemory();
    UpdateLedsIfShown();
}

void TRunControl::ShowSliceAndHandleEvents(const TSliceEnd& end, qint64 ranNanoseconds,
                                           bool handleEvents, bool show) {
    QElapsedTimer clock;
    clock.start();
    unsigned commands = Commands;
    if (show) ShowSlice(end);
    if (handleEvents) QCoreApplication::processEvents();
    // A run command given meanwhile (the second Run) says nothing of the
    // displays.
    if (Commands != commands) return;
    // Averaged over the last few slices, since a frame is painted after
    // every other one.
    qint64 pass = std::min(clock.nsecsElapsed(), LongestPassNanoseconds);
    bool first = RecentRun == 0;
    RecentPass = first ? pass : (3 * RecentPass + pass) / 4;
    RecentRun = first ? ranNanoseconds : (3 * RecentRun + ranNanoseconds) / 4;
    if (20 * RecentPass > RecentRun + RecentPass)
        Slice = std::min(Slice * 5 / 4, LongestSliceNanoseconds);
    else if (40 * RecentPass < RecentRun + RecentPass)
        Slice = std::max(Slice * 4 / 5, SliceNanoseconds);
}

void TRunControl::EndRunAfterFailure(const std::exception& e) {
    Running = false;
    SetRunPicture("PLAY.BMP");
    Dialogs.Error(QString::fromLocal8Bit(e.what()));
}

// A possible last instruction of a slice: first keep what the displays show
// before it.
void TRunControl::RunLastOfSlice(TSliceEnd& end, bool panelShowsBefore, bool passBreakpoint) {
    if (!passBreakpoint && Breakpoints.Has(Machine.PC)) {
        StopAtBreakpoint(end);
        return;
    }
    Listing.ListAddress = Machine.PC;
    end.Line = Listing.FormatListingLine();
    end.HaveBefore = panelShowsBefore;
    if (panelShowsBefore) end.Before = TRegisterPanel::ReadRegisters();
    end.Halted = ExecuteInstruction(Machine, &History);
}

// One slice of a run: all but the last instruction execute without display
// work, since whatever it would show is replaced by the last instruction's
// before anyone can look; the memory view catches up with memory at the end.
TRunControl::TSliceEnd TRunControl::RunSlice(std::optional<uint64_t> budget, bool first) {
    TSliceEnd end;
    end.SelectLine = true;
    const uint64_t startCycles = Machine.Cycles;
    auto finish = [&]() -> TSliceEnd& {
        end.Cycles = Machine.Cycles - startCycles;
        return end;
    };
    QElapsedTimer clock;
    clock.start();
    // The first instruction is compared with the panel's own texts.
    RunLastOfSlice(end, false, first);
    if (end.Halted || end.Break) return finish();
    for (;;) {
        int count = RunBatch;
        if (budget) {
            // Batches that cannot pass the budget, then one instruction
            // that may pass it by less than an instruction.
            const int64_t left = int64_t(*budget) - int64_t(Machine.Cycles - startCycles);
            if (left <= 0) return finish();
            if (left <= MostCycles) {
                RunLastOfSlice(end, true);
                return finish();
            }
            count = int(std::min<int64_t>(RunBatch, (left - 1) / MostCycles));
        }
        const TRunEnd how = RunUntilHalt(Machine, count, Stops(false)).End;
        if (how == TRunEnd::Break) {
            StopAtBreakpoint(end);
            return finish();
        }
        if (EndedByProgram(how)) {
            // HLT, and a return to the monitor, change nothing but PC, so the
            // state before it is at hand.
            uint16_t pc = HaltAddress(Machine, Machine.PC);
            end.Halted = true;
            end.Before = TRegisterPanel::ReadRegisters();
            end.Before.V[1] = pc;
            end.HaveBefore = true;
            Listing.ListAddress = pc;
            end.Line = Listing.FormatListingLine();
            return finish();
        }
        if (clock.nsecsElapsed() >= Slice) {
            RunLastOfSlice(end, true);
            return finish();
        }
    }
}

void TRunControl::RunAsm() {
    ++Commands;
    if (RunToCursorActive() && !Running) { // Run stops a Run to Cursor loop
        StopRunToCursor = true;
        return;
    }
    Running = !Running;
    SetRunPicture(Running ? "STOP.BMP" : "PLAY.BMP");
    const TRunMode mode = Mode;
    std::optional<TPacing> pacing;
    if (mode == TRunMode::Real) pacing.emplace(ClockMHz * 1e6, Clock->Nanoseconds());
    bool halted = false, stopped = false, first = true;
    // A Turbo run shows the end of its last slice once it stops.
    std::optional<TSliceEnd> unshown;
    try {
        while (Running && !halted && !Closing) {
            QElapsedTimer clock;
            clock.start();
            std::optional<uint64_t> budget;
            if (pacing) budget = pacing->Due(Clock->Nanoseconds());
            TSliceEnd end = RunSlice(budget, first);
            first = false;
            if (pacing) pacing->Ran(end.Cycles);
            stopped = end.Break;
            halted = end.Halted || end.Break;
            const bool show = mode != TRunMode::Turbo || halted;
            unshown = show ? std::nullopt : std::optional<TSliceEnd>(end);
            ShowSliceAndHandleEvents(end, clock.nsecsElapsed(), !halted, show);
            // Until one more slice of T-states is due; commands go on
            // meanwhile, the second Run among them.
            if (pacing && Running && !halted && !Closing)
                Clock->Wait(pacing->WaitFor(Clock->Nanoseconds(), SliceNanoseconds),
                            [this] { return Running && !Closing; });
        }
        if (unshown && !Closing) ShowSlice(*unshown);
    } catch (const std::exception& e) {
        EndRunAfterFailure(e);
        return;
    }
    if (halted) Running = false;
    SetRunPicture("PLAY.BMP");
    if (stopped) ReportBreakpoint();
}

void TRunControl::TraceInto() {
    ++Commands;
    ExecuteInstruction(Machine, &History);
    Registers.RefreshRegisters();
    Memory.RefreshWrittenMemory();
    UpdateLedsIfShown();
}

void TRunControl::StepOver() {
    ++Commands;
    Running = !Running;
    Listing.SelectCurrentLine();
    uint16_t spBefore = Machine.SP;
    uint16_t returnAddress = Machine.PC;
    for (int k = 0; k < 3; ++k)
        returnAddress = NextAddress(Machine, returnAddress);
    ExecuteInstruction(Machine, &History);
    TRunEnd how = TRunEnd::Count;
    if (Machine.WriteKind == WriteCall) {
        // The continuation also ends once the routine has returned (PC at the
        // return address with the stack as before the call), at a HLT or at
        // a breakpoint inside the routine. It updates no display, so it only
        // executes and handles events.
        while (how == TRunEnd::Count && Machine.WriteKind != 6 && Running && !Closing) {
            QElapsedTimer clock;
            clock.start();
            do
                how = RunUntilReturn(Machine, RunBatch, returnAddress, spBefore, Stops(false)).End;
            while (how == TRunEnd::Count && clock.nsecsElapsed() < SliceNanoseconds);
            if (how == TRunEnd::Count) QCoreApplication::processEvents();
        }
    }
    Running = false;
    if (how == TRunEnd::Break) {
        Listing.SelectCurrentLine();
        ReportBreakpoint();
    }
    ShowState();
}

void TRunControl::StepOut() {
    ++Commands;
    if (Running) { // as Step Over does, it stops the loop in progress
        Running = false;
        return;
    }
    const std::optional<uint16_t> frame = History.EnteredFrame(Machine);
    if (!frame) {
        emit Status(tr("Fora de uma rotina: nenhum CALL registado"));
        return;
    }
    // Live as Step Over's continuation: no display until it ends.
    Running = true;
    TRunEnd how = TRunEnd::Count;
    bool first = true;
    while (how == TRunEnd::Count && Running && !Closing) {
        QElapsedTimer clock;
        clock.start();
        do {
            how = RunUntilStepOut(Machine, RunBatch, *frame, Stops(first)).End;
            first = false;
        } while (how == TRunEnd::Count && clock.nsecsElapsed() < SliceNanoseconds);
        if (how == TRunEnd::Count) QCoreApplication::processEvents();
    }
    Running = false;
    // The caller's next instruction, or where it stopped.
    Listing.SelectCurrentLine();
    if (how == TRunEnd::Break) ReportBreakpoint();
    ShowState();
}

void TRunControl::StepBack() {
    ++Commands;
    if (!::StepBack(Machine, History)) {
        emit Status(tr("Nada a desfazer"));
        return;
    }
    Listing.SelectCurrentLine();
    ShowState();
}

void TRunControl::RunToCursor() {
    ++Commands;
    if (RunToCursorActive()) { // a second Run to Cursor stops the first
        StopRunToCursor = true;
        return;
    }
    int row = Listing.SelectedLine();
    if (row < 0) return;
    uint16_t target = Listing.LineAddress(row);
    ++RunToCursorDepth;
    StopRunToCursor = false;
    try {
        bool first = true, stopped = false;
        while (Machine.PC <= target && !stopped && !StopRunToCursor && !Closing) {
            QElapsedTimer clock;
            clock.start();
            TSliceEnd end;
            RunToCursorSlice(target, end, first);
            first = false;
            stopped = end.Break;
            ShowSliceAndHandleEvents(end, clock.nsecsElapsed(), !stopped);
        }
        if (stopped) ReportBreakpoint();
    } catch (const std::exception& e) {
        Dialogs.Error(QString::fromLocal8Bit(e.what()));
    }
    StopRunToCursor = false;
    --RunToCursorDepth;
}

// One slice of Run to Cursor. It may end after any instruction, the one that
// takes PC past the target; then the run is replayed from the last copy of
// the machine to learn what the panel showed before that instruction. The
// replay is on record already, so it records nothing.
void TRunControl::RunToCursorSlice(uint16_t target, TSliceEnd& end, bool first) {
    const int64_t start = Clock->Nanoseconds();
    int sinceCheckpoint = 0; // instructions run since the copy
    for (int batch = 0;; ++batch) {
        if (batch % CheckpointBatches == 0) {
            CopyMachineState(Machine, *Checkpoint);
            sinceCheckpoint = 0;
        }
        TRunResult run = RunThroughAddress(Machine, RunBatch, target, Stops(first && batch == 0));
        sinceCheckpoint += run.Executed;
        if (run.End == TRunEnd::Break) {
            StopAtBreakpoint(end);
            return;
        }
        if (run.End == TRunEnd::Rule) {
            // A slice of one instruction is compared with the panel's own
            // texts; nothing run since the copy leaves nothing to replay.
            if ((batch == 0 && run.Executed == 1) || sinceCheckpoint == 0) return;
            CopyMachineState(*Checkpoint, Machine);
            TMutedConsole muted; // the lines are out already, the last one's too
            RunThroughAddress(Machine, sinceCheckpoint - 1, target);
            RunLastOfCursorSlice(end, nullptr);
            return;
        }
        if (Clock->Nanoseconds() - start >= Slice) break;
    }
    if (Breakpoints.Has(Machine.PC))
        StopAtBreakpoint(end);
    else
        RunLastOfCursorSlice(end, &History);
}

// The slice's last instruction, with the panel's state before it.
void TRunControl::RunLastOfCursorSlice(TSliceEnd& end, THistory* history) {
    end.Before = TRegisterPanel::ReadRegisters();
    end.HaveBefore = true;
    ExecuteInstruction(Machine, history);
}

void TRunControl::RunToCursorWithPicture() {
    SetRunPicture("STOP.BMP");
    RunToCursor();
    SetRunPicture("PLAY.BMP");
}

void TRunControl::Stop() {
    ++Commands;
    Running = false;
    if (RunToCursorActive()) StopRunToCursor = true;
}

void TRunControl::Run3Click() {
    int row = Listing.SelectedLine();
    if (row < 0) return;
    History.Clear(); // an edit: Step Back stops here
    Machine.PC = Listing.LineAddress(row);
    Registers.RefreshRegisters();
}
