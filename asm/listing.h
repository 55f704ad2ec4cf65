// The text of instructions and memory bytes as the listing and the memory
// view show them.
#pragma once

#include "core/machine.h"

#include <optional>
#include <string>
#include <vector>

struct TInstructionText {
    std::string Text; // at most 12 characters, operands in decimal
    int Length;       // bytes: 1, 2 or 3
    bool HasWord;     // a 16-bit operand
};

TInstructionText InstructionText(const TMachine& m, uint16_t address);

// "0100: MVI A,10 " for the instruction at listAddress, which advances past
// it; no line, and listAddress unchanged, when it does not fit in memory.
std::optional<std::string> FormatListingLine(const TMachine& m, uint16_t& listAddress);

// Every line of the listing of memory decoded from address 0.
std::vector<std::string> ListingLines(const TMachine& m);

// "01FF:3E": address and byte in upper-case hexadecimal.
std::string MemoryViewLine(const TMachine& m, uint16_t address);
