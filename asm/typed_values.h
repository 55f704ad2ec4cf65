// What the windows store when the user types a number: a register edit, a
// port's input value, a memory byte. Texts are the typed characters as
// Latin-1 bytes.
#pragma once

#include "core/machine.h"

#include <cstdint>
#include <string_view>

// The registers the panel's edits write, in the order of their edits
// (Edit1 to Edit10; M has an edit but cannot be written).
enum class TPanelRegister { B, C, D, E, H, L, A, M, PC, SP };

// A register edit: the text read as DecToInt reads it (no number gives 0),
// stored modulo 256, or 65536 for PC and SP, as typed, on every change.
void WriteTypedRegister(TMachine& m, TPanelRegister r, std::string_view text);

// A port's input value: likewise modulo 256; ports outside 0..7 are left.
void WriteTypedPort(TMachine& m, int port, std::string_view text);

// The memory-byte editor: the text as a number literal (ParseNumber). Its
// code when the literal is bad, and then nothing is stored; else 0, and the
// value modulo 256 is stored at address when that lies in memory.
uint16_t WriteTypedMemoryByte(TMachine& m, int address, std::string_view text);
