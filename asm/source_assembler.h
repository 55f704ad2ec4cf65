// The source assembler: whole programs with labels and directives, built in
// two passes over the same instruction texts the one-line assembler uses.
#pragma once

#include "core/machine.h"
#include "source_instructions.h"
#include "source_text.h" // SourceLines

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a source is read and where it may place bytes.
struct TSourceOptions {
    TMemoryLayout Layout = TMemoryLayout::Classic; // addresses 0..LayoutProgramEnd-1
    int Radix = 10;   // 16: bare numbers are hexadecimal, as "#" directives make them
    uint16_t Org = 0; // where a program without ORG starts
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
    // Where the program runs from: END's operand, else #BEGIN's, else the
    // first instruction.
    std::optional<uint16_t> Start;
    std::vector<TSourceBytes> Placed; // in line order
    // Under the classic layout: an error or warning names an address beyond
    // its memory that the kit's 64 KiB has, so the program is a kit's.
    bool FitsTheKit = false;
};

// Assembles source lines; fileName is only for the messages. The image is of
// use only without errors. The instructions may be read once for many
// sources. Under the classic layout an instruction that reads, writes or
// jumps to an address beyond its memory builds with a warning; bytes placed
// beyond the layout are errors.
TSourceAssembly AssembleSource(const std::vector<std::string>& lines, std::string_view fileName,
                               const TSourceOptions& options,
                               const TSourceInstructions& instructions);
TSourceAssembly AssembleSource(const std::vector<std::string>& lines, std::string_view fileName,
                               const TSourceOptions& options, const TMnemonic (&table)[256]);

// The listing file: the listing lines, then the symbol table.
std::string ListingText(const TSourceAssembly& assembly);
