// The source assembler: whole programs with labels and directives, built in
// two passes over the same instruction texts the one-line assembler uses.
#pragma once

#include "core/machine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a source is read and where it may place bytes.
struct TSourceOptions {
    TMemoryLayout Layout = TMemoryLayout::Classic; // addresses 0..LayoutProgramEnd-1
    int Radix = 10;                                // 16: bare numbers are hexadecimal
    uint16_t Org = 0;                              // where a program without ORG starts
};

struct TSourceSymbol {
    std::string Name; // upper case
    int64_t Value;
};

// The bytes one statement placed: the build's map from addresses to lines.
struct TSourceBytes {
    uint16_t Address;
    int Size; // 1 or more
    int Line; // from 1
};

struct TSourceAssembly {
    std::vector<uint8_t> Image;         // the layout's program end of bytes; unplaced ones are 0
    std::vector<std::string> Listing;   // address, bytes, line number, source
    std::vector<TSourceSymbol> Symbols; // sorted by name
    std::vector<std::string> Errors;    // "prog.asm:12: ...", in line order
    std::vector<std::string> Warnings;  // "prog.asm:4: warning: ...", in line order
    std::optional<uint16_t> Start;      // where the program runs from: its first instruction
    std::vector<TSourceBytes> Placed;   // in line order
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

// Assembles source lines; fileName is only for the messages. The image is of
// use only without errors. The instructions may be read once for many
// sources.
TSourceAssembly AssembleSource(const std::vector<std::string>& lines, std::string_view fileName,
                               const TSourceOptions& options,
                               const TSourceInstructions& instructions);
TSourceAssembly AssembleSource(const std::vector<std::string>& lines, std::string_view fileName,
                               const TSourceOptions& options, const TMnemonic (&table)[256]);

// The lines of a text, ended by LF or CR LF.
std::vector<std::string> SourceLines(std::string_view text);

// The listing file: the listing lines, then the symbol table.
std::string ListingText(const TSourceAssembly& assembly);
