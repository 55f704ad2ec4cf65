// The 8085 flag rules and the arithmetic built on them.
#pragma once

#include "machine.h"

#include <array>
#include <bit>

// Even parity of every byte value.
constexpr std::array<uint8_t, 256> ParityTable = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = std::popcount(unsigned(i)) % 2 == 0;
    return t;
}();

enum class TAuxKind { Add, Subtract };

inline void SetPair(TMachine& m, int trueIndex, bool value) {
    m.Cond[trueIndex] = value;
    m.Cond[trueIndex ^ 1] = !value;
}
inline void SetCarry(TMachine& m, uint16_t v) { SetPair(m, CondC, v > 255); }
inline void SetSign(TMachine& m, uint8_t b) { SetPair(m, CondM, b > 127); }
inline void SetZero(TMachine& m, uint8_t b) { SetPair(m, CondZ, b == 0); }
inline void SetParity(TMachine& m, uint8_t b) { SetPair(m, CondPE, ParityTable[b]); }

// Subtraction adds the low four bits of the operand's two's complement: so an
// operand whose low nibble is 0 always clears AC (unlike the silicon's borrow).
inline void SetAuxCarry(TMachine& m, uint8_t x, uint16_t op, TAuxKind kind) {
    unsigned d = kind == TAuxKind::Add ? op & 15u : (65536u - op) & 15u;
    m.AC = (x & 15u) + d >= 16;
}

inline void SetSignZeroParity(TMachine& m, uint8_t b) {
    SetSign(m, b);
    SetZero(m, b);
    SetParity(m, b);
}

inline void AluAdd(TMachine& m, uint16_t op) {
    uint8_t a0 = m.Regs[RegA];
    uint16_t s = uint16_t(a0 + op);
    SetCarry(m, s);
    m.Regs[RegA] = uint8_t(s);
    SetAuxCarry(m, a0, op, TAuxKind::Add);
    SetSignZeroParity(m, m.Regs[RegA]);
}

inline void AluSub(TMachine& m, uint16_t op) {
    uint8_t a0 = m.Regs[RegA];
    uint16_t d = uint16_t(a0 - op);
    SetCarry(m, d); // the borrow: set exactly when op > a0
    m.Regs[RegA] = uint8_t(d);
    SetAuxCarry(m, a0, op, TAuxKind::Subtract);
    SetSignZeroParity(m, m.Regs[RegA]);
}

// The carry joins the operand before the auxiliary-carry rule sees it.
inline void AluAdc(TMachine& m, uint8_t op) { AluAdd(m, uint16_t(op + m.Cond[CondC])); }
inline void AluSbb(TMachine& m, uint8_t op) { AluSub(m, uint16_t(op + m.Cond[CondC])); }

inline void SetLogicFlags(TMachine& m, uint8_t ac) {
    m.AC = ac;
    SetPair(m, CondC, false);
    SetSignZeroParity(m, m.Regs[RegA]);
}
inline void AluAnd(TMachine& m, uint8_t op) {
    m.Regs[RegA] &= op;
    SetLogicFlags(m, 1);
}
inline void AluXor(TMachine& m, uint8_t op) {
    m.Regs[RegA] ^= op;
    SetLogicFlags(m, 0);
}
inline void AluOr(TMachine& m, uint8_t op) {
    m.Regs[RegA] |= op;
    SetLogicFlags(m, 0);
}
inline void AluCmp(TMachine& m, uint8_t op) {
    uint8_t kept = m.Regs[RegA];
    AluSub(m, op);
    m.Regs[RegA] = kept;
}

// The accumulator operation of opcode bits 5-3: ADD ADC SUB SBB ANA XRA ORA CMP.
inline void AluOperation(TMachine& m, int operation, uint8_t op) {
    switch (operation) {
    case 0: AluAdd(m, op); break;
    case 1: AluAdc(m, op); break;
    case 2: AluSub(m, op); break;
    case 3: AluSbb(m, op); break;
    case 4: AluAnd(m, op); break;
    case 5: AluXor(m, op); break;
    case 6: AluOr(m, op); break;
    default: AluCmp(m, op); break;
    }
}

// INR and DCR: flags as ADD 1 / SUB 1 of the register's value, carry kept.
inline uint8_t Increment(TMachine& m, uint8_t r) {
    uint8_t v = uint8_t(r + 1);
    SetAuxCarry(m, r, 1, TAuxKind::Add);
    SetSignZeroParity(m, v);
    return v;
}
inline uint8_t Decrement(TMachine& m, uint8_t r) {
    uint8_t v = uint8_t(r - 1);
    SetAuxCarry(m, r, 1, TAuxKind::Subtract);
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

void DecimalAdjust(TMachine& m);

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
