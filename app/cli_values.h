// What zeb-cli reads in its options and cases files: numbers in the
// assembler's forms, and the machine's values that a run starts from or that
// its end must show.
#pragma once

#include "core/machine.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A value text that cannot be used; the message says which and why.
struct TValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A number as the assembler writes one: 10, 10D, 2050H, FFH, 0x2050, 1010B,
// 17O, 17Q, and $2050 as the register edits take it. Blanks around it are
// allowed; none for anything else, or above 32 bits.
std::optional<int64_t> CliNumber(std::string_view text);

// A number in low..high; else TValueError "what must be a number from low to
// high: text".
long NumberIn(std::string_view text, long low, long high, const std::string& what);

// An address of the layout; else TValueError, "what 2050H is outside the
// memory (0 to 1024)", which under the classic layout points to --memory 64k
// for the kit's addresses, or "what must be an address ..." for no number.
uint16_t AddressIn(std::string_view text, TMemoryLayout layout, const std::string& what);

// A value of the machine or of the run, by the name a user writes.
struct TQuantity {
    enum TKind { Register, StackPointer, ProgramCounter, Flag, Memory, Port, Halted, Steps };
    TKind Kind;
    int Index = 0; // the register, the flag's condition (-1: AC), the address or the port
};

// NAME=VALUE: a b c d e h l sp pc, s z ac p cy, mem[ADDR], port[P], halted
// (0 or 1), steps.
struct TExpectation {
    TQuantity What;
    std::string Name;      // as written, letter case lowered outside the brackets
    std::string ValueText; // as written
    long Value;
};
TExpectation ParseExpectation(std::string_view text, TMemoryLayout layout);

// NAME=VALUE as a run starts from: a register, sp, pc, a flag, port[P]=V or
// mem[ADDR]=V[,V...]; halted and steps are results, not settings.
struct TSetting {
    TQuantity What;
    long Value = 0;
    std::vector<uint8_t> Bytes; // mem: from the address on
};
TSetting ParseSetting(std::string_view text, TMemoryLayout layout);

// --mem's ADDR=V[,V...].
TSetting ParseMemoryOption(std::string_view text, TMemoryLayout layout);

void ApplySetting(TMachine& m, const TSetting& setting);
