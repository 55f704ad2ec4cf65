// The simulated 8085 computer: one plain record and the operations on it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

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

// How much memory there is. Classic: 1025 bytes, addresses 0..1024, the
// default. Kit64K: a trainer kit's 65536 bytes, every address real.
enum class TMemoryLayout : uint8_t { Classic, Kit64K };

constexpr int ClassicMemorySize = 1025;
constexpr int KitMemorySize = 65536;
// The record has room for the larger layout; the classic one uses the
// first 1025 bytes and never reads or writes the rest.
constexpr int MemoryCapacity = KitMemorySize;

// Bytes of memory: addresses 0..size-1 exist.
constexpr int LayoutSize(TMemoryLayout layout) {
    return layout == TMemoryLayout::Kit64K ? KitMemorySize : ClassicMemorySize;
}
// The last address: fetch wraps after it, and SP starts there.
constexpr uint16_t LayoutLastAddress(TMemoryLayout layout) {
    return uint16_t(LayoutSize(layout) - 1);
}
// One past the addresses a program uses: the line assembler writes, the
// listing lists and a program image holds 0..end-1. The classic layout
// stops one byte short of its memory (1024); the kit's uses all of it.
constexpr int LayoutProgramEnd(TMemoryLayout layout) {
    return layout == TMemoryLayout::Kit64K ? KitMemorySize : ClassicMemorySize - 1;
}

struct TMachine {
    uint16_t SP;
    uint16_t PC;
    uint16_t AsmAddress;
    uint16_t WriteAddress;
    TMnemonic Mnemonics[256];
    uint8_t Memory[MemoryCapacity]; // LayoutSize(Layout) bytes in use
    uint8_t Regs[9];                // B, C, D, E, H, L, A, F, M
    uint8_t Cond[8];                // NZ, Z, NC, C, PO, PE, P, M
    uint8_t Ports[PortCount];
    uint8_t WriteKind;
    uint8_t AC;
    TMemoryLayout Layout; // Classic in a zeroed record; New keeps it
    // The T-states of every instruction executed since the count was last
    // cleared: by ResetMachine (New), and by whoever shows it, when a program
    // is opened or built and on the user's command. Step Back takes it back.
    uint64_t Cycles;
};

// The one machine of the process; every byte is 0 until the first reset.
extern TMachine Machine;

void ResetMachine(TMachine& m);

// Copies the whole state of a machine, but for the instruction texts and the
// memory beyond its layout: under the classic layout a sixtieth of the record.
void CopyMachineState(const TMachine& from, TMachine& to);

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

inline int MemorySizeOf(const TMachine& m) {
    return LayoutSize(m.Layout);
}
inline uint16_t LastAddress(const TMachine& m) {
    return LayoutLastAddress(m.Layout);
}
inline int ProgramEnd(const TMachine& m) {
    return LayoutProgramEnd(m.Layout);
}

// The bytes of memory that exist under the machine's layout.
inline std::span<uint8_t> UsedMemory(TMachine& m) {
    return {m.Memory, size_t(MemorySizeOf(m))};
}
inline std::span<const uint8_t> UsedMemory(const TMachine& m) {
    return {m.Memory, size_t(MemorySizeOf(m))};
}

// Only addresses below the layout's size exist: reads above give 0 and
// writes there are dropped. For the machine, or anything that holds its
// Memory and answers MemorySizeOf (a run's state knows it at compile time,
// so under 64 KiB the test vanishes).
template <class TState> inline uint8_t ReadMemory(const TState& m, uint16_t address) {
    return address < MemorySizeOf(m) ? m.Memory[address] : 0;
}
template <class TState> inline void WriteMemory(TState& m, uint16_t address, uint8_t value) {
    if (address < MemorySizeOf(m)) m.Memory[address] = value;
}

// The address a fetch at `address` moves on to: after the last memory byte
// (1024, or 65535 under 64 KiB) execution wraps to 0.
constexpr uint16_t NextAddress(int memorySize, uint16_t address) {
    return address == memorySize - 1 ? 0 : uint16_t(address + 1);
}
inline uint16_t NextAddress(const TMachine& m, uint16_t address) {
    return NextAddress(MemorySizeOf(m), address);
}

// Reads the byte at pc and advances pc. The executor passes a copy of PC that
// lives in a register for a whole run and is stored back once: a full-width
// one, always below 65536, so that it indexes memory without widening.
template <class TAddress> inline uint8_t FetchByteAt(const TMachine& m, TAddress& pc) {
    // Below the last byte, the common case, one test covers both rules.
    int size = MemorySizeOf(m);
    if (pc < unsigned(size - 1)) [[likely]]
        return m.Memory[pc++];
    uint16_t address = uint16_t(pc);
    pc = NextAddress(size, address);
    return ReadMemory(m, address);
}

// Reads the byte at PC and advances PC.
inline uint8_t FetchByte(TMachine& m) {
    return FetchByteAt(m, m.PC);
}
