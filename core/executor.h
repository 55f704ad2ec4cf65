#pragma once

#include "machine.h"

// Executes the instruction at PC; true only when it was HLT. HLT leaves no
// halted state behind: the next call executes the byte after it.
bool ExecuteInstruction(TMachine& m);
