// zeb-bench: the executor's and the line assembler's throughput.
#include "program.h"

#include "asm/assembler.h"
#include "asm/table.h"
#include "core/breakpoints.h"
#include "core/executor.h"
#include "core/files.h"
#include "core/history.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// A machine as after New with the table loaded and a mix assembled; false
// (and the benchmark skipped) when that fails.
bool PrepareMachine(benchmark::State& state, TMachine& m, const TBenchMix& mix = BenchMixes[0]) {
    try {
        LoadInstructionTable(m);
    } catch (const TFileError& e) {
        state.SkipWithError(e.what());
        return false;
    }
    ResetMachine(m);
    if (!AssembleBenchMix(m, mix)) {
        state.SkipWithError("the benchmark program does not assemble");
        return false;
    }
    return true;
}

// PrepareMachine's machine with the mix moved by `offset` under 64 KiB when
// not 0, and PC at its start.
bool PrepareMixAt(benchmark::State& state, TMachine& m, const TBenchMix& mix, uint16_t offset) {
    if (!PrepareMachine(state, m, mix)) return false;
    if (offset && !PlaceBenchMix(m, mix, offset)) {
        state.SkipWithError("the benchmark program does not assemble");
        return false;
    }
    m.PC = uint16_t(mix.Address + offset);
    return true;
}

// The mix in runs of 4096, moved by `offset` under 64 KiB when not 0.
void RunMix(benchmark::State& state, const TBenchMix& mix, uint16_t offset = 0) {
    TMachine m{};
    if (!PrepareMixAt(state, m, mix, offset)) return;
    // Runs of the length the run commands use between two looks at the clock.
    constexpr int Batch = 4096;
    bool left = false;
    for (auto _ : state) {
        m.Memory[mix.CounterAddress + offset + 1] = 1; // never reaches its HLT
        left |= RunUntilHalt(m, Batch).Executed != Batch;
        benchmark::DoNotOptimize(m);
    }
    // A program that halted or ran off its end measured something else.
    if (left || m.PC < mix.Address + offset || m.PC >= mix.End + offset)
        state.SkipWithError("the benchmark program left its loop");
    state.SetItemsProcessed(state.iterations() * Batch);
    state.SetLabel("instructions");
}

void BM_Core(benchmark::State& state) {
    RunMix(state, BenchMixes[0]);
}
BENCHMARK(BM_Core);

void BM_CoreMemory(benchmark::State& state) {
    RunMix(state, BenchMixes[1]);
}
BENCHMARK(BM_CoreMemory);

// BM_Core's loop under 64 KiB, at the address of a kit program.
void BM_Core64K(benchmark::State& state) {
    RunMix(state, BenchMixes[0], BenchKitOffset);
}
BENCHMARK(BM_Core64K);

// The mix with breakpoints or a record, as a share of the core: each round
// runs the same batches plain on a copy of the machine first, so that the
// drift of this machine's speed falls on both alike.
void RunMixStopped(benchmark::State& state, uint16_t offset, bool recorded, bool breakpoint) {
    const TBenchMix& mix = BenchMixes[0];
    auto m = std::make_unique<TMachine>();
    if (!PrepareMixAt(state, *m, mix, offset)) return;
    auto copy = std::make_unique<TMachine>(*m);
    THistory history;
    TBreakpoints breakpoints;
    // Where the program would halt, which it never reaches.
    if (breakpoint) breakpoints.Set(uint16_t(mix.HaltAddress + offset), true);
    const TRunStops stops{breakpoint ? &breakpoints : nullptr, recorded ? &history : nullptr, true};
    constexpr int Batch = 4096, Batches = 64;
    using TClock = std::chrono::steady_clock;
    TClock::duration core{}, stopped{};
    bool left = false;
    for (auto _ : state) {
        auto start = TClock::now();
        for (int k = 0; k < Batches; ++k) {
            copy->Memory[mix.CounterAddress + offset + 1] = 1;
            left |= RunUntilHalt(*copy, Batch).Executed != Batch;
        }
        auto middle = TClock::now();
        for (int k = 0; k < Batches; ++k) {
            m->Memory[mix.CounterAddress + offset + 1] = 1; // never reaches its HLT
            left |= RunUntilHalt(*m, Batch, stops).Executed != Batch;
        }
        auto end = TClock::now();
        core += middle - start;
        stopped += end - middle;
        benchmark::DoNotOptimize(*m);
    }
    if (left) state.SkipWithError("the benchmark program left its loop");
    state.counters["of_core"] = double(core.count()) / double(stopped.count());
    state.SetItemsProcessed(state.iterations() * 2 * Batch * Batches);
    state.SetLabel("instructions, plain and stopped");
}

// Every instruction on record for Step Back.
void BM_RunRecorded(benchmark::State& state) {
    RunMixStopped(state, 0, true, false);
}
BENCHMARK(BM_RunRecorded);

void BM_RunRecorded64K(benchmark::State& state) {
    RunMixStopped(state, BenchKitOffset, true, false);
}
BENCHMARK(BM_RunRecorded64K);

// A breakpoint the program never reaches.
void BM_RunBreakpoint(benchmark::State& state) {
    RunMixStopped(state, 0, false, true);
}
BENCHMARK(BM_RunBreakpoint);

void BM_RunBreakpoint64K(benchmark::State& state) {
    RunMixStopped(state, BenchKitOffset, false, true);
}
BENCHMARK(BM_RunBreakpoint64K);

// One Step Back at the worst place: the last copy of the machine lies an
// interval less one instruction behind, so the step runs all of them again.
void StepBackCore(benchmark::State& state, uint16_t offset) {
    const TBenchMix& mix = BenchMixes[0];
    auto m = std::make_unique<TMachine>();
    if (!PrepareMixAt(state, *m, mix, offset)) return;
    m->Memory[mix.CounterAddress + offset + 1] = 100;
    THistory history;
    const TRunStops stops{nullptr, &history, true};
    for (int done = 0, total = int(20 * THistory::Interval - 1); done < total;)
        done += RunUntilHalt(*m, std::min(1 << 20, total - done), stops).Executed;
    for (auto _ : state) {
        if (!StepBack(*m, history)) {
            state.SkipWithError("nothing to step back over");
            break;
        }
        state.PauseTiming();
        ExecuteInstruction(*m, &history);
        state.ResumeTiming();
    }
    state.SetLabel("steps back");
}

void BM_StepBackCore(benchmark::State& state) {
    StepBackCore(state, 0);
}
BENCHMARK(BM_StepBackCore)->Unit(benchmark::kMicrosecond);

void BM_StepBackCore64K(benchmark::State& state) {
    StepBackCore(state, BenchKitOffset);
}
BENCHMARK(BM_StepBackCore64K)->Unit(benchmark::kMicrosecond);

void BM_Assemble(benchmark::State& state) {
    TMachine m{};
    if (!PrepareMachine(state, m)) return;
    for (auto _ : state) {
        m.AsmAddress = BenchProgramAddress;
        for (std::string_view line : BenchProgram)
            benchmark::DoNotOptimize(AssembleLine(m, line));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(BenchProgram.size()));
    state.SetLabel("lines");
}
BENCHMARK(BM_Assemble);

} // namespace
