// The application object: a failure that escapes an event handler is shown in
// an error box instead of ending the process.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
