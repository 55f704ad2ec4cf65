#include "configure_dialog.h"

TConfigure::TConfigure(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Configurar"));
    resize(300, 200);
}
