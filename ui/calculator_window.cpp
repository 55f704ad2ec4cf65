/*
 * Evaluates the entry of the current mode on every change and spreads the result over seven
 * read-only fields and a message line. Typing, a new base, new symbols, a mode switch, activation
 * and a language change all end in Evaluate, which picks Calculate or ConvertNumber and hands the
 * TCalculation to ShowCalculation. The checked radio button is the only record of the mode, so
 * SetMode sets it before anything that asks Mode. Nothing is cached: the fields are rebuilt from
 * the entry each time.
 */
#include "calculator_window.h"

#include "core/machine.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QLineEdit* FormField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    return field;
}

} // namespace

TCalculatorWindow::TCalculatorWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    // The main window's font, as its other windows have.
    setAttribute(Qt::WA_WindowPropagation);
    auto* page = new QVBoxLayout(this);

    auto* modes = new QHBoxLayout;
    CalculatorMode = new QRadioButton(this);
    BaseConversionMode = new QRadioButton(this);
    // Checked before the signals are connected, so no evaluation runs while the result fields do
    // not exist yet.
    CalculatorMode->setChecked(true);
    modes->addWidget(CalculatorMode);
    modes->addWidget(BaseConversionMode);
    modes->addStretch();
    page->addLayout(modes);

    Entries = new QStackedWidget(this);
    auto* calculator = new QWidget(Entries);
    auto* expressionRow = new QHBoxLayout(calculator);
    expressionRow->setContentsMargins(0, 0, 0, 0);
    Expression = new QLineEdit(calculator);
    ExpressionLabel = new QLabel(calculator);
    ExpressionLabel->setBuddy(Expression);
    expressionRow->addWidget(ExpressionLabel);
    expressionRow->addWidget(Expression, 1);
    Entries->addWidget(calculator);

    auto* conversion = new QWidget(Entries);
    auto* numberRow = new QHBoxLayout(conversion);
    numberRow->setContentsMargins(0, 0, 0, 0);
    Number = new QLineEdit(conversion);
    NumberLabel = new QLabel(conversion);
    NumberLabel->setBuddy(Number);
    Base = new QComboBox(conversion);
    // The base travels as item data, which Evaluate reads back; the index is only a position in
    // this list.
    for (int base : {2, 8, 10, 16})
        Base->addItem(QString::number(base), base);
    Base->setCurrentIndex(3); // 16: most numbers of a program are written so
    BaseLabel = new QLabel(conversion);
    BaseLabel->setBuddy(Base);
    numberRow->addWidget(NumberLabel);
    numberRow->addWidget(Number, 1);
    numberRow->addWidget(BaseLabel);
    numberRow->addWidget(Base);
    Entries->addWidget(conversion);
    page->addWidget(Entries);

    auto* forms = new QFormLayout;
    // The order here must match the captions in Retranslate: FormLabels[i] stands beside the field
    // at i and takes caption i. A form added in one place needs the other, the array size in the
    // header and both loop limits of 7 changed too.
    QLineEdit** fields[] = {&DecimalForm,    &HexadecimalForm, &BinaryForm,   &OctalForm,
                            &SignedByteForm, &SignedWordForm,  &CharacterForm};
    for (int i = 0; i < 7; ++i) {
        *fields[i] = FormField(this);
        FormLabels[i] = new QLabel(this);
        FormLabels[i]->setBuddy(*fields[i]);
        forms->addRow(FormLabels[i], *fields[i]);
    }
    page->addLayout(forms);

    Message = new QLabel(this);
    Message->setWordWrap(true);
    Message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long message wraps, or is cut, inside the window's width.
    Message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Room for two lines is kept even when there is no message.
    Message->setMinimumHeight(2 * fontMetrics().height());
    page->addWidget(Message);
    page->addStretch();

    setMinimumWidth(340);
    // The two buttons share a parent and so exclude each other: whichever is chosen,
    // CalculatorMode toggles, and this one connection sees both directions.
    connect(CalculatorMode, &QRadioButton::toggled, this, [this] { SetMode(Mode()); });
    connect(Expression, &QLineEdit::textChanged, this, [this] { Evaluate(); });
    connect(Number, &QLineEdit::textChanged, this, [this] { Evaluate(); });
    connect(Base, &QComboBox::currentIndexChanged, this, [this] { Evaluate(); });
    Retranslate();
    // CalculatorMode is already checked, so no toggle fires here; the direct call selects the page
    // and fills the fields for the empty entry.
    SetMode(TCalculatorMode::Calculator);
}

void TCalculatorWindow::Retranslate() {
    CalculatorMode->setText(tr("Calculadora"));
    BaseConversionMode->setText(tr("Conversão de Bases"));
    ExpressionLabel->setText(tr("Expressão:"));
    NumberLabel->setText(tr("Número:"));
    BaseLabel->setText(tr("Base:"));
    const QString captions[] = {tr("Decimal"), tr("Hexadecimal"),      tr("Binário"),
                                tr("Octal"),   tr("Com sinal (byte)"), tr("Com sinal (palavra)"),
                                tr("Carácter")};
    for (int i = 0; i < 7; ++i)
        FormLabels[i]->setText(captions[i]);
    ShowTitle();
}

void TCalculatorWindow::ShowTitle() {
    setWindowTitle(Mode() == TCalculatorMode::Calculator ? tr("Calculadora")
                                                         : tr("Conversão de Bases"));
}

// The entry is selected whole, so typing replaces what was left from the last use, while the old
// result stays visible until then.
void TCalculatorWindow::Open(TCalculatorMode mode) {
    SetMode(mode);
    show();
    raise();
    activateWindow();
    QLineEdit* entry = mode == TCalculatorMode::Calculator ? Expression : Number;
    entry->setFocus();
    entry->selectAll();
}

// Checking a button that changes the mode fires toggled, which calls back in here with the new
// mode. That inner call finds the button already checked, so it emits nothing more and the
// recursion stops.
void TCalculatorWindow::SetMode(TCalculatorMode mode) {
    bool calculator = mode == TCalculatorMode::Calculator;
    (calculator ? CalculatorMode : BaseConversionMode)->setChecked(true);
    // The page numbers follow the order of the addWidget calls in the constructor: calculator 0,
    // conversion 1.
    Entries->setCurrentIndex(calculator ? 0 : 1);
    ShowTitle();
    Evaluate();
}

TCalculatorMode TCalculatorWindow::Mode() const {
    return CalculatorMode->isChecked() ? TCalculatorMode::Calculator
                                       : TCalculatorMode::BaseConversion;
}

// Evaluates again at once, since an expression already typed may name a label that has moved,
// appeared or gone.
void TCalculatorWindow::SetSymbols(std::vector<TSourceSymbol> symbols) {
    Symbols = std::move(symbols);
    Evaluate();
}

// Machine.PC is read at the moment of the call, so a result using it is only as fresh as the last
// evaluation.
void TCalculatorWindow::Evaluate() {
    if (Mode() == TCalculatorMode::Calculator)
        ShowCalculation(Calculate(Expression->text().toStdString(), Symbols, Machine.PC));
    else
        ShowCalculation(ConvertNumber(Number->text().toStdString(), Base->currentData().toInt()));
}

// Any status but Ok, an empty entry included, blanks all seven fields, so no old value stays
// beside a new error.
void TCalculatorWindow::ShowCalculation(const TCalculation& c) {
    const TValueForms& f = c.Forms;
    bool ok = c.Status == TCalculation::Ok;
    auto text = [ok](const std::string& s) { return ok ? QString::fromStdString(s) : QString(); };
    DecimalForm->setText(text(f.Decimal));
    HexadecimalForm->setText(text(f.Hexadecimal));
    BinaryForm->setText(text(f.Binary));
    OctalForm->setText(text(f.Octal));
    if (!ok) {
        for (QLineEdit* field : {SignedByteForm, SignedWordForm, CharacterForm})
            field->clear();
    } else {
        // A form without a value gets a note in place of a number; this is not an error, and the
        // other fields keep their values.
        SignedByteForm->setText(f.SignedByte ? QString::number(*f.SignedByte)
                                             : tr("não cabe num byte"));
        SignedWordForm->setText(f.SignedWord ? QString::number(*f.SignedWord)
                                             : tr("não cabe numa palavra"));
        CharacterForm->setText(f.Character ? QString::fromStdString(*f.Character) : tr("nenhum"));
    }
    QPalette palette = Message->palette();
    // The normal colour is taken from the window, not from Message, whose own palette may still
    // hold the red of an earlier error.
    palette.setColor(QPalette::WindowText,
                     ok ? this->palette().color(QPalette::WindowText) : QColor(Qt::darkRed));
    Message->setPalette(palette);
    Message->setText(ErrorText(c));
    Message->setToolTip(Message->text());
}

QString TCalculatorWindow::ErrorText(const TCalculation& c) const {
    QString detail = QString::fromStdString(c.Detail);
    switch (c.Status) {
    case TCalculation::Ok:
        // An Ok result can still carry a note: a value outside the printed range, such as 70000,
        // is shown in the normal colour with its forms filled in.
        return c.Forms.FitsWord ? QString() : tr("O valor não cabe numa palavra (-32768..65535).");
    case TCalculation::Empty: return {};
    case TCalculation::BadDigit:
        // Both texts go in with one arg call, so a percent sign in the detail is not taken for the
        // second place marker.
        return tr("'%1' não é um dígito da base %2.").arg(detail, Base->currentText());
    case TCalculation::BadNumber: return tr("Número inválido: %1").arg(detail);
    case TCalculation::TooLarge: return tr("Número demasiado grande: o maior é 2147483647.");
    case TCalculation::Undefined: return tr("Nome não definido: %1").arg(detail);
    case TCalculation::Invalid: return tr("Expressão inválida: %1").arg(detail);
    }
    return {};
}

void TCalculatorWindow::changeEvent(QEvent* event) {
    // ActivationChange also arrives when the window loses activation; only the gain needs a new
    // evaluation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Evaluate();
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        Evaluate(); // its notes and messages
    }
    QWidget::changeEvent(event);
}
