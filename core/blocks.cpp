#include "blocks.h"

#include <algorithm>

void DecodeInstruction(const TMachine& m, unsigned& pc, TDecodedStep& step,
                       const TStepTable& table) {
    uint8_t op = FetchByteAt(m, pc);
    step.Step = table.Opcodes[op];
    step.Operand = 0;
    int length = InstructionLength(op);
    if (length == 2) {
        step.Operand = FetchByteAt(m, pc);
    } else if (length == 3) {
        uint8_t low = FetchByteAt(m, pc);
        step.Operand = MakeWord(FetchByteAt(m, pc), low);
    }
    step.Next = uint16_t(pc);
    step.After = 0;
}

void DecodeAlone(const TMachine& m, unsigned pc, TDecodedStep (&steps)[2],
                 const TStepTable& table) {
    uint8_t op = ReadMemory(m, uint16_t(pc));
    DecodeInstruction(m, pc, steps[0], table);
    steps[1] = {AlwaysRecordsWrite(op) ? table.EndKeepingWrite : table.EndNoWrite, 0, steps[0].Next,
                0};
}

void TBlockCache::Resync(const TMachine& m, TRuleAddresses ruleAddresses) {
    if (ruleAddresses != RuleAddresses) {
        for (TBlock& b : Blocks)
            b.Count = 0;
        std::fill(Covered, Covered + CodeSize, uint8_t(0)); // no block holds a byte beyond
        RuleAddresses = ruleAddresses;
    }
    // Most of memory is as it was: compare a word at a time, and where a
    // word differs look at it bytewise only if a block holds one of its bytes.
    constexpr int Word = sizeof(uint64_t);
    static_assert(CodeSize % Word == 0);
    for (int start = 0; start < CodeSize; start += Word) {
        uint64_t now, then, covered;
        std::memcpy(&now, m.Memory + start, Word);
        std::memcpy(&then, Decoded + start, Word);
        if (now == then) [[likely]]
            continue;
        std::memcpy(&covered, Covered + start, Word);
        if (covered)
            for (int a = start; a < start + Word; ++a)
                if (Covered[a] && m.Memory[a] != Decoded[a]) Drop(uint16_t(a));
        std::memcpy(Decoded + start, &now, Word);
    }
}

const TBlock* TBlockCache::Decode(const TMachine& m, uint16_t start, const TStepTable& table) {
    TBlock& b = Blocks[start];
    unsigned pc = start;
    unsigned last = start;
    int count = 0;
    uint8_t op = 0;
    while (count < TBlock::MaxInstructions && !RuleAddresses.Holds(pc)) {
        op = m.Memory[pc];
        if (pc + InstructionLength(op) > CodeSize) break;
        last = pc;
        DecodeInstruction(m, pc, b.Steps[count++], table);
        if (EndsBlock(op)) break;
    }
    if (count == 0) return nullptr;
    op = m.Memory[last];
    if (!EndsBlock(op))
        b.Steps[count] = {AlwaysRecordsWrite(op) ? table.EndKeepingWrite : table.EndNoWrite, 0,
                          uint16_t(pc), 0};
    for (int k = 0; k < count; ++k)
        b.Steps[k].After = uint16_t(count - 1 - k);
    for (unsigned a = start; a < pc; ++a) {
        Covered[a] = 1;
        Decoded[a] = m.Memory[a];
    }
    b.Count = uint8_t(count);
    b.Bytes = uint8_t(pc - start);
    return &b;
}

void TBlockCache::Drop(uint16_t address) {
    // Only bytes below 1024 are ever covered.
    for (int s = std::max(0, address - WidestBlock + 1); s <= address; ++s) {
        TBlock& b = Blocks[s];
        if (b.Count && s + b.Bytes > address) b.Count = 0;
    }
    Covered[address] = 0;
}
