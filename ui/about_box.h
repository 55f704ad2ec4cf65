// The About box: name, version and notice, over a banner that swings in height.
#pragma once

#include <QDialog>
#include <QLabel>

#include <cstdint>

class QShowEvent;
class QTimer;

// A picture that reports a click: the left button pressed and released on it.
class TClickImage : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void Clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool Pressed = false;
};

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // The change of Image1's height per tick: 4 growing, -4 shrinking.
    int16_t AboutStep = 0;

    QWidget* Panel1; // text panel
    QLabel *ProgramIcon, *ProductName, *Version, *Notice;
    TClickImage* Image1; // banner
    QTimer* Timer1;      // banner animation

  public slots:
    // One animation step; Timer1's tick.
    void TimerStep();
    void Image1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Retranslate();
    void FormShow();
    void CentreOnScreen();
};
