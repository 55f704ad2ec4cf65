/*
 * Prints lines through one painter, in device pixels. Open must succeed before WriteLine has any
 * effect, and Close ends the job.
 */
#include "text_printer.h"

#include <QFontMetrics>
#include <QPrinter>

bool TTextPrinter::Open(QPrinter& printer, const QFont& font) {
    Printer = &printer;
    if (!Painter.begin(&printer)) {
        HasFailed = true;
        return false;
    }
    QFont printed = font;
    // The screen font's pixel size means nothing on paper; keep its family.
    printed.setPointSize(10);
    Painter.setFont(printed);
    QFontMetrics metrics(printed, &printer);
    LineHeight = metrics.lineSpacing();
    Ascent = metrics.ascent();
    Y = 0;
    return true;
}

void TTextPrinter::WriteLine(const QString& line) {
    if (HasFailed || !Painter.isActive()) return;
    int pageHeight = Printer->pageLayout().paintRectPixels(Printer->resolution()).height();
    // With a height of 100 and 15-pixel lines, the seventh (90 + 15) starts a new page. Y > 0
    // stops an oversized line from leaving a blank page first.
    if (Y + LineHeight > pageHeight && Y > 0) {
        if (!Printer->newPage()) {
            HasFailed = true;
            return;
        }
        Y = 0;
    }
    Painter.drawText(0, Y + Ascent, line);
    Y += LineHeight;
    ++Written;
}

void TTextPrinter::Close() {
    if (Painter.isActive()) Painter.end();
}
