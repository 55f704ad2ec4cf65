#include "command_line.h"
#include "zeb_main.h"

#include "ui/application.h"

int main(int argc, char** argv) {
    // Help and version need no display, so they are answered before the
    // application object exists. A command line that fails here may hold
    // Qt's own options (-style, -platform): the application takes those out
    // and the rest is read again.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    TZebCommandLine line = ParseZebCommandLine(raw);
    if (!line.Start && line.ExitCode == 0) return FinishZebCommandLine(line);

    TApplication app(argc, argv);
    line = ParseZebCommandLine(QCoreApplication::arguments());
    if (!line.Start) return FinishZebCommandLine(line);
    return RunZeb(app, line.File);
}
