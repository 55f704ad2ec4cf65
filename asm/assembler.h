// The one-line assembler.
#pragma once

#include "core/machine.h"

#include <string_view>

// Result codes of AssembleLine.
enum : uint8_t {
    AsmOk = 0,
    AsmNoMatch = 1,
    AsmBadByte = 2,
    AsmBadWord = 3,
    AsmEndOfMemory = 4,
};

// Assembles one line at AsmAddress (0..1023) by matching it against the
// instruction texts. Codes 1-3 leave memory and AsmAddress as they were.
uint8_t AssembleLine(TMachine& m, std::string_view text);
