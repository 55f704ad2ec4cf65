// Running the record of a history again: the executor's part of Step Back.
#pragma once

#include "machine.h"

// Runs count instructions through HLTs and returns to the monitor, with no
// breakpoints and no record, a rejected opcode passed over as it is executed
// but without its console, which ran when the instruction was first run.
// Returns the instructions executed: count, unless count is not positive.
int ReplayInstructions(TMachine& m, int count);
