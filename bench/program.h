// The long-running programs the benchmarks run, written once for every
// benchmark that runs or assembles code and for scripts/compare-speed.
// Each is an inner loop inside an outer loop counted down in a memory word
// (0 gives 65536 passes), then HLT; keeping the word's high byte above 0
// keeps a program from ever halting.
#pragma once

#include "asm/assembler.h"
#include "core/blocks.h"
#include "core/machine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

struct TBenchMix {
    std::string_view Name;
    std::span<const std::string_view> Lines;
    uint16_t Address;        // of the first line, and where a run starts
    uint16_t End;            // one past the program: a run never takes PC here or beyond
    uint16_t CounterAddress; // the outer loop's word
    uint16_t HaltAddress;
};

inline constexpr uint16_t BenchProgramAddress = 100;

// The mix a typical student program uses: MOV, the accumulator group,
// INR/DCR, LDA/STA, PUSH/POP, CALL/RET, JNZ and DAA; 200 inner passes.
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
inline constexpr uint16_t BenchProgramEnd = 158;

// Heavier in memory operations and calls: MOV through M both ways, LDA/STA,
// LHLD/SHLD, PUSH/POP with PSW, CALL/RET, a conditional call and returns,
// INX/DCX and DAD; 200 inner passes.
inline constexpr std::array<std::string_view, 45> BenchMemoryProgram = {
    "LXI SP,1000", // 100
    "LXI D,920",   // 103
    "MVI B,200",   // 106: outer loop
    "LXI H,900",   // 108: inner loop
    "MOV A,M",     // 111
    "ADD B",       // 112
    "MOV M,A",     // 113
    "INX H",       // 114
    "MOV C,M",     // 115
    "PUSH PSW",    // 116
    "PUSH B",      // 117
    "CALL 145",    // 118
    "POP B",       // 121
    "POP PSW",     // 122
    "CPI 128",     // 123
    "CC 167",      // 125: taken while A is below 128
    "DCR B",       // 128
    "JNZ 108",     // 129
    "LHLD 950",    // 132: outer countdown
    "DCX H",       // 135
    "SHLD 950",    // 136
    "MOV A,H",     // 139
    "ORA L",       // 140
    "JNZ 106",     // 141
    "HLT",         // 144
    "LHLD 904",    // 145: a running sum of DE
    "DAD D",       // 148
    "SHLD 904",    // 149
    "LDA 906",     // 152
    "INR A",       // 155
    "STA 906",     // 156
    "ANI 3",       // 159
    "RNZ",         // 161: three calls in four
    "LXI H,907",   // 162
    "INR M",       // 165
    "RET",         // 166
    "PUSH H",      // 167: the conditional call's routine
    "LXI H,908",   // 168
    "MOV A,M",     // 171
    "XRA C",       // 172
    "MOV M,A",     // 173
    "INX H",       // 174
    "MOV M,C",     // 175
    "POP H",       // 176
    "RET",         // 177
};

inline constexpr TBenchMix BenchMixes[] = {
    {"shared", BenchProgram, BenchProgramAddress, BenchProgramEnd, BenchCounterAddress,
     BenchHaltAddress},
    {"memory", BenchMemoryProgram, BenchProgramAddress, 178, 950, 144},
};

// Assembles a mix into m, whose instruction table must be loaded; false
// when a line does not assemble where the comments above say.
inline bool AssembleBenchMix(TMachine& m, const TBenchMix& mix) {
    m.AsmAddress = mix.Address;
    for (std::string_view line : mix.Lines)
        if (AssembleLine(m, line) != AsmOk) return false;
    return m.AsmAddress == mix.End;
}

inline bool AssembleBenchProgram(TMachine& m) {
    return AssembleBenchMix(m, BenchMixes[0]);
}

// Where a kit program sits under 64 KiB.
inline constexpr uint16_t BenchKitAddress = 0x2000;
// How far it sits from the classic program.
inline constexpr uint16_t BenchKitOffset = BenchKitAddress - BenchProgramAddress;

// The same mix moved by `offset` bytes, with every address operand moved
// alike, in a machine under 64 KiB (after New): the same loop where a kit
// program sits. The mixes' three-byte operands are all addresses.
inline bool PlaceBenchMix(TMachine& m, const TBenchMix& mix, uint16_t offset) {
    TMachine classic = m;
    classic.Layout = TMemoryLayout::Classic;
    ResetMachine(classic);
    if (!AssembleBenchMix(classic, mix)) return false;
    m.Layout = TMemoryLayout::Kit64K;
    ResetMachine(m);
    std::copy_n(classic.Memory, ClassicMemorySize, m.Memory + offset);
    for (int a = mix.Address; a < mix.End; a += InstructionLength(classic.Memory[a])) {
        if (InstructionLength(classic.Memory[a]) != 3) continue;
        uint16_t operand =
            uint16_t(MakeWord(classic.Memory[a + 2], classic.Memory[a + 1]) + offset);
        m.Memory[offset + a + 1] = SplitWord(operand).Low;
        m.Memory[offset + a + 2] = SplitWord(operand).High;
    }
    return true;
}
