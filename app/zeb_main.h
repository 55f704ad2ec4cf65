// The zeb program's life: start-up in the described order, the event loop,
// and the shutdown that may leave the text console on screen.
#pragma once

#include "core/machine.h"
#include "settings/settings.h"

#include <QString>
#include <optional>

class TApplication;

// Runs Zeb on an application object that already exists, opening
// programFile when one is named, in memory's layout and the windows in
// language when they are given (else the settings'); the exit code.
int RunZeb(TApplication& app, const QString& programFile = QString(),
           std::optional<TMemoryLayout> memory = std::nullopt,
           std::optional<TWindowLanguage> language = std::nullopt);
