// The record Step Back goes back through: the machine as it was every so
// many executed instructions, from which any later state is reached again by
// running the instructions after it once more.
#pragma once

#include "machine.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// At least the last 1 000 000 executed instructions, bounded (64 MiB at
// most, the oldest dropped first).
class THistory {
  public:
    // A copy of the machine every Interval instructions, 1 KiB under the
    // classic layout; under the kit's, 64 KiB every KitInterval, so that
    // copying costs a run no more than a byte per four instructions; as many
    // as go back Span instructions (65 copies, 1 MiB under the kit's
    // layout: 17), and never more than MaxBytes of them, copies taken after
    // a console included.
    static constexpr uint64_t Interval = 65536;
    static constexpr uint64_t KitInterval = 262144;
    static constexpr uint64_t Span = uint64_t(1) << 22;
    static constexpr size_t MaxBytes = size_t(64) << 20;

    // Each record takes the interval of the layout it begins under.
    THistory();
    // A record of other proportions, for tests and benchmarks.
    THistory(uint64_t interval, uint64_t span, size_t maxBytes);
    ~THistory();
    THistory(const THistory&) = delete;
    THistory& operator=(const THistory&) = delete;

    // An edit by the user ends the record: Step Back stops there.
    void Clear();
    // Nothing on record to step back over.
    bool Empty() const { return Length() == 0; }
    // Instructions Step Back can still undo.
    uint64_t Length() const;
    // The innermost routine PC is in, as the record knows it: the SP before
    // the latest taken CALL or RST on record whose return address is still
    // on the stack (no instruction since has left SP at or above it);
    // nullopt when none.
    std::optional<uint16_t> EnteredFrame(const TMachine& m) const;
    // The bytes the copies take.
    size_t Bytes() const { return StoredBytes; }

    // For the executor: a recorded run begins with the machine m (the first
    // copy when the record is empty, or a fresh record when m's layout is
    // not the record's); it may run UntilCopy instructions before it must
    // tell Advance, which counts them and copies m when one is due.
    void Begin(const TMachine& m);
    uint64_t UntilCopy() const { return Interval_ - Executed % Interval_; }
    void Advance(const TMachine& m, uint64_t executed);
    // Around the console of a rejected opcode, which may change the machine:
    // Hold before it, Settle after it, which copies m when it changed, so
    // that running the record again never needs the console.
    void Hold(const TMachine& m);
    void Settle(const TMachine& m);

    // A machine's state as the record keeps it: everything a run reads or
    // writes, the instruction texts and the line assembler's address not.
    struct TState {
        uint16_t SP = 0, PC = 0, WriteAddress = 0;
        uint8_t Regs[9] = {}, Cond[8] = {}, Ports[PortCount] = {};
        uint8_t WriteKind = 0, AC = 0;
        TMemoryLayout Layout = TMemoryLayout::Classic;
        uint64_t Cycles = 0;
        std::vector<uint8_t> Memory; // the layout's bytes

        void Take(const TMachine& m);
        void Give(TMachine& m) const;
        // All but Cycles, which the window may clear without ending the record.
        bool SameAs(const TMachine& m) const;
    };

  private:
    friend bool StepBack(TMachine& m, THistory& history);

    struct TCopy {
        uint64_t At; // instructions on record before it
        TState State;
    };
    void Keep(const TMachine& m);
    static size_t CopyBytes(const TCopy& copy);
    // The machine after instruction `at` of the record, into the scratch machine.
    TMachine& Replay(uint64_t at) const;

    uint64_t Interval_;
    bool IntervalByLayout = false;
    uint64_t Span_;
    size_t MaxBytes_;
    uint64_t Executed = 0; // instructions since the record began, dropped ones too
    std::deque<TCopy> Copies;
    size_t StoredBytes = 0;
    TState Held;
    bool Holding = false;
    // Where the record is run again; a machine is too big for the stack.
    std::unique_ptr<TMachine> Scratch;
    std::unique_ptr<TMachine> Ahead;
};

// Undoes the last instruction on record: registers, flags, memory and stack
// written, ports written, PC and Cycles, the whole machine as it was before
// it. Cycles loses what the instruction took (never below 0), so a count the
// window cleared since stays a count from there. False, the machine untouched, with no record;
// false, the record cleared, when the machine is no longer as the record left it (its layout
// changed, or an edit the record was not told of).
bool StepBack(TMachine& m, THistory& history);
