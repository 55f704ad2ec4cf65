// The six user settings and the file "Zeb.ini" that keeps them between runs.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>

class TDialogs;

// Indexes in the settings dialog's choices; -1 when nothing was chosen.
extern int16_t Language; // 0 English, 1 Portuguese
extern int16_t ViewMode; // 0 hexadecimal, 1 decimal
extern int16_t RunMode;  // 0 real, 1 fast, 2 turbo
// Kept and written back; nothing shows them.
extern bool ShowCode;
extern bool ShowMem;
extern bool ShowStack;

// The messages of the settings file, in the language of the settings dialog.
extern QString IniCreateError;
extern QString IniReadError;
extern QString IniWriteError;

// Where "Zeb.ini" lives: the platform's configuration directory.
std::filesystem::path SettingsFile();

// Each reports its own failure through dialogs. A failed read leaves every
// setting at its default; a failed write keeps what was written before it.
void ReadSettings(TDialogs& dialogs);
void WriteSettings(TDialogs& dialogs);
