#include "console_window.h"

#include "core/console.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QPointer>

#include <cstdio>

TConsoleWindow::TConsoleWindow(const QString& programPath) : ProgramPath(programPath) {
    setWindowTitle(ProgramPath);
    setReadOnly(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A program looping over an unexecuted opcode writes without end; keep
    // the newest lines rather than all of memory.
    setMaximumBlockCount(10000);
    resize(640, 320);
}

void TConsoleWindow::WriteLine(const QString& line) {
    QByteArray bytes = line.toLocal8Bit();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);

    appendPlainText(line);
    if (!Opened) {
        Opened = true;
        show();
    }
}

void TConsoleWindow::MarkInactive() {
    setWindowTitle(tr("(Inactive %1)").arg(ProgramPath));
}

void TConsoleWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit Closed();
}

namespace {

// The sink is a plain function, so it reaches the window through here; a
// deleted window sends the lines back to standard output.
QPointer<TConsoleWindow> Window;

void WriteToWindow(std::string_view line) {
    if (!Window) {
        SetConsoleSink(nullptr);
        WriteConsoleLine(line);
        return;
    }
    Window->WriteLine(QString::fromLatin1(line.data(), qsizetype(line.size())));
}

} // namespace

void InstallConsoleWindow(TConsoleWindow* window) {
    Window = window;
    SetConsoleSink(window ? WriteToWindow : nullptr);
}
