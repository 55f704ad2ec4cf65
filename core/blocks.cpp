/*
 * Decodes program bytes into blocks of executor steps and keeps two caches of them in step with
 * memory. Both caches fill through DecodeBlock, which takes one instruction at a time from
 * DecodeInstruction and then adds up the cycle counts. Resync comes before a run's lookups,
 * because it sets the rule addresses that Decode works around and drops blocks whose bytes have
 * changed. During a run, a write to a covered byte reaches Drop.
 */
#include "blocks.h"

#include "cycles.h"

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
        // The low byte comes first in memory, so it is fetched in its own statement before the
        // high one: bytes 100, 0 give operand 100.
        step.Operand = MakeWord(FetchByteAt(m, pc), low);
    }
    step.Next = uint16_t(pc);
    step.After = 0;
    step.Cycles = CycleCosts[op].NotTaken;
}

void DecodeAlone(const TMachine& m, unsigned pc, TDecodedStep (&steps)[2],
                 const TStepTable& table) {
    uint8_t op = ReadMemory(m, uint16_t(pc));
    DecodeInstruction(m, pc, steps[0], table);
    steps[1] = {AlwaysRecordsWrite(op) ? table.EndKeepingWrite : table.EndNoWrite, 0, steps[0].Next,
                0, 0};
}

bool TDecodedAround::Keep(const TRuleAddresses& a) {
    bool same = a.Low == Kept.Low && a.High == Kept.High && (a.Breaks != nullptr) == HadBreaks;
    // Marks keeps the last set through runs without breakpoints; HadBreaks makes the next run with
    // them count as different even so.
    if (a.Breaks) {
        same = same && a.Breaks->SameAs(Marks);
        if (!same) Marks = *a.Breaks; // rarely: the user changed the set
    }
    HadBreaks = a.Breaks != nullptr;
    Kept = a; // the set a run decodes around is its own, wherever it lives
    return same;
}

void TBlockCache::Resync(const TMachine& m, TRuleAddresses ruleAddresses) {
    if (!RuleAddresses.Keep(ruleAddresses)) {
        for (TPlace& p : Blocks)
            p.Block.Count = 0;
        std::fill(Covered, Covered + CodeSize, uint8_t(0)); // no block holds a byte beyond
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
        // Every block that held a changed byte is gone by now, so the whole word can be taken as
        // the new reference.
        std::memcpy(Decoded + start, &now, Word);
    }
}

int DecodeBlock(const TMachine& m, uint16_t start, unsigned codeEnd, TRuleAddresses rules,
                TBlock& b, const TStepTable& table) {
    unsigned pc = start;
    unsigned last = start;
    int count = 0;
    uint8_t op = 0;
    while (count < TBlock::MaxInstructions && !rules.Holds(pc)) {
        op = m.Memory[pc];
        // With codeEnd 1023, a three-byte instruction at 1020 still fits, and one at 1021 does
        // not.
        if (pc + InstructionLength(op) > codeEnd) break;
        last = pc;
        DecodeInstruction(m, pc, b.Steps[count++], table);
        if (EndsBlock(op)) break;
    }
    if (count == 0) return 0;
    // op may be the opcode that stopped the loop without being decoded, so the last decoded one is
    // read again.
    op = m.Memory[last];
    if (!EndsBlock(op))
        b.Steps[count] = {AlwaysRecordsWrite(op) ? table.EndKeepingWrite : table.EndNoWrite, 0,
                          uint16_t(pc), 0, 0};
    // Going backwards turns each step's own cost into the total from there to the end: costs 4, 7
    // and 10 become 21, 17 and 10, with After 2, 1 and 0.
    for (int k = count - 1; k >= 0; --k) {
        b.Steps[k].After = uint16_t(count - 1 - k);
        if (k + 1 < count) b.Steps[k].Cycles = uint16_t(b.Steps[k].Cycles + b.Steps[k + 1].Cycles);
    }
    b.Count = uint8_t(count);
    b.Bytes = uint8_t(pc - start);
    return b.Bytes;
}

const TBlock* TBlockCache::Decode(const TMachine& m, uint16_t start, const TStepTable& table) {
    TBlock& b = Blocks[start].Block;
    int bytes = DecodeBlock(m, start, CodeSize, RuleAddresses.Addresses(), b, table);
    if (bytes == 0) return nullptr;
    for (int a = start; a < start + bytes; ++a) {
        Covered[a] = 1;
        Decoded[a] = m.Memory[a];
    }
    return &b;
}

void TBlockCache::Drop(uint16_t address) {
    // Only bytes below 1024 are ever covered.
    for (int s = std::max(0, address - WidestBlock + 1); s <= address; ++s) {
        TBlock& b = Blocks[s].Block;
        // A block at 100 with 12 bytes ends at 111: a write there drops it, one at 112 does not.
        if (b.Count && s + b.Bytes > address) b.Count = 0;
    }
    // Other bytes of a dropped block stay marked, which costs a later write there a needless
    // search but misses no block.
    Covered[address] = 0;
}

void TKitBlockCache::Resync(const TMachine& m, TRuleAddresses ruleAddresses) {
    if (!RuleAddresses.Keep(ruleAddresses)) {
        Clear();
        return;
    }
    // From the end, since a release moves the last block into its place.
    for (size_t k = Live.size(); k-- > 0;) {
        TPooledBlock* b = Live[k];
        if (std::memcmp(m.Memory + b->Start, b->Code, b->Bytes) != 0) Release(b);
    }
}

const TBlock* TKitBlockCache::Decode(const TMachine& m, uint16_t start, const TStepTable& table) {
    if (Live.size() >= MaxBlocks) Clear();
    if (!Free) {
        constexpr size_t ChunkBlocks = 256;
        Chunks.push_back(std::make_unique<TPooledBlock[]>(ChunkBlocks));
        TPooledBlock* chunk = Chunks.back().get();
        for (size_t k = 0; k < ChunkBlocks; ++k) {
            chunk[k].NextFree = Free;
            Free = &chunk[k];
        }
    }
    TPooledBlock* b = Free;
    int bytes = DecodeBlock(m, start, CodeEnd, RuleAddresses.Addresses(), *b, table);
    if (bytes == 0) return nullptr; // the block stays free
    Free = b->NextFree;
    b->Start = start;
    std::memcpy(b->Code, m.Memory + start, size_t(bytes));
    // Blocks that start at different addresses can overlap, so this counts them; releasing one
    // leaves the bytes of the others covered.
    for (int a = start; a < start + bytes; ++a)
        ++Covered[a];
    b->LiveIndex = uint32_t(Live.size());
    Live.push_back(b);
    Slots[start] = b;
    Counts[start] = b->Count;
    return b;
}

void TKitBlockCache::Drop(uint16_t address) {
    for (int s = std::max(0, address - WidestBlock + 1); s <= address; ++s)
        if (TPooledBlock* b = Slots[s]; b && s + b->Bytes > address) Release(b);
}

// A released block may still be the one running: its steps stay as they are
// until a later Decode takes it again, which happens only between blocks.
void TKitBlockCache::Release(TPooledBlock* b) {
    Slots[b->Start] = nullptr;
    Counts[b->Start] = 0;
    for (int a = b->Start; a < b->Start + b->Bytes; ++a)
        --Covered[a];
    TPooledBlock* last = Live.back();
    // The last block fills the gap, so removal needs no search or shift; when b is itself the
    // last, this changes nothing.
    Live[b->LiveIndex] = last;
    last->LiveIndex = b->LiveIndex;
    Live.pop_back();
    b->NextFree = Free;
    Free = b;
}

void TKitBlockCache::Clear() {
    while (!Live.empty())
        Release(Live.back());
}
