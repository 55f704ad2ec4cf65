#include "run_pacing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>

TPacing::TPacing(double clockHz, int64_t nowNanoseconds) : Hz(clockHz), Start(nowNanoseconds) {}

uint64_t TPacing::Due(int64_t nowNanoseconds) {
    const double most = Hz * double(MostLagNanoseconds) / 1e9;
    double due = Hz * double(nowNanoseconds - Start) / 1e9 - double(RanCycles);
    if (due > most) {
        // Start over as if the run had begun just that far behind.
        Start += int64_t(std::llround((due - most) / Hz * 1e9));
        due = most;
    }
    return due <= 0 ? 0 : uint64_t(due);
}

int64_t TPacing::WaitFor(int64_t nowNanoseconds, int64_t ahead) const {
    const double at = double(Start) + double(RanCycles) / Hz * 1e9 + double(ahead);
    return std::max<int64_t>(0, int64_t(std::ceil(at - double(nowNanoseconds))));
}

TWallClock::TWallClock() {
    Since.start();
}

int64_t TWallClock::Nanoseconds() {
    return Since.nsecsElapsed();
}

void TWallClock::Wait(int64_t nanoseconds, const std::function<bool()>& keepWaiting) {
    if (nanoseconds <= 0) return;
    bool due = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&due] { due = true; });
    timer.start(int(std::min<int64_t>((nanoseconds + 999'999) / 1'000'000, 1000)));
    // The timer's event ends the wait at the latest; a command handled
    // meanwhile (the second Run) ends it at once.
    while (!due && keepWaiting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
