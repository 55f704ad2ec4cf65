// The calculator of the tools menu: a small modeless window that evaluates an
// expression in the source assembler's syntax, or converts one number from a
// chosen base, as it is typed, and shows the value in every form.
#pragma once

#include "asm/calculator.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

enum class TCalculatorMode { Calculator, BaseConversion };

class TCalculatorWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TCalculatorWindow(QWidget* parent = nullptr);

    // Shows the window in front, in the mode, its entry ready for typing.
    void Open(TCalculatorMode mode);
    void SetMode(TCalculatorMode mode);
    TCalculatorMode Mode() const;
    // The names an expression may use: the labels of the open source, none
    // while there is none.
    void SetSymbols(std::vector<TSourceSymbol> symbols);

    // Evaluates the entry of the mode and shows the result.
    void Evaluate();

    QRadioButton* CalculatorMode;     // "Calculadora"
    QRadioButton* BaseConversionMode; // "Conversão de Bases"
    QStackedWidget* Entries;          // the entry of each mode
    QLineEdit* Expression;            // calculator: the expression
    QLineEdit* Number;                // conversion: the digits
    QComboBox* Base;                  // conversion: 2, 8, 10 or 16
    // The forms of the value, read-only, to select and copy.
    QLineEdit* DecimalForm;
    QLineEdit* HexadecimalForm;
    QLineEdit* BinaryForm;
    QLineEdit* OctalForm;
    QLineEdit* SignedByteForm;
    QLineEdit* SignedWordForm;
    QLineEdit* CharacterForm;
    QLabel* Message; // what is wrong, or a note on the value
    // The captions of the entries and of the forms, Decimal to Carácter.
    QLabel *ExpressionLabel, *NumberLabel, *BaseLabel;
    QLabel* FormLabels[7];

  protected:
    // $ is PC, which runs change while the window is away; a change of
    // language sets every text again.
    void changeEvent(QEvent* event) override;

  private:
    void Retranslate();
    void ShowTitle();
    void ShowCalculation(const TCalculation& c);
    QString ErrorText(const TCalculation& c) const;

    std::vector<TSourceSymbol> Symbols;
};
