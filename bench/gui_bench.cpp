// The windows' benchmarks: the run commands on the shared program with the
// I/O window showing, and the list fills. They run headless.
#include "program.h"

#include "core/executor.h"
#include "core/history.h"
#include "scripted_dialogs.h"
#include "ui/io_window.h"
#include "ui/main_window.h"
#include "ui/windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// The main window with the program typed in, the I/O window shown, and the
// number of instructions a run of the program executes up to its HLT. Under
// 64 KiB the program sits where a kit program does, Offset bytes on.
struct TBench {
    TScriptedDialogs Dialogs;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<TIOForm> Io;
    int64_t Instructions = 0;
    uint16_t Offset = 0;

    explicit TBench(benchmark::State& state, TMemoryLayout layout = TMemoryLayout::Classic) {
        Form = std::make_unique<TForm1>(Dialogs);
        Io = std::make_unique<TIOForm>(Dialogs);
        IOForm = Io.get();
        Form->show();
        Form->ToggleInOut(false);
        if (layout == TMemoryLayout::Kit64K) Offset = BenchKitOffset;
        if (Offset ? !PlaceBenchMix(Machine, BenchMixes[0], Offset)
                   : !AssembleBenchProgram(Machine)) {
            state.SkipWithError("the benchmark program does not assemble");
            return;
        }
        Form->Listing->FillListing();
        Form->Memory->FillMemoryView();
        Restart();
        TMachine copy = Machine;
        TRunResult run;
        do
            Instructions += (run = RunUntilHalt(copy, 1 << 20)).Executed;
        while (!EndedByProgram(run.End));
    }
    ~TBench() {
        Form.reset();
        IOForm = nullptr;
        Machine.Layout = TMemoryLayout::Classic; // for the benchmarks after this one
        ResetMachine(Machine);
    }
    // A run of about 100 million instructions, long enough that what a run
    // costs once (pictures, the first paint) does not count.
    void Restart() const {
        SetCounter();
        Machine.PC = uint16_t(BenchProgramAddress + Offset);
    }
    void SetCounter() const {
        Machine.Memory[BenchCounterAddress + Offset] = 0;
        Machine.Memory[BenchCounterAddress + Offset + 1] = 100;
    }
    uint16_t HaltAddress() const { return uint16_t(BenchHaltAddress + Offset); }
    int Row(uint16_t address) const {
        for (int row = 0; row < Form->Listing->ListBox1->count(); ++row)
            if (Form->Listing->LineAddress(row) == address) return row;
        return -1;
    }
};

// Times the loop of a run benchmark and reports it as a share of the core.
// Before each run the core alone executes the same instructions from the same
// state, on a copy of the machine, in the batches the run commands use; this
// machine's speed drifts within seconds, and alternating puts the drift on
// both alike.
template <class TStart, class TBody>
void MeasureAgainstCore(benchmark::State& state, int64_t instructions, TStart start, TBody body) {
    qint64 coreNanoseconds = 0, runNanoseconds = 0;
    // Once untimed: what only a window's first run pays (its first paint
    // and layout, the pictures) is no part of a run.
    start();
    body();
    QElapsedTimer clock;
    for (auto _ : state) {
        state.PauseTiming();
        start();
        TMachine copy = Machine;
        clock.start();
        while (!EndedByProgram(RunUntilHalt(copy, 4096).End)) {
        }
        coreNanoseconds += clock.nsecsElapsed();
        state.ResumeTiming();
        clock.start();
        body();
        runNanoseconds += clock.nsecsElapsed();
    }
    state.counters["of_core"] = double(coreNanoseconds) / double(runNanoseconds);
    state.SetItemsProcessed(state.iterations() * instructions);
}

void RunToHalt(benchmark::State& state, TMemoryLayout layout) {
    TBench b(state, layout);
    MeasureAgainstCore(
        state, b.Instructions, [&] { b.Restart(); }, [&] { b.Form->RunControl->RunAsm(); });
    if (b.Form->RunControl->Running || Machine.PC != b.HaltAddress() + 1)
        state.SkipWithError("the run did not end at the program's HLT");
}

void BM_Run(benchmark::State& state) {
    RunToHalt(state, TMemoryLayout::Classic);
}
BENCHMARK(BM_Run)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Run64K(benchmark::State& state) {
    RunToHalt(state, TMemoryLayout::Kit64K);
}
BENCHMARK(BM_Run64K)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunToCursor(benchmark::State& state) {
    TBench b(state);
    int row = b.Row(BenchHaltAddress);
    MeasureAgainstCore(
        state, b.Instructions,
        [&] {
            b.Restart();
            b.Form->Listing->ListBox1->setCurrentRow(row);
        },
        [&] { b.Form->RunControl->RunToCursor(); });
    if (Machine.PC != BenchHaltAddress + 1)
        state.SkipWithError("Run to Cursor did not end past the program's HLT");
}
BENCHMARK(BM_RunToCursor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StepOver(benchmark::State& state) {
    TBench b(state);
    // A call of the whole program, whose continuation ends at its HLT.
    constexpr uint16_t callAddress = 160;
    Machine.AsmAddress = callAddress;
    AssembleLine(Machine, "CALL 100");
    MeasureAgainstCore(
        state, b.Instructions + 1,
        [&] {
            b.SetCounter();
            Machine.PC = callAddress;
        },
        [&] { b.Form->RunControl->StepOver(); });
    if (Machine.PC != BenchHaltAddress + 1)
        state.SkipWithError("the continuation did not end at the program's HLT");
}
BENCHMARK(BM_StepOver)->Unit(benchmark::kMillisecond)->UseRealTime();

// How long a click waits while a run goes on: a timer due 5 ms into an endless
// run stops it; the figure is the time from when the timer was due to when
// the run loop handled it, and to when the run had stopped.
void BM_RunResponse(benchmark::State& state) {
    TBench b(state);
    double handled = 0, stopped = 0;
    for (auto _ : state) {
        Machine.Memory[BenchCounterAddress + 1] = 0xFF; // longer than the wait
        Machine.PC = BenchProgramAddress;
        QElapsedTimer clock;
        qint64 handledAt = 0;
        QTimer::singleShot(5, Qt::PreciseTimer, b.Form.get(), [&] {
            handledAt = clock.nsecsElapsed();
            b.Form->RunControl->RunAsm(); // the second Run
        });
        clock.start();
        b.Form->RunControl->RunAsm();
        qint64 stoppedAt = clock.nsecsElapsed();
        handled += double(handledAt - 5'000'000) / 1e6;
        stopped += double(stoppedAt - 5'000'000) / 1e6;
    }
    state.counters["handled_ms"] = handled / double(state.iterations());
    state.counters["stopped_ms"] = stopped / double(state.iterations());
}
BENCHMARK(BM_RunResponse)->Unit(benchmark::kMillisecond)->UseRealTime();

// One Step Back from the menu, every display refreshed, at the worst place:
// the record's last copy of the machine lies an interval less one
// instruction behind, so the step runs all of them again. Between steps the
// instruction is executed again, on record, with the clock stopped.
void StepBackShown(benchmark::State& state, TMemoryLayout layout) {
    TBench b(state, layout);
    b.Restart();
    THistory& history = b.Form->History;
    history.Clear();
    const TRunStops stops{nullptr, &history, true};
    for (int done = 0, total = int(20 * THistory::Interval - 1); done < total;)
        done += RunUntilHalt(Machine, std::min(1 << 20, total - done), stops).Executed;
    b.Form->Registers->RefreshRegisters();
    for (auto _ : state) {
        const uint64_t length = history.Length();
        b.Form->RunControl->StepBack();
        state.PauseTiming();
        if (history.Length() != length - 1) {
            state.SkipWithError("Step Back did not step back");
            break;
        }
        ExecuteInstruction(Machine, &history);
        state.ResumeTiming();
    }
}

void BM_StepBack(benchmark::State& state) {
    StepBackShown(state, TMemoryLayout::Classic);
}
BENCHMARK(BM_StepBack)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StepBack64K(benchmark::State& state) {
    StepBackShown(state, TMemoryLayout::Kit64K);
}
BENCHMARK(BM_StepBack64K)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FillListing(benchmark::State& state) {
    TBench b(state);
    for (auto _ : state)
        b.Form->Listing->FillListing();
}
BENCHMARK(BM_FillListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FillMemoryView(benchmark::State& state) {
    TBench b(state);
    for (auto _ : state)
        b.Form->Memory->FillMemoryView();
}
BENCHMARK(BM_FillMemoryView)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResyncListing(benchmark::State& state) {
    TBench b(state);
    // Alternately a 3-byte and a 1-byte instruction at one line, so each
    // edit re-lists a few lines.
    int row = b.Row(300);
    bool wide = true;
    for (auto _ : state) {
        b.Dialogs.Inputs.push_back(QString::fromLatin1(wide ? "LXI H,5" : "NOP"));
        b.Form->Listing->ListBox1->setCurrentRow(row);
        b.Form->Listing->EnterInstruction();
        wide = !wide;
    }
    if (!b.Dialogs.Errors.isEmpty()) state.SkipWithError("an edit failed");
}
BENCHMARK(BM_ResyncListing)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fills under 64 KiB: 65536 memory lines and as many listing lines (the
// benchmark program, then NOP), each fill up to the window's first paint.
void Fill64K(benchmark::State& state, void (*fill)(TForm1&)) {
    TBench b(state);
    Machine.Layout = TMemoryLayout::Kit64K;
    ResetMachine(Machine);
    AssembleBenchProgram(Machine);
    for (auto _ : state) {
        fill(*b.Form);
        QApplication::processEvents();
    }
    Machine.Layout = TMemoryLayout::Classic;
}
void BM_FillListing64K(benchmark::State& state) {
    Fill64K(state, [](TForm1& form) { form.Listing->FillListing(); });
}
BENCHMARK(BM_FillListing64K)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_FillMemoryView64K(benchmark::State& state) {
    Fill64K(state, [](TForm1& form) { form.Memory->FillMemoryView(); });
}
BENCHMARK(BM_FillMemoryView64K)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Startup(benchmark::State& state) {
    TScriptedDialogs dialogs;
    for (auto _ : state) {
        TForm1 form(dialogs);
        form.show();
        QApplication::processEvents(); // the first paint
    }
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notices would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
