// A long-running program that mixes the instruction kinds a typical student
// program uses, written once for every benchmark that runs or assembles code.
// An inner loop of 200 passes inside an outer loop counted down in the word
// at 902 (0 gives 65536 passes), then HLT; with a call, the stack, memory
// through HL and direct addresses, and DAA. Keeping the word above 1 keeps it
// from ever halting.
#pragma once

#include "asm/assembler.h"
#include "core/machine.h"

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr uint16_t BenchProgramAddress = 100;

inline constexpr std::array<std::string_view, 33> BenchProgram = {
    "LXI SP,1000", // 100
    "LXI H,901",   // 103
    "MVI C,0",     // 106
    "MVI B,200",   // 108: outer loop
    "MOV A,C",     // 110: inner loop
    "ADD B",       // 111
    "DAA",         // 112
    "MOV D,A",     // 113
    "LDA 900",     // 114
    "XRA D",       // 117
    "STA 900",     // 118
    "INR C",       // 121
    "PUSH B",      // 122
    "CALL 134",    // 123
    "POP B",       // 126
    "DCR B",       // 127
    "JNZ 110",     // 128
    "JMP 142",     // 131
    "MOV E,A",     // 134: subroutine
    "ANI 15",      // 135
    "ORA E",       // 137
    "SUB C",       // 138
    "MOV M,A",     // 139
    "INR M",       // 140
    "RET",         // 141
    "LHLD 902",    // 142: outer countdown
    "DCX H",       // 145
    "SHLD 902",    // 146
    "MOV A,H",     // 149
    "ORA L",       // 150
    "LXI H,901",   // 151
    "JNZ 108",     // 154
    "HLT",         // 157
};

inline constexpr uint16_t BenchCounterAddress = 902;
inline constexpr uint16_t BenchHaltAddress = 157;

// One past the program: a run of it never takes PC here or beyond.
inline constexpr uint16_t BenchProgramEnd = 158;

// Assembles the program into m, whose instruction table must be loaded;
// false when a line does not assemble where the comments above say.
inline bool AssembleBenchProgram(TMachine& m) {
    m.AsmAddress = BenchProgramAddress;
    for (std::string_view line : BenchProgram)
        if (AssembleLine(m, line) != AsmOk) return false;
    return m.AsmAddress == BenchProgramEnd;
}
