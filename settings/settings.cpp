/*
 * Reads the settings from Zeb.ini into a TSettings, writes them back, and converts the clock,
 * memory layout and windows' language between their values and their text. ReadSettings and
 * WriteSettings open their own store through OpenSettings and turn a failure into a message for
 * the caller, with English standing in for an empty text. The parsers refuse bad text with
 * nullopt, which the read replaces by a default. A write stores the six basic keys
 * unconditionally, but RAM, WINDOWLANGUAGE and CLOCK on a condition that may first read the file.
 */
#include "settings.h"

#include "ini_file.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <exception>

namespace {

// The windows' language; LANGUAGE is the settings dialog's language file.
const char* const LanguageKey = "WINDOWLANGUAGE";
const char* const ClockKey = "CLOCK";

// An empty box would tell nothing, so the English text stands in for a
// message the language file did not give.
QString Message(const QString& text, const QString& english) {
    return text.isEmpty() ? english : text;
}

// GenericConfigLocation adds no folder for the application, so Zeb.ini lies directly in the shared
// configuration directory. On Linux that follows XDG_CONFIG_HOME, which the tests point at a
// temporary directory.
QString ConfigDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The store exists only for one read or write. Without a directory to hold
// the file there is no store, and nothing after the message may use one.
std::optional<TIniFile> OpenSettings() {
    QString dir = ConfigDirectory();
    if (dir.isEmpty() || !QDir().mkpath(dir)) return std::nullopt;
    return TIniFile(SettingsFile());
}

} // namespace

TNumberDisplay NumberDisplayOf(const TSettings& settings) {
    return settings.ViewMode == 0 ? TNumberDisplay::Hexadecimal : TNumberDisplay::Decimal;
}

TRunMode RunModeOf(const TSettings& settings) {
    switch (settings.RunMode) {
    case 0: return TRunMode::Real;
    case 2: return TRunMode::Turbo;
    default: return TRunMode::Fast;
    }
}

std::optional<double> ParseClockText(const QString& text) {
    QString t = text.trimmed();
    // The second trim takes the blank before the unit: "6,144 MHz" becomes "6,144 " and then
    // "6,144".
    if (t.endsWith(QLatin1String("MHz"), Qt::CaseInsensitive)) t = t.chopped(3).trimmed();
    // Digits and one point or comma only: no exponent, sign, infinity or
    // grouping for toDouble to take.
    int separators = 0;
    for (QChar c : t) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            ++separators;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    if (separators > 1) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double mhz = t.toDouble(&ok);
    // ok is false for texts the loop lets through without a digit, such as "." or a blank box.
    // Both limits are themselves allowed: "1000" passes, "1000.1" and "0" do not.
    if (!ok || !(mhz >= LowestClockMHz && mhz <= HighestClockMHz)) return std::nullopt;
    return mhz;
}

QString ClockText(double mhz) {
    QString text = QString::number(mhz, 'f', 6);
    // The six decimals guarantee a point, which stops the loop before the zeros of the whole part:
    // 1000 goes from "1000.000000" to "1000." and then "1000".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

QString RamText(TMemoryLayout layout) {
    return layout == TMemoryLayout::Kit64K ? QStringLiteral("64K") : QStringLiteral("1025");
}

std::optional<TMemoryLayout> ParseRamText(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String("1025")) return TMemoryLayout::Classic;
    if (t.compare(QLatin1String("64K"), Qt::CaseInsensitive) == 0 || t == QLatin1String("65536"))
        return TMemoryLayout::Kit64K;
    return std::nullopt;
}

QString LanguageCode(TWindowLanguage language) {
    return language == TWindowLanguage::English ? QStringLiteral("en") : QStringLiteral("pt");
}

std::optional<TWindowLanguage> ParseLanguageCode(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0) return TWindowLanguage::English;
    if (t.compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0)
        return TWindowLanguage::Portuguese;
    return std::nullopt;
}

TSettingsMessages EnglishSettingsMessages() {
    return {QStringLiteral("Error creating INI file"), QStringLiteral("Error reading INI file"),
            QStringLiteral("Error writing INI file")};
}

std::filesystem::path SettingsFile() {
    // An empty directory would give a path relative to the working directory; OpenSettings rules
    // that out before it asks for this path.
    return QFile::encodeName(QDir(ConfigDirectory()).filePath("Zeb.ini")).toStdString();
}

std::optional<QString> ReadSettings(TSettings& settings, const TSettingsMessages& messages) {
    const TSettingsMessages english = EnglishSettingsMessages();
    std::optional<TIniFile> store = OpenSettings();
    if (!store) {
        settings = TSettings{};
        return Message(messages.CreateError, english.CreateError);
    }
    try {
        const TSettings d;
        // The file may hold any integer; the settings are 16 bits wide.
        settings.Language = int16_t(store->ReadInteger("DESKTOP", "LANGUAGE", d.Language));
        // Narrowing keeps the low 16 bits: -1 stays -1, while 65537 becomes 1.
        settings.ViewMode = int16_t(store->ReadInteger("DESKTOP", "VIEWMODE", d.ViewMode));
        settings.ShowCode = store->ReadBool("DESKTOP", "SHOWCODE", d.ShowCode);
        settings.ShowMem = store->ReadBool("DESKTOP", "SHOWMEM", d.ShowMem);
        settings.ShowStack = store->ReadBool("DESKTOP", "SHOWSTACK", d.ShowStack);
        settings.RunMode = int16_t(store->ReadInteger("SYSTEM", "RUNMODE", d.RunMode));
        settings.Memory = store->ReadInteger("SYSTEM", "RAM", ClassicMemorySize) == KitMemorySize
                              ? TMemoryLayout::Kit64K
                              : TMemoryLayout::Classic;
        settings.WindowLanguage =
            ParseLanguageCode(QString::fromStdString(store->ReadString("DESKTOP", LanguageKey, "")))
                .value_or(TWindowLanguage::Portuguese);
        settings.ClockMHz =
            ParseClockText(QString::fromStdString(store->ReadString("SYSTEM", ClockKey, "")))
                .value_or(DefaultClockMHz);
    } catch (const std::exception&) {
        // The exception may come after some fields were filled, so the whole struct goes back to
        // defaults rather than mixing file and default values.
        settings = TSettings{};
        return Message(messages.ReadError, english.ReadError);
    }
    return std::nullopt;
}

std::optional<QString> WriteSettings(const TSettings& settings, const TSettingsMessages& messages) {
    const TSettingsMessages english = EnglishSettingsMessages();
    std::optional<TIniFile> store = OpenSettings();
    if (!store) return Message(messages.CreateError, english.CreateError);
    try {
        store->WriteInteger("DESKTOP", "LANGUAGE", settings.Language);
        store->WriteInteger("DESKTOP", "VIEWMODE", settings.ViewMode);
        store->WriteBool("DESKTOP", "SHOWCODE", settings.ShowCode);
        store->WriteBool("DESKTOP", "SHOWMEM", settings.ShowMem);
        store->WriteBool("DESKTOP", "SHOWSTACK", settings.ShowStack);
        store->WriteInteger("SYSTEM", "RUNMODE", settings.RunMode);
        const int ram = LayoutSize(settings.Memory);
        // A key already in the file must be updated even for the classic layout. With RAM=65536 in
        // the file and Classic chosen, the read gives 65536, not -1, so 1025 is written; skipping
        // it would bring the 64K layout back at the next read.
        if (settings.Memory != TMemoryLayout::Classic ||
            store->ReadInteger("SYSTEM", "RAM", -1) != -1)
            store->WriteInteger("SYSTEM", "RAM", ram);
        if (settings.WindowLanguage != TWindowLanguage::Portuguese ||
            store->ReadString("DESKTOP", LanguageKey, "") != "")
            store->WriteString("DESKTOP", LanguageKey,
                               LanguageCode(settings.WindowLanguage).toStdString());
        // Comparing doubles exactly works here because the default is 3, which a double holds
        // exactly and "3" parses to.
        if (settings.ClockMHz != DefaultClockMHz || store->ReadString("SYSTEM", ClockKey, "") != "")
            store->WriteString("SYSTEM", ClockKey, ClockText(settings.ClockMHz).toStdString());
    } catch (const std::exception&) {
        return Message(messages.WriteError, english.WriteError);
    }
    return std::nullopt;
}
