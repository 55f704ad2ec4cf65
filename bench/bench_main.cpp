// zeb-bench: the executor's and the line assembler's throughput.
#include "program.h"

#include "asm/assembler.h"
#include "asm/table.h"
#include "core/executor.h"
#include "core/files.h"

#include <benchmark/benchmark.h>

namespace {

// A machine as after New with the table loaded and the program assembled;
// false (and the benchmark skipped) when that fails.
bool PrepareMachine(benchmark::State& state, TMachine& m) {
    try {
        LoadInstructionTable(m);
    } catch (const TFileError& e) {
        state.SkipWithError(e.what());
        return false;
    }
    ResetMachine(m);
    if (!AssembleBenchProgram(m)) {
        state.SkipWithError("the benchmark program does not assemble");
        return false;
    }
    return true;
}

void BM_Core(benchmark::State& state) {
    TMachine m{};
    if (!PrepareMachine(state, m)) return;
    m.PC = BenchProgramAddress;
    // Runs of the length the run commands use between two looks at the clock.
    constexpr int Batch = 4096;
    bool left = false;
    for (auto _ : state) {
        m.Memory[BenchCounterAddress + 1] = 1; // never reaches its HLT
        left |= RunUntilHalt(m, Batch).Executed != Batch;
        benchmark::DoNotOptimize(m);
    }
    // A program that halted or ran off its end measured something else.
    if (left || m.PC < BenchProgramAddress || m.PC >= BenchProgramEnd)
        state.SkipWithError("the benchmark program left its loop");
    state.SetItemsProcessed(state.iterations() * Batch);
    state.SetLabel("instructions");
}
BENCHMARK(BM_Core);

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
