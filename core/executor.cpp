#include "executor.h"

#include "alu.h"
#include "console.h"

namespace {

// Register code of the opcode fields (B C D E H L M A) to its Regs index.
constexpr int RegIndex[8] = {RegB, RegC, RegD, RegE, RegH, RegL, RegM, RegA};
constexpr int CodeM = 6;

uint16_t FetchWord(TMachine& m) {
    uint8_t low = FetchByte(m);
    uint8_t high = FetchByte(m);
    return MakeWord(high, low);
}

// Pairs by opcode bits 5-4: BC, DE, HL, and SP as the fourth.
uint16_t GetPair(const TMachine& m, int pair) {
    if (pair == 3) return m.SP;
    return MakeWord(m.Regs[2 * pair], m.Regs[2 * pair + 1]);
}
void SetPairValue(TMachine& m, int pair, uint16_t v) {
    if (pair == 3) {
        m.SP = v;
        return;
    }
    m.Regs[2 * pair] = uint8_t(v >> 8);
    m.Regs[2 * pair + 1] = uint8_t(v);
}

void Push(TMachine& m, uint8_t high, uint8_t low) {
    m.SP = uint16_t(m.SP - 1);
    WriteMemory(m, m.SP, high);
    m.SP = uint16_t(m.SP - 1);
    WriteMemory(m, m.SP, low);
}
uint16_t Pop(TMachine& m) {
    uint8_t low = ReadMemory(m, m.SP);
    m.SP = uint16_t(m.SP + 1);
    uint8_t high = ReadMemory(m, m.SP);
    m.SP = uint16_t(m.SP + 1);
    return MakeWord(high, low);
}

void Call(TMachine& m, uint16_t target) {
    TWordBytes ret = SplitWord(m.PC);
    Push(m, ret.High, ret.Low);
    m.PC = target;
}

// Rejected opcodes change nothing beyond PC (already past the opcode).
bool Reject(const char* message) {
    WriteConsoleLine(message);
    return false;
}

bool ExecuteLowGroup(TMachine& m, uint8_t op) {
    int r = op >> 3 & 7;
    int pair = op >> 4 & 3;
    switch (op & 7) {
    case 0:
        if (op == 0x00) return false;
        return Reject("Invalid intruction"); // 08 10 18 20 28 30 38
    case 1:
        if (op & 8) AddToHL(m, GetPair(m, pair)); // DAD
        else SetPairValue(m, pair, FetchWord(m)); // LXI
        return false;
    case 2:
        switch (op) {
        case 0x02:
        case 0x12: // STAX
            m.WriteAddress = GetPair(m, pair);
            WriteMemory(m, m.WriteAddress, m.Regs[RegA]);
            m.WriteKind = WriteOneByte;
            break;
        case 0x0A:
        case 0x1A: m.Regs[RegA] = ReadMemory(m, GetPair(m, pair)); break; // LDAX
        case 0x22: {                                                      // SHLD
            m.WriteAddress = FetchWord(m);
            WriteMemory(m, m.WriteAddress, m.Regs[RegL]);
            WriteMemory(m, uint16_t(m.WriteAddress + 1), m.Regs[RegH]);
            m.WriteKind = WriteTwoBytes;
            break;
        }
        case 0x2A: { // LHLD
            uint16_t a = FetchWord(m);
            m.Regs[RegL] = ReadMemory(m, a);
            m.Regs[RegH] = ReadMemory(m, uint16_t(a + 1));
            break;
        }
        case 0x32: // STA
            m.WriteAddress = FetchWord(m);
            WriteMemory(m, m.WriteAddress, m.Regs[RegA]);
            m.WriteKind = WriteOneByte;
            break;
        default: m.Regs[RegA] = ReadMemory(m, FetchWord(m)); break; // 3A LDA
        }
        return false;
    case 3: // INX, DCX
        SetPairValue(m, pair, uint16_t(GetPair(m, pair) + (op & 8 ? -1 : 1)));
        return false;
    case 4:
    case 5: { // INR, DCR
        if (r == CodeM) LoadM(m);
        uint8_t& reg = m.Regs[RegIndex[r]];
        reg = (op & 1) ? Decrement(m, reg) : Increment(m, reg);
        if (r == CodeM) StoreM(m);
        return false;
    }
    case 6: // MVI
        m.Regs[RegIndex[r]] = FetchByte(m);
        if (r == CodeM) StoreM(m);
        return false;
    default:
        switch (r) {
        case 0: RotateLeft(m); break;
        case 1: RotateRight(m); break;
        case 2: RotateLeftThroughCarry(m); break;
        case 3: RotateRightThroughCarry(m); break;
        case 4: DecimalAdjust(m); break;
        case 5: m.Regs[RegA] = uint8_t(~m.Regs[RegA]); break; // CMA
        case 6: SetPair(m, CondC, true); break;               // STC
        default: SetPair(m, CondC, !m.Cond[CondC]); break;    // CMC
        }
        return false;
    }
}

bool ExecuteHighGroup(TMachine& m, uint8_t op) {
    int field = op >> 3 & 7; // condition, restart number or operation
    int pair = op >> 4 & 3;
    switch (op & 7) {
    case 0: // conditional return
        if (m.Cond[field]) m.PC = Pop(m);
        return false;
    case 1:
        if (!(op & 8)) { // POP
            uint16_t v = Pop(m);
            if (pair == 3) {
                m.Regs[RegA] = uint8_t(v >> 8);
                m.Regs[RegF] = uint8_t(v);
                UnpackFlags(m, m.Regs[RegF]);
            } else {
                SetPairValue(m, pair, v);
            }
            return false;
        }
        switch (op) {
        case 0xC9: m.PC = Pop(m); return false;
        case 0xE9: m.PC = MakeWord(m.Regs[RegH], m.Regs[RegL]); return false;
        case 0xF9: m.SP = MakeWord(m.Regs[RegH], m.Regs[RegL]); return false;
        default: return Reject("invalid instruction"); // D9
        }
    case 2: { // conditional jump: the address is fetched either way
        uint16_t a = FetchWord(m);
        if (m.Cond[field]) m.PC = a;
        return false;
    }
    case 3:
        switch (op) {
        case 0xC3: m.PC = FetchWord(m); return false;
        case 0xD3: { // OUT: ports 8..255 do not exist, the write is dropped
            uint8_t p = FetchByte(m);
            if (p < PortCount) m.Ports[p] = m.Regs[RegA];
            return false;
        }
        case 0xDB: { // IN: ports 8..255 read as 255, like an unused bus
            uint8_t p = FetchByte(m);
            m.Regs[RegA] = p < PortCount ? m.Ports[p] : 255;
            return false;
        }
        case 0xEB: { // XCHG
            uint8_t d = m.Regs[RegD], e = m.Regs[RegE];
            m.Regs[RegD] = m.Regs[RegH];
            m.Regs[RegE] = m.Regs[RegL];
            m.Regs[RegH] = d;
            m.Regs[RegL] = e;
            return false;
        }
        default: return Reject("invalid instruction"); // CB, E3 XTHL, F3 DI, FB EI
        }
    case 4: { // conditional call
        uint16_t a = FetchWord(m);
        if (m.Cond[field]) {
            Call(m, a);
            m.WriteKind = WriteCall;
        }
        return false;
    }
    case 5:
        if (!(op & 8)) { // PUSH
            if (pair == 3) {
                m.Regs[RegF] = PackFlags(m);
                Push(m, m.Regs[RegA], m.Regs[RegF]);
            } else {
                Push(m, m.Regs[2 * pair], m.Regs[2 * pair + 1]);
            }
            m.WriteAddress = m.SP;
            m.WriteKind = WriteTwoBytes;
            return false;
        }
        if (op == 0xCD) {
            Call(m, FetchWord(m));
            m.WriteKind = WriteCall;
            return false;
        }
        return Reject("invalid OpCode"); // DD ED FD
    case 6: AluOperation(m, field, FetchByte(m)); return false;
    default: // RST pushes like CALL but records no write
        Call(m, uint16_t(8 * field));
        return false;
    }
}

} // namespace

void DecimalAdjust(TMachine& m) {
    uint8_t& a = m.Regs[RegA];
    if (m.AC || (a & 15) > 9) {
        uint16_t s = uint16_t(a + 6);
        SetAuxCarry(m, a, 6, TAuxKind::Add);
        if (s > 255) SetPair(m, CondC, true); // never cleared
        a = uint8_t(s);
        SetSignZeroParity(m, a);
    }
    if (m.Cond[CondC] || (a >> 4) > 9) {
        uint16_t s = uint16_t(a + 0x60);
        if (s > 255) SetPair(m, CondC, true);
        a = uint8_t(s);
        SetSignZeroParity(m, a); // AC keeps the first step's value
    }
}

bool ExecuteInstruction(TMachine& m) {
    m.WriteKind = WriteNone;
    uint8_t op = FetchByte(m);
    switch (op >> 6) {
    case 0: return ExecuteLowGroup(m, op);
    case 1: {
        if (op == 0x76) return true; // HLT
        int d = op >> 3 & 7, s = op & 7;
        if (s == CodeM) LoadM(m);
        m.Regs[RegIndex[d]] = m.Regs[RegIndex[s]];
        if (d == CodeM) StoreM(m);
        return false;
    }
    case 2:
        if ((op & 7) == CodeM) LoadM(m);
        AluOperation(m, op >> 3 & 7, m.Regs[RegIndex[op & 7]]);
        return false;
    default: return ExecuteHighGroup(m, op);
    }
}
