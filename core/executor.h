// Instruction execution: one switch case per opcode, each naming its step.
#pragma once

#include "alu.h"
#include "machine.h"

// The steps of the instructions. They take PC as a reference to the
// executor's local copy, so that operand fetches never go through memory.
namespace Execute {

// Register pairs by opcode bits 5-4: BC, DE, HL, and SP as the fourth.
enum : int { PairBC, PairDE, PairHL, PairSP };

inline uint16_t GetPair(const TMachine& m, int pair) {
    if (pair == PairSP) return m.SP;
    return MakeWord(m.Regs[2 * pair], m.Regs[2 * pair + 1]);
}
inline void SetPairValue(TMachine& m, int pair, uint16_t v) {
    if (pair == PairSP) {
        m.SP = v;
        return;
    }
    TWordBytes w = SplitWord(v);
    m.Regs[2 * pair] = w.High;
    m.Regs[2 * pair + 1] = w.Low;
}

// Operands follow the opcode, a word low byte first.
inline uint16_t FetchWord(const TMachine& m, uint16_t& pc) {
    uint8_t low = FetchByteAt(m, pc);
    uint8_t high = FetchByteAt(m, pc);
    return MakeWord(high, low);
}

// Rejected opcodes change nothing beyond PC (already past the opcode).
inline constexpr const char* InvalidInstructionLow = "Invalid intruction";
inline constexpr const char* InvalidInstruction = "invalid instruction";
inline constexpr const char* InvalidOpCode = "invalid OpCode";
// Writes the message to the text console; rare, so kept out of the hot path.
[[gnu::cold]] void Reject(const char* message);

// Data transfer.
inline void Move(TMachine& m, int d, int s) { m.Regs[d] = m.Regs[s]; }
inline void MoveFromM(TMachine& m, int d) {
    LoadM(m);
    m.Regs[d] = m.Regs[RegM];
}
inline void MoveToM(TMachine& m, int s) {
    m.Regs[RegM] = m.Regs[s];
    StoreM(m);
}
inline void MoveImmediate(TMachine& m, uint16_t& pc, int r) { m.Regs[r] = FetchByteAt(m, pc); }
inline void MoveImmediateToM(TMachine& m, uint16_t& pc) {
    m.Regs[RegM] = FetchByteAt(m, pc);
    StoreM(m);
}
inline void LoadPairImmediate(TMachine& m, uint16_t& pc, int pair) {
    SetPairValue(m, pair, FetchWord(m, pc));
}
inline void LoadAccumulatorFrom(TMachine& m, uint16_t address) {
    m.Regs[RegA] = ReadMemory(m, address);
}
inline void StoreAccumulatorAt(TMachine& m, uint16_t address) {
    m.WriteAddress = address;
    WriteMemory(m, address, m.Regs[RegA]);
    m.WriteKind = WriteOneByte;
}
inline void LoadHLDirect(TMachine& m, uint16_t& pc) {
    uint16_t a = FetchWord(m, pc);
    m.Regs[RegL] = ReadMemory(m, a);
    m.Regs[RegH] = ReadMemory(m, uint16_t(a + 1));
}
inline void StoreHLDirect(TMachine& m, uint16_t& pc) {
    uint16_t a = FetchWord(m, pc);
    m.WriteAddress = a;
    WriteMemory(m, a, m.Regs[RegL]);
    WriteMemory(m, uint16_t(a + 1), m.Regs[RegH]);
    m.WriteKind = WriteTwoBytes;
}
inline void Exchange(TMachine& m) { // XCHG
    uint8_t d = m.Regs[RegD], e = m.Regs[RegE];
    m.Regs[RegD] = m.Regs[RegH];
    m.Regs[RegE] = m.Regs[RegL];
    m.Regs[RegH] = d;
    m.Regs[RegL] = e;
}

// Arithmetic beyond the accumulator group.
inline uint8_t OperandM(TMachine& m) {
    LoadM(m);
    return m.Regs[RegM];
}
inline void IncrementRegister(TMachine& m, int r) { m.Regs[r] = Increment(m, m.Regs[r]); }
inline void DecrementRegister(TMachine& m, int r) { m.Regs[r] = Decrement(m, m.Regs[r]); }
inline void IncrementM(TMachine& m) {
    m.Regs[RegM] = Increment(m, OperandM(m));
    StoreM(m);
}
inline void DecrementM(TMachine& m) {
    m.Regs[RegM] = Decrement(m, OperandM(m));
    StoreM(m);
}
inline void IncrementPair(TMachine& m, int pair) {
    SetPairValue(m, pair, uint16_t(GetPair(m, pair) + 1));
}
inline void DecrementPair(TMachine& m, int pair) {
    SetPairValue(m, pair, uint16_t(GetPair(m, pair) - 1));
}
inline void ComplementAccumulator(TMachine& m) { m.Regs[RegA] = uint8_t(~m.Regs[RegA]); }
inline void ComplementCarry(TMachine& m) { SetPair(m, CondC, !m.Cond[CondC]); }

// The stack.
inline void Push(TMachine& m, uint8_t high, uint8_t low) {
    uint16_t sp = uint16_t(m.SP - 1);
    WriteMemory(m, sp, high);
    sp = uint16_t(sp - 1);
    WriteMemory(m, sp, low);
    m.SP = sp;
}
inline uint16_t Pop(TMachine& m) {
    uint16_t sp = m.SP;
    uint8_t low = ReadMemory(m, sp);
    sp = uint16_t(sp + 1);
    uint8_t high = ReadMemory(m, sp);
    m.SP = uint16_t(sp + 1);
    return MakeWord(high, low);
}
inline void PushPair(TMachine& m, int pair) {
    Push(m, m.Regs[2 * pair], m.Regs[2 * pair + 1]);
    m.WriteAddress = m.SP;
    m.WriteKind = WriteTwoBytes;
}
inline void PushPsw(TMachine& m) {
    m.Regs[RegF] = PackFlags(m);
    Push(m, m.Regs[RegA], m.Regs[RegF]);
    m.WriteAddress = m.SP;
    m.WriteKind = WriteTwoBytes;
}
inline void PopPair(TMachine& m, int pair) { SetPairValue(m, pair, Pop(m)); }
inline void PopPsw(TMachine& m) {
    TWordBytes w = SplitWord(Pop(m));
    m.Regs[RegA] = w.High;
    m.Regs[RegF] = w.Low;
    UnpackFlags(m, w.Low);
}

// Jumps, calls and returns. A conditional one moves PC past its address
// whether taken or not. Not taken, the jump skips the address unread, which
// has the same effect: the choice is then a branch the processor predicts,
// not a conditional move that waits for the flags.
inline void JumpIf(TMachine& m, uint16_t& pc, int condition) {
    if (m.Cond[condition]) pc = FetchWord(m, pc);
    else pc = NextAddress(NextAddress(pc));
}
inline void Call(TMachine& m, uint16_t& pc, uint16_t target) {
    TWordBytes ret = SplitWord(pc);
    Push(m, ret.High, ret.Low);
    pc = target;
    m.WriteKind = WriteCall;
}
inline void CallIf(TMachine& m, uint16_t& pc, int condition) {
    uint16_t target = FetchWord(m, pc);
    if (m.Cond[condition]) Call(m, pc, target);
}
inline void Return(TMachine& m, uint16_t& pc) { pc = Pop(m); }
inline void ReturnIf(TMachine& m, uint16_t& pc, int condition) {
    if (m.Cond[condition]) Return(m, pc);
}
// RST pushes like CALL but records no write.
inline void Restart(TMachine& m, uint16_t& pc, int n) {
    TWordBytes ret = SplitWord(pc);
    Push(m, ret.High, ret.Low);
    pc = uint16_t(8 * n);
}

// Input and output.
// Ports 8..255 do not exist: an OUT there is dropped, an IN reads 255, like
// an unused bus.
inline void Output(TMachine& m, uint16_t& pc) {
    uint8_t p = FetchByteAt(m, pc);
    if (p < PortCount) m.Ports[p] = m.Regs[RegA];
}
inline void Input(TMachine& m, uint16_t& pc) {
    uint8_t p = FetchByteAt(m, pc);
    m.Regs[RegA] = p < PortCount ? m.Ports[p] : 255;
}

} // namespace Execute

// Executes the instruction at PC; true only when it was HLT. HLT leaves no
// halted state behind: the next call executes the byte after it.
// Always inlined: in a caller's loop PC then stays in a register from one
// instruction to the next (stored once each time, never reloaded), and the
// dispatch is one indirect jump whose targets the processor learns.
[[gnu::always_inline]] inline bool ExecuteInstruction(TMachine& m) {
    using namespace Execute;
    m.WriteKind = WriteNone;
    uint16_t pc = m.PC;
    bool halted = false;
    switch (FetchByteAt(m, pc)) {
    case 0x00: break;                                             // NOP
    case 0x01: LoadPairImmediate(m, pc, PairBC); break;           // LXI B
    case 0x02: StoreAccumulatorAt(m, GetPair(m, PairBC)); break;  // STAX B
    case 0x03: IncrementPair(m, PairBC); break;                   // INX B
    case 0x04: IncrementRegister(m, RegB); break;                 // INR B
    case 0x05: DecrementRegister(m, RegB); break;                 // DCR B
    case 0x06: MoveImmediate(m, pc, RegB); break;                 // MVI B
    case 0x07: RotateLeft(m); break;                              // RLC
    case 0x08: Reject(InvalidInstructionLow); break;              // undocumented
    case 0x09: AddToHL(m, GetPair(m, PairBC)); break;             // DAD B
    case 0x0A: LoadAccumulatorFrom(m, GetPair(m, PairBC)); break; // LDAX B
    case 0x0B: DecrementPair(m, PairBC); break;                   // DCX B
    case 0x0C: IncrementRegister(m, RegC); break;                 // INR C
    case 0x0D: DecrementRegister(m, RegC); break;                 // DCR C
    case 0x0E: MoveImmediate(m, pc, RegC); break;                 // MVI C
    case 0x0F: RotateRight(m); break;                             // RRC
    case 0x10: Reject(InvalidInstructionLow); break;              // undocumented
    case 0x11: LoadPairImmediate(m, pc, PairDE); break;           // LXI D
    case 0x12: StoreAccumulatorAt(m, GetPair(m, PairDE)); break;  // STAX D
    case 0x13: IncrementPair(m, PairDE); break;                   // INX D
    case 0x14: IncrementRegister(m, RegD); break;                 // INR D
    case 0x15: DecrementRegister(m, RegD); break;                 // DCR D
    case 0x16: MoveImmediate(m, pc, RegD); break;                 // MVI D
    case 0x17: RotateLeftThroughCarry(m); break;                  // RAL
    case 0x18: Reject(InvalidInstructionLow); break;              // undocumented
    case 0x19: AddToHL(m, GetPair(m, PairDE)); break;             // DAD D
    case 0x1A: LoadAccumulatorFrom(m, GetPair(m, PairDE)); break; // LDAX D
    case 0x1B: DecrementPair(m, PairDE); break;                   // DCX D
    case 0x1C: IncrementRegister(m, RegE); break;                 // INR E
    case 0x1D: DecrementRegister(m, RegE); break;                 // DCR E
    case 0x1E: MoveImmediate(m, pc, RegE); break;                 // MVI E
    case 0x1F: RotateRightThroughCarry(m); break;                 // RAR
    case 0x20: Reject(InvalidInstructionLow); break;              // RIM
    case 0x21: LoadPairImmediate(m, pc, PairHL); break;           // LXI H
    case 0x22: StoreHLDirect(m, pc); break;                       // SHLD
    case 0x23: IncrementPair(m, PairHL); break;                   // INX H
    case 0x24: IncrementRegister(m, RegH); break;                 // INR H
    case 0x25: DecrementRegister(m, RegH); break;                 // DCR H
    case 0x26: MoveImmediate(m, pc, RegH); break;                 // MVI H
    case 0x27: DecimalAdjust(m); break;                           // DAA
    case 0x28: Reject(InvalidInstructionLow); break;              // undocumented
    case 0x29: AddToHL(m, GetPair(m, PairHL)); break;             // DAD H
    case 0x2A: LoadHLDirect(m, pc); break;                        // LHLD
    case 0x2B: DecrementPair(m, PairHL); break;                   // DCX H
    case 0x2C: IncrementRegister(m, RegL); break;                 // INR L
    case 0x2D: DecrementRegister(m, RegL); break;                 // DCR L
    case 0x2E: MoveImmediate(m, pc, RegL); break;                 // MVI L
    case 0x2F: ComplementAccumulator(m); break;                   // CMA
    case 0x30: Reject(InvalidInstructionLow); break;              // SIM
    case 0x31: LoadPairImmediate(m, pc, PairSP); break;           // LXI SP
    case 0x32: StoreAccumulatorAt(m, FetchWord(m, pc)); break;    // STA
    case 0x33: IncrementPair(m, PairSP); break;                   // INX SP
    case 0x34: IncrementM(m); break;                              // INR M
    case 0x35: DecrementM(m); break;                              // DCR M
    case 0x36: MoveImmediateToM(m, pc); break;                    // MVI M
    case 0x37: SetPair(m, CondC, true); break;                    // STC
    case 0x38: Reject(InvalidInstructionLow); break;              // undocumented
    case 0x39: AddToHL(m, GetPair(m, PairSP)); break;             // DAD SP
    case 0x3A: LoadAccumulatorFrom(m, FetchWord(m, pc)); break;   // LDA
    case 0x3B: DecrementPair(m, PairSP); break;                   // DCX SP
    case 0x3C: IncrementRegister(m, RegA); break;                 // INR A
    case 0x3D: DecrementRegister(m, RegA); break;                 // DCR A
    case 0x3E: MoveImmediate(m, pc, RegA); break;                 // MVI A
    case 0x3F: ComplementCarry(m); break;                         // CMC
    case 0x40: Move(m, RegB, RegB); break;                        // MOV B,B
    case 0x41: Move(m, RegB, RegC); break;                        // MOV B,C
    case 0x42: Move(m, RegB, RegD); break;                        // MOV B,D
    case 0x43: Move(m, RegB, RegE); break;                        // MOV B,E
    case 0x44: Move(m, RegB, RegH); break;                        // MOV B,H
    case 0x45: Move(m, RegB, RegL); break;                        // MOV B,L
    case 0x46: MoveFromM(m, RegB); break;                         // MOV B,M
    case 0x47: Move(m, RegB, RegA); break;                        // MOV B,A
    case 0x48: Move(m, RegC, RegB); break;                        // MOV C,B
    case 0x49: Move(m, RegC, RegC); break;                        // MOV C,C
    case 0x4A: Move(m, RegC, RegD); break;                        // MOV C,D
    case 0x4B: Move(m, RegC, RegE); break;                        // MOV C,E
    case 0x4C: Move(m, RegC, RegH); break;                        // MOV C,H
    case 0x4D: Move(m, RegC, RegL); break;                        // MOV C,L
    case 0x4E: MoveFromM(m, RegC); break;                         // MOV C,M
    case 0x4F: Move(m, RegC, RegA); break;                        // MOV C,A
    case 0x50: Move(m, RegD, RegB); break;                        // MOV D,B
    case 0x51: Move(m, RegD, RegC); break;                        // MOV D,C
    case 0x52: Move(m, RegD, RegD); break;                        // MOV D,D
    case 0x53: Move(m, RegD, RegE); break;                        // MOV D,E
    case 0x54: Move(m, RegD, RegH); break;                        // MOV D,H
    case 0x55: Move(m, RegD, RegL); break;                        // MOV D,L
    case 0x56: MoveFromM(m, RegD); break;                         // MOV D,M
    case 0x57: Move(m, RegD, RegA); break;                        // MOV D,A
    case 0x58: Move(m, RegE, RegB); break;                        // MOV E,B
    case 0x59: Move(m, RegE, RegC); break;                        // MOV E,C
    case 0x5A: Move(m, RegE, RegD); break;                        // MOV E,D
    case 0x5B: Move(m, RegE, RegE); break;                        // MOV E,E
    case 0x5C: Move(m, RegE, RegH); break;                        // MOV E,H
    case 0x5D: Move(m, RegE, RegL); break;                        // MOV E,L
    case 0x5E: MoveFromM(m, RegE); break;                         // MOV E,M
    case 0x5F: Move(m, RegE, RegA); break;                        // MOV E,A
    case 0x60: Move(m, RegH, RegB); break;                        // MOV H,B
    case 0x61: Move(m, RegH, RegC); break;                        // MOV H,C
    case 0x62: Move(m, RegH, RegD); break;                        // MOV H,D
    case 0x63: Move(m, RegH, RegE); break;                        // MOV H,E
    case 0x64: Move(m, RegH, RegH); break;                        // MOV H,H
    case 0x65: Move(m, RegH, RegL); break;                        // MOV H,L
    case 0x66: MoveFromM(m, RegH); break;                         // MOV H,M
    case 0x67: Move(m, RegH, RegA); break;                        // MOV H,A
    case 0x68: Move(m, RegL, RegB); break;                        // MOV L,B
    case 0x69: Move(m, RegL, RegC); break;                        // MOV L,C
    case 0x6A: Move(m, RegL, RegD); break;                        // MOV L,D
    case 0x6B: Move(m, RegL, RegE); break;                        // MOV L,E
    case 0x6C: Move(m, RegL, RegH); break;                        // MOV L,H
    case 0x6D: Move(m, RegL, RegL); break;                        // MOV L,L
    case 0x6E: MoveFromM(m, RegL); break;                         // MOV L,M
    case 0x6F: Move(m, RegL, RegA); break;                        // MOV L,A
    case 0x70: MoveToM(m, RegB); break;                           // MOV M,B
    case 0x71: MoveToM(m, RegC); break;                           // MOV M,C
    case 0x72: MoveToM(m, RegD); break;                           // MOV M,D
    case 0x73: MoveToM(m, RegE); break;                           // MOV M,E
    case 0x74: MoveToM(m, RegH); break;                           // MOV M,H
    case 0x75: MoveToM(m, RegL); break;                           // MOV M,L
    case 0x76: halted = true; break;                              // HLT
    case 0x77: MoveToM(m, RegA); break;                           // MOV M,A
    case 0x78: Move(m, RegA, RegB); break;                        // MOV A,B
    case 0x79: Move(m, RegA, RegC); break;                        // MOV A,C
    case 0x7A: Move(m, RegA, RegD); break;                        // MOV A,D
    case 0x7B: Move(m, RegA, RegE); break;                        // MOV A,E
    case 0x7C: Move(m, RegA, RegH); break;                        // MOV A,H
    case 0x7D: Move(m, RegA, RegL); break;                        // MOV A,L
    case 0x7E: MoveFromM(m, RegA); break;                         // MOV A,M
    case 0x7F: Move(m, RegA, RegA); break;                        // MOV A,A
    case 0x80: AluAdd(m, m.Regs[RegB]); break;                    // ADD B
    case 0x81: AluAdd(m, m.Regs[RegC]); break;                    // ADD C
    case 0x82: AluAdd(m, m.Regs[RegD]); break;                    // ADD D
    case 0x83: AluAdd(m, m.Regs[RegE]); break;                    // ADD E
    case 0x84: AluAdd(m, m.Regs[RegH]); break;                    // ADD H
    case 0x85: AluAdd(m, m.Regs[RegL]); break;                    // ADD L
    case 0x86: AluAdd(m, OperandM(m)); break;                     // ADD M
    case 0x87: AluAdd(m, m.Regs[RegA]); break;                    // ADD A
    case 0x88: AluAdc(m, m.Regs[RegB]); break;                    // ADC B
    case 0x89: AluAdc(m, m.Regs[RegC]); break;                    // ADC C
    case 0x8A: AluAdc(m, m.Regs[RegD]); break;                    // ADC D
    case 0x8B: AluAdc(m, m.Regs[RegE]); break;                    // ADC E
    case 0x8C: AluAdc(m, m.Regs[RegH]); break;                    // ADC H
    case 0x8D: AluAdc(m, m.Regs[RegL]); break;                    // ADC L
    case 0x8E: AluAdc(m, OperandM(m)); break;                     // ADC M
    case 0x8F: AluAdc(m, m.Regs[RegA]); break;                    // ADC A
    case 0x90: AluSub(m, m.Regs[RegB]); break;                    // SUB B
    case 0x91: AluSub(m, m.Regs[RegC]); break;                    // SUB C
    case 0x92: AluSub(m, m.Regs[RegD]); break;                    // SUB D
    case 0x93: AluSub(m, m.Regs[RegE]); break;                    // SUB E
    case 0x94: AluSub(m, m.Regs[RegH]); break;                    // SUB H
    case 0x95: AluSub(m, m.Regs[RegL]); break;                    // SUB L
    case 0x96: AluSub(m, OperandM(m)); break;                     // SUB M
    case 0x97: AluSub(m, m.Regs[RegA]); break;                    // SUB A
    case 0x98: AluSbb(m, m.Regs[RegB]); break;                    // SBB B
    case 0x99: AluSbb(m, m.Regs[RegC]); break;                    // SBB C
    case 0x9A: AluSbb(m, m.Regs[RegD]); break;                    // SBB D
    case 0x9B: AluSbb(m, m.Regs[RegE]); break;                    // SBB E
    case 0x9C: AluSbb(m, m.Regs[RegH]); break;                    // SBB H
    case 0x9D: AluSbb(m, m.Regs[RegL]); break;                    // SBB L
    case 0x9E: AluSbb(m, OperandM(m)); break;                     // SBB M
    case 0x9F: AluSbb(m, m.Regs[RegA]); break;                    // SBB A
    case 0xA0: AluAnd(m, m.Regs[RegB]); break;                    // ANA B
    case 0xA1: AluAnd(m, m.Regs[RegC]); break;                    // ANA C
    case 0xA2: AluAnd(m, m.Regs[RegD]); break;                    // ANA D
    case 0xA3: AluAnd(m, m.Regs[RegE]); break;                    // ANA E
    case 0xA4: AluAnd(m, m.Regs[RegH]); break;                    // ANA H
    case 0xA5: AluAnd(m, m.Regs[RegL]); break;                    // ANA L
    case 0xA6: AluAnd(m, OperandM(m)); break;                     // ANA M
    case 0xA7: AluAnd(m, m.Regs[RegA]); break;                    // ANA A
    case 0xA8: AluXor(m, m.Regs[RegB]); break;                    // XRA B
    case 0xA9: AluXor(m, m.Regs[RegC]); break;                    // XRA C
    case 0xAA: AluXor(m, m.Regs[RegD]); break;                    // XRA D
    case 0xAB: AluXor(m, m.Regs[RegE]); break;                    // XRA E
    case 0xAC: AluXor(m, m.Regs[RegH]); break;                    // XRA H
    case 0xAD: AluXor(m, m.Regs[RegL]); break;                    // XRA L
    case 0xAE: AluXor(m, OperandM(m)); break;                     // XRA M
    case 0xAF: AluXor(m, m.Regs[RegA]); break;                    // XRA A
    case 0xB0: AluOr(m, m.Regs[RegB]); break;                     // ORA B
    case 0xB1: AluOr(m, m.Regs[RegC]); break;                     // ORA C
    case 0xB2: AluOr(m, m.Regs[RegD]); break;                     // ORA D
    case 0xB3: AluOr(m, m.Regs[RegE]); break;                     // ORA E
    case 0xB4: AluOr(m, m.Regs[RegH]); break;                     // ORA H
    case 0xB5: AluOr(m, m.Regs[RegL]); break;                     // ORA L
    case 0xB6: AluOr(m, OperandM(m)); break;                      // ORA M
    case 0xB7: AluOr(m, m.Regs[RegA]); break;                     // ORA A
    case 0xB8: AluCmp(m, m.Regs[RegB]); break;                    // CMP B
    case 0xB9: AluCmp(m, m.Regs[RegC]); break;                    // CMP C
    case 0xBA: AluCmp(m, m.Regs[RegD]); break;                    // CMP D
    case 0xBB: AluCmp(m, m.Regs[RegE]); break;                    // CMP E
    case 0xBC: AluCmp(m, m.Regs[RegH]); break;                    // CMP H
    case 0xBD: AluCmp(m, m.Regs[RegL]); break;                    // CMP L
    case 0xBE: AluCmp(m, OperandM(m)); break;                     // CMP M
    case 0xBF: AluCmp(m, m.Regs[RegA]); break;                    // CMP A
    case 0xC0: ReturnIf(m, pc, CondNZ); break;                    // RNZ
    case 0xC1: PopPair(m, PairBC); break;                         // POP B
    case 0xC2: JumpIf(m, pc, CondNZ); break;                      // JNZ
    case 0xC3: pc = FetchWord(m, pc); break;                      // JMP
    case 0xC4: CallIf(m, pc, CondNZ); break;                      // CNZ
    case 0xC5: PushPair(m, PairBC); break;                        // PUSH B
    case 0xC6: AluAdd(m, FetchByteAt(m, pc)); break;              // ADI
    case 0xC7: Restart(m, pc, 0); break;                          // RST 0
    case 0xC8: ReturnIf(m, pc, CondZ); break;                     // RZ
    case 0xC9: Return(m, pc); break;                              // RET
    case 0xCA: JumpIf(m, pc, CondZ); break;                       // JZ
    case 0xCB: Reject(InvalidInstruction); break;                 // undocumented
    case 0xCC: CallIf(m, pc, CondZ); break;                       // CZ
    case 0xCD: Call(m, pc, FetchWord(m, pc)); break;              // CALL
    case 0xCE: AluAdc(m, FetchByteAt(m, pc)); break;              // ACI
    case 0xCF: Restart(m, pc, 1); break;                          // RST 1
    case 0xD0: ReturnIf(m, pc, CondNC); break;                    // RNC
    case 0xD1: PopPair(m, PairDE); break;                         // POP D
    case 0xD2: JumpIf(m, pc, CondNC); break;                      // JNC
    case 0xD3: Output(m, pc); break;                              // OUT
    case 0xD4: CallIf(m, pc, CondNC); break;                      // CNC
    case 0xD5: PushPair(m, PairDE); break;                        // PUSH D
    case 0xD6: AluSub(m, FetchByteAt(m, pc)); break;              // SUI
    case 0xD7: Restart(m, pc, 2); break;                          // RST 2
    case 0xD8: ReturnIf(m, pc, CondC); break;                     // RC
    case 0xD9: Reject(InvalidInstruction); break;                 // undocumented
    case 0xDA: JumpIf(m, pc, CondC); break;                       // JC
    case 0xDB: Input(m, pc); break;                               // IN
    case 0xDC: CallIf(m, pc, CondC); break;                       // CC
    case 0xDD: Reject(InvalidOpCode); break;                      // undocumented
    case 0xDE: AluSbb(m, FetchByteAt(m, pc)); break;              // SBI
    case 0xDF: Restart(m, pc, 3); break;                          // RST 3
    case 0xE0: ReturnIf(m, pc, CondPO); break;                    // RPO
    case 0xE1: PopPair(m, PairHL); break;                         // POP H
    case 0xE2: JumpIf(m, pc, CondPO); break;                      // JPO
    case 0xE3: Reject(InvalidInstruction); break;                 // XTHL
    case 0xE4: CallIf(m, pc, CondPO); break;                      // CPO
    case 0xE5: PushPair(m, PairHL); break;                        // PUSH H
    case 0xE6: AluAnd(m, FetchByteAt(m, pc)); break;              // ANI
    case 0xE7: Restart(m, pc, 4); break;                          // RST 4
    case 0xE8: ReturnIf(m, pc, CondPE); break;                    // RPE
    case 0xE9: pc = GetPair(m, PairHL); break;                    // PCHL
    case 0xEA: JumpIf(m, pc, CondPE); break;                      // JPE
    case 0xEB: Exchange(m); break;                                // XCHG
    case 0xEC: CallIf(m, pc, CondPE); break;                      // CPE
    case 0xED: Reject(InvalidOpCode); break;                      // undocumented
    case 0xEE: AluXor(m, FetchByteAt(m, pc)); break;              // XRI
    case 0xEF: Restart(m, pc, 5); break;                          // RST 5
    case 0xF0: ReturnIf(m, pc, CondP); break;                     // RP
    case 0xF1: PopPsw(m); break;                                  // POP PSW
    case 0xF2: JumpIf(m, pc, CondP); break;                       // JP
    case 0xF3: Reject(InvalidInstruction); break;                 // DI
    case 0xF4: CallIf(m, pc, CondP); break;                       // CP
    case 0xF5: PushPsw(m); break;                                 // PUSH PSW
    case 0xF6: AluOr(m, FetchByteAt(m, pc)); break;               // ORI
    case 0xF7: Restart(m, pc, 6); break;                          // RST 6
    case 0xF8: ReturnIf(m, pc, CondM); break;                     // RM
    case 0xF9: m.SP = GetPair(m, PairHL); break;                  // SPHL
    case 0xFA: JumpIf(m, pc, CondM); break;                       // JM
    case 0xFB: Reject(InvalidInstruction); break;                 // EI
    case 0xFC: CallIf(m, pc, CondM); break;                       // CM
    case 0xFD: Reject(InvalidOpCode); break;                      // undocumented
    case 0xFE: AluCmp(m, FetchByteAt(m, pc)); break;              // CPI
    case 0xFF: Restart(m, pc, 7); break;                          // RST 7
    }
    m.PC = pc;
    return halted;
}
