// The settings file, the settings dialog and the language file, headless,
// each test with its own configuration directory and working directory.
#include "scripted_dialogs.h"

#include "core/files.h"
#include "settings/configure_dialog.h"
#include "settings/ini_file.h"
#include "settings/language_file.h"
#include "settings/settings.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const char* const NewFile = "[DESKTOP]\n"
                            "LANGUAGE=0\n"
                            "VIEWMODE=1\n"
                            "SHOWCODE=1\n"
                            "SHOWMEM=1\n"
                            "SHOWSTACK=1\n"
                            "\n"
                            "[SYSTEM]\n"
                            "RUNMODE=1\n";

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << file;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path PathOf(const QTemporaryDir& dir) {
    return QFile::encodeName(dir.path()).toStdString();
}

struct TSettingsValues {
    int16_t Language, ViewMode;
    bool ShowCode, ShowMem, ShowStack;
    int16_t RunMode;
    bool operator==(const TSettingsValues&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TSettingsValues& v) {
    return out << "Language " << v.Language << ", ViewMode " << v.ViewMode << ", ShowCode "
               << v.ShowCode << ", ShowMem " << v.ShowMem << ", ShowStack " << v.ShowStack
               << ", RunMode " << v.RunMode;
}

TSettingsValues Current() {
    return {Language, ViewMode, ShowCode, ShowMem, ShowStack, RunMode};
}

void SetCurrent(const TSettingsValues& v) {
    Language = v.Language;
    ViewMode = v.ViewMode;
    ShowCode = v.ShowCode;
    ShowMem = v.ShowMem;
    ShowStack = v.ShowStack;
    RunMode = v.RunMode;
}

const TSettingsValues Defaults = {0, 1, true, true, true, 1};

// Every test starts as a fresh process would: settings zero, messages empty,
// an empty configuration directory and a working directory of its own, and
// no program data directory (so the shipped language file is not found).
class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Config.isValid() && Work.isValid());
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
        SavedDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Work.path()));
        SavedDataDirectories = ProgramDataDirectories();
        SetProgramDataDirectories({});
        SetCurrent({0, 0, false, false, false, 0});
        IniCreateError.clear();
        IniReadError.clear();
        IniWriteError.clear();
    }
    void TearDown() override {
        SetProgramDataDirectories(SavedDataDirectories);
        QDir::setCurrent(SavedDirectory);
        qputenv("XDG_CONFIG_HOME", SavedConfigHome);
    }

    fs::path Ini() const { return PathOf(Config) / "Zeb.ini"; }
    fs::path WorkFile(const char* name) const { return PathOf(Work) / name; }

    QTemporaryDir Config, Work;
    TScriptedDialogs Dialogs;

  private:
    QByteArray SavedConfigHome;
    QString SavedDirectory;
    std::vector<fs::path> SavedDataDirectories;
};

// ---- Integer values in the file ----

TEST(IniInteger, ValuesAndTheirNumbers) {
    struct {
        const char* text;
        bool whole;
        int32_t value;
    } cases[] = {
        {"1", true, 1},
        {"0", true, 0},
        {"-5", true, -5},
        {"+7", true, 7},
        {"  12\t", true, 12},
        {"0x1", true, 1},
        {"0X1f", true, 31},
        {"$1F", true, 31},
        {"$ff", true, 255},
        {"-0x10", true, -16},
        {"2147483647", true, 2147483647},
        {"0xFFFFFFFF", true, -1},
        {"abc", false, 0},
        {"", false, 0},
        {"1.5", false, 0},
        {"12abc", false, 0},
        {"1 2", false, 0},
        {"0x", false, 0},
        {"$", false, 0},
        {"x1", false, 0},
        {"0x-1", false, 0},
        {"2147483648", false, 0},
        {"true", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t value = 12345;
        EXPECT_EQ(ParseIniInteger(c.text, value), c.whole);
        EXPECT_EQ(value, c.whole ? c.value : 12345);
    }
}

TEST_F(Settings, KeysAreFoundInTheirSectionRegardlessOfCase) {
    struct {
        const char* file;
        int32_t expected; // of LANGUAGE in DESKTOP, default 99
    } cases[] = {
        {"[DESKTOP]\nLANGUAGE=3\n", 3},
        {"[desktop]\nlanguage=3\n", 3},
        {"[DeskTop]\nLanguage = 3 \n", 3},
        {"  [ DESKTOP ]  \n  LANGUAGE=3\n", 3},
        {"[DESKTOP]\r\nLANGUAGE=3\r\n", 3},
        {"[DESKTOP]\nLANGUAGE=3", 3},
        {"[DESKTOP]\nLANGUAGE=3\nLANGUAGE=4\n", 3},
        {"[SYSTEM]\nLANGUAGE=3\n", 99},
        {"LANGUAGE=3\n[DESKTOP]\n", 99},
        {"[DESKTOP]\n;LANGUAGE=3\n", 99},
        {"[DESKTOP]\n#LANGUAGE=3\n", 99},
        {"[DESKTOP]\nLANGUAGES=3\n", 99},
        {"[DESKTOP]\nLANGUAGE 3\n", 99},
        {"[DESKTOPS]\nLANGUAGE=3\n", 99},
        {"[DESKTOP]\n[SYSTEM]\nLANGUAGE=3\n", 99},
        {"[SYSTEM]\n[DESKTOP]\nLANGUAGE=3\n", 3},
        {"", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteText(Ini(), c.file);
        TIniFile ini(Ini());
        EXPECT_EQ(ini.ReadInteger("DESKTOP", "LANGUAGE", 99), c.expected);
    }
}

TEST_F(Settings, BooleansAreIntegersNotZero) {
    struct {
        const char* value;
        bool defaultValue, expected;
    } cases[] = {
        {"1", false, true},   {"5", false, true},  {"-1", false, true},   {"0", true, false},
        {"0x0", true, false}, {"abc", true, true}, {"abc", false, false}, {"true", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        WriteText(Ini(), std::string("[S]\nK=") + c.value + "\n");
        TIniFile ini(Ini());
        EXPECT_EQ(ini.ReadBool("S", "K", c.defaultValue), c.expected);
    }
}

// ---- ReadSettings ----

TEST_F(Settings, ReadingGivesEachSettingItsValueOrDefault) {
    struct {
        const char* file; // nullptr: no file
        TSettingsValues expected;
    } cases[] = {
        {nullptr, Defaults},
        {"", Defaults},
        {"[DESKTOP]\nVIEWMODE=1\n", Defaults},
        {"[DESKTOP]\nVIEWMODE=0x1\n", Defaults},
        {"[DESKTOP]\nVIEWMODE=0x0\n", {0, 0, true, true, true, 1}},
        {"[DESKTOP]\nVIEWMODE=$0\n", {0, 0, true, true, true, 1}},
        {"[DESKTOP]\nVIEWMODE=abc\nLANGUAGE=1\n", {1, 1, true, true, true, 1}},
        {"[DESKTOP]\nSHOWCODE=5\nSHOWMEM=0\nSHOWSTACK=abc\n", {0, 1, true, false, true, 1}},
        {"[DESKTOP]\nSHOWSTACK=0x0\n", {0, 1, true, true, false, 1}},
        {"[DESKTOP]\nLANGUAGE=7\n", {7, 1, true, true, true, 1}},
        {"[SYSTEM]\nRUNMODE=-5\n", {0, 1, true, true, true, -5}},
        {"[system]\nrunmode=2\n", {0, 1, true, true, true, 2}},
        {"[DESKTOP]\nRUNMODE=2\n", Defaults},
        // Cut to 16 bits.
        {"[DESKTOP]\nLANGUAGE=65537\n[SYSTEM]\nRUNMODE=32768\n", {1, 1, true, true, true, -32768}},
        {"[DESKTOP]\nVIEWMODE=0x12345\n", {0, 0x2345, true, true, true, 1}},
        {"[DESKTOP]\nVIEWMODE=-65535\n", {0, 1, true, true, true, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        fs::remove(Ini());
        if (c.file) WriteText(Ini(), c.file);
        SetCurrent({0, 0, false, false, false, 0});
        ReadSettings(Dialogs);
        EXPECT_EQ(Current(), c.expected);
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
        // Reading never writes.
        EXPECT_EQ(fs::exists(Ini()), c.file != nullptr);
    }
}

// ---- WriteSettings ----

TEST_F(Settings, RewritingKeepsWhatItDoesNotKnow) {
    struct {
        const char* name;
        const char* before; // nullptr: no file
        const char* after;
    } cases[] = {
        {"new file", nullptr, NewFile},
        {"same file", NewFile, NewFile},
        {"empty file", "", NewFile},
        {"VIEWMODE=abc", "[DESKTOP]\nVIEWMODE=abc\n",
         "[DESKTOP]\nVIEWMODE=1\nLANGUAGE=0\nSHOWCODE=1\nSHOWMEM=1\nSHOWSTACK=1\n\n"
         "[SYSTEM]\nRUNMODE=1\n"},
        {"SHOWCODE=5", "[DESKTOP]\nSHOWCODE=5\n",
         "[DESKTOP]\nSHOWCODE=1\nLANGUAGE=0\nVIEWMODE=1\nSHOWMEM=1\nSHOWSTACK=1\n\n"
         "[SYSTEM]\nRUNMODE=1\n"},
        {"unknown lines",
         "; Zeb\n"
         "[Desktop]\n"
         "language = 1\n"
         "Colour=blue\n"
         "\n"
         "[Other]\n"
         "Key=value\n"
         "LANGUAGE=9\n"
         "[system]\n"
         "  RunMode=2\n"
         "; the end\n",
         "; Zeb\n"
         "[Desktop]\n"
         "language=1\n"
         "Colour=blue\n"
         "VIEWMODE=1\n"
         "SHOWCODE=1\n"
         "SHOWMEM=1\n"
         "SHOWSTACK=1\n"
         "\n"
         "[Other]\n"
         "Key=value\n"
         "LANGUAGE=9\n"
         "[system]\n"
         "RunMode=2\n"
         "; the end\n"},
        {"only SYSTEM", "[SYSTEM]\nRUNMODE=0\n",
         "[SYSTEM]\nRUNMODE=0\n\n[DESKTOP]\nLANGUAGE=0\nVIEWMODE=1\nSHOWCODE=1\nSHOWMEM=1\n"
         "SHOWSTACK=1\n"},
        {"Windows line ends", "[DESKTOP]\r\nLANGUAGE=1\r\n",
         "[DESKTOP]\r\nLANGUAGE=1\r\nVIEWMODE=1\r\nSHOWCODE=1\r\nSHOWMEM=1\r\nSHOWSTACK=1\r\n\r\n"
         "[SYSTEM]\r\nRUNMODE=1\r\n"},
        {"no last line end", "[DESKTOP]\nLANGUAGE=1",
         "[DESKTOP]\nLANGUAGE=1\nVIEWMODE=1\nSHOWCODE=1\nSHOWMEM=1\nSHOWSTACK=1\n\n"
         "[SYSTEM]\nRUNMODE=1\n"},
        {"RUNMODE=-5", "[SYSTEM]\nRUNMODE=-5\n",
         "[SYSTEM]\nRUNMODE=-5\n\n[DESKTOP]\nLANGUAGE=0\nVIEWMODE=1\nSHOWCODE=1\nSHOWMEM=1\n"
         "SHOWSTACK=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Ini());
        if (c.before) WriteText(Ini(), c.before);
        ReadSettings(Dialogs);
        WriteSettings(Dialogs);
        EXPECT_EQ(ReadText(Ini()), c.after);
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    }
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(Config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Zeb.ini"});
}

TEST_F(Settings, WritingGivesIntegersInDecimalAndBooleansAsDigits) {
    SetCurrent({1, 0, false, true, false, -1});
    WriteSettings(Dialogs);
    EXPECT_EQ(ReadText(Ini()), "[DESKTOP]\nLANGUAGE=1\nVIEWMODE=0\nSHOWCODE=0\nSHOWMEM=1\n"
                               "SHOWSTACK=0\n\n[SYSTEM]\nRUNMODE=-1\n");
    SetCurrent({-32768, 32767, true, true, true, 2});
    WriteSettings(Dialogs);
    EXPECT_EQ(ReadText(Ini()), "[DESKTOP]\nLANGUAGE=-32768\nVIEWMODE=32767\nSHOWCODE=1\nSHOWMEM=1\n"
                               "SHOWSTACK=1\n\n[SYSTEM]\nRUNMODE=2\n");
    ReadSettings(Dialogs);
    EXPECT_EQ(Current(), (TSettingsValues{-32768, 32767, true, true, true, 2}));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(Settings, AFileThroughALinkIsWrittenWhereItPoints) {
    fs::create_directory(PathOf(Config) / "dotfiles");
    fs::path real = PathOf(Config) / "dotfiles" / "zeb.ini";
    WriteText(real, "[DESKTOP]\nLANGUAGE=1\n");
    fs::permissions(real, fs::perms(0640));
    fs::create_symlink(real, Ini());
    ReadSettings(Dialogs);
    ViewMode = 0;
    WriteSettings(Dialogs);
    EXPECT_TRUE(fs::is_symlink(Ini()));
    EXPECT_EQ(ReadText(real), "[DESKTOP]\nLANGUAGE=1\nVIEWMODE=0\nSHOWCODE=1\nSHOWMEM=1\n"
                              "SHOWSTACK=1\n\n[SYSTEM]\nRUNMODE=1\n");
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

// ---- Failures ----

TEST_F(Settings, AReadOnlyFileIsNotWritten) {
    const char* before = "[DESKTOP]\nLANGUAGE=1\n";
    WriteText(Ini(), before);
    fs::permissions(Ini(), fs::perms(0444));
    ReadSettings(Dialogs);
    EXPECT_EQ(Current(), (TSettingsValues{1, 1, true, true, true, 1}));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());

    // The first write fails; the message comes from the dialog's language.
    IniWriteError = "Erro ao gravar";
    ViewMode = 0;
    WriteSettings(Dialogs);
    EXPECT_EQ(Dialogs.Errors, QStringList{"Erro ao gravar"});
    EXPECT_EQ(ReadText(Ini()), before);
    EXPECT_EQ(QDir(Config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Zeb.ini"});
}

TEST_F(Settings, AFolderInPlaceOfTheFileFailsToReadAndToWrite) {
    fs::create_directory(Ini());
    SetCurrent({5, 5, false, false, false, 5});
    // Before the dialog has set its messages, the English ones stand in.
    ReadSettings(Dialogs);
    EXPECT_EQ(Dialogs.Errors, QStringList{"Error reading INI file"});
    EXPECT_EQ(Current(), Defaults);

    Dialogs.Errors.clear();
    WriteSettings(Dialogs);
    EXPECT_EQ(Dialogs.Errors, QStringList{"Error writing INI file"});
    EXPECT_TRUE(fs::is_directory(Ini()));
}

TEST_F(Settings, NoStoreWithoutAPlaceForIt) {
    // The configuration directory cannot exist under a plain file.
    WriteText(PathOf(Config) / "plain", "");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path() + "/plain/config"));
    IniCreateError = "Erro ao criar";
    SetCurrent({5, 5, false, false, false, 5});
    ReadSettings(Dialogs);
    EXPECT_EQ(Dialogs.Errors, QStringList{"Erro ao criar"});
    EXPECT_EQ(Current(), Defaults);

    // Nothing is written and nothing else is reported.
    Dialogs.Errors.clear();
    WriteSettings(Dialogs);
    EXPECT_EQ(Dialogs.Errors, QStringList{"Erro ao criar"});
}

TEST_F(Settings, AMissingConfigurationDirectoryIsMade) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path() + "/a/b"));
    WriteSettings(Dialogs);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    ReadSettings(Dialogs);
    EXPECT_EQ(Current(), (TSettingsValues{0, 0, false, false, false, 0}));
    EXPECT_TRUE(fs::is_regular_file(PathOf(Config) / "a" / "b" / "Zeb.ini"));
}

// ---- Language file lines ----

TEST(LanguageLines, SplitAtEveryKindOfLineEnd) {
    struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"  a \t\n", {"  a \t"}},
        {"Rápido\n", {QString::fromUtf8("Rápido")}},
        {"\xEF\xBB\xBFL\xC3\xADngua\n", {QString::fromUtf8("Língua")}},
        // Not UTF-8: the 8-bit text of older files.
        {"R\xE1pido\nPortugu\xEAs", {QString::fromUtf8("Rápido"), QString::fromUtf8("Português")}},
        {"Portugu\xEA", {QString::fromUtf8("Portuguê")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(SplitLanguageLines(c.bytes), c.lines);
    }
}

// ---- The dialog ----

struct TDialogTexts {
    QString ViewCaption, Hex, Dec, RunCaption, Real, Fast, Turbo, LanguageCaption, English,
        Portuguese, Cancel, Help, CreateError, ReadError, WriteError, Caption;
    bool operator==(const TDialogTexts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TDialogTexts& t) {
    for (const QString* s : {&t.ViewCaption, &t.Hex, &t.Dec, &t.RunCaption, &t.Real, &t.Fast,
                             &t.Turbo, &t.LanguageCaption, &t.English, &t.Portuguese, &t.Cancel,
                             &t.Help, &t.CreateError, &t.ReadError, &t.WriteError, &t.Caption})
        out << '"' << s->toStdString() << "\" ";
    return out;
}

TDialogTexts TextsOf(const TConfigure& d) {
    return {d.ViewM->title(),  d.ViewM->Item(0),  d.ViewM->Item(1), d.RunM->title(),
            d.RunM->Item(0),   d.RunM->Item(1),   d.RunM->Item(2),  d.Lingua->title(),
            d.Lingua->Item(0), d.Lingua->Item(1), d.butao2->text(), d.butao3->text(),
            IniCreateError,    IniReadError,      IniWriteError,    d.windowTitle()};
}

const TDialogTexts Designed = {
    "&Visualização", "Hexadecimal", "Decimal",  "&Modo",  "Real", "Rápido", "Turbo", "&Língua",
    "English",       "Português",   "Cancelar", "&Ajuda", "",     "",       "",      "Configure",
};

TDialogTexts WithEnglishMessages(TDialogTexts t) {
    t.CreateError = "Error creating INI file";
    t.ReadError = "Error reading INI file";
    t.WriteError = "Error writing INI file";
    return t;
}

// Sixteen texts unlike any designed one, with blanks, an empty line and
// access keys, as the file gives them.
const QStringList Translated = {
    "&Vista",
    " Hexa ",
    "",
    "Mo&do",
    "R",
    "F",
    "T",
    "&Idioma",
    "Inglês",
    "Português",
    "Desistir",
    "Aj&uda",
    "criar falhou",
    "ler falhou",
    "gravar falhou",
    "Definições",
};

TDialogTexts TextsFrom(const QStringList& l) {
    return {l[0], l[1], l[2],  l[3],  l[4],  l[5],  l[6],  l[7],
            l[8], l[9], l[10], l[11], l[12], l[13], l[14], l[15]};
}

QByteArray Utf8Lines(const QStringList& lines, const char* end = "\n") {
    return (lines.join(end) + end).toUtf8();
}

TEST_F(Settings, TheDialogAsDesigned) {
    TConfigure dialog(Dialogs);
    EXPECT_EQ(TextsOf(dialog), WithEnglishMessages(Designed));
    EXPECT_EQ(dialog.size(), QSize(321, 234));
    EXPECT_EQ(dialog.pos(), QPoint(200, 99));
    EXPECT_EQ(dialog.ViewM->geometry(), QRect(8, 8, 137, 65));
    EXPECT_EQ(dialog.Lingua->geometry(), QRect(8, 80, 113, 65));
    EXPECT_EQ(dialog.RunM->geometry(), QRect(200, 8, 89, 89));
    EXPECT_EQ(dialog.Edit1->geometry(), QRect(232, 112, 57, 25));
    EXPECT_EQ(dialog.Panel1->geometry(), QRect(8, 152, 297, 49));
    EXPECT_EQ(dialog.Label1->text(), "&Ram:");
    EXPECT_EQ(dialog.Label1->buddy(), dialog.Edit1);
    EXPECT_EQ(dialog.Edit1->maxLength(), 4);
    EXPECT_FALSE(dialog.Edit1->isEnabled());
    EXPECT_FALSE(dialog.butao1->text().isEmpty());
    EXPECT_TRUE(dialog.butao1->isDefault());
    for (QPushButton* b : {dialog.butao1, dialog.butao2, dialog.butao3})
        EXPECT_EQ(b->parentWidget(), dialog.Panel1);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(Settings, EnglishLeavesTheLanguageFileUnread) {
    WriteText(WorkFile("Portugue.txt"), Utf8Lines(Translated).toStdString());
    WriteText(Ini(), "[DESKTOP]\nLANGUAGE=0\n");
    TConfigure dialog(Dialogs);
    EXPECT_EQ(TextsOf(dialog), WithEnglishMessages(Designed));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(Settings, ACompleteLanguageFileGivesEveryText) {
    QStringList twenty = Translated;
    twenty << "sixteen"
           << "seventeen"
           << ""
           << "nineteen";
    QStringList latin1Lines = Translated;
    QByteArray latin1;
    for (const QString& line : latin1Lines)
        latin1 += line.toLatin1() + "\n";
    struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"16 lines", Utf8Lines(Translated)},
        {"20 lines", Utf8Lines(twenty)},
        {"no last line end", Utf8Lines(Translated).chopped(1)},
        {"CR LF", Utf8Lines(Translated, "\r\n")},
        {"Latin-1", latin1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(WorkFile("Portugue.txt"), c.bytes.toStdString());
        WriteText(Ini(), "[DESKTOP]\nLANGUAGE=1\n");
        IniCreateError.clear(), IniReadError.clear(), IniWriteError.clear();
        {
            TConfigure dialog(Dialogs);
            EXPECT_EQ(TextsOf(dialog), TextsFrom(Translated));
            // The items are replaced, not added to.
            EXPECT_EQ(dialog.ViewM->Count(), 2);
            EXPECT_EQ(dialog.Lingua->Count(), 2);
            EXPECT_EQ(dialog.RunM->Count(), 3);
            EXPECT_EQ(Language, 1);
        }
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
        EXPECT_NE(ReadText(Ini()).find("LANGUAGE=1\n"), std::string::npos);
    }
}

TEST_F(Settings, AShortLanguageFileStopsAtItsEnd) {
    WriteText(WorkFile("Portugue.txt"), Utf8Lines(Translated.mid(0, 12)).toStdString());
    WriteText(Ini(), "[DESKTOP]\nLANGUAGE=1\n");
    auto dialog = std::make_unique<TConfigure>(Dialogs);
    TDialogTexts expected = TextsFrom(Translated);
    expected.CreateError = expected.ReadError = expected.WriteError = "";
    expected.Caption = "Configure";
    EXPECT_EQ(TextsOf(*dialog), expected);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("Portugue.txt")) << Dialogs.Errors[0].toStdString();

    // The write at the end has no message of the file's; the English one stands in.
    Dialogs.Errors.clear();
    fs::permissions(Ini(), fs::perms(0444));
    dialog.reset();
    EXPECT_EQ(Dialogs.Errors, QStringList{"Error writing INI file"});
}

TEST_F(Settings, AMissingLanguageFileReplacesNothing) {
    WriteText(Ini(), "[DESKTOP]\nLANGUAGE=1\n");
    TConfigure dialog(Dialogs);
    EXPECT_EQ(TextsOf(dialog), Designed);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("Portugue.txt")) << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(Language, 1);
}

TEST_F(Settings, TheShippedLanguageFileIsComplete) {
    // Found beside the test program, where the build puts the data files.
    SetProgramDataDirectories(
        {QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()});
    WriteText(Ini(), "[DESKTOP]\nLANGUAGE=1\n");
    TConfigure dialog(Dialogs);
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_EQ(dialog.windowTitle(), "Configurar");
    for (const QString& text : {IniCreateError, IniReadError, IniWriteError})
        EXPECT_TRUE(text.startsWith("Erro ")) << text.toStdString();
    EXPECT_EQ(dialog.Lingua->Item(1), "Português");
}

// ---- Showing and closing ----

enum class TClosing { OkButton, EnterKey, CancelButton, EscapeKey, CloseBox };

TEST_F(Settings, OnlyOkKeepsTheChoices) {
    struct {
        const char* name;
        TClosing how;
        bool keeps;
    } cases[] = {
        {"OK", TClosing::OkButton, true},          {"Enter", TClosing::EnterKey, true},
        {"Cancel", TClosing::CancelButton, false}, {"Escape", TClosing::EscapeKey, false},
        {"close box", TClosing::CloseBox, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(Ini(), NewFile);
        auto dialog = std::make_unique<TConfigure>(Dialogs);
        dialog->show();
        dialog->ViewM->Button(0)->click();
        dialog->RunM->Button(2)->click();
        switch (c.how) {
        case TClosing::OkButton: dialog->butao1->click(); break;
        case TClosing::EnterKey: QTest::keyClick(dialog.get(), Qt::Key_Return); break;
        case TClosing::CancelButton: dialog->butao2->click(); break;
        case TClosing::EscapeKey: QTest::keyClick(dialog.get(), Qt::Key_Escape); break;
        case TClosing::CloseBox: dialog->close(); break;
        }
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), c.keeps ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(ViewMode, c.keeps ? 0 : 1);
        EXPECT_EQ(RunMode, c.keeps ? 2 : 1);
        EXPECT_EQ(Language, 0);

        // Shown again, the dialog offers the settings, not the discarded choices.
        dialog->show();
        EXPECT_EQ(dialog->ViewM->ItemIndex(), ViewMode);
        EXPECT_EQ(dialog->RunM->ItemIndex(), RunMode);
        dialog->reject();

        dialog.reset();
        EXPECT_EQ(ReadText(Ini()),
                  c.keeps ? "[DESKTOP]\nLANGUAGE=0\nVIEWMODE=0\nSHOWCODE=1\nSHOWMEM=1\n"
                            "SHOWSTACK=1\n\n[SYSTEM]\nRUNMODE=2\n"
                          : NewFile);
        EXPECT_TRUE(Dialogs.Errors.isEmpty());
    }
}

TEST_F(Settings, ShowingOffersTheSettingsAndOkStoresWhatIsSelected) {
    WriteText(WorkFile("Portugue.txt"), Utf8Lines(Translated).toStdString());
    struct {
        const char* name;
        bool ok;
        const char* written;
    } cases[] = {
        // SHOWMEM and SHOWSTACK were missing: they follow the section's last key.
        {"OK", true,
         "[DESKTOP]\nLANGUAGE=1\nVIEWMODE=0\nSHOWCODE=0\nSHOWMEM=1\nSHOWSTACK=1\n\n"
         "[SYSTEM]\nRUNMODE=-1\n"},
        {"Cancel", false,
         "[DESKTOP]\nLANGUAGE=7\nVIEWMODE=0\nSHOWCODE=0\nSHOWMEM=1\nSHOWSTACK=1\n\n"
         "[SYSTEM]\nRUNMODE=-5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(Ini(), "[DESKTOP]\nLANGUAGE=7\nVIEWMODE=0\nSHOWCODE=0\n\n[SYSTEM]\nRUNMODE=-5\n");
        auto dialog = std::make_unique<TConfigure>(Dialogs);
        // Any language but 0 reads the language file.
        EXPECT_EQ(dialog->windowTitle(), Translated[15]);
        dialog->show();
        EXPECT_EQ(dialog->Lingua->ItemIndex(), 1);
        EXPECT_EQ(dialog->ViewM->ItemIndex(), 0);
        EXPECT_EQ(dialog->RunM->ItemIndex(), -1);
        for (QRadioButton* b :
             {dialog->RunM->Button(0), dialog->RunM->Button(1), dialog->RunM->Button(2)})
            EXPECT_FALSE(b->isChecked());
        if (c.ok)
            dialog->accept();
        else
            dialog->reject();
        EXPECT_EQ(Language, c.ok ? 1 : 7);
        EXPECT_EQ(RunMode, c.ok ? -1 : -5);
        dialog.reset();
        EXPECT_EQ(ReadText(Ini()), c.written);
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    }
}

TEST_F(Settings, ShowingTwiceWithoutChangesKeepsTheSettings) {
    WriteText(Ini(), "[DESKTOP]\nLANGUAGE=0\nVIEWMODE=0\n[SYSTEM]\nRUNMODE=2\n");
    TConfigure dialog(Dialogs);
    TSettingsValues before = Current();
    for (int i = 0; i < 2; ++i) {
        dialog.show();
        dialog.accept();
        EXPECT_EQ(Current(), before);
    }
}

TEST_F(Settings, TheRamEditIsEmptiedOnEachShowing) {
    TConfigure dialog(Dialogs);
    for (int i = 0; i < 2; ++i) {
        dialog.Edit1->setText("12");
        dialog.show();
        EXPECT_TRUE(dialog.Edit1->text().isEmpty());
        EXPECT_FALSE(dialog.Edit1->isEnabled());
        dialog.reject();
    }
}

TEST_F(Settings, TheHelpButtonDoesNothing) {
    TConfigure dialog(Dialogs);
    dialog.show();
    dialog.ViewM->Button(0)->click();
    dialog.butao3->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ViewMode, 1);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    dialog.reject();
}

TEST_F(Settings, ShownModallyTheDialogOffersTheSettings) {
    WriteText(Ini(), "[DESKTOP]\nVIEWMODE=0\n");
    TConfigure dialog(Dialogs);
    int offered = -2;
    // Runs inside the modal loop, once the dialog is shown.
    QTimer::singleShot(0, &dialog, [&] {
        offered = dialog.ViewM->ItemIndex();
        dialog.ViewM->Button(1)->click();
        dialog.butao1->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(ViewMode, 1);
}

// ---- Radio group selection ----

TEST(RadioGroup, IndexesOutsideTheItemsAreClamped) {
    struct {
        int before, index, selected;
    } cases[] = {
        {-1, -32768, -1}, {1, -5, -1}, {1, -2, -1}, {2, -1, -1},  {-1, 0, 0},
        {0, 1, 1},        {-1, 2, 2},  {0, 3, 2},   {-1, 100, 2}, {1, 32767, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.index);
        TRadioGroup group("&Modo", {"Real", "Rápido", "Turbo"});
        group.SetItemIndex(c.before);
        ASSERT_EQ(group.ItemIndex(), c.before);
        group.SetItemIndex(c.index);
        EXPECT_EQ(group.ItemIndex(), c.selected);
        int checked = 0;
        for (int i = 0; i < group.Count(); ++i)
            checked += group.Button(i)->isChecked();
        EXPECT_EQ(checked, c.selected < 0 ? 0 : 1);
        // Still exclusive after nothing was selected.
        group.Button(0)->click();
        group.Button(1)->click();
        EXPECT_EQ(group.ItemIndex(), 1);
        EXPECT_FALSE(group.Button(0)->isChecked());
    }
}

// A line kept with a stray CR before its LF loses that CR when the file is
// rewritten; writing another key must not change what it reads as.
TEST_F(Settings, AStrayCarriageReturnReadsTheSameBeforeAndAfterAWrite) {
    for (const char* text :
         {"[DESKTOP]\nLANGUAGE=1\r\r\n", "[OTHER]\n[DESKTOP\r\r\nLANGUAGE=1\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        WriteText(Ini(), text);
        TIniFile ini(Ini());
        EXPECT_EQ(ini.ReadInteger("DESKTOP", "LANGUAGE", 0), 1);
        ini.WriteInteger("SYSTEM", "RUNMODE", 2);
        TIniFile again(Ini());
        EXPECT_EQ(again.ReadInteger("DESKTOP", "LANGUAGE", 0), 1);
        EXPECT_EQ(again.ReadInteger("SYSTEM", "RUNMODE", 0), 2);
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs at build time, where there may be no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
