// The simulated 8085 computer: one plain record and the operations on it.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int MemorySize = 1025; // addresses 0..1024
constexpr int PortCount = 8;
constexpr int MnemonicCapacity = 10;

// Indexes into TMachine::Regs.
enum : int { RegB, RegC, RegD, RegE, RegH, RegL, RegA, RegF, RegM };

// Indexes into TMachine::Cond: the 8085 condition codes.
enum : int { CondNZ, CondZ, CondNC, CondC, CondPO, CondPE, CondP, CondM };

// Values of TMachine::WriteKind.
enum : uint8_t {
    WriteNone = 0,
    WriteOneByte = 4,
    WriteTwoBytes = 5,
    WriteCall = 7,
};

// One instruction text: a length and up to ten 8-bit characters.
struct TMnemonic {
    uint8_t Length = 0;
    char Text[MnemonicCapacity] = {};

    std::string_view View() const { return {Text, Length}; }
    void Assign(std::string_view text);
};

struct TMachine {
    uint16_t SP;
    uint16_t PC;
    uint16_t AsmAddress;
    uint16_t WriteAddress;
    TMnemonic Mnemonics[256];
    uint8_t Memory[MemorySize];
    uint8_t Regs[9]; // B, C, D, E, H, L, A, F, M
    uint8_t Cond[8]; // NZ, Z, NC, C, PO, PE, P, M
    uint8_t Ports[PortCount];
    uint8_t WriteKind;
    uint8_t AC;
};

// The one machine of the process; every byte is 0 until the first reset.
extern TMachine Machine;

void ResetMachine(TMachine& m);

constexpr uint16_t MakeWord(uint8_t high, uint8_t low) {
    return uint16_t(high * 256 + low);
}

struct TWordBytes {
    uint8_t High;
    uint8_t Low;
};
constexpr TWordBytes SplitWord(uint16_t v) {
    return {uint8_t(v >> 8), uint8_t(v & 0xFF)};
}

// Only addresses 0..1024 exist: reads above give 0 and writes there are dropped.
// For the machine, or anything that holds its Memory.
template <class TState> inline uint8_t ReadMemory(const TState& m, uint16_t address) {
    return address < MemorySize ? m.Memory[address] : 0;
}
template <class TState> inline void WriteMemory(TState& m, uint16_t address, uint8_t value) {
    if (address < MemorySize) m.Memory[address] = value;
}

// The address a fetch at `address` moves on to: after the last memory byte,
// 1024, execution wraps to 0.
constexpr uint16_t NextAddress(uint16_t address) {
    return address == MemorySize - 1 ? 0 : uint16_t(address + 1);
}

// Reads the byte at pc and advances pc. The executor passes a copy of PC that
// lives in a register for a whole run and is stored back once: a full-width
// one, always below 65536, so that it indexes memory without widening.
template <class TAddress> inline uint8_t FetchByteAt(const TMachine& m, TAddress& pc) {
    // Below the last byte, the common case, one test covers both rules.
    if (pc < MemorySize - 1) [[likely]]
        return m.Memory[pc++];
    uint16_t address = uint16_t(pc);
    pc = NextAddress(address);
    return ReadMemory(m, address);
}

// Reads the byte at PC and advances PC.
inline uint8_t FetchByte(TMachine& m) {
    return FetchByteAt(m, m.PC);
}
