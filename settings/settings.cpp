#include "settings.h"

#include "ini_file.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <exception>
#include <optional>

int16_t Language = 0;
int16_t ViewMode = 0;
int16_t RunMode = 0;
bool ShowCode = false;
bool ShowMem = false;
bool ShowStack = false;

QString IniCreateError;
QString IniReadError;
QString IniWriteError;

namespace {

// The messages are set only after the first read, from the language it
// finds, and a language file too short leaves them empty; an empty box would
// tell nothing, so the English text stands in.
QString Message(const QString& text, const char* english) {
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

QString ConfigDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The store exists only for one read or write. Without a directory to hold
// the file there is no store, and nothing after the message may use one.
std::optional<TIniFile> OpenSettings(TDialogs& dialogs) {
    QString dir = ConfigDirectory();
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        dialogs.Error(Message(IniCreateError, "Error creating INI file"));
        return std::nullopt;
    }
    return TIniFile(SettingsFile());
}

void SetDefaults() {
    Language = 0;
    ViewMode = 1;
    ShowCode = true;
    ShowMem = true;
    ShowStack = true;
    RunMode = 1;
}

} // namespace

std::filesystem::path SettingsFile() {
    return QFile::encodeName(QDir(ConfigDirectory()).filePath("Zeb.ini")).toStdString();
}

void ReadSettings(TDialogs& dialogs) {
    std::optional<TIniFile> store = OpenSettings(dialogs);
    if (!store) {
        SetDefaults();
        return;
    }
    try {
        // The file may hold any integer; the settings are 16 bits wide.
        Language = int16_t(store->ReadInteger("DESKTOP", "LANGUAGE", 0));
        ViewMode = int16_t(store->ReadInteger("DESKTOP", "VIEWMODE", 1));
        ShowCode = store->ReadBool("DESKTOP", "SHOWCODE", true);
        ShowMem = store->ReadBool("DESKTOP", "SHOWMEM", true);
        ShowStack = store->ReadBool("DESKTOP", "SHOWSTACK", true);
        RunMode = int16_t(store->ReadInteger("SYSTEM", "RUNMODE", 1));
    } catch (const std::exception&) {
        dialogs.Error(Message(IniReadError, "Error reading INI file"));
        SetDefaults();
    }
}

void WriteSettings(TDialogs& dialogs) {
    std::optional<TIniFile> store = OpenSettings(dialogs);
    if (!store) return;
    try {
        store->WriteInteger("DESKTOP", "LANGUAGE", Language);
        store->WriteInteger("DESKTOP", "VIEWMODE", ViewMode);
        store->WriteBool("DESKTOP", "SHOWCODE", ShowCode);
        store->WriteBool("DESKTOP", "SHOWMEM", ShowMem);
        store->WriteBool("DESKTOP", "SHOWSTACK", ShowStack);
        store->WriteInteger("SYSTEM", "RUNMODE", RunMode);
    } catch (const std::exception&) {
        dialogs.Error(Message(IniWriteError, "Error writing INI file"));
    }
}
