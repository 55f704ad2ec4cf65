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

inline void StoreCond(TMachine& m, TCondBytes bytes) {
    std::memcpy(m.Cond, &bytes, sizeof bytes);
}

// All four pairs from a result of up to 9 bits.
inline void SetResultFlags(TMachine& m, unsigned result) {
    StoreCond(m, ResultCondBytes[result]);
}

inline void SetPair(TMachine& m, int trueIndex, bool value) {
    m.Cond[trueIndex] = value;
    m.Cond[trueIndex ^ 1] = !value;
}

inline void SetAuxCarry(TMachine& m, uint8_t x, unsigned op, TAuxKind kind) {
    m.AC = AuxCarries(x, op, kind);
}

// The carry pair (bytes 2 and 3) lies between Z and P and is left as it is.
inline void SetSignZeroParity(TMachine& m, uint8_t b) {
    auto bytes = std::bit_cast<std::array<uint8_t, 8>>(ResultCondBytes[b]);
    std::memcpy(&m.Cond[CondNZ], &bytes[CondNZ], 2);
    std::memcpy(&m.Cond[CondPO], &bytes[CondPO], 4);
}

// a0 + op and a0 - op with all their flags; the callers store the result.
// The operand is at most 256 (255 and a carry).
inline uint8_t Add(TMachine& m, uint8_t a0, unsigned op) {
    unsigned s = a0 + op; // at most 511
    SetAuxCarry(m, a0, op, TAuxKind::Add);
    SetResultFlags(m, s);
    return uint8_t(s);
}
inline uint8_t Subtract(TMachine& m, uint8_t a0, unsigned op) {
    unsigned d = a0 - op;
    SetAuxCarry(m, a0, op, TAuxKind::Subtract);
    // The borrow, set exactly when op > a0: d then lies 1 to 256 below zero,
    // where bit 8 is set, so bit 8 of d is the carry of the 9-bit result.
    SetResultFlags(m, d & 511);
    return uint8_t(d);
}

inline void AluAdd(TMachine& m, unsigned op) {
    m.Regs[RegA] = Add(m, m.Regs[RegA], op);
}
inline void AluSub(TMachine& m, unsigned op) {
    m.Regs[RegA] = Subtract(m, m.Regs[RegA], op);
}

// The carry joins the operand before the auxiliary-carry rule sees it. A
// condition byte is 0 or 1, but the flag table is indexed by the sum, so any
// other value counts as 1 rather than reading past the table.
inline void AluAdc(TMachine& m, uint8_t op) {
    AluAdd(m, op + unsigned(m.Cond[CondC] != 0));
}
inline void AluSbb(TMachine& m, uint8_t op) {
    AluSub(m, op + unsigned(m.Cond[CondC] != 0));
}

// The logical operations clear C; AND sets AC, XOR and OR clear it.
inline uint8_t Logic(TMachine& m, uint8_t result, bool ac) {
    m.AC = ac;
    SetResultFlags(m, result);
    return result;
}
inline void AluAnd(TMachine& m, uint8_t op) {
    m.Regs[RegA] = Logic(m, m.Regs[RegA] & op, true);
}
inline void AluXor(TMachine& m, uint8_t op) {
    m.Regs[RegA] = Logic(m, m.Regs[RegA] ^ op, false);
}
inline void AluOr(TMachine& m, uint8_t op) {
    m.Regs[RegA] = Logic(m, m.Regs[RegA] | op, false);
}
inline void AluCmp(TMachine& m, uint8_t op) {
    Subtract(m, m.Regs[RegA], op);
}

// INR and DCR: flags as ADD 1 / SUB 1 of the register's value, carry kept.
// By the AC rule, adding 1 carries out of bit 3 when the low nibble is 15,
// and subtracting 1 (adding 15 to the low nibble) unless it is 0.
inline uint8_t Increment(TMachine& m, uint8_t r) {
    uint8_t v = uint8_t(r + 1);
    m.AC = (r & 15) == 15;
    SetSignZeroParity(m, v);
    return v;
}
inline uint8_t Decrement(TMachine& m, uint8_t r) {
    uint8_t v = uint8_t(r - 1);
    m.AC = (r & 15) != 0;
    SetSignZeroParity(m, v);
    return v;
}

inline void LoadM(TMachine& m) {
    m.Regs[RegM] = ReadMemory(m, MakeWord(m.Regs[RegH], m.Regs[RegL]));
}
inline void StoreM(TMachine& m) {
    m.WriteAddress = MakeWord(m.Regs[RegH], m.Regs[RegL]);
    WriteMemory(m, m.WriteAddress, m.Regs[RegM]);
    m.WriteKind = WriteOneByte;
}

// DAA: each step adds as AluAdd does, except that C is only ever set, never
// cleared, and the second step keeps the first step's AC. The flags are
// written once, from the final value.
inline void DecimalAdjust(TMachine& m) {
    uint8_t a = m.Regs[RegA];
    bool carriedOut = false;
    bool lowStep = m.AC || (a & 15) > 9;
    if (lowStep) {
        SetAuxCarry(m, a, 6, TAuxKind::Add);
        carriedOut = Carries(uint16_t(a + 6));
        a = uint8_t(a + 6);
    }
    bool highStep = m.Cond[CondC] || carriedOut || (a >> 4) > 9;
    if (highStep) {
        carriedOut = carriedOut || Carries(uint16_t(a + 0x60));
        a = uint8_t(a + 0x60);
    }
    if (!lowStep && !highStep) return;
    m.Regs[RegA] = a;
    if (carriedOut)
        SetResultFlags(m, uint16_t(256 + a));
    else
        SetSignZeroParity(m, a);
}

inline void RotateLeft(TMachine& m) { // RLC
    uint8_t a = m.Regs[RegA];
    SetPair(m, CondC, a >> 7);
    m.Regs[RegA] = uint8_t(a << 1 | a >> 7);
}
inline void RotateRight(TMachine& m) { // RRC
    uint8_t a = m.Regs[RegA];
    SetPair(m, CondC, a & 1);
    m.Regs[RegA] = uint8_t(a >> 1 | a << 7);
}
inline void RotateLeftThroughCarry(TMachine& m) { // RAL
    uint8_t a = m.Regs[RegA];
    uint8_t c = m.Cond[CondC];
    SetPair(m, CondC, a >> 7);
    m.Regs[RegA] = uint8_t(a << 1 | c);
}
inline void RotateRightThroughCarry(TMachine& m) { // RAR
    uint8_t a = m.Regs[RegA];
    uint8_t c = m.Cond[CondC];
    SetPair(m, CondC, a & 1);
    m.Regs[RegA] = uint8_t(a >> 1 | c << 7);
}

inline void AddToHL(TMachine& m, uint16_t value) { // DAD
    uint32_t h = uint32_t(MakeWord(m.Regs[RegH], m.Regs[RegL])) + value;
    SetPair(m, CondC, h > 65535);
    m.Regs[RegH] = uint8_t(h >> 8);
    m.Regs[RegL] = uint8_t(h);
}

// Flag byte S Z 0 AC 0 P 0 CY: bits 5, 3 and 1 are always 0 here.
inline uint8_t PackFlags(const TMachine& m) {
    return uint8_t(128 * m.Cond[CondM] + 64 * m.Cond[CondZ] + 16 * m.AC + 4 * m.Cond[CondPE] +
                   m.Cond[CondC]);
}
inline void UnpackFlags(TMachine& m, uint8_t f) {
    SetPair(m, CondC, f & 1);
    SetPair(m, CondPE, f >> 2 & 1);
    m.AC = f >> 4 & 1;
    SetPair(m, CondZ, f >> 6 & 1);
    SetPair(m, CondM, f >> 7 & 1);
}
