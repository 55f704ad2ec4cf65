#include "about_box.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Acerca do Zeb"));
    resize(297, 276);
}
