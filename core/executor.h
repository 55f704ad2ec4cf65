// Instruction execution: one instruction at a time, or runs of many.
#pragma once

#include "machine.h"

// Executes the instruction at PC; true only when it was HLT or a return to
// the kit's monitor. Neither leaves a halted state behind: the next call
// executes the byte after it.
bool ExecuteInstruction(TMachine& m);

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
enum class TRunEnd { Count, Halt, Rule, Monitor };

// The program itself stopped: a HLT or a return to the monitor.
constexpr bool EndedByProgram(TRunEnd end) {
    return end == TRunEnd::Halt || end == TRunEnd::Monitor;
}

struct TRunResult {
    int Executed = 0; // a HLT or return to the monitor that ended the run counts
    TRunEnd End = TRunEnd::Count;
};

// Ends after a HLT.
TRunResult RunUntilHalt(TMachine& m, int count);
// Runs while PC is at most lastAddress, through HLTs.
TRunResult RunThroughAddress(TMachine& m, int count, uint16_t lastAddress);
// Ends after a HLT, or before an instruction at returnAddress when SP is
// stackPointer: where a called routine has returned to.
TRunResult RunUntilReturn(TMachine& m, int count, uint16_t returnAddress, uint16_t stackPointer);

// The address of the HLT, or the return to the monitor, that ended a run:
// the fetch before PC.
inline uint16_t HaltAddress(const TMachine& m, uint16_t pc) {
    return pc == 0 ? LastAddress(m) : uint16_t(pc - 1);
}
