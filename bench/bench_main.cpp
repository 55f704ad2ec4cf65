// zeb-bench: the executor's and the line assembler's throughput.
#include "program.h"

#include "asm/assembler.h"
#include "asm/table.h"
#include "core/executor.h"
#include "core/files.h"

#include <benchmark/benchmark.h>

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

// The mix in runs of 4096, moved by `offset` under 64 KiB when not 0.
void RunMix(benchmark::State& state, const TBenchMix& mix, uint16_t offset = 0) {
    TMachine m{};
    if (!PrepareMachine(state, m, mix)) return;
    if (offset && !PlaceBenchMix(m, mix, offset)) {
        state.SkipWithError("the benchmark program does not assemble");
        return;
    }
    m.PC = uint16_t(mix.Address + offset);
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
    RunMix(state, BenchMixes[0], BenchKitAddress - BenchProgramAddress);
}
BENCHMARK(BM_Core64K);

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
