// The I/O window: the eight ports as rows of LEDs, and input values for them.
#pragma once

#include "dialogs.h"

#include "core/machine.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;

class TIOForm : public QWidget {
    Q_OBJECT
  public:
    static constexpr int LedCount = 8 * PortCount;

    // Builds the window, hidden, and creates the LEDs. A LED bitmap that
    // cannot be read is shown once; the LEDs after it are not created.
    explicit TIOForm(TDialogs& dialogs, QWidget* parent = nullptr);

    uint8_t GetPort(int n) const { return Machine.Ports[n]; }
    void SetPort(int n, uint8_t value) { Machine.Ports[n] = value; }

    // Brings the LEDs up to date with the ports, reloading only the LEDs whose
    // bit changed. Throws TFileError when a bitmap cannot be read.
    void UpdateLeds();
    // Asks for a new value of port n (the click of button n + 1).
    void AskPortValue(int n);

    // The port values the LEDs show at present.
    uint8_t ShownPorts[PortCount] = {};

    QPushButton* Buttons[PortCount];
    QFrame* Bevels[PortCount];
    // Index 8 * port + column; column 0 shows bit 7. Null when not created.
    QLabel* Leds[LedCount] = {};

  signals:
    // The user gave a port a value.
    void Edited();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The caption in the windows' language; the ports' numbers are the same
    // in every one.
    void Retranslate();
    // A LED bitmap by the name the window asks for, and where it was found.
    struct TBitmap {
        const char* BareName;
        QString File;
    };

    void FormCreate();
    void LoadLed(QLabel* led, TBitmap& bitmap);

    // Creation and updates spell the unlit picture differently; both find one file.
    TBitmap UnlitAtCreation{"Led1.bmp", {}};
    TBitmap Unlit{"Led1.BMP", {}};
    TBitmap Lit{"Led2.BMP", {}};

    TDialogs& Dialogs;
};
