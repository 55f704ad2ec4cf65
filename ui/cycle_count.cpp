#include "cycle_count.h"

#include "core/machine.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QLabel>
#include <string>

namespace {

// "1 234 567": groups of three digits apart.
std::string GroupedCount(uint64_t n) {
    std::string digits = std::to_string(n), text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
        text += digits[i];
    }
    return text;
}

// Two decimals: microseconds below 10 of them, then milliseconds below a
// second, then seconds ("0.41 ms" for 1234 T-states at 3 MHz); a figure
// that rounds up to the next unit is shown in it.
QString TimeText(double seconds) {
    if (seconds < 9.995e-6) return QStringLiteral("%1 \u00B5s").arg(seconds * 1e6, 0, 'f', 2);
    if (seconds < 0.999995) return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', 2);
    return QStringLiteral("%1 s").arg(seconds, 0, 'f', 2);
}

} // namespace

QString CyclesLine(uint64_t cycles, double mhz) {
    return QCoreApplication::translate("TCycleCount", "T-states: %1 (%2 a %3 MHz)")
        .arg(QString::fromStdString(GroupedCount(cycles)), TimeText(double(cycles) / (mhz * 1e6)),
             ClockText(mhz));
}

TCycleCount::TCycleCount(QWidget* parent, TDialogs& dialogs, QObject* owner)
    : QObject(owner), Dialogs(dialogs), Clock(DefaultClockMHz) {
    CyclesLabel = new QLabel(parent);
    CyclesLabel->setGeometry(8, 341, 513, 17);
    CyclesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void TCycleCount::Show() {
    const QString text = CyclesLine(Machine.Cycles, Clock);
    if (CyclesLabel->text() != text) CyclesLabel->setText(text);
}

void TCycleCount::Reset() {
    Machine.Cycles = 0;
    Show();
}

void TCycleCount::AskClock() {
    std::optional<QString> text =
        Dialogs.InputLine(tr("Relógio"), tr("Relógio do 8085, em MHz:"), ClockText(Clock));
    if (!text) return;
    std::optional<double> mhz = ParseClockText(*text);
    if (!mhz) {
        Dialogs.Error(
            tr("\"%1\" não é um relógio: escreva os MHz, um número de %2 a %3 "
               "(por exemplo 3 ou 6,144).")
                .arg(text->trimmed(), ClockText(LowestClockMHz), ClockText(HighestClockMHz)));
        return;
    }
    SetClock(*mhz);
    emit ClockChanged(*mhz);
}

void TCycleCount::SetClock(double mhz) {
    Clock = mhz;
    Show();
}

void TCycleCount::Retranslate() {
    CyclesLabel->setText(QString()); // made again in the new language
    Show();
}
