// The T-state count: a line under the registers, "T-states: 1 234 (0.41 ms a
// 3 MHz)", refreshed as the registers are, and the clock its time goes by,
// set in the Run menu and kept in the settings.
#pragma once

#include "dialogs.h"

#include <QObject>
#include <QString>
#include <cstdint>

class QLabel;
class QWidget;

// "T-states: 1 234 (0.41 ms a 3 MHz)" in the windows' language: the count
// and the time it takes at the clock, in MHz.
QString CyclesLine(uint64_t cycles, double mhz);

class TCycleCount : public QObject {
    Q_OBJECT
  public:
    // The line goes into parent, under the register panel.
    TCycleCount(QWidget* parent, TDialogs& dialogs, QObject* owner = nullptr);

    // Shows the machine's count.
    void Show();
    // Correr > Repor T-states: the count starts again from 0.
    void Reset();
    // Correr > Relógio...: asks for the clock in MHz; a text that is no
    // clock is refused with a message saying why, and nothing changes.
    void AskClock();
    // The clock the line's time goes by, in MHz.
    void SetClock(double mhz);
    double ClockMHz() const { return Clock; }
    // The line in the windows' language.
    void Retranslate();

    QLabel* CyclesLabel; // the line

  signals:
    // The user set another clock.
    void ClockChanged(double mhz);

  private:
    TDialogs& Dialogs;
    double Clock;
};
