// What the executor's loops share with the runs that call them: the rules
// that end a run, breakpoints on top of a rule, and the loop of a rule,
// declared here and compiled a rule at a time (run_*.cpp, from
// run_steps.h), so that a build compiles the loops side by side.
#pragma once

#include "blocks.h"
#include "breakpoints.h"
#include "executor.h"

namespace Execute {

// A rejected opcode: PC past it, and its message on the console. Rare, so
// kept out of the hot path.
[[gnu::cold, gnu::noinline]] void Reject(TMachine& m, uint16_t pc, const char* message);

} // namespace Execute

namespace RunLoop {

// What a run checks between two instructions besides its count, and the
// addresses where that check can stop it, which no block holds, so that
// inside a block only the count matters. Each kind of run has its own, so
// that each compiled loop tests only what it needs. A rule may also end the
// run after a return (Step Out's); breakpoints come with TStopping below.
struct TPlainRule {
    static constexpr bool StopsAtHalt = true;
    static constexpr bool Stops = false;
    template <class TState> bool StopsBefore(const TState&, unsigned) const { return false; }
    template <class TState> bool EndsAfterReturn(const TState&) const { return false; }
    bool BreaksBefore(unsigned) const { return false; }
    TRuleAddresses Addresses() const { return {}; }
};
struct TThroughAddressRule {
    static constexpr bool StopsAtHalt = false;
    static constexpr bool Stops = false;
    unsigned LastAddress; // as wide as the run's PC, for a plain compare
    template <class TState> bool StopsBefore(const TState&, unsigned pc) const {
        return pc > LastAddress;
    }
    template <class TState> bool EndsAfterReturn(const TState&) const { return false; }
    bool BreaksBefore(unsigned) const { return false; }
    TRuleAddresses Addresses() const { return {LastAddress + 1, 65535}; }
};
struct TReturnRule {
    static constexpr bool StopsAtHalt = true;
    static constexpr bool Stops = false;
    unsigned ReturnAddress; // as wide as the run's PC, for a plain compare
    uint16_t StackPointer;
    template <class TState> bool StopsBefore(const TState& m, unsigned pc) const {
        return pc == ReturnAddress && m.SP == StackPointer;
    }
    template <class TState> bool EndsAfterReturn(const TState&) const { return false; }
    bool BreaksBefore(unsigned) const { return false; }
    TRuleAddresses Addresses() const { return {ReturnAddress, ReturnAddress}; }
};
// Returns end blocks, so checking after each one costs nothing inside them.
struct TStepOutRule {
    static constexpr bool StopsAtHalt = true;
    static constexpr bool Stops = false;
    uint16_t Frame;
    template <class TState> bool StopsBefore(const TState&, unsigned) const { return false; }
    template <class TState> bool EndsAfterReturn(const TState& m) const { return m.SP >= Frame; }
    bool BreaksBefore(unsigned) const { return false; }
    TRuleAddresses Addresses() const { return {}; }
};

// What a run with breakpoints or a record hands back to its caller besides
// its result: the message of a rejected opcode, whose console the caller
// writes (a record must see what the console does to the machine), or
// passes over when it runs the record again.
struct TStopState {
    const char* Rejected = nullptr;
};
// A rule with breakpoints: no block holds one (the block cache keeps the set
// it decoded around), so the loop looks for them between blocks only, and
// a program that never reaches one runs at the rule's own speed. Compiled
// apart from the plain rule, whose loop stays as it was.
template <class TRule> struct TStopping : TRule {
    static constexpr bool Stops = true;
    const TBreakpoints* Breaks; // null, or a set that holds some
    TStopState* State;
    bool BreaksBefore(unsigned pc) const { return Breaks && Breaks->Has(uint16_t(pc)); }
    TRuleAddresses Addresses() const {
        TRuleAddresses a = TRule::Addresses();
        a.Breaks = Breaks;
        return a;
    }
};

// A run of at most count instructions under rule: its loop for the
// machine's layout, on cached blocks unless the run is short.
template <class TRule> TRunResult Run(TMachine& machine, int count, const TRule rule);

} // namespace RunLoop
