// Straight-line code decoded once into the executor's steps, kept by the
// address it starts at, so that a run checks its count and its rule once per
// block instead of once per instruction.
#pragma once

#include "breakpoints.h"
#include "machine.h"

#include <cstring>
#include <memory>
#include <vector>

// The bytes of an instruction, from its opcode. A rejected opcode is one
// byte: it fetches no operand.
constexpr int InstructionLength(uint8_t op) {
    uint8_t group = op & 0xC7;
    if (group == 0x06 || group == 0xC6 || op == 0xD3 || op == 0xDB) return 2;
    if ((op & 0xCF) == 0x01 || op == 0x22 || op == 0x2A || op == 0x32 || op == 0x3A || op == 0xC3 ||
        op == 0xCD || group == 0xC2 || group == 0xC4)
        return 3;
    return 1;
}

constexpr bool IsRejected(uint8_t op) {
    switch (op) {
    case 0x08:
    case 0x10:
    case 0x18:
    case 0x20:
    case 0x28:
    case 0x30:
    case 0x38:
    case 0xCB:
    case 0xD9:
    case 0xE3:
    case 0xF3:
    case 0xFB:
    case 0xDD:
    case 0xED:
    case 0xFD: return true;
    default: return false;
    }
}

// What ends a block: an instruction that may take PC anywhere but the next
// byte (jumps, calls, returns, RST, PCHL), HLT, which may end the run, and a
// rejected opcode, whose console may change anything before the next one.
constexpr bool EndsBlock(uint8_t op) {
    uint8_t group = op & 0xC7;
    return op == 0x76 || op == 0xC3 || op == 0xCD || op == 0xC9 || op == 0xE9 || group == 0xC0 ||
           group == 0xC2 || group == 0xC4 || group == 0xC7 || IsRejected(op);
}

// Whether the instruction records a write every time it runs: MOV M,r,
// MVI M, INR M, DCR M, STAX, STA, SHLD and PUSH. (CALL ends its block.)
constexpr bool AlwaysRecordsWrite(uint8_t op) {
    return (op >= 0x70 && op <= 0x77 && op != 0x76) || op == 0x36 || op == 0x34 || op == 0x35 ||
           op == 0x02 || op == 0x12 || op == 0x32 || op == 0x22 || (op & 0xCF) == 0xC5;
}

// One decoded instruction: the executor's step for its opcode, its operand
// as fetched (a byte, or the word of its two bytes), the address after it,
// how many instructions of its block come after it, and the T-states of it
// and of those after it, a conditional transfer at the end counted as not
// taken. A run adds the first step's Cycles as it enters a block; a taken
// transfer adds what taking it costs more, and a block cut short takes back
// the Cycles of the steps it does not run.
struct TDecodedStep {
    const void* Step;
    uint16_t Operand;
    uint16_t Next;
    uint16_t After;
    uint16_t Cycles;
};

// The executor's steps: one per opcode, and the two ways a block that does
// not end in a jump ends, after an instruction that records no write
// (WriteKind becomes 0) or after one that does (WriteKind stays).
struct TStepTable {
    const void* const* Opcodes;
    const void* EndNoWrite;
    const void* EndKeepingWrite;
};

// Decodes the instruction at pc as FetchByte would fetch it and moves pc
// past it; After is left 0, Cycles is its own T-states (not taken).
void DecodeInstruction(const TMachine& m, unsigned& pc, TDecodedStep& step,
                       const TStepTable& table);
// The instruction at pc alone, followed by its block end.
void DecodeAlone(const TMachine& m, unsigned pc, TDecodedStep (&steps)[2], const TStepTable& table);

// Runs shorter than this take each instruction on its own: comparing memory
// with the cache would cost more than the blocks save.
constexpr int ShortestCachedRun = 64;

struct TBlock {
    static constexpr int MaxInstructions = 16;
    uint8_t Count; // instructions; 0 when no block starts here
    uint8_t Bytes;
    TDecodedStep Steps[MaxInstructions + 1];
};

// The addresses, Low to High, before whose instruction a run's rule may stop
// it, and the breakpoints of a run that has them. No block holds an
// instruction at one of them, so a run checks its rule and its breakpoints
// between blocks only, never inside one.
struct TRuleAddresses {
    unsigned Low = 1;
    unsigned High = 0; // none when below Low
    const TBreakpoints* Breaks = nullptr;
    bool Holds(unsigned pc) const {
        return (Low <= pc && pc <= High) || (Breaks && Breaks->Has(uint16_t(pc)));
    }
};

// The rule addresses the blocks of a cache were decoded around, with a copy
// of their breakpoints: a set is told apart by what it holds, not by where
// it lives or how often it changed.
class TDecodedAround {
  public:
    // Whether blocks decoded around what was kept last fit a run with a;
    // keeps a either way.
    bool Keep(const TRuleAddresses& a);
    const TRuleAddresses& Addresses() const { return Kept; }

  private:
    TRuleAddresses Kept;
    bool HadBreaks = false;
    TBreakpoints Marks;
};

// Decodes the block that starts at start into b: straight-line instructions
// up to the one that ends it, none at a rule address and none reaching
// codeEnd, the last byte of memory, so that PC wraps only between blocks.
// Returns its bytes; 0, with b untouched, when no block can start there.
int DecodeBlock(const TMachine& m, uint16_t start, unsigned codeEnd, TRuleAddresses rules,
                TBlock& b, const TStepTable& table);

// The widest block: sixteen instructions of three bytes.
constexpr int WidestBlock = 3 * TBlock::MaxInstructions;

// The blocks decoded from the classic memory. A block never holds byte 1024,
// so PC only wraps between blocks. A write into a block's bytes drops the
// block; memory changed outside a run (edits, Open, another machine) is found
// by comparing memory with the bytes the blocks were decoded from, at the
// start of each run that uses the cache.
class TBlockCache {
  public:
    // Drops every block whose bytes differ from m's memory now, and every
    // block when the run's rule addresses differ from the last run's.
    void Resync(const TMachine& m, TRuleAddresses ruleAddresses);

    // The block that starts at pc, decoded now if there is none; null where
    // none can start (at 1024 and beyond, an instruction reaching 1024, or a
    // rule address).
    const TBlock* Find(const TMachine& m, unsigned pc, const TStepTable& table) {
        if (pc >= CodeSize) return nullptr;
        const TBlock& b = Blocks[pc].Block;
        if (b.Count) [[likely]]
            return &b;
        return Decode(m, uint16_t(pc), table);
    }

    // The block that starts at pc, or null; its Count is 0 when none does.
    const TBlock* At(unsigned pc) const { return pc < CodeSize ? &Blocks[pc].Block : nullptr; }

    // A write of one or two bytes at address: true when it may have changed
    // decoded code, which is then dropped.
    bool Wrote(uint16_t address) {
        if (!Covered[address]) [[likely]]
            return false;
        Drop(address);
        return true;
    }
    bool WroteWord(uint16_t address) {
        // Both in one load, except for a word at 65535, whose second byte
        // is at 0.
        uint16_t both;
        std::memcpy(&both, &Covered[address], sizeof both);
        if (!both && address != 0xFFFF) [[likely]]
            return false;
        bool first = Wrote(address);
        bool second = Wrote(uint16_t(address + 1));
        return first || second;
    }

  private:
    static constexpr int CodeSize = ClassicMemorySize - 1; // blocks hold bytes 0..1023

    const TBlock* Decode(const TMachine& m, uint16_t start, const TStepTable& table);
    void Drop(uint16_t address);

    TDecodedAround RuleAddresses;
    // A place a power of two wide, so that finding one takes a shift.
    struct alignas(512) TPlace {
        TBlock Block;
    };
    TPlace Blocks[CodeSize];
    // 1 where a block may hold the byte; as wide as any address, and one
    // more for the two-byte load at 65535.
    uint8_t Covered[65536 + 1];
    // Memory as the blocks holding each byte were decoded from it.
    alignas(8) uint8_t Decoded[CodeSize];
};

// The blocks decoded from the kit's 64 KiB. A place for a block at every
// address would take 18 MB for each kind of run, so blocks are taken from a
// pool as they are decoded and each address keeps a pointer to its own.
// Resync and the clear on new rule addresses go through the decoded blocks
// only, so they cost in proportion to the code that ran, not to memory. A
// block never holds byte 65535, so PC only wraps between blocks.
class TKitBlockCache {
  public:
    TKitBlockCache() = default;
    TKitBlockCache(const TKitBlockCache&) = delete;
    TKitBlockCache& operator=(const TKitBlockCache&) = delete;

    // Drops every block whose bytes differ from m's memory now, and every
    // block when the run's rule addresses differ from the last run's.
    void Resync(const TMachine& m, TRuleAddresses ruleAddresses);

    // The block that starts at pc, decoded now if there is none; null where
    // none can start (an instruction reaching 65535, or a rule address).
    const TBlock* Find(const TMachine& m, unsigned pc, const TStepTable& table) {
        if (Counts[pc]) [[likely]]
            return Slots[pc];
        return Decode(m, uint16_t(pc), table);
    }

    // The instructions of the block that starts at pc, 0 when none does,
    // and its steps. Kept apart, so that a jump can test the count without
    // waiting for the block's address. PC is always below 65536.
    unsigned CountAt(unsigned pc) const { return Counts[pc]; }
    const TDecodedStep* StepsAt(unsigned pc) const { return Slots[pc]->Steps; }

    // A write of one or two bytes at address: true when it changed decoded
    // code, which is then dropped.
    bool Wrote(uint16_t address) {
        if (!Covered[address]) [[likely]]
            return false;
        Drop(address);
        return true;
    }
    bool WroteWord(uint16_t address) {
        // As in the classic cache; no block holds 65535, so a word there
        // has only its second byte, at 0, to look at.
        uint16_t both;
        std::memcpy(&both, &Covered[address], sizeof both);
        if (!both && address != 0xFFFF) [[likely]]
            return false;
        bool first = Wrote(address);
        bool second = Wrote(uint16_t(address + 1));
        return first || second;
    }

    // Past this many blocks the cache starts afresh, so a program that
    // jumps all over memory cannot fill the process.
    static constexpr size_t MaxBlocks = 8192;

  private:
    static constexpr unsigned CodeEnd = KitMemorySize - 1; // blocks hold bytes 0..65534

    struct TPooledBlock : TBlock {
        uint16_t Start;
        uint32_t LiveIndex;        // its place in Live
        uint8_t Code[WidestBlock]; // the bytes it was decoded from
        TPooledBlock* NextFree;
    };

    const TBlock* Decode(const TMachine& m, uint16_t start, const TStepTable& table);
    void Drop(uint16_t address);
    void Release(TPooledBlock* b);
    void Clear();

    TDecodedAround RuleAddresses;
    // The block that starts at each address, or null, and its Count.
    TPooledBlock* Slots[KitMemorySize] = {};
    uint8_t Counts[KitMemorySize] = {};
    // How many blocks hold each byte; one more for the two-byte load at
    // 65535.
    uint8_t Covered[KitMemorySize + 1] = {};
    std::vector<TPooledBlock*> Live;
    std::vector<std::unique_ptr<TPooledBlock[]>> Chunks;
    TPooledBlock* Free = nullptr;
};
