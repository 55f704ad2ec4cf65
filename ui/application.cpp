/*
 * Passes each event on inside a try block, so an event whose handler throws a std::exception
 * counts as unhandled.
 */
#include "application.h"

#include <QMessageBox>
#include <exception>

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        QMessageBox::critical(activeWindow(), QStringLiteral("Error"),
                              QString::fromLocal8Bit(e.what()));
    }
    return false;
}
