// Instruction execution: one instruction at a time, or runs of many.
#pragma once

#include "machine.h"

// Executes the instruction at PC; true only when it was HLT. HLT leaves no
// halted state behind: the next call executes the byte after it.
bool ExecuteInstruction(TMachine& m);

// A run executes instructions one after another exactly as that many calls
// of ExecuteInstruction would, until its count is used up or its rule stops
// it. The rule is checked before each instruction, the first one included.
// Monitor: under 64 KiB, an RST 1 or RST 5 whose vector holds no code (its
// first byte is 0) returns to the trainer kit's monitor, which ends a run as
// HLT does.
enum class TRunEnd { Count, Halt, Rule, Monitor };

struct TRunResult {
    int Executed = 0; // a HLT that ended the run counts
    TRunEnd End = TRunEnd::Count;
};

// Ends after a HLT.
TRunResult RunUntilHalt(TMachine& m, int count);
// Runs while PC is at most lastAddress, through HLTs.
TRunResult RunThroughAddress(TMachine& m, int count, uint16_t lastAddress);
// Ends after a HLT, or before an instruction at returnAddress when SP is
// stackPointer: where a called routine has returned to.
TRunResult RunUntilReturn(TMachine& m, int count, uint16_t returnAddress, uint16_t stackPointer);

// The address of the HLT that ended a run: the fetch before PC.
inline uint16_t HaltAddress(const TMachine& m, uint16_t pc) {
    return pc == 0 ? LastAddress(m) : uint16_t(pc - 1);
}
