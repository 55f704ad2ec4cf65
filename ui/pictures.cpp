#include "pictures.h"

#include "core/files.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

#include <cstdlib>

namespace {

constexpr int Size = 16;

const QColor Ink(32, 32, 32);
const QColor Paper(255, 255, 255);
const QColor Blue(0, 64, 224);
const QColor Red(224, 0, 0);
const QColor DarkRed(128, 0, 0);
const QColor Green(0, 200, 0);
const QColor DarkGreen(0, 112, 0);

void Pixel(QPainter& p, int x, int y, const QColor& c) {
    p.fillRect(x, y, 1, 1, c);
}

// Pixel art instead of painter polygons: at 16 pixels an antialiased
// triangle turns to mush and an aliased one comes out lopsided.
enum class TDirection { Right, Left, Down };

// A two-pixel shaft from 'from' to 'to' along the direction, ending in a
// three-column head; 'across' is the first of the shaft's two rows (columns).
void Arrow(QPainter& p, TDirection dir, int from, int to, int across, const QColor& c) {
    auto put = [&](int along, int side) {
        if (dir == TDirection::Down)
            Pixel(p, side, along, c);
        else
            Pixel(p, along, side, c);
    };
    int step = dir == TDirection::Left ? -1 : 1;
    int headStart = to - 2 * step;
    for (int a = from; a != headStart; a += step) {
        put(a, across);
        put(a, across + 1);
    }
    for (int k = 0; k < 3; ++k)
        for (int s = across - 2 + k; s <= across + 3 - k; ++s)
            put(headStart + k * step, s);
}

// The Run picture's triangle (the same as in PLAY.BMP), rows top..top+2*half,
// pointing right from x; it widens by three columns every two rows.
void Triangle(QPainter& p, int x, int top, int half, const QColor& fill, const QColor& edge) {
    auto inside = [&](int i, int y) {
        int d = std::abs(y - (top + half));
        return d <= half && i >= x && i <= x + (3 * (half - d) + 1) / 2;
    };
    for (int y = top; y <= top + 2 * half; ++y) {
        for (int i = x; inside(i, y); ++i) {
            bool border =
                !inside(i - 1, y) || !inside(i + 1, y) || !inside(i, y - 1) || !inside(i, y + 1);
            Pixel(p, i, y, border ? edge : fill);
        }
    }
}

// A round dot of six by six pixels at x..x+5, y..y+5.
void Dot(QPainter& p, int x, int y, const QColor& c) {
    p.fillRect(x + 1, y, 4, 6, c);
    p.fillRect(x, y + 1, 6, 4, c);
}

void Disc(QPainter& p, QPointF centre, qreal radius, const QColor& fill, const QColor& edge) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// A page with its top right corner folded; x..x+w-1 by y..y+h-1.
void Page(QPainter& p, int x, int y, int w, int h) {
    int r = x + w - 1, b = y + h - 1, fold = 3;
    p.setPen(Ink);
    p.setBrush(Paper);
    p.drawPolygon(QPolygon(
        {QPoint(x, y), QPoint(r - fold, y), QPoint(r, y + fold), QPoint(r, b), QPoint(x, b)}));
    p.setBrush(QColor(208, 208, 208));
    p.drawPolygon(QPolygon({QPoint(r - fold, y), QPoint(r - fold, y + fold), QPoint(r, y + fold)}));
}

void DrawNew(QPainter& p) {
    Page(p, 2, 0, 11, 16);
}

void DrawOpen(QPainter& p) {
    const QColor back(208, 160, 32), front(255, 216, 72);
    p.setPen(Ink);
    p.setBrush(back);
    p.drawPolygon(QPolygon({QPoint(0, 3), QPoint(1, 2), QPoint(5, 2), QPoint(6, 3), QPoint(12, 3),
                            QPoint(12, 6), QPoint(3, 6), QPoint(0, 13)}));
    p.setBrush(front);
    p.drawPolygon(QPolygon({QPoint(3, 6), QPoint(15, 6), QPoint(12, 13), QPoint(0, 13)}));
}

// A floppy disc filling x..x+s-1 by y..y+s-1 (s at least 10).
void Floppy(QPainter& p, int x, int y, int s) {
    const QColor body(40, 56, 160), metal(200, 200, 200);
    int r = x + s - 1, b = y + s - 1;
    p.setPen(Ink);
    p.setBrush(body);
    p.drawPolygon(
        QPolygon({QPoint(x, y), QPoint(r - 1, y), QPoint(r, y + 1), QPoint(r, b), QPoint(x, b)}));
    // Label on top, shutter below, as on the real thing.
    int labelW = s - 5, labelH = s / 2 - 1;
    p.fillRect(x + 2, y + 1, labelW + 1, labelH, Paper);
    p.fillRect(x + 3, y + 2, labelW - 1, 1, QColor(160, 160, 160));
    p.fillRect(x + 3, y + 4, labelW - 1, 1, QColor(160, 160, 160));
    int shutterTop = y + labelH + 2;
    p.fillRect(x + 3, shutterTop, s - 6, b - shutterTop, metal);
    p.fillRect(x + s - 6, shutterTop + 1, 2, b - shutterTop - 2, body);
}

void DrawSave(QPainter& p) {
    Floppy(p, 1, 1, 14);
}

void DrawSaveAs(QPainter& p) {
    Floppy(p, 0, 0, 12);
    // A pencil lying along x + y = 22, writing towards the lower left.
    const QColor wood(240, 200, 150), body(255, 200, 0);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            int across = std::abs(x + y - 22), along = y - x;
            if (along < -9 || along > 4) continue;
            if (along <= 2 && across <= 2)
                Pixel(p, x, y, across == 2 ? Ink : body);
            else if (along == 3 && across <= 1)
                Pixel(p, x, y, across ? Ink : wood);
            else if (along == 4 && across == 0)
                Pixel(p, x, y, Ink);
        }
    }
}

void DrawPrint(QPainter& p) {
    const QColor body(176, 176, 176), dark(96, 96, 96);
    p.setPen(Ink);
    p.setBrush(Paper);
    p.drawRect(4, 0, 7, 6); // sheet going in
    p.setBrush(body);
    p.drawRect(0, 6, 15, 6);
    p.fillRect(1, 7, 14, 1, QColor(224, 224, 224));
    p.fillRect(3, 10, 10, 1, dark); // paper slot
    Pixel(p, 13, 8, Green);
    p.setBrush(Paper);
    p.drawRect(4, 11, 7, 4); // sheet coming out
    p.fillRect(6, 13, 4, 1, dark);
}

void DrawImport(QPainter& p) {
    Page(p, 6, 1, 10, 14);
    Arrow(p, TDirection::Right, 0, 11, 7, DarkGreen);
}

void DrawExport(QPainter& p) {
    Page(p, 0, 1, 10, 14);
    Arrow(p, TDirection::Right, 4, 15, 7, DarkGreen);
}

void DrawInOut(QPainter& p) {
    Arrow(p, TDirection::Right, 1, 14, 3, Blue);
    Arrow(p, TDirection::Left, 14, 1, 11, Red);
}

void DrawRun(QPainter& p) {
    Triangle(p, 3, 2, 6, Green, DarkGreen);
}

void DrawStepOver(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Blue, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.arcMoveTo(QRectF(2, 2, 11, 11), 180);
    arc.arcTo(QRectF(2, 2, 11, 11), 180, -180);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawPolygon(QPolygonF({QPointF(9.5, 6), QPointF(15.5, 6), QPointF(12.5, 10)}));
    p.restore();
    Dot(p, 5, 10, Ink);
}

void DrawTraceInto(QPainter& p) {
    Arrow(p, TDirection::Down, 0, 8, 7, Blue);
    Dot(p, 5, 10, Ink);
}

void DrawRunToCursor(QPainter& p) {
    Triangle(p, 1, 3, 5, Green, DarkGreen);
    // The text cursor the run stops at.
    p.fillRect(11, 2, 3, 1, Ink);
    p.fillRect(12, 2, 1, 12, Ink);
    p.fillRect(11, 13, 3, 1, Ink);
}

// A lens of seven by six pixels at x..x+6, y..y+5.
void Lens(QPainter& p, int x, int y) {
    p.fillRect(x + 1, y, 5, 6, Ink);
    p.fillRect(x, y + 1, 7, 4, Ink);
    p.fillRect(x + 1, y + 1, 5, 4, QColor(176, 224, 255));
    Pixel(p, x + 2, y + 2, Paper);
}

void DrawWatch(QPainter& p) {
    Lens(p, 0, 6);
    Lens(p, 9, 6);
    p.fillRect(6, 6, 4, 1, Ink); // bridge
    p.fillRect(0, 4, 1, 3, Ink); // the arms, going back
    p.fillRect(15, 4, 1, 3, Ink);
}

void DrawBreakpoint(QPainter& p) {
    Disc(p, QPointF(8, 8), 5.5, Red, DarkRed);
    Disc(p, QPointF(6.5, 6.5), 1.2, QColor(255, 150, 150), QColor(255, 150, 150));
}

// Without colour and washed out, so a disabled button reads as unavailable
// at a glance.
QPixmap Greyed(const QPixmap& normal) {
    QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QRgb c = image.pixel(x, y);
            int g = 112 + qGray(c) * 143 / 255;
            image.setPixel(x, y, qRgba(g, g, g, qAlpha(c)));
        }
    }
    return QPixmap::fromImage(image);
}

// Button picture files follow the old tool button convention: the colour of
// the lower left pixel is the background and is not drawn.
QPixmap WithoutBackground(QImage image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(image);
}

} // namespace

QIcon ToolPicture(TToolPicture which) {
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        switch (which) {
        case TToolPicture::New: DrawNew(p); break;
        case TToolPicture::Open: DrawOpen(p); break;
        case TToolPicture::Save: DrawSave(p); break;
        case TToolPicture::SaveAs: DrawSaveAs(p); break;
        case TToolPicture::Print: DrawPrint(p); break;
        case TToolPicture::Import: DrawImport(p); break;
        case TToolPicture::Export: DrawExport(p); break;
        case TToolPicture::InOut: DrawInOut(p); break;
        case TToolPicture::Run: DrawRun(p); break;
        case TToolPicture::StepOver: DrawStepOver(p); break;
        case TToolPicture::TraceInto: DrawTraceInto(p); break;
        case TToolPicture::RunToCursor: DrawRunToCursor(p); break;
        case TToolPicture::Watch: DrawWatch(p); break;
        case TToolPicture::Breakpoint: DrawBreakpoint(p); break;
        }
    }
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(Greyed(pixmap), QIcon::Disabled);
    return icon;
}

bool LoadButtonPicture(const QString& bareName, QIcon& icon, QString& error) {
    std::filesystem::path file = FindDataFile(bareName.toStdString());
    if (file.empty()) {
        error = QStringLiteral("\"%1\": No such file or directory").arg(bareName);
        return false;
    }
    QString path = QString::fromStdString(file.string());
    QImage image(path);
    if (image.isNull()) {
        error = QStringLiteral("\"%1\": not a readable picture").arg(path);
        return false;
    }
    if (image.width() < 2) {
        error = QStringLiteral("\"%1\": too narrow for a normal and a greyed picture").arg(path);
        return false;
    }
    int half = image.width() / 2;
    QIcon loaded;
    loaded.addPixmap(WithoutBackground(image.copy(0, 0, half, image.height())), QIcon::Normal);
    loaded.addPixmap(WithoutBackground(image.copy(half, 0, half, image.height())), QIcon::Disabled);
    icon = loaded;
    return true;
}
