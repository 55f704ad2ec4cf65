// The 8085's T-states per instruction, as data: what each opcode takes, and
// for the conditional transfers what they take when the condition holds.
#pragma once

#include "blocks.h"

#include <array>
#include <cstdint>

struct TCycleCost {
    uint8_t NotTaken; // every instruction but a conditional transfer has one cost
    uint8_t Taken;
};

namespace CycleTable {

// By the opcode's groups, as the data sheet gives them; a rejected opcode
// takes 4, as its fetch alone would.
constexpr TCycleCost CostOf(uint8_t op) {
    auto same = [](int t) { return TCycleCost{uint8_t(t), uint8_t(t)}; };
    if (IsRejected(op)) return same(4);
    if (op == 0x76) return same(5); // HLT
    if (op >= 0x40 && op <= 0x7F) return same((op & 7) == 6 || (op & 0x38) == 0x30 ? 7 : 4);
    if (op >= 0x80 && op <= 0xBF) return same((op & 7) == 6 ? 7 : 4);
    uint8_t group = op & 0xC7;
    if (op < 0x40) {
        switch (op & 0x0F) {
        case 0x01: return same(10); // LXI
        case 0x03:
        case 0x0B: return same(6);  // INX, DCX
        case 0x09: return same(10); // DAD
        default: break;
        }
        switch (op) {
        case 0x02:
        case 0x12:
        case 0x0A:
        case 0x1A: return same(7); // STAX, LDAX
        case 0x22:
        case 0x2A: return same(16); // SHLD, LHLD
        case 0x32:
        case 0x3A: return same(13); // STA, LDA
        case 0x34:
        case 0x35:
        case 0x36: return same(10); // INR M, DCR M, MVI M
        default: break;
        }
        if (group == 0x06) return same(7); // MVI r
        return same(4);                    // NOP, INR r, DCR r, rotates, DAA, CMA, STC, CMC
    }
    switch (group) {
    case 0xC0: return {6, 12};  // conditional return
    case 0xC2: return {7, 10};  // conditional jump
    case 0xC4: return {9, 18};  // conditional call
    case 0xC6: return same(7);  // immediate accumulator group
    case 0xC7: return same(12); // RST
    default: break;
    }
    switch (op) {
    case 0xC1:
    case 0xD1:
    case 0xE1:
    case 0xF1: return same(10); // POP
    case 0xC5:
    case 0xD5:
    case 0xE5:
    case 0xF5: return same(12); // PUSH
    case 0xC3: return same(10); // JMP
    case 0xCD: return same(18); // CALL
    case 0xC9: return same(10); // RET
    case 0xD3:
    case 0xDB: return same(10); // OUT, IN
    case 0xE9:
    case 0xF9: return same(6); // PCHL, SPHL
    case 0xEB: return same(4); // XCHG
    default: return same(4);
    }
}

} // namespace CycleTable

constexpr std::array<TCycleCost, 256> CycleCosts = [] {
    std::array<TCycleCost, 256> t{};
    for (int op = 0; op < 256; ++op)
        t[op] = CycleTable::CostOf(uint8_t(op));
    return t;
}();
