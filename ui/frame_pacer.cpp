#include "frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TFramePacer::TFramePacer(QWidget* window) : QObject(window), Window(window) {
    Owed.setSingleShot(true);
    Owed.setTimerType(Qt::PreciseTimer);
    // The toolkit asks once and waits for the answer, so the held request is
    // the one to deliver.
    connect(&Owed, &QTimer::timeout, this, [this] {
        QCoreApplication::postEvent(Window, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
    });
    window->installEventFilter(this);
}

bool TFramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Window || event->type() != QEvent::UpdateRequest) return false;
    qint64 since = LastPaint.isValid() ? LastPaint.nsecsElapsed() : FrameNanoseconds;
    if (since >= FrameNanoseconds) {
        LastPaint.start();
        return false;
    }
    if (!Owed.isActive()) Owed.start(int((FrameNanoseconds - since) / 1'000'000) + 1);
    return true;
}
