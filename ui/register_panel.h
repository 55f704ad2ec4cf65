// The register panel and the flag boxes: the machine's registers in decimal
// (or hexadecimal, "$0A", "$2050"), an edit that changed since the last
// refresh coloured aqua, and what the user types or clicks written straight
// into the machine.
#pragma once

#include "asm/listing.h"

#include <QColor>
#include <QObject>
#include <QPalette>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QWidget;

// Register values in the order the panel refreshes them: SP, PC, M, A, L, H,
// E, D, C, B (M is the memory byte at HL).
struct TRegisterValues {
    unsigned V[10];
};

class TRegisterPanel : public QObject {
    Q_OBJECT
  public:
    // The edits go into panel, the flag group into flagsParent; they show
    // the placeholder texts "EDIT1" to "EDIT10" until the first refresh.
    TRegisterPanel(QFrame* panel, QWidget* flagsParent, QObject* parent = nullptr);

    // Shows the machine, colouring the edits whose text changes.
    void RefreshRegisters();
    // The same, with the values the panel would have shown before the last
    // instruction when the refreshes before it were skipped.
    void ShowRegisters(const TRegisterValues* before);
    // The first display at start-up colours nothing.
    void RefreshRegistersUncoloured();
    static TRegisterValues ReadRegisters();

    // How the edits show values: in decimal, or in hexadecimal with "$",
    // which the edits read back. A change shows the values again, colouring
    // nothing.
    void SetNumberDisplay(TNumberDisplay numbers);
    // The text of value k of TRegisterValues (SP first).
    QString ValueText(int k, unsigned value) const;

    // The group's caption and the boxes' hints in the windows' language;
    // the registers' and flags' names are the same in every one.
    void Retranslate();

    // From here on, typing into an edit or clicking a box writes the machine.
    void ConnectHandlers();

    // RefreshRegisters colours register edits whose value changed.
    bool HighlightChanges = true;
    // The background of a value that changed, aqua; the watches share it.
    static QColor ChangedColour();

    // The edits, by register.
    QLineEdit* Edit1;     // B
    QLineEdit* Edit2;     // C
    QLineEdit* Edit3;     // D
    QLineEdit* Edit4;     // E
    QLineEdit* Edit5;     // H
    QLineEdit* Edit6;     // L
    QLineEdit* Edit7;     // A
    QLineEdit* Edit8;     // M, the byte at HL, read-only
    QLineEdit* Edit9;     // PC
    QLineEdit* Edit10;    // SP
    QGroupBox* GroupBox1; // the flags
    QCheckBox* CheckBox1; // S
    QCheckBox* CheckBox2; // Z
    QCheckBox* CheckBox3; // AC
    QCheckBox* CheckBox4; // P
    QCheckBox* CheckBox5; // CY

  signals:
    // The panel has shown the machine: after every refresh, so after every
    // command that shows the state. coloured: it coloured what changed.
    void Shown(bool coloured);
    // The user typed a register or clicked a flag.
    void Edited();

  private:
    void CreateEdits(QFrame* panel);
    void CreateFlags(QWidget* parent);

    QLineEdit* RegisterEdits[10]; // Edit1..Edit10
    TNumberDisplay Numbers = TNumberDisplay::Decimal;
    bool ShowsValues = false; // the placeholder texts are gone
    QPalette NormalEditPalette;
    QPalette ChangedEditPalette;
    bool EditAqua[10] = {}; // in RefreshRegisters' order
};
