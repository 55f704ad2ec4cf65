/*
 * Keeps a label that tells the machine's T-state count and the time it takes at the chosen clock.
 * The count lives in the shared Machine and only the clock is held here, so Show rebuilds the text
 * from both and has to run after either changes. AskClock passes a valid typed clock through
 * SetClock before announcing it.
 */
#include "cycle_count.h"

#include "asm/cycles_text.h"
#include "core/machine.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QLabel>

QString CyclesLine(uint64_t cycles, double mhz) {
    return QCoreApplication::translate("TCycleCount", "T-states: %1 (%2 a %3 MHz)")
        .arg(QString::fromStdString(GroupedCount(cycles)),
             QString::fromStdString(DurationText(double(cycles) / (mhz * 1e6))), ClockText(mhz));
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

// Emits nothing: ClockChanged comes from AskClock alone, for a clock the user typed.
void TCycleCount::SetClock(double mhz) {
    Clock = mhz;
    Show();
}

void TCycleCount::Retranslate() {
    CyclesLabel->setText(QString()); // made again in the new language
    Show();
}
