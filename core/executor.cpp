// The executor's runs: a rule's loop (run_steps.h) with breakpoints and
// Step Back's record around it, and the commands built on them.
#include "executor.h"

#include "console.h"
#include "history.h"
#include "replay.h"
#include "run_rules.h"

#include <algorithm>

using namespace RunLoop;

// PC is stored first, so that a console sink that throws finds it past the
// opcode.
void Execute::Reject(TMachine& m, uint16_t pc, const char* message) {
    m.PC = pc;
    WriteConsoleLine(message);
}

namespace {

// A run with breakpoints or a record: the loop with breakpoints, in parts
// that end where the record must copy the machine, after a rejected opcode,
// whose console is written here, and after the first instruction when the
// run starts on a breakpoint and passes it. Quiet: the record run again, the
// console passed over.
template <class TRule>
TRunResult RunStopping(TMachine& m, int count, const TRule& rule, const TRunStops& stops,
                       bool quiet = false) {
    const TBreakpoints* breaks =
        stops.Breakpoints && !stops.Breakpoints->Empty() ? stops.Breakpoints : nullptr;
    THistory* history = stops.History;
    if (!breaks && !history && !quiet) return Run(m, count, rule);
    if (count <= 0) return {};
    if (history) history->Begin(m);
    TStopState state;
    const TStopping<TRule> stopping{rule, breaks, &state};
    bool passing = stops.PassFirst && breaks && breaks->Has(m.PC);
    int done = 0;
    for (;;) {
        TStopping<TRule> part = stopping;
        int length = count - done;
        if (history) length = int(std::min<uint64_t>(uint64_t(length), history->UntilCopy()));
        if (passing) {
            // Alone, so no cache is decoded without the breakpoint.
            part.Breaks = nullptr;
            length = 1;
            passing = false;
        }
        state.Rejected = nullptr;
        TRunResult r = Run(m, length, part);
        done += r.Executed;
        if (history) history->Advance(m, uint64_t(r.Executed));
        if (state.Rejected) {
            if (!quiet) {
                if (history) history->Hold(m);
                Execute::Reject(m, m.PC, state.Rejected);
                if (history) history->Settle(m);
            }
        } else if (r.End != TRunEnd::Count) {
            return {done, r.End};
        }
        if (done == count) {
            // As the loop checks before the next instruction, also after a
            // part that ended without that check: a rejected opcode's, or
            // the first instruction's passed alone.
            if (rule.StopsBefore(m, m.PC)) return {done, TRunEnd::Rule};
            if (breaks && breaks->Has(m.PC)) return {done, TRunEnd::Break};
            return {done, TRunEnd::Count};
        }
    }
}

} // namespace

bool ExecuteInstruction(TMachine& m, THistory* history) {
    if (!history) return EndedByProgram(Run(m, 1, TPlainRule{}).End);
    return EndedByProgram(RunStopping(m, 1, TPlainRule{}, {nullptr, history, true}).End);
}

TRunResult RunUntilHalt(TMachine& m, int count, const TRunStops& stops) {
    return RunStopping(m, count, TPlainRule{}, stops);
}

TRunResult RunThroughAddress(TMachine& m, int count, uint16_t lastAddress, const TRunStops& stops) {
    return RunStopping(m, count, TThroughAddressRule{lastAddress}, stops);
}

TRunResult RunUntilReturn(TMachine& m, int count, uint16_t returnAddress, uint16_t stackPointer,
                          const TRunStops& stops) {
    return RunStopping(m, count, TReturnRule{returnAddress, stackPointer}, stops);
}

TRunResult RunUntilStepOut(TMachine& m, int count, uint16_t frame, const TRunStops& stops) {
    return RunStopping(m, count, TStepOutRule{frame}, stops);
}

int ReplayInstructions(TMachine& m, int count) {
    // Through every address: under the classic layout a jump may take PC
    // beyond the last one, where NOPs are fetched.
    return RunStopping(m, count, TThroughAddressRule{0xFFFF}, {}, true).Executed;
}
