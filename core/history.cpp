#include "history.h"

#include "replay.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether two machines would run on alike: everything but Cycles, the
// instruction texts and the line assembler's address.
bool SameRun(const TMachine& a, const TMachine& b) {
    return a.Layout == b.Layout && a.SP == b.SP && a.PC == b.PC &&
           a.WriteAddress == b.WriteAddress && a.WriteKind == b.WriteKind && a.AC == b.AC &&
           std::memcmp(a.Regs, b.Regs, sizeof a.Regs) == 0 &&
           std::memcmp(a.Cond, b.Cond, sizeof a.Cond) == 0 &&
           std::memcmp(a.Ports, b.Ports, sizeof a.Ports) == 0 &&
           std::memcmp(a.Memory, b.Memory, size_t(MemorySizeOf(a))) == 0;
}

constexpr bool PushesReturn(uint8_t op) {
    return op == 0xCD || (op & 0xC7) == 0xC4 || (op & 0xC7) == 0xC7;
}

// Replays run in parts an int can count.
constexpr uint64_t LongestInterval = uint64_t(1) << 30;

} // namespace

void THistory::TState::Take(const TMachine& m) {
    SP = m.SP;
    PC = m.PC;
    WriteAddress = m.WriteAddress;
    std::memcpy(Regs, m.Regs, sizeof Regs);
    std::memcpy(Cond, m.Cond, sizeof Cond);
    std::memcpy(Ports, m.Ports, sizeof Ports);
    WriteKind = m.WriteKind;
    AC = m.AC;
    Layout = m.Layout;
    Cycles = m.Cycles;
    Memory.assign(m.Memory, m.Memory + MemorySizeOf(m));
}

void THistory::TState::Give(TMachine& m) const {
    m.SP = SP;
    m.PC = PC;
    m.WriteAddress = WriteAddress;
    std::memcpy(m.Regs, Regs, sizeof Regs);
    std::memcpy(m.Cond, Cond, sizeof Cond);
    std::memcpy(m.Ports, Ports, sizeof Ports);
    m.WriteKind = WriteKind;
    m.AC = AC;
    m.Layout = Layout;
    m.Cycles = Cycles;
    std::memcpy(m.Memory, Memory.data(), Memory.size());
}

bool THistory::TState::SameAs(const TMachine& m) const {
    return Layout == m.Layout && SP == m.SP && PC == m.PC && WriteAddress == m.WriteAddress &&
           WriteKind == m.WriteKind && AC == m.AC && std::memcmp(Regs, m.Regs, sizeof Regs) == 0 &&
           std::memcmp(Cond, m.Cond, sizeof Cond) == 0 &&
           std::memcmp(Ports, m.Ports, sizeof Ports) == 0 &&
           Memory.size() == size_t(MemorySizeOf(m)) &&
           std::memcmp(Memory.data(), m.Memory, Memory.size()) == 0;
}

THistory::THistory() : THistory(Interval, Span, MaxBytes) {
    IntervalByLayout = true;
}

THistory::THistory(uint64_t interval, uint64_t span, size_t maxBytes)
    : Interval_(std::clamp<uint64_t>(interval, 1, LongestInterval)), Span_(span),
      MaxBytes_(maxBytes), Scratch(std::make_unique<TMachine>()),
      Ahead(std::make_unique<TMachine>()) {}

THistory::~THistory() = default;

void THistory::Clear() {
    Executed = 0;
    Copies.clear();
    StoredBytes = 0;
    Holding = false;
}

uint64_t THistory::Length() const {
    return Copies.empty() ? 0 : Executed - Copies.front().At;
}

void THistory::Begin(const TMachine& m) {
    if (!Copies.empty() && Copies.front().State.Layout != m.Layout) Clear();
    if (Copies.empty()) {
        if (IntervalByLayout)
            Interval_ = m.Layout == TMemoryLayout::Kit64K ? KitInterval : Interval;
        Keep(m);
    }
}

void THistory::Advance(const TMachine& m, uint64_t executed) {
    Executed += executed;
    if (executed && Executed % Interval_ == 0) Keep(m);
}

void THistory::Hold(const TMachine& m) {
    Held.Take(m);
    Holding = true;
}

void THistory::Settle(const TMachine& m) {
    if (Holding && !(Held.SameAs(m) && Held.Cycles == m.Cycles)) Keep(m);
    Holding = false;
}

size_t THistory::CopyBytes(const TCopy& copy) {
    return sizeof(TCopy) + copy.State.Memory.size();
}

void THistory::Keep(const TMachine& m) {
    if (!Copies.empty() && Copies.back().At == Executed) {
        Copies.back().State.Take(m); // the same layout, the same size
        return;
    }
    Copies.push_back({Executed, {}});
    StoredBytes += sizeof(TCopy) + size_t(MemorySizeOf(m));
    // The oldest copies once the next one alone goes back far enough, or
    // past the bound; the memory of the last one dropped is taken again, so
    // a long run stops asking for more.
    std::vector<uint8_t> spare;
    while (Copies.size() > 1 && (Executed - Copies[1].At >= Span_ || StoredBytes > MaxBytes_)) {
        StoredBytes -= CopyBytes(Copies.front());
        spare = std::move(Copies.front().State.Memory);
        Copies.pop_front();
    }
    Copies.back().State.Memory = std::move(spare);
    Copies.back().State.Take(m);
}

TMachine& THistory::Replay(uint64_t at) const {
    // The last copy at or before at; the caller keeps at within the record.
    auto copy = std::upper_bound(Copies.begin(), Copies.end(), at,
                                 [](uint64_t a, const TCopy& c) { return a < c.At; });
    --copy;
    copy->State.Give(*Scratch);
    ReplayInstructions(*Scratch, int(at - copy->At));
    return *Scratch;
}

std::optional<uint16_t> THistory::EnteredFrame(const TMachine& m) const {
    if (Copies.empty() || Copies.front().State.Layout != m.Layout) return std::nullopt;
    // From the newest part of the record back: a frame entered in one part is
    // still open when no instruction after it, in that part (frames) or in a
    // later one (highest), left SP at or above it.
    int highest = m.SP;
    std::vector<uint16_t> frames;
    for (size_t k = Copies.size(); k-- > 0;) {
        uint64_t from = Copies[k].At;
        uint64_t to = k + 1 < Copies.size() ? Copies[k + 1].At : Executed;
        TMachine& s = *Scratch;
        Copies[k].State.Give(s);
        frames.clear();
        int partHighest = -1;
        for (uint64_t n = from; n < to; ++n) {
            uint8_t op = ReadMemory(s, s.PC);
            uint16_t sp = s.SP;
            ReplayInstructions(s, 1);
            if (PushesReturn(op) && s.SP == uint16_t(sp - 2)) frames.push_back(sp);
            while (!frames.empty() && frames.back() <= s.SP)
                frames.pop_back();
            partHighest = std::max<int>(partHighest, s.SP);
        }
        // Open frames lie ever higher from the innermost, the last one.
        for (size_t f = frames.size(); f-- > 0;)
            if (frames[f] > highest) return frames[f];
        highest = std::max(highest, partHighest);
    }
    return std::nullopt;
}

bool StepBack(TMachine& m, THistory& history) {
    if (history.Empty()) return false;
    if (history.Copies.front().State.Layout != m.Layout) {
        history.Clear();
        return false;
    }
    uint64_t last = history.Executed - 1;
    TMachine& before = history.Replay(last);
    // The machine after the whole record, to tell whether m is still as the
    // record left it: a copy taken there, or the last instruction again.
    TMachine& after = *history.Ahead;
    const THistory::TCopy& newest = history.Copies.back();
    if (newest.At == history.Executed) {
        newest.State.Give(after);
    } else {
        CopyMachineState(before, after);
        ReplayInstructions(after, 1);
    }
    if (!SameRun(after, m)) {
        history.Clear();
        return false;
    }
    uint64_t took = after.Cycles - before.Cycles;
    uint64_t cycles = m.Cycles - std::min(m.Cycles, took);
    uint16_t asmAddress = m.AsmAddress;
    CopyMachineState(before, m);
    m.AsmAddress = asmAddress;
    m.Cycles = cycles;
    history.Executed = last;
    while (history.Copies.back().At > last) {
        history.StoredBytes -= THistory::CopyBytes(history.Copies.back());
        history.Copies.pop_back();
    }
    return true;
}
