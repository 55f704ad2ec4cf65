// The six user settings and the file "Zeb.ini" that keeps them between runs.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

// Indexes in the settings dialog's choices; -1 when nothing was chosen. The
// defaults are those a failed or empty read gives.
struct TSettings {
    int16_t Language = 0; // 0 English, 1 Portuguese
    int16_t ViewMode = 1; // 0 hexadecimal, 1 decimal
    // Kept and written back; nothing shows them.
    bool ShowCode = true;
    bool ShowMem = true;
    bool ShowStack = true;
    int16_t RunMode = 1; // 0 real, 1 fast, 2 turbo

    bool operator==(const TSettings&) const = default;
};

// The messages of the settings file, in the language of the settings dialog.
// An empty one (a language file too short to give it) stands for English.
struct TSettingsMessages {
    QString CreateError;
    QString ReadError;
    QString WriteError;
};
TSettingsMessages EnglishSettingsMessages();

// Where "Zeb.ini" lives: the platform's configuration directory.
std::filesystem::path SettingsFile();

// Each returns the message of its failure, to be shown by the caller. A
// failed read leaves every setting at its default; a failed write keeps
// what was written before it.
std::optional<QString> ReadSettings(TSettings& settings, const TSettingsMessages& messages);
std::optional<QString> WriteSettings(const TSettings& settings, const TSettingsMessages& messages);
