/*
 * Builds a fixed-size black dialog with a grey panel of texts and a banner that keeps growing and
 * shrinking, both pictures being painted in code rather than loaded. The constructor creates the
 * widgets at fixed pixel positions and leaves the translatable texts to Retranslate, which also
 * runs at each language change. Showing the dialog or clicking the banner sets AboutStep to grow
 * and makes sure Timer1 runs. Each tick then adds AboutStep to the banner's height, so that height
 * and the step are the whole state of the animation.
 */
#include "about_box.h"

#include <QFont>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <qdrawutil.h>

namespace {

const QColor Silver(192, 192, 192);

// A panel with a lowered outer and a raised inner bevel, one pixel each.
class TBevelPanel : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // Draws only the frame: the silver face is already there, filled from the palette because the
    // constructor turns on autoFillBackground. Light and Dark are replaced in a copy of the
    // palette, so the bevel looks the same under any desktop theme.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QPalette bevel = palette();
        bevel.setColor(QPalette::Light, Qt::white);
        bevel.setColor(QPalette::Dark, QColor(128, 128, 128));
        qDrawShadeRect(&p, rect(), bevel, true, 1, 0);
        qDrawShadeRect(&p, rect().adjusted(1, 1, -1, -1), bevel, false, 1, 0);
    }
};

// The program's icon, 57 x 70: the processor as a chip with legs on both sides.
QPixmap DrawProgramIcon() {
    QPixmap pixmap(57, 70);
    // A new pixmap has undefined contents; without this the area around the legs could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF body(13.5, 3.5, 30, 63);
    // Seven legs a side, 8.5 apart: the last has y = 7 + 8.5 * 6 = 58 and ends at 62.5, inside the
    // body, which ends at 66.5.
    for (int k = 0; k < 7; ++k) {
        qreal y = 7 + 8.5 * k;
        QLinearGradient leg(0, y, 0, y + 4);
        leg.setColorAt(0, QColor(240, 240, 240));
        leg.setColorAt(1, QColor(150, 150, 150));
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(leg);
        p.drawRect(QRectF(3.5, y + 0.5, 10, 4));
        p.drawRect(QRectF(43.5, y + 0.5, 10, 4));
    }

    QLinearGradient shade(body.topLeft(), body.topRight());
    shade.setColorAt(0, QColor(70, 70, 78));
    shade.setColorAt(0.4, QColor(40, 40, 46));
    shade.setColorAt(1, QColor(16, 16, 20));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(shade);
    p.drawRoundedRect(body, 2, 2);

    // The notch that marks pin 1's end, and pin 1's dot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 10, 12));
    // Angles are in sixteenths of a degree. Half a turn from 180 degrees gives the lower half of
    // the ellipse, whose centre (28.5, 3.5) is the middle of the body's top edge, so the notch
    // cuts downwards into it.
    p.drawPie(QRectF(22.5, -1.5, 12, 10), 180 * 16, 180 * 16);
    p.setBrush(QColor(110, 110, 118));
    p.drawEllipse(QPointF(19, 12), 2, 2);

    // The part number along the body, as printed on the real thing.
    p.translate(body.center());
    // With the origin at the body's centre, a quarter turn clockwise makes the text read
    // downwards; the box's 62 of width then lies along the body's 63 of height.
    p.rotate(90);
    QFont font(QStringLiteral("Sans Serif"), 1, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    // The pixel size replaces the 1 point given above, so the text fits the drawing at any screen
    // resolution.
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QColor(225, 225, 225));
    p.drawText(QRectF(-31, -10, 62, 20), Qt::AlignCenter, QStringLiteral("8085"));
    return pixmap;
}

// The banner, 237 x 32: the name beside a row of lit and unlit LEDs.
QPixmap DrawBanner() {
    QPixmap pixmap(237, 32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 32);
    sky.setColorAt(0, QColor(0, 40, 110));
    sky.setColorAt(0.5, QColor(0, 18, 60));
    sky.setColorAt(1, QColor(0, 6, 24));
    p.fillRect(pixmap.rect(), sky);
    p.setPen(QColor(80, 130, 220));
    p.drawLine(QPointF(0, 0.5), QPointF(237, 0.5));

    QFont font(QStringLiteral("Sans Serif"), 1, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(22);
    QPainterPath name;
    // As a path, the name can have a gradient fill and a dark outline in one drawing.
    name.addText(10, 24, font, QStringLiteral("Zeb 8085"));
    QLinearGradient gold(0, 6, 0, 26);
    gold.setColorAt(0, QColor(255, 244, 170));
    gold.setColorAt(1, QColor(230, 160, 20));
    p.setPen(QPen(QColor(70, 40, 0), 1));
    p.setBrush(gold);
    p.drawPath(name);

    // The bits of 0xB2, as the I/O window would show them.
    const int bits = 0xB2;
    for (int c = 0; c < 8; ++c) {
        // Highest bit first, so 10110010 lights the LEDs at c = 0, 2, 3 and 6.
        bool lit = bits & (0x80 >> c);
        QPointF centre(142.5 + 12 * c, 16);
        QRadialGradient lens(centre - QPointF(1.5, 1.5), 5);
        lens.setColorAt(0, lit ? QColor(255, 170, 150) : QColor(130, 30, 30));
        lens.setColorAt(1, lit ? QColor(210, 0, 0) : QColor(50, 0, 0));
        p.setPen(QPen(QColor(20, 20, 20), 1));
        p.setBrush(lens);
        p.drawEllipse(centre, 4.5, 4.5);
    }
    return pixmap;
}

// No layout manages these labels, so each must be moved and sized here; one whose text changes
// later needs adjustSize again.
QLabel* Label(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Sans Serif"), 8, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    label->setFont(font);
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(ink);
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

void TClickImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Pressed = true;
    QLabel::mousePressEvent(event);
}

void TClickImage::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs both press and release on the image. Releasing outside clears Pressed without
    // a signal, and rect() is the size at that moment, which the animation may have changed since
    // the press.
    if (event->button() == Qt::LeftButton && Pressed) {
        Pressed = false;
        if (rect().contains(event->position().toPoint())) emit Clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setFixedSize(297, 276);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    Panel1 = new TBevelPanel(this);
    QPalette face = Panel1->palette();
    face.setColor(QPalette::Window, Silver);
    Panel1->setPalette(face);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(8, 8, 281, 161);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setPixmap(DrawProgramIcon());
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setGeometry(8, 8, 60, 70);

    // The product's name is the same in every language.
    ProductName = Label(Panel1, QStringLiteral("Zeb "), 88, 16);
    Version = Label(Panel1, QString(), 88, 40);
    Notice = Label(Panel1, QString(), 8, 80);
    Notice->setWordWrap(true);
    Notice->setFixedWidth(265);

    Image1 = new TClickImage(this);
    Image1->setPixmap(DrawBanner());
    // The timer resizes only the label; scaling makes the picture stretch with it.
    Image1->setScaledContents(true);
    Image1->setGeometry(32, 192, 237, 32);
    connect(Image1, &TClickImage::Clicked, this, &TAboutBox::Image1Click);

    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &TAboutBox::TimerStep);
    // Must come after Version and Notice are created, since it writes to both.
    Retranslate();
}

void TAboutBox::Retranslate() {
    setWindowTitle(tr("Acerca do Zeb"));
    Version->setText(tr("Versão 0.1b"));
    Version->adjustSize();
    Notice->setText(tr("Simulador e depurador do microprocessador 8085, feito para o "
                       "ensino da programação em linguagem de máquina."));
    // The width is fixed at 265, so this fits only the height to the wrapped text, whatever the
    // language.
    Notice->adjustSize();
}

void TAboutBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QDialog::changeEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the window system is not shown anew.
    if (!event->spontaneous()) FormShow();
}

void TAboutBox::FormShow() {
    CentreOnScreen();
    // Starting a running timer would restart its interval, hence the test. The banner's height is
    // not reset, so a new showing goes on from the height it had.
    if (!Timer1->isActive()) Timer1->start();
    AboutStep = 4;
}

void TAboutBox::Image1Click() {
    if (!Timer1->isActive()) Timer1->start();
    AboutStep = 4;
}

// The limits are tested before the step is added, so the height overshoots to 104 before turning:
// 32, 36, ... 100, 104, 100, ... 4, 0, 4. Starting at 32 with steps of 4 it reaches 0 exactly and
// is never negative. At 104 the banner's bottom is at 192 + 104 = 296, beyond the box's 276.
void TAboutBox::TimerStep() {
    int height = Image1->height();
    if (height > 100) AboutStep = -4;
    if (height < 1) AboutStep = 4;
    // The top stays put; what grows past the box's bottom edge is cut off.
    Image1->resize(Image1->width(), height + AboutStep);
}

void TAboutBox::CentreOnScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen) return;
    // The available area leaves out task bars and may not begin at 0,0 on a second screen. With
    // 1920 x 1040 at the origin and an outer size of 297 x 276, the box goes to 959 - 148 = 811,
    // 519 - 138 = 381.
    QRect area = screen->availableGeometry();
    QSize outer = frameGeometry().size();
    move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}
