// For tests that run the zeb program's own flow: act once start-up is over.
#pragma once

#include "ui/application.h"
#include "ui/io_window.h"
#include "ui/main_window.h"
#include "ui/windows.h"

#include <QTimer>
#include <functional>

// Runs action once the four windows exist and the main window is shown;
// events are handled while they are still being created.
inline void WhenStarted(TApplication& app, std::function<void()> action) {
    QTimer::singleShot(10, &app, [&app, action] {
        if (IOForm && Form1 && Form1->isVisible())
            action();
        else
            WhenStarted(app, action);
    });
}
