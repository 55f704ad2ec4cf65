// The source assembler: whole programs with labels and directives, built in
// two passes over the same instruction texts the one-line assembler uses.
#pragma once

#include "core/machine.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

constexpr int SourceImageSize = 1024; // a program may use addresses 0..1023

struct TSourceSymbol {
    std::string Name; // upper case
    int64_t Value;
};

struct TSourceAssembly {
    std::array<uint8_t, SourceImageSize> Image{}; // bytes no statement places are 0
    std::vector<std::string> Listing;             // address, bytes, line number, source
    std::vector<TSourceSymbol> Symbols;           // sorted by name
    std::vector<std::string> Errors;              // "prog.asm:12: ...", in line order
};

// A table entry as a statement writes it: the mnemonic, then its operands.
struct TSourceEntry {
    int Opcode = 0;
    std::vector<std::string> Operands; // blanks removed, as the table writes them
    int Placeholder = -1;              // the operand that takes the value
    std::string Prefix, Suffix;        // its fixed text around the value
    int ValueBytes = 0;                // 1 for "*", 2 for "+"
};

// The instruction table as statements are matched against it: by mnemonic,
// each list in opcode order.
using TSourceInstructions = std::map<std::string, std::vector<TSourceEntry>>;

TSourceInstructions ReadSourceInstructions(const TMnemonic (&table)[256]);

// Assembles source lines from org (where a program without ORG starts);
// fileName is only for the messages. The image is of use only without
// errors. The instructions may be read once for many sources.
TSourceAssembly AssembleSource(const std::vector<std::string>& lines, std::string_view fileName,
                               uint16_t org, const TSourceInstructions& instructions);
TSourceAssembly AssembleSource(const std::vector<std::string>& lines, std::string_view fileName,
                               uint16_t org, const TMnemonic (&table)[256]);

// The lines of a text, ended by LF or CR LF.
std::vector<std::string> SourceLines(std::string_view text);

// The listing file: the listing lines, then the symbol table.
std::string ListingText(const TSourceAssembly& assembly);
