// The 8085 flag rules and the arithmetic built on them.
#pragma once

#include "machine.h"

#include <array>
#include <bit>
#include <cstring>

// Even parity of every byte value.
constexpr std::array<uint8_t, 256> ParityTable = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = std::popcount(unsigned(i)) % 2 == 0;
    return t;
}();

// The flag rules as conditions on a value.
constexpr bool Carries(uint16_t v) {
    return v > 255;
}
constexpr bool IsMinus(uint8_t b) {
    return b > 127;
}
constexpr bool IsZero(uint8_t b) {
    return b == 0;
}
constexpr bool HasEvenParity(uint8_t b) {
    return ParityTable[b] != 0;
}

enum class TAuxKind { Add, Subtract };

// AC is the carry out of bit 3 when x and the operand are added, which is
// bit 4 of x ^ y ^ (x + y). Subtraction adds the operand's two's complement,
// so an operand whose low nibble is 0 always clears AC (unlike the silicon's
// borrow).
// Bit 4 does not depend on the width the sum is taken in.
constexpr bool AuxCarries(uint8_t x, unsigned op, TAuxKind kind) {
    unsigned y = kind == TAuxKind::Add ? op : 0u - op;
    return (x ^ y ^ (x + y)) >> 4 & 1;
}

// Cond's eight bytes in memory order, as one value: an operation that sets
// every pair writes them with one store instead of eight. Nothing here reads
// Cond wider than a byte, because a wide load that spans several narrower
// stores still in flight stalls, while a byte load from a wide store does not.
using TCondBytes = uint64_t;

constexpr TCondBytes PairBytes(int trueIndex, bool value) {
    std::array<uint8_t, 8> bytes{};
    bytes[trueIndex] = value;
    bytes[trueIndex ^ 1] = !value;
    return std::bit_cast<TCondBytes>(bytes);
}

// Cond after an accumulator operation, for each result r of 9 bits: the low
// byte gives S, Z and P, bit 8 the carry.
constexpr std::array<TCondBytes, 512> ResultCondBytes = [] {
    std::array<TCondBytes, 512> t{};
    for (int r = 0; r < 512; ++r) {
        uint8_t b = uint8_t(r);
        t[r] = PairBytes(CondM, IsMinus(b)) | PairBytes(CondZ, IsZero(b)) |
               PairBytes(CondPE, HasEvenParity(b)) | PairBytes(CondC, Carries(uint16_t(r)));
    }
    return t;
}();

// A register by its Regs index, as the machine holds it. A run keeps its own
// copy of the registers, one variable each, with its own form of this.
template <class TState> inline auto& Reg(TState& m, int index) {
    return m.Regs[index];
}

// Cond as the machine holds it, a byte per condition. A run keeps its own
// copy as one value instead, with its own forms of these four.
template <class TState> inline uint8_t CondOf(const TState& m, int index) {
    return m.Cond[index];
}
template <class TState> inline void StoreCond(TState& m, TCondBytes bytes) {
    std::memcpy(m.Cond, &bytes, sizeof bytes);
}

// All four pairs from a result of up to 9 bits.
template <class TState> inline void SetResultFlags(TState& m, unsigned result) {
    StoreCond(m, ResultCondBytes[result]);
}

template <class TState> inline void SetPair(TState& m, int trueIndex, bool value) {
    m.Cond[trueIndex] = value;
    m.Cond[trueIndex ^ 1] = !value;
}

template <class TState> inline void SetAuxCarry(TState& m, uint8_t x, unsigned op, TAuxKind kind) {
    m.AC = AuxCarries(x, op, kind);
}

// The carry pair (bytes 2 and 3) lies between Z and P and is left as it is.
template <class TState> inline void SetSignZeroParity(TState& m, uint8_t b) {
    auto bytes = std::bit_cast<std::array<uint8_t, 8>>(ResultCondBytes[b]);
    std::memcpy(&m.Cond[CondNZ], &bytes[CondNZ], 2);
    std::memcpy(&m.Cond[CondPO], &bytes[CondPO], 4);
}

// a0 + op and a0 - op with all their flags; the callers store the result.
// The operand is at most 256 (255 and a carry).
template <class TState> inline uint8_t Add(TState& m, uint8_t a0, unsigned op) {
    unsigned s = a0 + op; // at most 511
    SetAuxCarry(m, a0, op, TAuxKind::Add);
    SetResultFlags(m, s);
    return uint8_t(s);
}
template <class TState> inline uint8_t Subtract(TState& m, uint8_t a0, unsigned op) {
    unsigned d = a0 - op;
    SetAuxCarry(m, a0, op, TAuxKind::Subtract);
    // The borrow, set exactly when op > a0: d then lies 1 to 256 below zero,
    // where bit 8 is set, so bit 8 of d is the carry of the 9-bit result.
    SetResultFlags(m, d & 511);
    return uint8_t(d);
}

template <class TState> inline void AluAdd(TState& m, unsigned op) {
    Reg(m, RegA) = Add(m, Reg(m, RegA), op);
}
template <class TState> inline void AluSub(TState& m, unsigned op) {
    Reg(m, RegA) = Subtract(m, Reg(m, RegA), op);
}

// The carry joins the operand before the auxiliary-carry rule sees it. A
// condition byte is 0 or 1, but the flag table is indexed by the sum, so any
// other value counts as 1 rather than reading past the table.
template <class TState> inline void AluAdc(TState& m, uint8_t op) {
    AluAdd(m, op + unsigned(CondOf(m, CondC) != 0));
}
template <class TState> inline void AluSbb(TState& m, uint8_t op) {
    AluSub(m, op + unsigned(CondOf(m, CondC) != 0));
}

// The logical operations clear C; AND sets AC, XOR and OR clear it.
template <class TState> inline uint8_t Logic(TState& m, uint8_t result, bool ac) {
    m.AC = ac;
    SetResultFlags(m, result);
    return result;
}
template <class TState> inline void AluAnd(TState& m, uint8_t op) {
    Reg(m, RegA) = Logic(m, Reg(m, RegA) & op, true);
}
template <class TState> inline void AluXor(TState& m, uint8_t op) {
    Reg(m, RegA) = Logic(m, Reg(m, RegA) ^ op, false);
}
template <class TState> inline void AluOr(TState& m, uint8_t op) {
    Reg(m, RegA) = Logic(m, Reg(m, RegA) | op, false);
}
template <class TState> inline void AluCmp(TState& m, uint8_t op) {
    Subtract(m, Reg(m, RegA), op);
}

// INR and DCR: flags as ADD 1 / SUB 1 of the register's value, carry kept.
// By the AC rule, adding 1 carries out of bit 3 when the low nibble is 15,
// and subtracting 1 (adding 15 to the low nibble) unless it is 0.
template <class TState> inline uint8_t Increment(TState& m, uint8_t r) {
    uint8_t v = uint8_t(r + 1);
    m.AC = (r & 15) == 15;
    SetSignZeroParity(m, v);
    return v;
}
template <class TState> inline uint8_t Decrement(TState& m, uint8_t r) {
    uint8_t v = uint8_t(r - 1);
    m.AC = (r & 15) != 0;
    SetSignZeroParity(m, v);
    return v;
}

template <class TState> inline void LoadM(TState& m) {
    Reg(m, RegM) = ReadMemory(m, MakeWord(Reg(m, RegH), Reg(m, RegL)));
}
template <class TState> inline void StoreM(TState& m) {
    m.WriteAddress = MakeWord(Reg(m, RegH), Reg(m, RegL));
    WriteMemory(m, m.WriteAddress, Reg(m, RegM));
    m.WriteKind = WriteOneByte;
}

// DAA: each step adds as AluAdd does, except that C is only ever set, never
// cleared, and the second step keeps the first step's AC. The flags are
// written once, from the final value.
template <class TState> inline void DecimalAdjust(TState& m) {
    uint8_t a = Reg(m, RegA);
    bool carriedOut = false;
    bool lowStep = m.AC || (a & 15) > 9;
    if (lowStep) {
        SetAuxCarry(m, a, 6, TAuxKind::Add);
        carriedOut = Carries(uint16_t(a + 6));
        a = uint8_t(a + 6);
    }
    bool highStep = CondOf(m, CondC) || carriedOut || (a >> 4) > 9;
    if (highStep) {
        carriedOut = carriedOut || Carries(uint16_t(a + 0x60));
        a = uint8_t(a + 0x60);
    }
    if (!lowStep && !highStep) return;
    Reg(m, RegA) = a;
    if (carriedOut)
        SetResultFlags(m, uint16_t(256 + a));
    else
        SetSignZeroParity(m, a);
}

template <class TState> inline void RotateLeft(TState& m) { // RLC
    uint8_t a = Reg(m, RegA);
    SetPair(m, CondC, a >> 7);
    Reg(m, RegA) = uint8_t(a << 1 | a >> 7);
}
template <class TState> inline void RotateRight(TState& m) { // RRC
    uint8_t a = Reg(m, RegA);
    SetPair(m, CondC, a & 1);
    Reg(m, RegA) = uint8_t(a >> 1 | a << 7);
}
template <class TState> inline void RotateLeftThroughCarry(TState& m) { // RAL
    uint8_t a = Reg(m, RegA);
    uint8_t c = CondOf(m, CondC);
    SetPair(m, CondC, a >> 7);
    Reg(m, RegA) = uint8_t(a << 1 | c);
}
template <class TState> inline void RotateRightThroughCarry(TState& m) { // RAR
    uint8_t a = Reg(m, RegA);
    uint8_t c = CondOf(m, CondC);
    SetPair(m, CondC, a & 1);
    Reg(m, RegA) = uint8_t(a >> 1 | c << 7);
}

template <class TState> inline void AddToHL(TState& m, uint16_t value) { // DAD
    uint32_t h = uint32_t(MakeWord(Reg(m, RegH), Reg(m, RegL))) + value;
    SetPair(m, CondC, h > 65535);
    Reg(m, RegH) = uint8_t(h >> 8);
    Reg(m, RegL) = uint8_t(h);
}

// Flag byte S Z 0 AC 0 P 0 CY: bits 5, 3 and 1 are always 0 here.
template <class TState> inline uint8_t PackFlags(const TState& m) {
    return uint8_t(128 * CondOf(m, CondM) + 64 * CondOf(m, CondZ) + 16 * m.AC +
                   4 * CondOf(m, CondPE) + CondOf(m, CondC));
}
// Cond for each flag byte: POP PSW sets all four pairs with one store.
constexpr std::array<TCondBytes, 256> FlagByteCondBytes = [] {
    std::array<TCondBytes, 256> t{};
    for (int f = 0; f < 256; ++f)
        t[f] = PairBytes(CondC, f & 1) | PairBytes(CondPE, f >> 2 & 1) |
               PairBytes(CondZ, f >> 6 & 1) | PairBytes(CondM, f >> 7 & 1);
    return t;
}();
template <class TState> inline void UnpackFlags(TState& m, uint8_t f) {
    StoreCond(m, FlagByteCondBytes[f]);
    m.AC = f >> 4 & 1;
}
