// Real runs: the machine's T-states paced to the 8085's clock, and the clock
// a run reads the time from and waits on, which tests replace.
#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <functional>

// What a paced run has executed against the time that passed since it
// started, in nanoseconds of a clock of the caller's.
class TPacing {
  public:
    // A run that falls further behind than this (a dialog held it, the
    // host is too slow) is forgiven the rest, so it never races to catch up.
    static constexpr int64_t MostLagNanoseconds = 100'000'000;

    // clockHz above 0; the run starts at nowNanoseconds.
    TPacing(double clockHz, int64_t nowNanoseconds);

    // The T-states due by now that the run has not executed yet.
    uint64_t Due(int64_t nowNanoseconds);
    // The run executed that many more.
    void Ran(uint64_t cycles) { RanCycles += cycles; }
    // How long from now until `ahead` more nanoseconds of T-states are due
    // than the run has executed; 0 when they are already.
    int64_t WaitFor(int64_t nowNanoseconds, int64_t ahead) const;

  private:
    double Hz;
    int64_t Start;
    uint64_t RanCycles = 0;
};

// The time a run goes by.
class TRunClock {
  public:
    virtual ~TRunClock() = default;
    virtual int64_t Nanoseconds() = 0;
    // Waits that long, handling the window's events meanwhile, and sooner
    // once keepWaiting says no (a command stopped the run).
    virtual void Wait(int64_t nanoseconds, const std::function<bool()>& keepWaiting) = 0;
};

// The time that passes: a monotonic clock, and waits that sleep in the
// event loop rather than spin.
class TWallClock : public TRunClock {
  public:
    TWallClock();
    int64_t Nanoseconds() override;
    void Wait(int64_t nanoseconds, const std::function<bool()>& keepWaiting) override;

  private:
    QElapsedTimer Since;
};
