// zeb's command line. Help, version and usage errors are answered before
// any window exists; otherwise it names at most one program file to open.
#pragma once

#include "core/machine.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>
#include <optional>

struct TZebCommandLine {
    bool Start = true; // false: print Out and Err, then exit with ExitCode
    int ExitCode = 0;
    QString Out, Err;
    QString File; // the program file to open; empty for none
    // --memory: the layout of this session, instead of the settings'.
    std::optional<TMemoryLayout> Memory;
    // --lang: the windows' language of this session, instead of the
    // settings'.
    std::optional<TWindowLanguage> Language;
};

// arguments as QCoreApplication::arguments() gives them, the program first.
TZebCommandLine ParseZebCommandLine(const QStringList& arguments);

// Prints the answer of a command line that does not start Zeb; the exit
// code, 1 instead of 0 when the answer could not be written.
int FinishZebCommandLine(const TZebCommandLine& line);
