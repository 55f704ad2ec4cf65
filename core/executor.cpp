// The executor: one labelled step per opcode, and the loop that runs them.
#include "executor.h"

#include "alu.h"
#include "console.h"

#include <bit>
#include <cstring>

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

// Operands follow the opcode, a word low byte first. When both bytes lie
// below the last one, a little-endian host reads the word in one load.
inline uint16_t FetchWord(const TMachine& m, unsigned& pc) {
    if constexpr (std::endian::native == std::endian::little) {
        if (pc < MemorySize - 2) [[likely]] {
            uint16_t word;
            std::memcpy(&word, &m.Memory[pc], sizeof word);
            pc += 2;
            return word;
        }
    }
    uint8_t low = FetchByteAt(m, pc);
    uint8_t high = FetchByteAt(m, pc);
    return MakeWord(high, low);
}

// Rejected opcodes change nothing beyond PC (already past the opcode).
constexpr const char* InvalidInstructionLow = "Invalid intruction";
constexpr const char* InvalidInstruction = "invalid instruction";
constexpr const char* InvalidOpCode = "invalid OpCode";
// Rare, so kept out of the hot path.
// PC is stored first, so that a console sink that throws finds it past the
// opcode.
[[gnu::cold, gnu::noinline]] void Reject(TMachine& m, uint16_t pc, const char* message) {
    m.PC = pc;
    WriteConsoleLine(message);
}

// Data transfer.
inline void Move(TMachine& m, int d, int s) {
    m.Regs[d] = m.Regs[s];
}
inline void MoveFromM(TMachine& m, int d) {
    LoadM(m);
    m.Regs[d] = m.Regs[RegM];
}
inline void MoveToM(TMachine& m, int s) {
    m.Regs[RegM] = m.Regs[s];
    StoreM(m);
}
inline void MoveImmediate(TMachine& m, unsigned& pc, int r) {
    m.Regs[r] = FetchByteAt(m, pc);
}
inline void MoveImmediateToM(TMachine& m, unsigned& pc) {
    m.Regs[RegM] = FetchByteAt(m, pc);
    StoreM(m);
}
inline void LoadPairImmediate(TMachine& m, unsigned& pc, int pair) {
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
inline void LoadHLDirect(TMachine& m, unsigned& pc) {
    uint16_t a = FetchWord(m, pc);
    m.Regs[RegL] = ReadMemory(m, a);
    m.Regs[RegH] = ReadMemory(m, uint16_t(a + 1));
}
inline void StoreHLDirect(TMachine& m, unsigned& pc) {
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
inline void IncrementRegister(TMachine& m, int r) {
    m.Regs[r] = Increment(m, m.Regs[r]);
}
inline void DecrementRegister(TMachine& m, int r) {
    m.Regs[r] = Decrement(m, m.Regs[r]);
}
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
inline void ComplementAccumulator(TMachine& m) {
    m.Regs[RegA] = uint8_t(~m.Regs[RegA]);
}
inline void ComplementCarry(TMachine& m) {
    SetPair(m, CondC, !m.Cond[CondC]);
}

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
inline void PopPair(TMachine& m, int pair) {
    SetPairValue(m, pair, Pop(m));
}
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
inline void JumpIf(TMachine& m, unsigned& pc, int condition) {
    if (m.Cond[condition])
        pc = FetchWord(m, pc);
    else
        pc = NextAddress(NextAddress(uint16_t(pc)));
}
inline void Call(TMachine& m, unsigned& pc, uint16_t target) {
    TWordBytes ret = SplitWord(uint16_t(pc));
    Push(m, ret.High, ret.Low);
    pc = target;
    m.WriteKind = WriteCall;
}
inline void CallIf(TMachine& m, unsigned& pc, int condition) {
    uint16_t target = FetchWord(m, pc);
    if (m.Cond[condition]) Call(m, pc, target);
}
inline void Return(TMachine& m, unsigned& pc) {
    pc = Pop(m);
}
inline void ReturnIf(TMachine& m, unsigned& pc, int condition) {
    if (m.Cond[condition]) Return(m, pc);
}
// RST pushes like CALL but records no write.
inline void Restart(TMachine& m, unsigned& pc, int n) {
    TWordBytes ret = SplitWord(uint16_t(pc));
    Push(m, ret.High, ret.Low);
    pc = uint16_t(8 * n);
}

// Input and output.
// Ports 8..255 do not exist: an OUT there is dropped, an IN reads 255, like
// an unused bus.
inline void Output(TMachine& m, unsigned& pc) {
    uint8_t p = FetchByteAt(m, pc);
    if (p < PortCount) m.Ports[p] = m.Regs[RegA];
}
inline void Input(TMachine& m, unsigned& pc) {
    uint8_t p = FetchByteAt(m, pc);
    m.Regs[RegA] = p < PortCount ? m.Ports[p] : 255;
}

} // namespace Execute

namespace {

// What a run checks between two instructions besides its count: each kind of
// run has its own, so that each compiled loop tests only what it needs.
struct TPlainRule {
    static constexpr bool StopsAtHalt = true;
    bool StopsBefore(const TMachine&, unsigned) const { return false; }
};
struct TThroughAddressRule {
    static constexpr bool StopsAtHalt = false;
    unsigned LastAddress; // as wide as the run's PC, for a plain compare
    bool StopsBefore(const TMachine&, unsigned pc) const { return pc > LastAddress; }
};
struct TReturnRule {
    static constexpr bool StopsAtHalt = true;
    unsigned ReturnAddress; // as wide as the run's PC, for a plain compare
    uint16_t StackPointer;
    bool StopsBefore(const TMachine& m, unsigned pc) const {
        return pc == ReturnAddress && m.SP == StackPointer;
    }
};

// The steps of a run: one per opcode, then its two ends.
enum : unsigned { CountEndStep = 256, RuleEndStep, StepCount };

// Between two instructions: the step of the opcode at PC, or an end of the
// run when its count is used up or its rule stops it.
template <class TRule>
[[gnu::always_inline]] inline unsigned Next(TMachine& m, unsigned& pc, int& left,
                                            const TRule& rule) {
    --left;
    // One test for both ends: neither is likely.
    bool stops = rule.StopsBefore(m, pc);
    if ((left == 0) | stops) [[unlikely]]
        return stops ? RuleEndStep : CountEndStep;
    m.WriteKind = WriteNone;
    return FetchByteAt(m, pc);
}
// Each step jumps straight to the next instruction's step: with one indirect
// jump per step rather than one shared by all, the processor predicts the
// next opcode from the one before, as it would a program's own branches.
// PC lives in a local for the whole run and is stored when it ends.
// Flattened: every step is inlined, or PC would have to live in memory.
template <class TRule> [[gnu::flatten]] TRunResult Run(TMachine& m, int count, const TRule rule) {
    using namespace Execute;
    // A table, one opcode a place.
    // clang-format off
    static void* const Steps[StepCount] = {
        &&Op00, &&Op01, &&Op02, &&Op03, &&Op04, &&Op05, &&Op06, &&Op07,
        &&Op08, &&Op09, &&Op0A, &&Op0B, &&Op0C, &&Op0D, &&Op0E, &&Op0F,
        &&Op10, &&Op11, &&Op12, &&Op13, &&Op14, &&Op15, &&Op16, &&Op17,
        &&Op18, &&Op19, &&Op1A, &&Op1B, &&Op1C, &&Op1D, &&Op1E, &&Op1F,
        &&Op20, &&Op21, &&Op22, &&Op23, &&Op24, &&Op25, &&Op26, &&Op27,
        &&Op28, &&Op29, &&Op2A, &&Op2B, &&Op2C, &&Op2D, &&Op2E, &&Op2F,
        &&Op30, &&Op31, &&Op32, &&Op33, &&Op34, &&Op35, &&Op36, &&Op37,
        &&Op38, &&Op39, &&Op3A, &&Op3B, &&Op3C, &&Op3D, &&Op3E, &&Op3F,
        &&Op40, &&Op41, &&Op42, &&Op43, &&Op44, &&Op45, &&Op46, &&Op47,
        &&Op48, &&Op49, &&Op4A, &&Op4B, &&Op4C, &&Op4D, &&Op4E, &&Op4F,
        &&Op50, &&Op51, &&Op52, &&Op53, &&Op54, &&Op55, &&Op56, &&Op57,
        &&Op58, &&Op59, &&Op5A, &&Op5B, &&Op5C, &&Op5D, &&Op5E, &&Op5F,
        &&Op60, &&Op61, &&Op62, &&Op63, &&Op64, &&Op65, &&Op66, &&Op67,
        &&Op68, &&Op69, &&Op6A, &&Op6B, &&Op6C, &&Op6D, &&Op6E, &&Op6F,
        &&Op70, &&Op71, &&Op72, &&Op73, &&Op74, &&Op75, &&Op76, &&Op77,
        &&Op78, &&Op79, &&Op7A, &&Op7B, &&Op7C, &&Op7D, &&Op7E, &&Op7F,
        &&Op80, &&Op81, &&Op82, &&Op83, &&Op84, &&Op85, &&Op86, &&Op87,
        &&Op88, &&Op89, &&Op8A, &&Op8B, &&Op8C, &&Op8D, &&Op8E, &&Op8F,
        &&Op90, &&Op91, &&Op92, &&Op93, &&Op94, &&Op95, &&Op96, &&Op97,
        &&Op98, &&Op99, &&Op9A, &&Op9B, &&Op9C, &&Op9D, &&Op9E, &&Op9F,
        &&OpA0, &&OpA1, &&OpA2, &&OpA3, &&OpA4, &&OpA5, &&OpA6, &&OpA7,
        &&OpA8, &&OpA9, &&OpAA, &&OpAB, &&OpAC, &&OpAD, &&OpAE, &&OpAF,
        &&OpB0, &&OpB1, &&OpB2, &&OpB3, &&OpB4, &&OpB5, &&OpB6, &&OpB7,
        &&OpB8, &&OpB9, &&OpBA, &&OpBB, &&OpBC, &&OpBD, &&OpBE, &&OpBF,
        &&OpC0, &&OpC1, &&OpC2, &&OpC3, &&OpC4, &&OpC5, &&OpC6, &&OpC7,
        &&OpC8, &&OpC9, &&OpCA, &&OpCB, &&OpCC, &&OpCD, &&OpCE, &&OpCF,
        &&OpD0, &&OpD1, &&OpD2, &&OpD3, &&OpD4, &&OpD5, &&OpD6, &&OpD7,
        &&OpD8, &&OpD9, &&OpDA, &&OpDB, &&OpDC, &&OpDD, &&OpDE, &&OpDF,
        &&OpE0, &&OpE1, &&OpE2, &&OpE3, &&OpE4, &&OpE5, &&OpE6, &&OpE7,
        &&OpE8, &&OpE9, &&OpEA, &&OpEB, &&OpEC, &&OpED, &&OpEE, &&OpEF,
        &&OpF0, &&OpF1, &&OpF2, &&OpF3, &&OpF4, &&OpF5, &&OpF6, &&OpF7,
        &&OpF8, &&OpF9, &&OpFA, &&OpFB, &&OpFC, &&OpFD, &&OpFE, &&OpFF,
        &&CountEnd, &&RuleEnd,
    };
    // clang-format on
    if (count <= 0) return {};
    unsigned pc = m.PC;
    int left = count;
    void* const haltEnd = &&HaltEnd;
    // clang-format off
    if (rule.StopsBefore(m, pc)) goto RuleEnd;
    m.WriteKind = WriteNone;
    goto *Steps[FetchByteAt(m, pc)];

    // One line a step, in opcode order.
    Op00: goto *Steps[Next(m, pc, left, rule)];                                             // NOP
    Op01: LoadPairImmediate(m, pc, PairBC); goto *Steps[Next(m, pc, left, rule)];           // LXI B
    Op02: StoreAccumulatorAt(m, GetPair(m, PairBC)); goto *Steps[Next(m, pc, left, rule)];  // STAX B
    Op03: IncrementPair(m, PairBC); goto *Steps[Next(m, pc, left, rule)];                   // INX B
    Op04: IncrementRegister(m, RegB); goto *Steps[Next(m, pc, left, rule)];                 // INR B
    Op05: DecrementRegister(m, RegB); goto *Steps[Next(m, pc, left, rule)];                 // DCR B
    Op06: MoveImmediate(m, pc, RegB); goto *Steps[Next(m, pc, left, rule)];                 // MVI B
    Op07: RotateLeft(m); goto *Steps[Next(m, pc, left, rule)];                              // RLC
    Op08: Reject(m, pc, InvalidInstructionLow); goto *Steps[Next(m, pc, left, rule)];       // undocumented
    Op09: AddToHL(m, GetPair(m, PairBC)); goto *Steps[Next(m, pc, left, rule)];             // DAD B
    Op0A: LoadAccumulatorFrom(m, GetPair(m, PairBC)); goto *Steps[Next(m, pc, left, rule)]; // LDAX B
    Op0B: DecrementPair(m, PairBC); goto *Steps[Next(m, pc, left, rule)];                   // DCX B
    Op0C: IncrementRegister(m, RegC); goto *Steps[Next(m, pc, left, rule)];                 // INR C
    Op0D: DecrementRegister(m, RegC); goto *Steps[Next(m, pc, left, rule)];                 // DCR C
    Op0E: MoveImmediate(m, pc, RegC); goto *Steps[Next(m, pc, left, rule)];                 // MVI C
    Op0F: RotateRight(m); goto *Steps[Next(m, pc, left, rule)];                             // RRC
    Op10: Reject(m, pc, InvalidInstructionLow); goto *Steps[Next(m, pc, left, rule)];       // undocumented
    Op11: LoadPairImmediate(m, pc, PairDE); goto *Steps[Next(m, pc, left, rule)];           // LXI D
    Op12: StoreAccumulatorAt(m, GetPair(m, PairDE)); goto *Steps[Next(m, pc, left, rule)];  // STAX D
    Op13: IncrementPair(m, PairDE); goto *Steps[Next(m, pc, left, rule)];                   // INX D
    Op14: IncrementRegister(m, RegD); goto *Steps[Next(m, pc, left, rule)];                 // INR D
    Op15: DecrementRegister(m, RegD); goto *Steps[Next(m, pc, left, rule)];                 // DCR D
    Op16: MoveImmediate(m, pc, RegD); goto *Steps[Next(m, pc, left, rule)];                 // MVI D
    Op17: RotateLeftThroughCarry(m); goto *Steps[Next(m, pc, left, rule)];                  // RAL
    Op18: Reject(m, pc, InvalidInstructionLow); goto *Steps[Next(m, pc, left, rule)];       // undocumented
    Op19: AddToHL(m, GetPair(m, PairDE)); goto *Steps[Next(m, pc, left, rule)];             // DAD D
    Op1A: LoadAccumulatorFrom(m, GetPair(m, PairDE)); goto *Steps[Next(m, pc, left, rule)]; // LDAX D
    Op1B: DecrementPair(m, PairDE); goto *Steps[Next(m, pc, left, rule)];                   // DCX D
    Op1C: IncrementRegister(m, RegE); goto *Steps[Next(m, pc, left, rule)];                 // INR E
    Op1D: DecrementRegister(m, RegE); goto *Steps[Next(m, pc, left, rule)];                 // DCR E
    Op1E: MoveImmediate(m, pc, RegE); goto *Steps[Next(m, pc, left, rule)];                 // MVI E
    Op1F: RotateRightThroughCarry(m); goto *Steps[Next(m, pc, left, rule)];                 // RAR
    Op20: Reject(m, pc, InvalidInstructionLow); goto *Steps[Next(m, pc, left, rule)];       // RIM
    Op21: LoadPairImmediate(m, pc, PairHL); goto *Steps[Next(m, pc, left, rule)];           // LXI H
    Op22: StoreHLDirect(m, pc); goto *Steps[Next(m, pc, left, rule)];                       // SHLD
    Op23: IncrementPair(m, PairHL); goto *Steps[Next(m, pc, left, rule)];                   // INX H
    Op24: IncrementRegister(m, RegH); goto *Steps[Next(m, pc, left, rule)];                 // INR H
    Op25: DecrementRegister(m, RegH); goto *Steps[Next(m, pc, left, rule)];                 // DCR H
    Op26: MoveImmediate(m, pc, RegH); goto *Steps[Next(m, pc, left, rule)];                 // MVI H
    Op27: DecimalAdjust(m); goto *Steps[Next(m, pc, left, rule)];                           // DAA
    Op28: Reject(m, pc, InvalidInstructionLow); goto *Steps[Next(m, pc, left, rule)];       // undocumented
    Op29: AddToHL(m, GetPair(m, PairHL)); goto *Steps[Next(m, pc, left, rule)];             // DAD H
    Op2A: LoadHLDirect(m, pc); goto *Steps[Next(m, pc, left, rule)];                        // LHLD
    Op2B: DecrementPair(m, PairHL); goto *Steps[Next(m, pc, left, rule)];                   // DCX H
    Op2C: IncrementRegister(m, RegL); goto *Steps[Next(m, pc, left, rule)];                 // INR L
    Op2D: DecrementRegister(m, RegL); goto *Steps[Next(m, pc, left, rule)];                 // DCR L
    Op2E: MoveImmediate(m, pc, RegL); goto *Steps[Next(m, pc, left, rule)];                 // MVI L
    Op2F: ComplementAccumulator(m); goto *Steps[Next(m, pc, left, rule)];                   // CMA
    Op30: Reject(m, pc, InvalidInstructionLow); goto *Steps[Next(m, pc, left, rule)];       // SIM
    Op31: LoadPairImmediate(m, pc, PairSP); goto *Steps[Next(m, pc, left, rule)];           // LXI SP
    Op32: StoreAccumulatorAt(m, FetchWord(m, pc)); goto *Steps[Next(m, pc, left, rule)];    // STA
    Op33: IncrementPair(m, PairSP); goto *Steps[Next(m, pc, left, rule)];                   // INX SP
    Op34: IncrementM(m); goto *Steps[Next(m, pc, left, rule)];                              // INR M
    Op35: DecrementM(m); goto *Steps[Next(m, pc, left, rule)];                              // DCR M
    Op36: MoveImmediateToM(m, pc); goto *Steps[Next(m, pc, left, rule)];                    // MVI M
    Op37: SetPair(m, CondC, true); goto *Steps[Next(m, pc, left, rule)];                    // STC
    Op38: Reject(m, pc, InvalidInstructionLow); goto *Steps[Next(m, pc, left, rule)];       // undocumented
    Op39: AddToHL(m, GetPair(m, PairSP)); goto *Steps[Next(m, pc, left, rule)];             // DAD SP
    Op3A: LoadAccumulatorFrom(m, FetchWord(m, pc)); goto *Steps[Next(m, pc, left, rule)];   // LDA
    Op3B: DecrementPair(m, PairSP); goto *Steps[Next(m, pc, left, rule)];                   // DCX SP
    Op3C: IncrementRegister(m, RegA); goto *Steps[Next(m, pc, left, rule)];                 // INR A
    Op3D: DecrementRegister(m, RegA); goto *Steps[Next(m, pc, left, rule)];                 // DCR A
    Op3E: MoveImmediate(m, pc, RegA); goto *Steps[Next(m, pc, left, rule)];                 // MVI A
    Op3F: ComplementCarry(m); goto *Steps[Next(m, pc, left, rule)];                         // CMC
    Op40: Move(m, RegB, RegB); goto *Steps[Next(m, pc, left, rule)];                        // MOV B,B
    Op41: Move(m, RegB, RegC); goto *Steps[Next(m, pc, left, rule)];                        // MOV B,C
    Op42: Move(m, RegB, RegD); goto *Steps[Next(m, pc, left, rule)];                        // MOV B,D
    Op43: Move(m, RegB, RegE); goto *Steps[Next(m, pc, left, rule)];                        // MOV B,E
    Op44: Move(m, RegB, RegH); goto *Steps[Next(m, pc, left, rule)];                        // MOV B,H
    Op45: Move(m, RegB, RegL); goto *Steps[Next(m, pc, left, rule)];                        // MOV B,L
    Op46: MoveFromM(m, RegB); goto *Steps[Next(m, pc, left, rule)];                         // MOV B,M
    Op47: Move(m, RegB, RegA); goto *Steps[Next(m, pc, left, rule)];                        // MOV B,A
    Op48: Move(m, RegC, RegB); goto *Steps[Next(m, pc, left, rule)];                        // MOV C,B
    Op49: Move(m, RegC, RegC); goto *Steps[Next(m, pc, left, rule)];                        // MOV C,C
    Op4A: Move(m, RegC, RegD); goto *Steps[Next(m, pc, left, rule)];                        // MOV C,D
    Op4B: Move(m, RegC, RegE); goto *Steps[Next(m, pc, left, rule)];                        // MOV C,E
    Op4C: Move(m, RegC, RegH); goto *Steps[Next(m, pc, left, rule)];                        // MOV C,H
    Op4D: Move(m, RegC, RegL); goto *Steps[Next(m, pc, left, rule)];                        // MOV C,L
    Op4E: MoveFromM(m, RegC); goto *Steps[Next(m, pc, left, rule)];                         // MOV C,M
    Op4F: Move(m, RegC, RegA); goto *Steps[Next(m, pc, left, rule)];                        // MOV C,A
    Op50: Move(m, RegD, RegB); goto *Steps[Next(m, pc, left, rule)];                        // MOV D,B
    Op51: Move(m, RegD, RegC); goto *Steps[Next(m, pc, left, rule)];                        // MOV D,C
    Op52: Move(m, RegD, RegD); goto *Steps[Next(m, pc, left, rule)];                        // MOV D,D
    Op53: Move(m, RegD, RegE); goto *Steps[Next(m, pc, left, rule)];                        // MOV D,E
    Op54: Move(m, RegD, RegH); goto *Steps[Next(m, pc, left, rule)];                        // MOV D,H
    Op55: Move(m, RegD, RegL); goto *Steps[Next(m, pc, left, rule)];                        // MOV D,L
    Op56: MoveFromM(m, RegD); goto *Steps[Next(m, pc, left, rule)];                         // MOV D,M
    Op57: Move(m, RegD, RegA); goto *Steps[Next(m, pc, left, rule)];                        // MOV D,A
    Op58: Move(m, RegE, RegB); goto *Steps[Next(m, pc, left, rule)];                        // MOV E,B
    Op59: Move(m, RegE, RegC); goto *Steps[Next(m, pc, left, rule)];                        // MOV E,C
    Op5A: Move(m, RegE, RegD); goto *Steps[Next(m, pc, left, rule)];                        // MOV E,D
    Op5B: Move(m, RegE, RegE); goto *Steps[Next(m, pc, left, rule)];                        // MOV E,E
    Op5C: Move(m, RegE, RegH); goto *Steps[Next(m, pc, left, rule)];                        // MOV E,H
    Op5D: Move(m, RegE, RegL); goto *Steps[Next(m, pc, left, rule)];                        // MOV E,L
    Op5E: MoveFromM(m, RegE); goto *Steps[Next(m, pc, left, rule)];                         // MOV E,M
    Op5F: Move(m, RegE, RegA); goto *Steps[Next(m, pc, left, rule)];                        // MOV E,A
    Op60: Move(m, RegH, RegB); goto *Steps[Next(m, pc, left, rule)];                        // MOV H,B
    Op61: Move(m, RegH, RegC); goto *Steps[Next(m, pc, left, rule)];                        // MOV H,C
    Op62: Move(m, RegH, RegD); goto *Steps[Next(m, pc, left, rule)];                        // MOV H,D
    Op63: Move(m, RegH, RegE); goto *Steps[Next(m, pc, left, rule)];                        // MOV H,E
    Op64: Move(m, RegH, RegH); goto *Steps[Next(m, pc, left, rule)];                        // MOV H,H
    Op65: Move(m, RegH, RegL); goto *Steps[Next(m, pc, left, rule)];                        // MOV H,L
    Op66: MoveFromM(m, RegH); goto *Steps[Next(m, pc, left, rule)];                         // MOV H,M
    Op67: Move(m, RegH, RegA); goto *Steps[Next(m, pc, left, rule)];                        // MOV H,A
    Op68: Move(m, RegL, RegB); goto *Steps[Next(m, pc, left, rule)];                        // MOV L,B
    Op69: Move(m, RegL, RegC); goto *Steps[Next(m, pc, left, rule)];                        // MOV L,C
    Op6A: Move(m, RegL, RegD); goto *Steps[Next(m, pc, left, rule)];                        // MOV L,D
    Op6B: Move(m, RegL, RegE); goto *Steps[Next(m, pc, left, rule)];                        // MOV L,E
    Op6C: Move(m, RegL, RegH); goto *Steps[Next(m, pc, left, rule)];                        // MOV L,H
    Op6D: Move(m, RegL, RegL); goto *Steps[Next(m, pc, left, rule)];                        // MOV L,L
    Op6E: MoveFromM(m, RegL); goto *Steps[Next(m, pc, left, rule)];                         // MOV L,M
    Op6F: Move(m, RegL, RegA); goto *Steps[Next(m, pc, left, rule)];                        // MOV L,A
    Op70: MoveToM(m, RegB); goto *Steps[Next(m, pc, left, rule)];                           // MOV M,B
    Op71: MoveToM(m, RegC); goto *Steps[Next(m, pc, left, rule)];                           // MOV M,C
    Op72: MoveToM(m, RegD); goto *Steps[Next(m, pc, left, rule)];                           // MOV M,D
    Op73: MoveToM(m, RegE); goto *Steps[Next(m, pc, left, rule)];                           // MOV M,E
    Op74: MoveToM(m, RegH); goto *Steps[Next(m, pc, left, rule)];                           // MOV M,H
    Op75: MoveToM(m, RegL); goto *Steps[Next(m, pc, left, rule)];                           // MOV M,L
    Op76: goto *(TRule::StopsAtHalt ? haltEnd : Steps[Next(m, pc, left, rule)]);            // HLT
    Op77: MoveToM(m, RegA); goto *Steps[Next(m, pc, left, rule)];                           // MOV M,A
    Op78: Move(m, RegA, RegB); goto *Steps[Next(m, pc, left, rule)];                        // MOV A,B
    Op79: Move(m, RegA, RegC); goto *Steps[Next(m, pc, left, rule)];                        // MOV A,C
    Op7A: Move(m, RegA, RegD); goto *Steps[Next(m, pc, left, rule)];                        // MOV A,D
    Op7B: Move(m, RegA, RegE); goto *Steps[Next(m, pc, left, rule)];                        // MOV A,E
    Op7C: Move(m, RegA, RegH); goto *Steps[Next(m, pc, left, rule)];                        // MOV A,H
    Op7D: Move(m, RegA, RegL); goto *Steps[Next(m, pc, left, rule)];                        // MOV A,L
    Op7E: MoveFromM(m, RegA); goto *Steps[Next(m, pc, left, rule)];                         // MOV A,M
    Op7F: Move(m, RegA, RegA); goto *Steps[Next(m, pc, left, rule)];                        // MOV A,A
    Op80: AluAdd(m, m.Regs[RegB]); goto *Steps[Next(m, pc, left, rule)];                    // ADD B
    Op81: AluAdd(m, m.Regs[RegC]); goto *Steps[Next(m, pc, left, rule)];                    // ADD C
    Op82: AluAdd(m, m.Regs[RegD]); goto *Steps[Next(m, pc, left, rule)];                    // ADD D
    Op83: AluAdd(m, m.Regs[RegE]); goto *Steps[Next(m, pc, left, rule)];                    // ADD E
    Op84: AluAdd(m, m.Regs[RegH]); goto *Steps[Next(m, pc, left, rule)];                    // ADD H
    Op85: AluAdd(m, m.Regs[RegL]); goto *Steps[Next(m, pc, left, rule)];                    // ADD L
    Op86: AluAdd(m, OperandM(m)); goto *Steps[Next(m, pc, left, rule)];                     // ADD M
    Op87: AluAdd(m, m.Regs[RegA]); goto *Steps[Next(m, pc, left, rule)];                    // ADD A
    Op88: AluAdc(m, m.Regs[RegB]); goto *Steps[Next(m, pc, left, rule)];                    // ADC B
    Op89: AluAdc(m, m.Regs[RegC]); goto *Steps[Next(m, pc, left, rule)];                    // ADC C
    Op8A: AluAdc(m, m.Regs[RegD]); goto *Steps[Next(m, pc, left, rule)];                    // ADC D
    Op8B: AluAdc(m, m.Regs[RegE]); goto *Steps[Next(m, pc, left, rule)];                    // ADC E
    Op8C: AluAdc(m, m.Regs[RegH]); goto *Steps[Next(m, pc, left, rule)];                    // ADC H
    Op8D: AluAdc(m, m.Regs[RegL]); goto *Steps[Next(m, pc, left, rule)];                    // ADC L
    Op8E: AluAdc(m, OperandM(m)); goto *Steps[Next(m, pc, left, rule)];                     // ADC M
    Op8F: AluAdc(m, m.Regs[RegA]); goto *Steps[Next(m, pc, left, rule)];                    // ADC A
    Op90: AluSub(m, m.Regs[RegB]); goto *Steps[Next(m, pc, left, rule)];                    // SUB B
    Op91: AluSub(m, m.Regs[RegC]); goto *Steps[Next(m, pc, left, rule)];                    // SUB C
    Op92: AluSub(m, m.Regs[RegD]); goto *Steps[Next(m, pc, left, rule)];                    // SUB D
    Op93: AluSub(m, m.Regs[RegE]); goto *Steps[Next(m, pc, left, rule)];                    // SUB E
    Op94: AluSub(m, m.Regs[RegH]); goto *Steps[Next(m, pc, left, rule)];                    // SUB H
    Op95: AluSub(m, m.Regs[RegL]); goto *Steps[Next(m, pc, left, rule)];                    // SUB L
    Op96: AluSub(m, OperandM(m)); goto *Steps[Next(m, pc, left, rule)];                     // SUB M
    Op97: AluSub(m, m.Regs[RegA]); goto *Steps[Next(m, pc, left, rule)];                    // SUB A
    Op98: AluSbb(m, m.Regs[RegB]); goto *Steps[Next(m, pc, left, rule)];                    // SBB B
    Op99: AluSbb(m, m.Regs[RegC]); goto *Steps[Next(m, pc, left, rule)];                    // SBB C
    Op9A: AluSbb(m, m.Regs[RegD]); goto *Steps[Next(m, pc, left, rule)];                    // SBB D
    Op9B: AluSbb(m, m.Regs[RegE]); goto *Steps[Next(m, pc, left, rule)];                    // SBB E
    Op9C: AluSbb(m, m.Regs[RegH]); goto *Steps[Next(m, pc, left, rule)];                    // SBB H
    Op9D: AluSbb(m, m.Regs[RegL]); goto *Steps[Next(m, pc, left, rule)];                    // SBB L
    Op9E: AluSbb(m, OperandM(m)); goto *Steps[Next(m, pc, left, rule)];                     // SBB M
    Op9F: AluSbb(m, m.Regs[RegA]); goto *Steps[Next(m, pc, left, rule)];                    // SBB A
    OpA0: AluAnd(m, m.Regs[RegB]); goto *Steps[Next(m, pc, left, rule)];                    // ANA B
    OpA1: AluAnd(m, m.Regs[RegC]); goto *Steps[Next(m, pc, left, rule)];                    // ANA C
    OpA2: AluAnd(m, m.Regs[RegD]); goto *Steps[Next(m, pc, left, rule)];                    // ANA D
    OpA3: AluAnd(m, m.Regs[RegE]); goto *Steps[Next(m, pc, left, rule)];                    // ANA E
    OpA4: AluAnd(m, m.Regs[RegH]); goto *Steps[Next(m, pc, left, rule)];                    // ANA H
    OpA5: AluAnd(m, m.Regs[RegL]); goto *Steps[Next(m, pc, left, rule)];                    // ANA L
    OpA6: AluAnd(m, OperandM(m)); goto *Steps[Next(m, pc, left, rule)];                     // ANA M
    OpA7: AluAnd(m, m.Regs[RegA]); goto *Steps[Next(m, pc, left, rule)];                    // ANA A
    OpA8: AluXor(m, m.Regs[RegB]); goto *Steps[Next(m, pc, left, rule)];                    // XRA B
    OpA9: AluXor(m, m.Regs[RegC]); goto *Steps[Next(m, pc, left, rule)];                    // XRA C
    OpAA: AluXor(m, m.Regs[RegD]); goto *Steps[Next(m, pc, left, rule)];                    // XRA D
    OpAB: AluXor(m, m.Regs[RegE]); goto *Steps[Next(m, pc, left, rule)];                    // XRA E
    OpAC: AluXor(m, m.Regs[RegH]); goto *Steps[Next(m, pc, left, rule)];                    // XRA H
    OpAD: AluXor(m, m.Regs[RegL]); goto *Steps[Next(m, pc, left, rule)];                    // XRA L
    OpAE: AluXor(m, OperandM(m)); goto *Steps[Next(m, pc, left, rule)];                     // XRA M
    OpAF: AluXor(m, m.Regs[RegA]); goto *Steps[Next(m, pc, left, rule)];                    // XRA A
    OpB0: AluOr(m, m.Regs[RegB]); goto *Steps[Next(m, pc, left, rule)];                     // ORA B
    OpB1: AluOr(m, m.Regs[RegC]); goto *Steps[Next(m, pc, left, rule)];                     // ORA C
    OpB2: AluOr(m, m.Regs[RegD]); goto *Steps[Next(m, pc, left, rule)];                     // ORA D
    OpB3: AluOr(m, m.Regs[RegE]); goto *Steps[Next(m, pc, left, rule)];                     // ORA E
    OpB4: AluOr(m, m.Regs[RegH]); goto *Steps[Next(m, pc, left, rule)];                     // ORA H
    OpB5: AluOr(m, m.Regs[RegL]); goto *Steps[Next(m, pc, left, rule)];                     // ORA L
    OpB6: AluOr(m, OperandM(m)); goto *Steps[Next(m, pc, left, rule)];                      // ORA M
    OpB7: AluOr(m, m.Regs[RegA]); goto *Steps[Next(m, pc, left, rule)];                     // ORA A
    OpB8: AluCmp(m, m.Regs[RegB]); goto *Steps[Next(m, pc, left, rule)];                    // CMP B
    OpB9: AluCmp(m, m.Regs[RegC]); goto *Steps[Next(m, pc, left, rule)];                    // CMP C
    OpBA: AluCmp(m, m.Regs[RegD]); goto *Steps[Next(m, pc, left, rule)];                    // CMP D
    OpBB: AluCmp(m, m.Regs[RegE]); goto *Steps[Next(m, pc, left, rule)];                    // CMP E
    OpBC: AluCmp(m, m.Regs[RegH]); goto *Steps[Next(m, pc, left, rule)];                    // CMP H
    OpBD: AluCmp(m, m.Regs[RegL]); goto *Steps[Next(m, pc, left, rule)];                    // CMP L
    OpBE: AluCmp(m, OperandM(m)); goto *Steps[Next(m, pc, left, rule)];                     // CMP M
    OpBF: AluCmp(m, m.Regs[RegA]); goto *Steps[Next(m, pc, left, rule)];                    // CMP A
    OpC0: ReturnIf(m, pc, CondNZ); goto *Steps[Next(m, pc, left, rule)];                    // RNZ
    OpC1: PopPair(m, PairBC); goto *Steps[Next(m, pc, left, rule)];                         // POP B
    OpC2: JumpIf(m, pc, CondNZ); goto *Steps[Next(m, pc, left, rule)];                      // JNZ
    OpC3: pc = FetchWord(m, pc); goto *Steps[Next(m, pc, left, rule)];                      // JMP
    OpC4: CallIf(m, pc, CondNZ); goto *Steps[Next(m, pc, left, rule)];                      // CNZ
    OpC5: PushPair(m, PairBC); goto *Steps[Next(m, pc, left, rule)];                        // PUSH B
    OpC6: AluAdd(m, FetchByteAt(m, pc)); goto *Steps[Next(m, pc, left, rule)];              // ADI
    OpC7: Restart(m, pc, 0); goto *Steps[Next(m, pc, left, rule)];                          // RST 0
    OpC8: ReturnIf(m, pc, CondZ); goto *Steps[Next(m, pc, left, rule)];                     // RZ
    OpC9: Return(m, pc); goto *Steps[Next(m, pc, left, rule)];                              // RET
    OpCA: JumpIf(m, pc, CondZ); goto *Steps[Next(m, pc, left, rule)];                       // JZ
    OpCB: Reject(m, pc, InvalidInstruction); goto *Steps[Next(m, pc, left, rule)];          // undocumented
    OpCC: CallIf(m, pc, CondZ); goto *Steps[Next(m, pc, left, rule)];                       // CZ
    OpCD: Call(m, pc, FetchWord(m, pc)); goto *Steps[Next(m, pc, left, rule)];              // CALL
    OpCE: AluAdc(m, FetchByteAt(m, pc)); goto *Steps[Next(m, pc, left, rule)];              // ACI
    OpCF: Restart(m, pc, 1); goto *Steps[Next(m, pc, left, rule)];                          // RST 1
    OpD0: ReturnIf(m, pc, CondNC); goto *Steps[Next(m, pc, left, rule)];                    // RNC
    OpD1: PopPair(m, PairDE); goto *Steps[Next(m, pc, left, rule)];                         // POP D
    OpD2: JumpIf(m, pc, CondNC); goto *Steps[Next(m, pc, left, rule)];                      // JNC
    OpD3: Output(m, pc); goto *Steps[Next(m, pc, left, rule)];                              // OUT
    OpD4: CallIf(m, pc, CondNC); goto *Steps[Next(m, pc, left, rule)];                      // CNC
    OpD5: PushPair(m, PairDE); goto *Steps[Next(m, pc, left, rule)];                        // PUSH D
    OpD6: AluSub(m, FetchByteAt(m, pc)); goto *Steps[Next(m, pc, left, rule)];              // SUI
    OpD7: Restart(m, pc, 2); goto *Steps[Next(m, pc, left, rule)];                          // RST 2
    OpD8: ReturnIf(m, pc, CondC); goto *Steps[Next(m, pc, left, rule)];                     // RC
    OpD9: Reject(m, pc, InvalidInstruction); goto *Steps[Next(m, pc, left, rule)];          // undocumented
    OpDA: JumpIf(m, pc, CondC); goto *Steps[Next(m, pc, left, rule)];                       // JC
    OpDB: Input(m, pc); goto *Steps[Next(m, pc, left, rule)];                               // IN
    OpDC: CallIf(m, pc, CondC); goto *Steps[Next(m, pc, left, rule)];                       // CC
    OpDD: Reject(m, pc, InvalidOpCode); goto *Steps[Next(m, pc, left, rule)];               // undocumented
    OpDE: AluSbb(m, FetchByteAt(m, pc)); goto *Steps[Next(m, pc, left, rule)];              // SBI
    OpDF: Restart(m, pc, 3); goto *Steps[Next(m, pc, left, rule)];                          // RST 3
    OpE0: ReturnIf(m, pc, CondPO); goto *Steps[Next(m, pc, left, rule)];                    // RPO
    OpE1: PopPair(m, PairHL); goto *Steps[Next(m, pc, left, rule)];                         // POP H
    OpE2: JumpIf(m, pc, CondPO); goto *Steps[Next(m, pc, left, rule)];                      // JPO
    OpE3: Reject(m, pc, InvalidInstruction); goto *Steps[Next(m, pc, left, rule)];          // XTHL
    OpE4: CallIf(m, pc, CondPO); goto *Steps[Next(m, pc, left, rule)];                      // CPO
    OpE5: PushPair(m, PairHL); goto *Steps[Next(m, pc, left, rule)];                        // PUSH H
    OpE6: AluAnd(m, FetchByteAt(m, pc)); goto *Steps[Next(m, pc, left, rule)];              // ANI
    OpE7: Restart(m, pc, 4); goto *Steps[Next(m, pc, left, rule)];                          // RST 4
    OpE8: ReturnIf(m, pc, CondPE); goto *Steps[Next(m, pc, left, rule)];                    // RPE
    OpE9: pc = GetPair(m, PairHL); goto *Steps[Next(m, pc, left, rule)];                    // PCHL
    OpEA: JumpIf(m, pc, CondPE); goto *Steps[Next(m, pc, left, rule)];                      // JPE
    OpEB: Exchange(m); goto *Steps[Next(m, pc, left, rule)];                                // XCHG
    OpEC: CallIf(m, pc, CondPE); goto *Steps[Next(m, pc, left, rule)];                      // CPE
    OpED: Reject(m, pc, InvalidOpCode); goto *Steps[Next(m, pc, left, rule)];               // undocumented
    OpEE: AluXor(m, FetchByteAt(m, pc)); goto *Steps[Next(m, pc, left, rule)];              // XRI
    OpEF: Restart(m, pc, 5); goto *Steps[Next(m, pc, left, rule)];                          // RST 5
    OpF0: ReturnIf(m, pc, CondP); goto *Steps[Next(m, pc, left, rule)];                     // RP
    OpF1: PopPsw(m); goto *Steps[Next(m, pc, left, rule)];                                  // POP PSW
    OpF2: JumpIf(m, pc, CondP); goto *Steps[Next(m, pc, left, rule)];                       // JP
    OpF3: Reject(m, pc, InvalidInstruction); goto *Steps[Next(m, pc, left, rule)];          // DI
    OpF4: CallIf(m, pc, CondP); goto *Steps[Next(m, pc, left, rule)];                       // CP
    OpF5: PushPsw(m); goto *Steps[Next(m, pc, left, rule)];                                 // PUSH PSW
    OpF6: AluOr(m, FetchByteAt(m, pc)); goto *Steps[Next(m, pc, left, rule)];               // ORI
    OpF7: Restart(m, pc, 6); goto *Steps[Next(m, pc, left, rule)];                          // RST 6
    OpF8: ReturnIf(m, pc, CondM); goto *Steps[Next(m, pc, left, rule)];                     // RM
    OpF9: m.SP = GetPair(m, PairHL); goto *Steps[Next(m, pc, left, rule)];                  // SPHL
    OpFA: JumpIf(m, pc, CondM); goto *Steps[Next(m, pc, left, rule)];                       // JM
    OpFB: Reject(m, pc, InvalidInstruction); goto *Steps[Next(m, pc, left, rule)];          // EI
    OpFC: CallIf(m, pc, CondM); goto *Steps[Next(m, pc, left, rule)];                       // CM
    OpFD: Reject(m, pc, InvalidOpCode); goto *Steps[Next(m, pc, left, rule)];               // undocumented
    OpFE: AluCmp(m, FetchByteAt(m, pc)); goto *Steps[Next(m, pc, left, rule)];              // CPI
    OpFF: Restart(m, pc, 7); goto *Steps[Next(m, pc, left, rule)];                          // RST 7
    // clang-format on

HaltEnd:
    m.PC = uint16_t(pc);
    return {count - left + 1, TRunEnd::Halt};
RuleEnd:
    m.PC = uint16_t(pc);
    return {count - left, TRunEnd::Rule};
CountEnd:
    m.PC = uint16_t(pc);
    return {count - left, TRunEnd::Count};
}

} // namespace

bool ExecuteInstruction(TMachine& m) {
    return Run(m, 1, TPlainRule{}).End == TRunEnd::Halt;
}

TRunResult RunUntilHalt(TMachine& m, int count) {
    return Run(m, count, TPlainRule{});
}

TRunResult RunThroughAddress(TMachine& m, int count, uint16_t lastAddress) {
    return Run(m, count, TThroughAddressRule{lastAddress});
}

TRunResult RunUntilReturn(TMachine& m, int count, uint16_t returnAddress, uint16_t stackPointer) {
    return Run(m, count, TReturnRule{returnAddress, stackPointer});
}
