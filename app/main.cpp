#include "command_line.h"
#include "zeb_main.h"

#include "ui/application.h"

int main(int argc, char** argv) {
    // Help, version and usage errors need no display, so they are answered
    // before the application object exists.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    TZebCommandLine line = ParseZebCommandLine(raw);
    if (!line.Start) return FinishZebCommandLine(line);

    TApplication app(argc, argv);
    return RunZeb(app, line.File, line.Memory, line.Language);
}
