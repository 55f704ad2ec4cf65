// The instruction table as the source assembler matches statements against
// it: the mnemonic, then the operands, one of which may take a value.
#pragma once

#include "core/machine.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A table entry as a statement writes it: the mnemonic, then its operands.
struct TSourceEntry {
    int Opcode = 0;
    std::vector<std::string> Operands; // blanks removed, as the table writes them
    int Placeholder = -1;              // the operand that takes the value
    std::string Prefix, Suffix;        // its fixed text around the value
    int ValueBytes = 0;                // 1 for "*", 2 for "+"
};

// By mnemonic, each list in opcode order.
using TSourceInstructions = std::map<std::string, std::vector<TSourceEntry>>;

TSourceInstructions ReadSourceInstructions(const TMnemonic (&table)[256]);

// The entry whose fixed text a statement ("MVI A, 5") carries, and the text
// of its value ("5"); the first in opcode order, as the one-line assembler
// chooses. None when no entry has its form.
const TSourceEntry* MatchInstruction(const TSourceInstructions& instructions, std::string_view text,
                                     std::string& value);

// Whether the opcode's word operand is an address in memory that it reads,
// writes or jumps to: LDA, STA, LHLD, SHLD, the jumps and calls, LXI SP.
bool TakesAddress(int opcode);
