// The text of instructions and memory bytes as the listing and the memory
// view show them.
#pragma once

#include "core/machine.h"

#include <optional>
#include <string>
#include <vector>

// How the listing and the register edits show numbers: decimal, the
// classic display, or hexadecimal with its mark, in a form both assemblers
// read back ("0AH", "2050H", "C000H": at most five characters, as the line
// assembler takes them).
enum class TNumberDisplay : uint8_t { Decimal, Hexadecimal };

// value in the display; digits is the width of the hexadecimal form (2 for
// a byte, 4 for a word). Decimal has no leading zeros.
std::string NumberText(unsigned value, TNumberDisplay numbers, int digits);

// An address as a listing line begins with it: "0107", "2050H".
std::string ListingAddressText(uint16_t address, TNumberDisplay numbers);

struct TInstructionText {
    std::string Text; // at most 12 characters, operands in the display
    int Length;       // bytes: 1, 2 or 3
    bool HasWord;     // a 16-bit operand
};

TInstructionText InstructionText(const TMachine& m, uint16_t address,
                                 TNumberDisplay numbers = TNumberDisplay::Decimal);

// "0100: MVI A,10 " for the instruction at listAddress, which advances past
// it (to 0 after the last byte of 64 KiB); no line, and listAddress
// unchanged, when it does not fit in memory. In hexadecimal the address
// carries its mark too: "2050H: LDA 2050H".
std::optional<std::string> FormatListingLine(const TMachine& m, uint16_t& listAddress,
                                             TNumberDisplay numbers = TNumberDisplay::Decimal);

// Every line of the listing of memory decoded from address 0.
std::vector<std::string> ListingLines(const TMachine& m,
                                      TNumberDisplay numbers = TNumberDisplay::Decimal);

// "01FF:3E": address and byte in upper-case hexadecimal.
std::string MemoryViewLine(const TMachine& m, uint16_t address);
