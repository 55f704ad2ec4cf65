// Repaints of a window held to one a frame of the screen.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

// A run brings the displays up to date once a slice, faster than the screen
// shows them, and painting is most of what a slice's display pass costs. The
// pacer lets a window paint at most once a frame: a repaint asked for sooner
// waits, and a timer asks for it again when the frame is over. What the
// widgets hold is never held back, only the painting of it.
class TFramePacer : public QObject {
  public:
    explicit TFramePacer(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static constexpr qint64 FrameNanoseconds = 16'666'667; // 60 a second

    QWidget* Window;
    QElapsedTimer LastPaint;
    QTimer Owed;
};
