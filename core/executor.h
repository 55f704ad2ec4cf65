// Instruction execution: one instruction at a time, or runs of many.
#pragma once

#include "machine.h"

class TBreakpoints;
class THistory;

// Executes the instruction at PC; true only when it was HLT or a return to
// the kit's monitor. Neither leaves a halted state behind: the next call
// executes the byte after it. With a history the instruction goes on record.
bool ExecuteInstruction(TMachine& m, THistory* history = nullptr);

// Whether the instruction op returns to the trainer kit's monitor: under
// 64 KiB, RST 1 and RST 5 (CF, EF) whose vector (8, 40) holds 0, no code,
// are taken as HLT (PC past them, nothing pushed). With code at the vector,
// and always in the classic layout, they are ordinary RSTs. For the machine,
// or a run's state.
template <class TState> inline bool ReturnsToMonitor(const TState& m, uint8_t op) {
    return MemorySizeOf(m) == KitMemorySize && (op == 0xCF || op == 0xEF) &&
           m.Memory[op & 0x38] == 0;
}

// A run executes instructions one after another exactly as that many calls
// of ExecuteInstruction would, until its count is used up or its rule stops
// it. The rule is checked before each instruction, the first one included.
// Monitor: a return to the kit's monitor ended the run, as a HLT does.
// Break: the run stopped before an instruction at a breakpoint.
enum class TRunEnd { Count, Halt, Rule, Monitor, Break };

// The program itself stopped: a HLT or a return to the monitor.
constexpr bool EndedByProgram(TRunEnd end) {
    return end == TRunEnd::Halt || end == TRunEnd::Monitor;
}

struct TRunResult {
    int Executed = 0; // a HLT or return to the monitor that ended the run counts
    TRunEnd End = TRunEnd::Count;
};

// What may stop or record a run besides its rule. A run stops before
// executing an instruction at a breakpoint (End Break; Executed does not
// count it), except its first instruction when PassFirst, so that a run that
// starts on a breakpoint executes it first. The window runs one command in
// slices: its first slice passes true, later slices false. With a History
// every executed instruction goes on record. With neither, a run is the
// plain one, at its full speed.
struct TRunStops {
    const TBreakpoints* Breakpoints = nullptr;
    THistory* History = nullptr;
    bool PassFirst = true;
};

// Ends after a HLT.
TRunResult RunUntilHalt(TMachine& m, int count, const TRunStops& stops = {});
// Runs while PC is at most lastAddress, through HLTs.
TRunResult RunThroughAddress(TMachine& m, int count, uint16_t lastAddress,
                             const TRunStops& stops = {});
// Ends after a HLT, or before an instruction at returnAddress when SP is
// stackPointer: where a called routine has returned to.
TRunResult RunUntilReturn(TMachine& m, int count, uint16_t returnAddress, uint16_t stackPointer,
                          const TRunStops& stops = {});
// Step Out: ends (End Rule) after a return instruction (RET, a taken
// conditional return) that leaves SP at or above frame, the SP the routine
// was called with (before the CALL pushed); stops at HLT, monitor returns and
// breakpoints as RunUntilHalt does.
TRunResult RunUntilStepOut(TMachine& m, int count, uint16_t frame, const TRunStops& stops = {});

// The address of the HLT, or the return to the monitor, that ended a run:
// the fetch before PC.
inline uint16_t HaltAddress(const TMachine& m, uint16_t pc) {
    return pc == 0 ? LastAddress(m) : uint16_t(pc - 1);
}
