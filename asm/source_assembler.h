// The source assembler: whole programs with labels and directives, built in
// two passes over the same instruction texts the one-line assembler uses.
#pragma once

#include "core/machine.h"

#include <array>
#include <cstdint>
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

// Assembles source lines from org (where a program without ORG starts);
// fileName is only for the messages. The image is of use only without
// errors.
TSourceAssembly AssembleSource(const std::vector<std::string>& lines, std::string_view fileName,
                               uint16_t org, const TMnemonic (&table)[256]);

// The lines of a text, ended by LF or CR LF.
std::vector<std::string> SourceLines(std::string_view text);

// The listing file: the listing lines, then the symbol table.
std::string ListingText(const TSourceAssembly& assembly);
