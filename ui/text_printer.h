// The printer as a text device: open, write lines, close; pages break by
// themselves.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

class QPrinter;

class TTextPrinter {
  public:
    bool Open(QPrinter& printer, const QFont& font);
    // A failure marks the device; later lines are not written.
    void WriteLine(const QString& line);
    void Close();

    bool Failed() const { return HasFailed; }
    int LinesWritten() const { return Written; }
    QString ErrorText() const { return QStringLiteral("Printing failed"); }

  private:
    QPrinter* Printer = nullptr;
    QPainter Painter;
    int Y = 0;
    int LineHeight = 0;
    int Ascent = 0;
    int Written = 0;
    bool HasFailed = false;
};
