// The six user settings, the memory layout, and the file "Zeb.ini" that
// keeps them between runs.
#pragma once

#include "asm/listing.h"
#include "core/machine.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

// The language of the windows: Portuguese, the texts they were designed
// with, or English, their translation.
enum class TWindowLanguage { Portuguese, English };

// The clock the 8085 kits of the course run at.
constexpr double DefaultClockMHz = 3;
// The clocks a user may set, in MHz.
constexpr double LowestClockMHz = 0.001;
constexpr double HighestClockMHz = 1000;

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
    // Key RAM of SYSTEM, the bytes of memory: 65536 is the kit's 64 KiB,
    // anything else (or no key) the classic 1025 bytes. Written only when it
    // is not classic or the file has the key, so a classic file keeps the
    // six keys alone.
    TMemoryLayout Memory = TMemoryLayout::Classic;
    // Key WINDOWLANGUAGE of DESKTOP, "en" or "pt": the windows' language,
    // chosen in Ver > Idioma. Anything else (or no key) is Portuguese. As
    // RAM, written only when it is English or the file has the key. Not
    // the LANGUAGE key, which says where the settings dialog's texts come
    // from.
    TWindowLanguage WindowLanguage = TWindowLanguage::Portuguese;
    // Key CLOCK of SYSTEM: the 8085's clock in MHz, which the window's
    // T-state times and Real runs go by. As RAM, written only when it is not
    // 3 or the file has the key; a value ParseClockText refuses reads as 3.
    double ClockMHz = DefaultClockMHz;

    bool operator==(const TSettings&) const = default;
};

// The view mode as the listing and the register edits show numbers: 0 is
// hexadecimal, any other index (none chosen too) decimal.
TNumberDisplay NumberDisplayOf(const TSettings& settings);

// How Run runs: paced to the clock by T-states with live displays, as fast
// as the displays let it (the default), or with no display until it stops.
enum class TRunMode { Real, Fast, Turbo };
// The run mode as the settings dialog's choice gives it: 0 Real, 2 Turbo,
// any other index (none chosen too) Fast.
TRunMode RunModeOf(const TSettings& settings);

// A clock in MHz as the user types it: a number from LowestClockMHz to
// HighestClockMHz, its decimals after a point or a comma, "MHz" after it
// allowed; blanks around it aside.
std::optional<double> ParseClockText(const QString& text);
// "3", "6.144": the clock with no trailing zeros, as ParseClockText reads it.
QString ClockText(double mhz);

// The settings dialog's "Ram:" box: "1025" or "64K"; it takes those, "64k"
// and "65536", blanks around them aside.
QString RamText(TMemoryLayout layout);
std::optional<TMemoryLayout> ParseRamText(const QString& text);

// "pt" and "en", as zeb --lang and Zeb.ini write them; letter case and
// blanks around them aside.
QString LanguageCode(TWindowLanguage language);
std::optional<TWindowLanguage> ParseLanguageCode(const QString& text);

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
