// The executor's loops: one labelled step per opcode, and the loop that runs
// them over blocks of straight-line code decoded beforehand (blocks.h).
// Included only where a rule's loops are compiled (run_*.cpp).
#pragma once

#include "run_rules.h"

#include "alu.h"
#include "cycles.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

// The steps of the instructions, each given its operand as decoded. Those
// that change PC take it as a reference to the run's local copy.
namespace Execute {

// Register pairs by opcode bits 5-4: BC, DE, HL, and SP as the fourth.
enum : int { PairBC, PairDE, PairHL, PairSP };

template <class TState> inline uint16_t GetPair(const TState& m, int pair) {
    if (pair == PairSP) return m.SP;
    return MakeWord(Reg(m, 2 * pair), Reg(m, 2 * pair + 1));
}
template <class TState> inline void SetPairValue(TState& m, int pair, uint16_t v) {
    if (pair == PairSP) {
        m.SP = v;
        return;
    }
    TWordBytes w = SplitWord(v);
    Reg(m, 2 * pair) = w.High;
    Reg(m, 2 * pair + 1) = w.Low;
}

// Rejected opcodes change nothing beyond PC (already past the opcode).
constexpr const char* InvalidInstructionLow = "Invalid intruction";
constexpr const char* InvalidInstruction = "invalid instruction";
constexpr const char* InvalidOpCode = "invalid OpCode";

// Data transfer.
template <class TState> inline void Move(TState& m, int d, int s) {
    Reg(m, d) = Reg(m, s);
}
template <class TState> inline void MoveFromM(TState& m, int d) {
    LoadM(m);
    Reg(m, d) = Reg(m, RegM);
}
template <class TState> inline void MoveToM(TState& m, int s) {
    Reg(m, RegM) = Reg(m, s);
    StoreM(m);
}
template <class TState> inline void MoveImmediate(TState& m, int r, uint8_t value) {
    Reg(m, r) = value;
}
template <class TState> inline void MoveImmediateToM(TState& m, uint8_t value) {
    Reg(m, RegM) = value;
    StoreM(m);
}
template <class TState> inline void LoadPairImmediate(TState& m, int pair, uint16_t value) {
    SetPairValue(m, pair, value);
}
template <class TState> inline void LoadAccumulatorFrom(TState& m, uint16_t address) {
    Reg(m, RegA) = ReadMemory(m, address);
}
template <class TState> inline void StoreAccumulatorAt(TState& m, uint16_t address) {
    m.WriteAddress = address;
    WriteMemory(m, address, Reg(m, RegA));
    m.WriteKind = WriteOneByte;
}
template <class TState> inline void LoadHLDirect(TState& m, uint16_t a) {
    Reg(m, RegL) = ReadMemory(m, a);
    Reg(m, RegH) = ReadMemory(m, uint16_t(a + 1));
}
template <class TState> inline void StoreHLDirect(TState& m, uint16_t a) {
    m.WriteAddress = a;
    WriteMemory(m, a, Reg(m, RegL));
    WriteMemory(m, uint16_t(a + 1), Reg(m, RegH));
    m.WriteKind = WriteTwoBytes;
}
template <class TState> inline void Exchange(TState& m) { // XCHG
    uint8_t d = Reg(m, RegD), e = Reg(m, RegE);
    Reg(m, RegD) = Reg(m, RegH);
    Reg(m, RegE) = Reg(m, RegL);
    Reg(m, RegH) = d;
    Reg(m, RegL) = e;
}

// Arithmetic beyond the accumulator group.
template <class TState> inline uint8_t OperandM(TState& m) {
    LoadM(m);
    return Reg(m, RegM);
}
template <class TState> inline void IncrementRegister(TState& m, int r) {
    Reg(m, r) = Increment(m, Reg(m, r));
}
template <class TState> inline void DecrementRegister(TState& m, int r) {
    Reg(m, r) = Decrement(m, Reg(m, r));
}
template <class TState> inline void IncrementM(TState& m) {
    Reg(m, RegM) = Increment(m, OperandM(m));
    StoreM(m);
}
template <class TState> inline void DecrementM(TState& m) {
    Reg(m, RegM) = Decrement(m, OperandM(m));
    StoreM(m);
}
template <class TState> inline void IncrementPair(TState& m, int pair) {
    SetPairValue(m, pair, uint16_t(GetPair(m, pair) + 1));
}
template <class TState> inline void DecrementPair(TState& m, int pair) {
    SetPairValue(m, pair, uint16_t(GetPair(m, pair) - 1));
}
template <class TState> inline void ComplementAccumulator(TState& m) {
    Reg(m, RegA) = uint8_t(~Reg(m, RegA));
}
template <class TState> inline void ComplementCarry(TState& m) {
    SetPair(m, CondC, !CondOf(m, CondC));
}

// The stack.
// Both bytes in memory, the common case, take one test; a pair across the
// end of memory (1024 and 1025), or one that wraps at 65536, is taken a
// byte at a time.
template <class TState> inline void Push(TState& m, uint8_t high, uint8_t low) {
    uint16_t sp = uint16_t(m.SP - 2);
    if (sp < MemorySizeOf(m) - 1) [[likely]] {
        m.Memory[sp + 1] = high;
        m.Memory[sp] = low;
    } else {
        WriteMemory(m, uint16_t(sp + 1), high);
        WriteMemory(m, sp, low);
    }
    m.SP = sp;
}
template <class TState> inline uint16_t Pop(TState& m) {
    uint16_t sp = m.SP;
    m.SP = uint16_t(sp + 2);
    if (sp < MemorySizeOf(m) - 1) [[likely]]
        return MakeWord(m.Memory[sp + 1], m.Memory[sp]);
    return MakeWord(ReadMemory(m, uint16_t(sp + 1)), ReadMemory(m, sp));
}
template <class TState> inline void PushPair(TState& m, int pair) {
    Push(m, Reg(m, 2 * pair), Reg(m, 2 * pair + 1));
    m.WriteAddress = m.SP;
    m.WriteKind = WriteTwoBytes;
}
template <class TState> inline void PushPsw(TState& m) {
    Reg(m, RegF) = PackFlags(m);
    Push(m, Reg(m, RegA), Reg(m, RegF));
    m.WriteAddress = m.SP;
    m.WriteKind = WriteTwoBytes;
}
template <class TState> inline void PopPair(TState& m, int pair) {
    SetPairValue(m, pair, Pop(m));
}
template <class TState> inline void PopPsw(TState& m) {
    TWordBytes w = SplitWord(Pop(m));
    Reg(m, RegA) = w.High;
    Reg(m, RegF) = w.Low;
    UnpackFlags(m, w.Low);
}

// Jumps, calls and returns; next is the address after the instruction,
// where a conditional one goes when not taken. A taken call records 7 in
// WriteKind; the others record none, and their step lines in the run set
// that 0 as a block's end does for the instructions inside it, whose records
// no caller can see. A block counts its last instruction as not taken; a
// taken conditional one adds what taking it costs more.
template <int Op> constexpr unsigned TakenExtra = CycleCosts[Op].Taken - CycleCosts[Op].NotTaken;
template <class TState>
inline void JumpIf(TState& m, unsigned& pc, int condition, uint16_t target, uint16_t next) {
    uint8_t taken = CondOf(m, condition);
    m.Cycles += taken * TakenExtra<0xC2>;
    pc = taken ? target : next;
}
template <class TState> inline void Call(TState& m, unsigned& pc, uint16_t target, uint16_t next) {
    TWordBytes ret = SplitWord(next);
    Push(m, ret.High, ret.Low);
    pc = target;
    m.WriteKind = WriteCall;
}
// True when taken.
template <class TState>
inline bool CallIf(TState& m, unsigned& pc, int condition, uint16_t target, uint16_t next) {
    if (CondOf(m, condition)) {
        m.Cycles += TakenExtra<0xC4>;
        Call(m, pc, target, next);
        return true;
    }
    pc = next;
    return false;
}
template <class TState> inline void Return(TState& m, unsigned& pc) {
    pc = Pop(m);
}
// True when taken.
template <class TState>
inline bool ReturnIf(TState& m, unsigned& pc, int condition, uint16_t next) {
    if (CondOf(m, condition)) {
        m.Cycles += TakenExtra<0xC0>;
        Return(m, pc);
        return true;
    }
    pc = next;
    return false;
}
// RST pushes like CALL but records no write.
template <class TState> inline void Restart(TState& m, unsigned& pc, int n, uint16_t next) {
    TWordBytes ret = SplitWord(next);
    Push(m, ret.High, ret.Low);
    pc = uint16_t(8 * n);
}

// Input and output.
// Ports 8..255 do not exist: an OUT there is dropped, an IN reads 255, like
// an unused bus.
template <class TState> inline void Output(TState& m, uint8_t p) {
    if (p < PortCount) m.Ports[p] = Reg(m, RegA);
}
template <class TState> inline void Input(TState& m, uint8_t p) {
    Reg(m, RegA) = p < PortCount ? m.Ports[p] : 255;
}

} // namespace Execute

namespace RunLoop {

// Each kind of run has its own steps for each layout, so its own cache of
// blocks naming them.
template <int Size>
using TCacheFor = std::conditional_t<Size == KitMemorySize, TKitBlockCache, TBlockCache>;
template <int Size, class TRule> TCacheFor<Size> BlockCache;

// A run's copy of the machine's registers, flags, SP and write record, which
// the compiler can keep in host registers for the whole run; memory and the
// ports stay the machine's own. The steps work on it as on the machine. Its
// memory's size is part of its type, so each layout has its own loop and
// under 64 KiB no access tests its address.
template <int Size> struct TRunState {
    uint8_t B, C, D, E, H, L, A, F, M;
    TCondBytes CondBytes;
    uint8_t AC;
    uint8_t WriteKind;
    uint16_t SP;
    uint16_t WriteAddress;
    uint64_t Cycles;
    uint8_t* const Memory;
    uint8_t* const Ports;

    explicit TRunState(TMachine& m) : Memory(m.Memory), Ports(m.Ports) { LoadFrom(m); }
    friend constexpr int MemorySizeOf(const TRunState&) { return Size; }
    void LoadFrom(const TMachine& m) {
        for (int i = 0; i < 9; ++i)
            Reg(*this, i) = m.Regs[i];
        std::memcpy(&CondBytes, m.Cond, sizeof CondBytes);
        AC = m.AC;
        WriteKind = m.WriteKind;
        SP = m.SP;
        WriteAddress = m.WriteAddress;
        Cycles = m.Cycles;
    }
    void StoreTo(TMachine& m) const {
        for (int i = 0; i < 9; ++i)
            m.Regs[i] = Reg(*this, i);
        std::memcpy(m.Cond, &CondBytes, sizeof CondBytes);
        m.AC = AC;
        m.WriteKind = WriteKind;
        m.SP = SP;
        m.WriteAddress = WriteAddress;
        m.Cycles = Cycles;
    }

    // Register i by its Regs index; the steps name constant indexes, so
    // this comes down to the variable itself.
    template <class TSelf> static auto& RegOf(TSelf& s, int index) {
        switch (index) {
        case RegB: return s.B;
        case RegC: return s.C;
        case RegD: return s.D;
        case RegE: return s.E;
        case RegH: return s.H;
        case RegL: return s.L;
        case RegA: return s.A;
        case RegF: return s.F;
        default: return s.M;
        }
    }
    friend uint8_t& Reg(TRunState& s, int index) { return RegOf(s, index); }
    friend const uint8_t& Reg(const TRunState& s, int index) { return RegOf(s, index); }

    // Condition i is byte i of CondBytes, as in the machine's memory.
    static_assert(std::endian::native == std::endian::little);
    friend uint8_t CondOf(const TRunState& s, int index) {
        return uint8_t(s.CondBytes >> 8 * index);
    }
    friend void StoreCond(TRunState& s, TCondBytes bytes) { s.CondBytes = bytes; }
    friend void SetPair(TRunState& s, int trueIndex, bool value) {
        s.CondBytes = (s.CondBytes & ~PairBytes(trueIndex, true) & ~PairBytes(trueIndex, false)) |
                      PairBytes(trueIndex, value);
    }
    // The carry pair, bytes 2 and 3, stays.
    friend void SetSignZeroParity(TRunState& s, uint8_t b) {
        constexpr TCondBytes Carry = 0xFFFF0000;
        s.CondBytes = (s.CondBytes & Carry) | (ResultCondBytes[b] & ~Carry);
    }
};

inline uint8_t Byte(const TDecodedStep* d) {
    return uint8_t(d->Operand);
}
// After a step that wrote memory: on to the block's next step, unless the
// write changed decoded code, which ends the block after this instruction.
template <class TCache, class TState>
[[gnu::always_inline]] inline const void* AfterWrite(TCache& cache, const TState& m,
                                                     const TDecodedStep*& d, const void* cut) {
    if (cache.Wrote(m.WriteAddress)) [[unlikely]]
        return cut;
    return (++d)->Step;
}
template <class TCache, class TState>
[[gnu::always_inline]] inline const void* AfterWordWrite(TCache& cache, const TState& m,
                                                         const TDecodedStep*& d, const void* cut) {
    if (cache.WroteWord(m.WriteAddress)) [[unlikely]]
        return cut;
    return (++d)->Step;
}

// After a jump, call or return, from its own step: straight into the block
// at pc when it is decoded and the count can take it whole, else to the
// boundary between blocks, which decides. No block starts where the rule
// may stop the run.
template <class TCache>
[[gnu::always_inline]] inline const void* Enter(const TCache& cache, bool cached, unsigned pc,
                                                int& left, uint64_t& cycles, const TDecodedStep*& d,
                                                const void* boundary) {
    if (!cached) return boundary;
    if constexpr (requires { cache.CountAt(pc); }) {
        unsigned n = cache.CountAt(pc);
        if (n - 1 < unsigned(left)) {
            left -= n;
            d = cache.StepsAt(pc);
            cycles += d->Cycles;
            return d->Step;
        }
        return boundary;
    } else {
        const TBlock* b = cache.At(pc);
        // An empty slot has Count 0, which the unsigned compare puts above left.
        if (b && unsigned(b->Count) - 1 < unsigned(left)) {
            left -= b->Count;
            d = b->Steps;
            cycles += d->Cycles;
            return d->Step;
        }
        return boundary;
    }
}

// A run: between two blocks (or two instructions taken alone) the rule and
// the count are checked, and the next block is entered only when the count
// cannot end the run inside it (the rule never can: no block holds an address
// where it stops the run); else its first instruction runs alone. Inside a
// block each step jumps straight to the next one's, so the processor predicts
// each step from the one before, as it would the program's own branches. PC
// lives in a local for the whole run and is stored when it ends. Flattened:
// every step is inlined, or PC would have to live in memory. Each loop
// starts a page of its own: the processor predicts the steps' jumps by
// their addresses, and where the linker happened to put a loop moved its
// speed by a third after a change elsewhere in the program; at the start of
// a page it stays where it is.
template <bool Cached, int Size, class TRule>
[[gnu::flatten, gnu::aligned(4096)]] TRunResult RunSteps(TMachine& machine, int count,
                                                         const TRule rule) {
    using namespace Execute;
    // A table, one opcode a place.
    // clang-format off
    static const void* const Steps[256] = {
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
    };
    // clang-format on
    static const TStepTable Table{Steps, &&EndNoWrite, &&EndKeepingWrite};
    auto& cache = BlockCache<Size, TRule>;
    constexpr bool cached = Cached;
    if (cached) cache.Resync(machine, rule.Addresses());
    TRunState<Size> m(machine);
    unsigned pc = machine.PC;
    int left = count;
    const TDecodedStep* d = nullptr;
    TDecodedStep alone[2];
    const char* message = nullptr;
    void* const cut = &&Cut;
    void* const boundary = &&Boundary;
    // clang-format off
Boundary:
    if (rule.StopsBefore(m, pc)) goto RuleEnd;
    if (rule.BreaksBefore(pc)) goto BreakEnd;
    if (left == 0) goto CountEnd;
    if (cached) {
        if (const TBlock* b = cache.Find(machine, pc, Table); b && b->Count <= left) {
            left -= b->Count;
            d = b->Steps;
            m.Cycles += d->Cycles;
            goto *d->Step;
        }
    }
    DecodeAlone(machine, pc, alone, Table);
    --left;
    d = alone;
    m.Cycles += d->Cycles;
    goto *d->Step;

    // One line a step, in opcode order.
    Op00: goto *(++d)->Step; // NOP
    Op01: LoadPairImmediate(m, PairBC, d->Operand); goto *(++d)->Step; // LXI B
    Op02: StoreAccumulatorAt(m, GetPair(m, PairBC)); goto *AfterWrite(cache, m, d, cut); // STAX B
    Op03: IncrementPair(m, PairBC); goto *(++d)->Step; // INX B
    Op04: IncrementRegister(m, RegB); goto *(++d)->Step; // INR B
    Op05: DecrementRegister(m, RegB); goto *(++d)->Step; // DCR B
    Op06: MoveImmediate(m, RegB, Byte(d)); goto *(++d)->Step; // MVI B
    Op07: RotateLeft(m); goto *(++d)->Step; // RLC
    Op08: message = InvalidInstructionLow; goto Rejected; // undocumented
    Op09: AddToHL(m, GetPair(m, PairBC)); goto *(++d)->Step; // DAD B
    Op0A: LoadAccumulatorFrom(m, GetPair(m, PairBC)); goto *(++d)->Step; // LDAX B
    Op0B: DecrementPair(m, PairBC); goto *(++d)->Step; // DCX B
    Op0C: IncrementRegister(m, RegC); goto *(++d)->Step; // INR C
    Op0D: DecrementRegister(m, RegC); goto *(++d)->Step; // DCR C
    Op0E: MoveImmediate(m, RegC, Byte(d)); goto *(++d)->Step; // MVI C
    Op0F: RotateRight(m); goto *(++d)->Step; // RRC
    Op10: message = InvalidInstructionLow; goto Rejected; // undocumented
    Op11: LoadPairImmediate(m, PairDE, d->Operand); goto *(++d)->Step; // LXI D
    Op12: StoreAccumulatorAt(m, GetPair(m, PairDE)); goto *AfterWrite(cache, m, d, cut); // STAX D
    Op13: IncrementPair(m, PairDE); goto *(++d)->Step; // INX D
    Op14: IncrementRegister(m, RegD); goto *(++d)->Step; // INR D
    Op15: DecrementRegister(m, RegD); goto *(++d)->Step; // DCR D
    Op16: MoveImmediate(m, RegD, Byte(d)); goto *(++d)->Step; // MVI D
    Op17: RotateLeftThroughCarry(m); goto *(++d)->Step; // RAL
    Op18: message = InvalidInstructionLow; goto Rejected; // undocumented
    Op19: AddToHL(m, GetPair(m, PairDE)); goto *(++d)->Step; // DAD D
    Op1A: LoadAccumulatorFrom(m, GetPair(m, PairDE)); goto *(++d)->Step; // LDAX D
    Op1B: DecrementPair(m, PairDE); goto *(++d)->Step; // DCX D
    Op1C: IncrementRegister(m, RegE); goto *(++d)->Step; // INR E
    Op1D: DecrementRegister(m, RegE); goto *(++d)->Step; // DCR E
    Op1E: MoveImmediate(m, RegE, Byte(d)); goto *(++d)->Step; // MVI E
    Op1F: RotateRightThroughCarry(m); goto *(++d)->Step; // RAR
    Op20: message = InvalidInstructionLow; goto Rejected; // RIM
    Op21: LoadPairImmediate(m, PairHL, d->Operand); goto *(++d)->Step; // LXI H
    Op22: StoreHLDirect(m, d->Operand); goto *AfterWordWrite(cache, m, d, cut); // SHLD
    Op23: IncrementPair(m, PairHL); goto *(++d)->Step; // INX H
    Op24: IncrementRegister(m, RegH); goto *(++d)->Step; // INR H
    Op25: DecrementRegister(m, RegH); goto *(++d)->Step; // DCR H
    Op26: MoveImmediate(m, RegH, Byte(d)); goto *(++d)->Step; // MVI H
    Op27: DecimalAdjust(m); goto *(++d)->Step; // DAA
    Op28: message = InvalidInstructionLow; goto Rejected; // undocumented
    Op29: AddToHL(m, GetPair(m, PairHL)); goto *(++d)->Step; // DAD H
    Op2A: LoadHLDirect(m, d->Operand); goto *(++d)->Step; // LHLD
    Op2B: DecrementPair(m, PairHL); goto *(++d)->Step; // DCX H
    Op2C: IncrementRegister(m, RegL); goto *(++d)->Step; // INR L
    Op2D: DecrementRegister(m, RegL); goto *(++d)->Step; // DCR L
    Op2E: MoveImmediate(m, RegL, Byte(d)); goto *(++d)->Step; // MVI L
    Op2F: ComplementAccumulator(m); goto *(++d)->Step; // CMA
    Op30: message = InvalidInstructionLow; goto Rejected; // SIM
    Op31: LoadPairImmediate(m, PairSP, d->Operand); goto *(++d)->Step; // LXI SP
    Op32: StoreAccumulatorAt(m, d->Operand); goto *AfterWrite(cache, m, d, cut); // STA
    Op33: IncrementPair(m, PairSP); goto *(++d)->Step; // INX SP
    Op34: IncrementM(m); goto *AfterWrite(cache, m, d, cut); // INR M
    Op35: DecrementM(m); goto *AfterWrite(cache, m, d, cut); // DCR M
    Op36: MoveImmediateToM(m, Byte(d)); goto *AfterWrite(cache, m, d, cut); // MVI M
    Op37: SetPair(m, CondC, true); goto *(++d)->Step; // STC
    Op38: message = InvalidInstructionLow; goto Rejected; // undocumented
    Op39: AddToHL(m, GetPair(m, PairSP)); goto *(++d)->Step; // DAD SP
    Op3A: LoadAccumulatorFrom(m, d->Operand); goto *(++d)->Step; // LDA
    Op3B: DecrementPair(m, PairSP); goto *(++d)->Step; // DCX SP
    Op3C: IncrementRegister(m, RegA); goto *(++d)->Step; // INR A
    Op3D: DecrementRegister(m, RegA); goto *(++d)->Step; // DCR A
    Op3E: MoveImmediate(m, RegA, Byte(d)); goto *(++d)->Step; // MVI A
    Op3F: ComplementCarry(m); goto *(++d)->Step; // CMC
    Op40: Move(m, RegB, RegB); goto *(++d)->Step; // MOV B,B
    Op41: Move(m, RegB, RegC); goto *(++d)->Step; // MOV B,C
    Op42: Move(m, RegB, RegD); goto *(++d)->Step; // MOV B,D
    Op43: Move(m, RegB, RegE); goto *(++d)->Step; // MOV B,E
    Op44: Move(m, RegB, RegH); goto *(++d)->Step; // MOV B,H
    Op45: Move(m, RegB, RegL); goto *(++d)->Step; // MOV B,L
    Op46: MoveFromM(m, RegB); goto *(++d)->Step; // MOV B,M
    Op47: Move(m, RegB, RegA); goto *(++d)->Step; // MOV B,A
    Op48: Move(m, RegC, RegB); goto *(++d)->Step; // MOV C,B
    Op49: Move(m, RegC, RegC); goto *(++d)->Step; // MOV C,C
    Op4A: Move(m, RegC, RegD); goto *(++d)->Step; // MOV C,D
    Op4B: Move(m, RegC, RegE); goto *(++d)->Step; // MOV C,E
    Op4C: Move(m, RegC, RegH); goto *(++d)->Step; // MOV C,H
    Op4D: Move(m, RegC, RegL); goto *(++d)->Step; // MOV C,L
    Op4E: MoveFromM(m, RegC); goto *(++d)->Step; // MOV C,M
    Op4F: Move(m, RegC, RegA); goto *(++d)->Step; // MOV C,A
    Op50: Move(m, RegD, RegB); goto *(++d)->Step; // MOV D,B
    Op51: Move(m, RegD, RegC); goto *(++d)->Step; // MOV D,C
    Op52: Move(m, RegD, RegD); goto *(++d)->Step; // MOV D,D
    Op53: Move(m, RegD, RegE); goto *(++d)->Step; // MOV D,E
    Op54: Move(m, RegD, RegH); goto *(++d)->Step; // MOV D,H
    Op55: Move(m, RegD, RegL); goto *(++d)->Step; // MOV D,L
    Op56: MoveFromM(m, RegD); goto *(++d)->Step; // MOV D,M
    Op57: Move(m, RegD, RegA); goto *(++d)->Step; // MOV D,A
    Op58: Move(m, RegE, RegB); goto *(++d)->Step; // MOV E,B
    Op59: Move(m, RegE, RegC); goto *(++d)->Step; // MOV E,C
    Op5A: Move(m, RegE, RegD); goto *(++d)->Step; // MOV E,D
    Op5B: Move(m, RegE, RegE); goto *(++d)->Step; // MOV E,E
    Op5C: Move(m, RegE, RegH); goto *(++d)->Step; // MOV E,H
    Op5D: Move(m, RegE, RegL); goto *(++d)->Step; // MOV E,L
    Op5E: MoveFromM(m, RegE); goto *(++d)->Step; // MOV E,M
    Op5F: Move(m, RegE, RegA); goto *(++d)->Step; // MOV E,A
    Op60: Move(m, RegH, RegB); goto *(++d)->Step; // MOV H,B
    Op61: Move(m, RegH, RegC); goto *(++d)->Step; // MOV H,C
    Op62: Move(m, RegH, RegD); goto *(++d)->Step; // MOV H,D
    Op63: Move(m, RegH, RegE); goto *(++d)->Step; // MOV H,E
    Op64: Move(m, RegH, RegH); goto *(++d)->Step; // MOV H,H
    Op65: Move(m, RegH, RegL); goto *(++d)->Step; // MOV H,L
    Op66: MoveFromM(m, RegH); goto *(++d)->Step; // MOV H,M
    Op67: Move(m, RegH, RegA); goto *(++d)->Step; // MOV H,A
    Op68: Move(m, RegL, RegB); goto *(++d)->Step; // MOV L,B
    Op69: Move(m, RegL, RegC); goto *(++d)->Step; // MOV L,C
    Op6A: Move(m, RegL, RegD); goto *(++d)->Step; // MOV L,D
    Op6B: Move(m, RegL, RegE); goto *(++d)->Step; // MOV L,E
    Op6C: Move(m, RegL, RegH); goto *(++d)->Step; // MOV L,H
    Op6D: Move(m, RegL, RegL); goto *(++d)->Step; // MOV L,L
    Op6E: MoveFromM(m, RegL); goto *(++d)->Step; // MOV L,M
    Op6F: Move(m, RegL, RegA); goto *(++d)->Step; // MOV L,A
    Op70: MoveToM(m, RegB); goto *AfterWrite(cache, m, d, cut); // MOV M,B
    Op71: MoveToM(m, RegC); goto *AfterWrite(cache, m, d, cut); // MOV M,C
    Op72: MoveToM(m, RegD); goto *AfterWrite(cache, m, d, cut); // MOV M,D
    Op73: MoveToM(m, RegE); goto *AfterWrite(cache, m, d, cut); // MOV M,E
    Op74: MoveToM(m, RegH); goto *AfterWrite(cache, m, d, cut); // MOV M,H
    Op75: MoveToM(m, RegL); goto *AfterWrite(cache, m, d, cut); // MOV M,L
    Op76: goto Halted; // HLT
    Op77: MoveToM(m, RegA); goto *AfterWrite(cache, m, d, cut); // MOV M,A
    Op78: Move(m, RegA, RegB); goto *(++d)->Step; // MOV A,B
    Op79: Move(m, RegA, RegC); goto *(++d)->Step; // MOV A,C
    Op7A: Move(m, RegA, RegD); goto *(++d)->Step; // MOV A,D
    Op7B: Move(m, RegA, RegE); goto *(++d)->Step; // MOV A,E
    Op7C: Move(m, RegA, RegH); goto *(++d)->Step; // MOV A,H
    Op7D: Move(m, RegA, RegL); goto *(++d)->Step; // MOV A,L
    Op7E: MoveFromM(m, RegA); goto *(++d)->Step; // MOV A,M
    Op7F: Move(m, RegA, RegA); goto *(++d)->Step; // MOV A,A
    Op80: AluAdd(m, Reg(m, RegB)); goto *(++d)->Step; // ADD B
    Op81: AluAdd(m, Reg(m, RegC)); goto *(++d)->Step; // ADD C
    Op82: AluAdd(m, Reg(m, RegD)); goto *(++d)->Step; // ADD D
    Op83: AluAdd(m, Reg(m, RegE)); goto *(++d)->Step; // ADD E
    Op84: AluAdd(m, Reg(m, RegH)); goto *(++d)->Step; // ADD H
    Op85: AluAdd(m, Reg(m, RegL)); goto *(++d)->Step; // ADD L
    Op86: AluAdd(m, OperandM(m)); goto *(++d)->Step; // ADD M
    Op87: AluAdd(m, Reg(m, RegA)); goto *(++d)->Step; // ADD A
    Op88: AluAdc(m, Reg(m, RegB)); goto *(++d)->Step; // ADC B
    Op89: AluAdc(m, Reg(m, RegC)); goto *(++d)->Step; // ADC C
    Op8A: AluAdc(m, Reg(m, RegD)); goto *(++d)->Step; // ADC D
    Op8B: AluAdc(m, Reg(m, RegE)); goto *(++d)->Step; // ADC E
    Op8C: AluAdc(m, Reg(m, RegH)); goto *(++d)->Step; // ADC H
    Op8D: AluAdc(m, Reg(m, RegL)); goto *(++d)->Step; // ADC L
    Op8E: AluAdc(m, OperandM(m)); goto *(++d)->Step; // ADC M
    Op8F: AluAdc(m, Reg(m, RegA)); goto *(++d)->Step; // ADC A
    Op90: AluSub(m, Reg(m, RegB)); goto *(++d)->Step; // SUB B
    Op91: AluSub(m, Reg(m, RegC)); goto *(++d)->Step; // SUB C
    Op92: AluSub(m, Reg(m, RegD)); goto *(++d)->Step; // SUB D
    Op93: AluSub(m, Reg(m, RegE)); goto *(++d)->Step; // SUB E
    Op94: AluSub(m, Reg(m, RegH)); goto *(++d)->Step; // SUB H
    Op95: AluSub(m, Reg(m, RegL)); goto *(++d)->Step; // SUB L
    Op96: AluSub(m, OperandM(m)); goto *(++d)->Step; // SUB M
    Op97: AluSub(m, Reg(m, RegA)); goto *(++d)->Step; // SUB A
    Op98: AluSbb(m, Reg(m, RegB)); goto *(++d)->Step; // SBB B
    Op99: AluSbb(m, Reg(m, RegC)); goto *(++d)->Step; // SBB C
    Op9A: AluSbb(m, Reg(m, RegD)); goto *(++d)->Step; // SBB D
    Op9B: AluSbb(m, Reg(m, RegE)); goto *(++d)->Step; // SBB E
    Op9C: AluSbb(m, Reg(m, RegH)); goto *(++d)->Step; // SBB H
    Op9D: AluSbb(m, Reg(m, RegL)); goto *(++d)->Step; // SBB L
    Op9E: AluSbb(m, OperandM(m)); goto *(++d)->Step; // SBB M
    Op9F: AluSbb(m, Reg(m, RegA)); goto *(++d)->Step; // SBB A
    OpA0: AluAnd(m, Reg(m, RegB)); goto *(++d)->Step; // ANA B
    OpA1: AluAnd(m, Reg(m, RegC)); goto *(++d)->Step; // ANA C
    OpA2: AluAnd(m, Reg(m, RegD)); goto *(++d)->Step; // ANA D
    OpA3: AluAnd(m, Reg(m, RegE)); goto *(++d)->Step; // ANA E
    OpA4: AluAnd(m, Reg(m, RegH)); goto *(++d)->Step; // ANA H
    OpA5: AluAnd(m, Reg(m, RegL)); goto *(++d)->Step; // ANA L
    OpA6: AluAnd(m, OperandM(m)); goto *(++d)->Step; // ANA M
    OpA7: AluAnd(m, Reg(m, RegA)); goto *(++d)->Step; // ANA A
    OpA8: AluXor(m, Reg(m, RegB)); goto *(++d)->Step; // XRA B
    OpA9: AluXor(m, Reg(m, RegC)); goto *(++d)->Step; // XRA C
    OpAA: AluXor(m, Reg(m, RegD)); goto *(++d)->Step; // XRA D
    OpAB: AluXor(m, Reg(m, RegE)); goto *(++d)->Step; // XRA E
    OpAC: AluXor(m, Reg(m, RegH)); goto *(++d)->Step; // XRA H
    OpAD: AluXor(m, Reg(m, RegL)); goto *(++d)->Step; // XRA L
    OpAE: AluXor(m, OperandM(m)); goto *(++d)->Step; // XRA M
    OpAF: AluXor(m, Reg(m, RegA)); goto *(++d)->Step; // XRA A
    OpB0: AluOr(m, Reg(m, RegB)); goto *(++d)->Step; // ORA B
    OpB1: AluOr(m, Reg(m, RegC)); goto *(++d)->Step; // ORA C
    OpB2: AluOr(m, Reg(m, RegD)); goto *(++d)->Step; // ORA D
    OpB3: AluOr(m, Reg(m, RegE)); goto *(++d)->Step; // ORA E
    OpB4: AluOr(m, Reg(m, RegH)); goto *(++d)->Step; // ORA H
    OpB5: AluOr(m, Reg(m, RegL)); goto *(++d)->Step; // ORA L
    OpB6: AluOr(m, OperandM(m)); goto *(++d)->Step; // ORA M
    OpB7: AluOr(m, Reg(m, RegA)); goto *(++d)->Step; // ORA A
    OpB8: AluCmp(m, Reg(m, RegB)); goto *(++d)->Step; // CMP B
    OpB9: AluCmp(m, Reg(m, RegC)); goto *(++d)->Step; // CMP C
    OpBA: AluCmp(m, Reg(m, RegD)); goto *(++d)->Step; // CMP D
    OpBB: AluCmp(m, Reg(m, RegE)); goto *(++d)->Step; // CMP E
    OpBC: AluCmp(m, Reg(m, RegH)); goto *(++d)->Step; // CMP H
    OpBD: AluCmp(m, Reg(m, RegL)); goto *(++d)->Step; // CMP L
    OpBE: AluCmp(m, OperandM(m)); goto *(++d)->Step; // CMP M
    OpBF: AluCmp(m, Reg(m, RegA)); goto *(++d)->Step; // CMP A
    OpC0: if (ReturnIf(m, pc, CondNZ, d->Next) && rule.EndsAfterReturn(m)) goto Returned; m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RNZ
    OpC1: PopPair(m, PairBC); goto *(++d)->Step; // POP B
    OpC2: JumpIf(m, pc, CondNZ, d->Operand, d->Next); m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // JNZ
    OpC3: pc = d->Operand; m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // JMP
    OpC4: if (CallIf(m, pc, CondNZ, d->Operand, d->Next)) cache.WroteWord(m.SP); else m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // CNZ
    OpC5: PushPair(m, PairBC); goto *AfterWordWrite(cache, m, d, cut); // PUSH B
    OpC6: AluAdd(m, Byte(d)); goto *(++d)->Step; // ADI
    OpC7: Restart(m, pc, 0, d->Next); m.WriteKind = WriteNone; cache.WroteWord(m.SP); goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RST 0
    OpC8: if (ReturnIf(m, pc, CondZ, d->Next) && rule.EndsAfterReturn(m)) goto Returned; m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RZ
    OpC9: Return(m, pc); if (rule.EndsAfterReturn(m)) goto Returned; m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RET
    OpCA: JumpIf(m, pc, CondZ, d->Operand, d->Next); m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // JZ
    OpCB: message = InvalidInstruction; goto Rejected; // undocumented
    OpCC: if (CallIf(m, pc, CondZ, d->Operand, d->Next)) cache.WroteWord(m.SP); else m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // CZ
    OpCD: Call(m, pc, d->Operand, d->Next); cache.WroteWord(m.SP); goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // CALL
    OpCE: AluAdc(m, Byte(d)); goto *(++d)->Step; // ACI
    OpCF: if (ReturnsToMonitor(m, 0xCF)) goto Monitor; Restart(m, pc, 1, d->Next); m.WriteKind = WriteNone; cache.WroteWord(m.SP); goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RST 1
    OpD0: if (ReturnIf(m, pc, CondNC, d->Next) && rule.EndsAfterReturn(m)) goto Returned; m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RNC
    OpD1: PopPair(m, PairDE); goto *(++d)->Step; // POP D
    OpD2: JumpIf(m, pc, CondNC, d->Operand, d->Next); m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // JNC
    OpD3: Output(m, Byte(d)); goto *(++d)->Step; // OUT
    OpD4: if (CallIf(m, pc, CondNC, d->Operand, d->Next)) cache.WroteWord(m.SP); else m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // CNC
    OpD5: PushPair(m, PairDE); goto *AfterWordWrite(cache, m, d, cut); // PUSH D
    OpD6: AluSub(m, Byte(d)); goto *(++d)->Step; // SUI
    OpD7: Restart(m, pc, 2, d->Next); m.WriteKind = WriteNone; cache.WroteWord(m.SP); goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RST 2
    OpD8: if (ReturnIf(m, pc, CondC, d->Next) && rule.EndsAfterReturn(m)) goto Returned; m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RC
    OpD9: message = InvalidInstruction; goto Rejected; // undocumented
    OpDA: JumpIf(m, pc, CondC, d->Operand, d->Next); m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // JC
    OpDB: Input(m, Byte(d)); goto *(++d)->Step; // IN
    OpDC: if (CallIf(m, pc, CondC, d->Operand, d->Next)) cache.WroteWord(m.SP); else m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // CC
    OpDD: message = InvalidOpCode; goto Rejected; // undocumented
    OpDE: AluSbb(m, Byte(d)); goto *(++d)->Step; // SBI
    OpDF: Restart(m, pc, 3, d->Next); m.WriteKind = WriteNone; cache.WroteWord(m.SP); goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RST 3
    OpE0: if (ReturnIf(m, pc, CondPO, d->Next) && rule.EndsAfterReturn(m)) goto Returned; m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RPO
    OpE1: PopPair(m, PairHL); goto *(++d)->Step; // POP H
    OpE2: JumpIf(m, pc, CondPO, d->Operand, d->Next); m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // JPO
    OpE3: message = InvalidInstruction; goto Rejected; // XTHL
    OpE4: if (CallIf(m, pc, CondPO, d->Operand, d->Next)) cache.WroteWord(m.SP); else m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // CPO
    OpE5: PushPair(m, PairHL); goto *AfterWordWrite(cache, m, d, cut); // PUSH H
    OpE6: AluAnd(m, Byte(d)); goto *(++d)->Step; // ANI
    OpE7: Restart(m, pc, 4, d->Next); m.WriteKind = WriteNone; cache.WroteWord(m.SP); goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RST 4
    OpE8: if (ReturnIf(m, pc, CondPE, d->Next) && rule.EndsAfterReturn(m)) goto Returned; m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RPE
    OpE9: pc = GetPair(m, PairHL); m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // PCHL
    OpEA: JumpIf(m, pc, CondPE, d->Operand, d->Next); m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // JPE
    OpEB: Exchange(m); goto *(++d)->Step; // XCHG
    OpEC: if (CallIf(m, pc, CondPE, d->Operand, d->Next)) cache.WroteWord(m.SP); else m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // CPE
    OpED: message = InvalidOpCode; goto Rejected; // undocumented
    OpEE: AluXor(m, Byte(d)); goto *(++d)->Step; // XRI
    OpEF: if (ReturnsToMonitor(m, 0xEF)) goto Monitor; Restart(m, pc, 5, d->Next); m.WriteKind = WriteNone; cache.WroteWord(m.SP); goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RST 5
    OpF0: if (ReturnIf(m, pc, CondP, d->Next) && rule.EndsAfterReturn(m)) goto Returned; m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RP
    OpF1: PopPsw(m); goto *(++d)->Step; // POP PSW
    OpF2: JumpIf(m, pc, CondP, d->Operand, d->Next); m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // JP
    OpF3: message = InvalidInstruction; goto Rejected; // DI
    OpF4: if (CallIf(m, pc, CondP, d->Operand, d->Next)) cache.WroteWord(m.SP); else m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // CP
    OpF5: PushPsw(m); goto *AfterWordWrite(cache, m, d, cut); // PUSH PSW
    OpF6: AluOr(m, Byte(d)); goto *(++d)->Step; // ORI
    OpF7: Restart(m, pc, 6, d->Next); m.WriteKind = WriteNone; cache.WroteWord(m.SP); goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RST 6
    OpF8: if (ReturnIf(m, pc, CondM, d->Next) && rule.EndsAfterReturn(m)) goto Returned; m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RM
    OpF9: m.SP = GetPair(m, PairHL); goto *(++d)->Step; // SPHL
    OpFA: JumpIf(m, pc, CondM, d->Operand, d->Next); m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // JM
    OpFB: message = InvalidInstruction; goto Rejected; // EI
    OpFC: if (CallIf(m, pc, CondM, d->Operand, d->Next)) cache.WroteWord(m.SP); else m.WriteKind = WriteNone; goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // CM
    OpFD: message = InvalidOpCode; goto Rejected; // undocumented
    OpFE: AluCmp(m, Byte(d)); goto *(++d)->Step; // CPI
    OpFF: Restart(m, pc, 7, d->Next); m.WriteKind = WriteNone; cache.WroteWord(m.SP); goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary); // RST 7

    // The ways a block ends without a jump.
EndNoWrite:
    m.WriteKind = WriteNone;
EndKeepingWrite:
    pc = d->Next;
    goto *Enter(cache, cached, pc, left, m.Cycles, d, boundary);
Cut: // the block's instructions after d's are not run
    left += d->After;
    m.Cycles -= d[1].Cycles;
    pc = d->Next;
    goto Boundary;
Rejected: // the console may change the machine, memory included
    pc = d->Next;
    m.WriteKind = WriteNone;
    m.StoreTo(machine);
    if constexpr (TRule::Stops) {
        machine.PC = uint16_t(pc);
        rule.State->Rejected = message;
        return {count - left, TRunEnd::Count};
    } else {
        Reject(machine, uint16_t(pc), message);
        m.LoadFrom(machine);
        if (cached) cache.Resync(machine, rule.Addresses());
        goto Boundary;
    }
Returned: // the rule ends the run after this return
    m.WriteKind = WriteNone;
    goto RuleEnd;
Halted:
    m.WriteKind = WriteNone;
    pc = d->Next;
    if (TRule::StopsAtHalt) goto HaltEnd;
    goto Boundary;
Monitor: // as HLT, and nothing is pushed
    m.WriteKind = WriteNone;
    pc = d->Next;
    if (TRule::StopsAtHalt) goto MonitorEnd;
    goto Boundary;
    // clang-format on

HaltEnd:
    m.StoreTo(machine);
    machine.PC = uint16_t(pc);
    return {count - left, TRunEnd::Halt};
MonitorEnd:
    m.StoreTo(machine);
    machine.PC = uint16_t(pc);
    return {count - left, TRunEnd::Monitor};
RuleEnd:
    m.StoreTo(machine);
    machine.PC = uint16_t(pc);
    return {count - left, TRunEnd::Rule};
BreakEnd:
    m.StoreTo(machine);
    machine.PC = uint16_t(pc);
    return {count - left, TRunEnd::Break};
CountEnd:
    m.StoreTo(machine);
    machine.PC = uint16_t(pc);
    return {count - left, TRunEnd::Count};
}

// Short runs take each instruction alone; the two kinds are compiled apart,
// so that neither tests which it is. Each layout has its own loops.
template <class TRule> TRunResult Run(TMachine& machine, int count, const TRule rule) {
    if (count <= 0) return {};
    if (machine.Layout == TMemoryLayout::Kit64K) {
        if (count >= ShortestCachedRun) return RunSteps<true, KitMemorySize>(machine, count, rule);
        return RunSteps<false, KitMemorySize>(machine, count, rule);
    }
    if (count >= ShortestCachedRun) return RunSteps<true, ClassicMemorySize>(machine, count, rule);
    return RunSteps<false, ClassicMemorySize>(machine, count, rule);
}

} // namespace RunLoop
