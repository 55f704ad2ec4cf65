// The I/O window: the eight ports as rows of LEDs.
#pragma once

#include <QWidget>

class TIOForm : public QWidget {
    Q_OBJECT
  public:
    explicit TIOForm(QWidget* parent = nullptr);

    // Brings the LEDs up to date with the ports.
    void UpdateLeds();
};
