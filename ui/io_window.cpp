#include "io_window.h"

TIOForm::TIOForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Entrada/Saída"));
    resize(260, 220);
}

void TIOForm::UpdateLeds() {}
