// The settings file and the language file's lines, without any window.
#include "settings_fixture.h"

#include "settings/ini_file.h"
#include "settings/language_file.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace settings_test;

// Checks the settings file from single integers up to whole reads and writes, with links, failures
// and the splitting of language file lines. The fixture's tests prepare a file in the temporary
// configuration directory, call Read and Write on the shared S, and compare S, the file's bytes
// and the messages in Errors. The printing operator gives failed comparisons of settings readable
// values. Tests that expect a message compare the whole Errors list, so they clear it between two
// steps.
std::ostream& operator<<(std::ostream& out, const TSettings& v) {
    return out << "Language " << v.Language << ", ViewMode " << v.ViewMode << ", ShowCode "
               << v.ShowCode << ", ShowMem " << v.ShowMem << ", ShowStack " << v.ShowStack
               << ", RunMode " << v.RunMode << ", Memory "
               << (v.Memory == TMemoryLayout::Kit64K ? "64K" : "classic");
}

namespace {

// The order is Language, ViewMode, ShowCode, ShowMem, ShowStack, RunMode; members not listed take
// their own defaults. This is what a read gives without a usable file.
const TSettings Defaults = {0, 1, true, true, true, 1};

// The settings start at zero, as before any read, and the messages empty.
class Settings : public TSettingsPlaces {
  protected:
    // A failure is kept as its message and the test goes on, so a test can check both the message
    // and the state of S afterwards.
    void Read() {
        if (std::optional<QString> failure = ReadSettings(S, Messages)) Errors << *failure;
    }
    void Write() {
        if (std::optional<QString> failure = WriteSettings(S, Messages)) Errors << *failure;
    }

    // These values differ from Defaults in ViewMode, the three switches and RunMode, so a read
    // that did nothing cannot pass for one that gave defaults.
    TSettings S{0, 0, false, false, false, 0};
    TSettingsMessages Messages;
    QStringList Errors;
};

// ---- Integer values in the file ----

TEST(IniInteger, ValuesAndTheirNumbers) {
    // Decimal text must fit a signed 32-bit number, so 2147483648 fails, while hexadecimal may
    // fill all 32 bits and 0xFFFFFFFF becomes -1. A sign stands before the prefix: -0x10 is -16,
    // but 0x-1 is no number.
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
        // No row holds 12345, so finding it afterwards shows that a failed parse left the caller's
        // variable untouched.
        int32_t value = 12345;
        EXPECT_EQ(ParseIniInteger(c.text, value), c.whole);
        EXPECT_EQ(value, c.whole ? c.value : 12345);
    }
}

TEST_F(Settings, KeysAreFoundInTheirSectionRegardlessOfCase) {
    // Names match whole and without regard to case, a key counts only inside its section, and of
    // two equal keys the first one wins: 3 then 4 reads as 3.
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
        // Made after the file is written, and anew for each row, so nothing of the previous row's
        // text can be seen.
        TIniFile ini(Ini());
        EXPECT_EQ(ini.ReadInteger("DESKTOP", "LANGUAGE", 99), c.expected);
    }
}

TEST_F(Settings, BooleansAreIntegersNotZero) {
    // Text that is no integer gives the caller's default, which is why abc appears with both
    // defaults. The word "true" is no integer either and reads as false here.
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
    // Numbers beyond 16 bits keep their low half: 65537 is 0x10001 and gives 1, 32768 gives
    // -32768, 0x12345 gives 0x2345, and -65535 is 0xFFFF0001 and gives 1.
    struct {
        const char* file; // nullptr: no file
        TSettings expected;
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
        // Clears what the row before left in S, so each field compared below has to be set by this
        // read.
        S = {0, 0, false, false, false, 0};
        Read();
        EXPECT_EQ(S, c.expected);
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
        // Reading never writes.
        EXPECT_EQ(fs::exists(Ini()), c.file != nullptr);
    }
}

// ---- WriteSettings ----

TEST_F(Settings, RewritingKeepsWhatItDoesNotKnow) {
    // Known keys are changed where they stand and keep their spelling. Missing keys go to the end
    // of their section, before the blank line that closes it, and a missing section goes to the
    // end of the file. LANGUAGE=9 under [Other] stays as it is, since the key belongs to DESKTOP.
    // Text that gave a default or was normalised is written as what was read: abc becomes 1 and
    // SHOWCODE=5 becomes 1.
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
        // Nothing is changed between reading and writing, so the differences between before and
        // after come from the rewrite alone.
        Read();
        Write();
        // Compares the bytes of the whole file, line ends included, so a \r\n file that gained a
        // plain \n would fail.
        EXPECT_EQ(ReadText(Ini()), c.after);
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
    }
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(Config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Zeb.ini"});
}

TEST_F(Settings, WritingGivesIntegersInDecimalAndBooleansAsDigits) {
    // Written without a read first, so the file is made from S as it stands, with the keys in
    // their usual order.
    S = {1, 0, false, true, false, -1};
    Write();
    EXPECT_EQ(ReadText(Ini()), "[DESKTOP]\nLANGUAGE=1\nVIEWMODE=0\nSHOWCODE=0\nSHOWMEM=1\n"
                               "SHOWSTACK=0\n\n[SYSTEM]\nRUNMODE=-1\n");
    // Uses both ends of the 16-bit range; a write that went through a narrower or unsigned type
    // would change them.
    S = {-32768, 32767, true, true, true, 2};
    Write();
    EXPECT_EQ(ReadText(Ini()), "[DESKTOP]\nLANGUAGE=-32768\nVIEWMODE=32767\nSHOWCODE=1\nSHOWMEM=1\n"
                               "SHOWSTACK=1\n\n[SYSTEM]\nRUNMODE=2\n");
    Read();
    EXPECT_EQ(S, (TSettings{-32768, 32767, true, true, true, 2}));
    EXPECT_TRUE(Errors.isEmpty());
}

// ---- The memory layout ----

TEST(RamText, TheRamBoxShowsTheLayoutsAndTakesTheirNames) {
    // The box shows 1025 for the classic layout and 64K for the other, and parsing takes 65536 as
    // a second name of the latter. Names are matched as text, not by number: 01025 and 0x10000 are
    // refused although their values would fit.
    EXPECT_EQ(RamText(TMemoryLayout::Classic), "1025");
    EXPECT_EQ(RamText(TMemoryLayout::Kit64K), "64K");
    const TMemoryLayout classic = TMemoryLayout::Classic, kit = TMemoryLayout::Kit64K;
    struct {
        const char* typed;
        std::optional<TMemoryLayout> layout;
    } cases[] = {
        {"1025", classic},
        {" 1025 ", classic},
        {"64K", kit},
        {"64k", kit},
        {"65536", kit},
        {" 64K", kit},
        {"", std::nullopt},
        {"1024", std::nullopt},
        {"64", std::nullopt},
        {"64KB", std::nullopt},
        {"65535", std::nullopt},
        {"0x10000", std::nullopt},
        {"01025", std::nullopt},
        {"classic", std::nullopt},
        {"6 4K", std::nullopt},
        {"-1025", std::nullopt},
    };
    // The quotes in the message make leading and trailing blanks visible when a row fails.
    for (const auto& c : cases)
        EXPECT_EQ(ParseRamText(QString::fromLatin1(c.typed)), c.layout) << '"' << c.typed << '"';
}

// A classic file keeps the six keys alone; the layout has a key of its own
// once it was not classic.
TEST_F(Settings, TheLayoutIsKeptUnderItsOwnKey) {
    // The file holds the layout as an integer, 65536 or 1025, and not as the box's text. Going
    // back to classic rewrites an existing RAM key in place; dropping the change would leave 65536
    // to be read again.
    struct {
        const char* name;
        const char* before; // nullptr: no file
        TMemoryLayout layout;
        const char* after;
    } cases[] = {
        {"classic, new file", nullptr, TMemoryLayout::Classic, NewFile},
        {"classic, old file", NewFile, TMemoryLayout::Classic, NewFile},
        {"64K, new file", nullptr, TMemoryLayout::Kit64K,
         "[DESKTOP]\nLANGUAGE=0\nVIEWMODE=1\nSHOWCODE=1\nSHOWMEM=1\nSHOWSTACK=1\n\n"
         "[SYSTEM]\nRUNMODE=1\nRAM=65536\n"},
        {"back to classic", "[SYSTEM]\nRAM=65536\n", TMemoryLayout::Classic,
         "[SYSTEM]\nRAM=1025\nRUNMODE=1\n\n[DESKTOP]\nLANGUAGE=0\nVIEWMODE=1\nSHOWCODE=1\n"
         "SHOWMEM=1\nSHOWSTACK=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Ini());
        if (c.before) WriteText(Ini(), c.before);
        // Read before the layout is set, so that the other five described keys of DESKTOP and
        // RUNMODE are written with their defaults.
        Read();
        S.Memory = c.layout;
        Write();
        EXPECT_EQ(ReadText(Ini()), c.after);
        Read();
        EXPECT_EQ(S.Memory, c.layout);
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
    }
    // The value is read as an integer, so 0x10000 works and 64K, good in the dialog, is no number
    // here and gives classic. So does a number that names neither layout, such as 64.
    struct {
        const char* file;
        TMemoryLayout layout;
    } reads[] = {
        {"[SYSTEM]\nRAM=65536\n", TMemoryLayout::Kit64K},
        {"[system]\nram=0x10000\n", TMemoryLayout::Kit64K},
        {"[SYSTEM]\nRAM=1025\n", TMemoryLayout::Classic},
        {"[SYSTEM]\nRAM=64\n", TMemoryLayout::Classic},
        {"[SYSTEM]\nRAM=64K\n", TMemoryLayout::Classic},
        {"[DESKTOP]\nRAM=65536\n", TMemoryLayout::Classic},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.file);
        WriteText(Ini(), r.file);
        // Undoes the layout a previous row left, so the rows for 64K must get it from their own
        // file.
        S.Memory = TMemoryLayout::Classic;
        Read();
        EXPECT_EQ(S.Memory, r.layout);
    }
}

// A link to a settings file not made yet (a dotfiles folder) gets the file
// made where it points; the link stays.
TEST_F(Settings, ADanglingLinkGetsItsFileMade) {
    fs::create_directory(PathOf(Config) / "dotfiles");
    fs::path real = PathOf(Config) / "dotfiles" / "zeb.ini";
    // The target is relative, which the system resolves from the link's own directory. The working
    // directory is a different one here, so resolving the target from there would miss the folder.
    fs::create_symlink(fs::path("dotfiles") / "zeb.ini", Ini());
    Write();
    // A write that put a new file in the link's place would leave a regular file here.
    EXPECT_TRUE(fs::is_symlink(Ini()));
    EXPECT_TRUE(fs::is_regular_file(real));
    // Reading through the link and reading the target directly must give the same text.
    EXPECT_EQ(ReadText(Ini()), ReadText(real));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(Settings, AFileThroughALinkIsWrittenWhereItPoints) {
    fs::create_directory(PathOf(Config) / "dotfiles");
    fs::path real = PathOf(Config) / "dotfiles" / "zeb.ini";
    WriteText(real, "[DESKTOP]\nLANGUAGE=1\n");
    // Permissions other than those a new file usually gets, so that losing them in the rewrite can
    // be seen below.
    fs::permissions(real, fs::perms(0640));
    // This link has an absolute target, unlike the relative one of the dangling link.
    fs::create_symlink(real, Ini());
    Read();
    S.ViewMode = 0;
    Write();
    EXPECT_TRUE(fs::is_symlink(Ini()));
    // LANGUAGE=1 comes from the target, so the read went through the link as well as the write.
    EXPECT_EQ(ReadText(real), "[DESKTOP]\nLANGUAGE=1\nVIEWMODE=0\nSHOWCODE=1\nSHOWMEM=1\n"
                              "SHOWSTACK=1\n\n[SYSTEM]\nRUNMODE=1\n");
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
    EXPECT_TRUE(Errors.isEmpty());
}

// ---- Failures ----

TEST_F(Settings, AReadOnlyFileIsNotWritten) {
    const char* before = "[DESKTOP]\nLANGUAGE=1\n";
    WriteText(Ini(), before);
    // The directory stays writable, so renaming a new file over this one would be possible; the
    // write has to respect the file's own permission.
    fs::permissions(Ini(), fs::perms(0444));
    Read();
    // Being read-only does not hinder reading: LANGUAGE comes from the file and the rest are
    // defaults.
    EXPECT_EQ(S, (TSettings{1, 1, true, true, true, 1}));
    EXPECT_TRUE(Errors.isEmpty());

    // The first write fails; the message comes from the dialog's language.
    Messages.WriteError = "Erro ao gravar";
    S.ViewMode = 0;
    Write();
    // Exactly one message, with the text taken from Messages and not the built-in English one.
    EXPECT_EQ(Errors, QStringList{"Erro ao gravar"});
    EXPECT_EQ(ReadText(Ini()), before);
    // The failed write must not leave a half-made file beside the settings either.
    EXPECT_EQ(QDir(Config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Zeb.ini"});
}

TEST_F(Settings, AFolderInPlaceOfTheFileFailsToReadAndToWrite) {
    // A directory with the file's name exists and yet cannot be read as a file, which is a failure
    // and not the case of a missing file.
    fs::create_directory(Ini());
    // The fives and falses are no defaults, so the comparison below proves that a failed read
    // still fills S.
    S = {5, 5, false, false, false, 5};
    // Before the dialog has set its messages, the English ones stand in.
    Read();
    EXPECT_EQ(Errors, QStringList{"Error reading INI file"});
    EXPECT_EQ(S, Defaults);

    // The list is compared whole, so the read's message has to go before the write's is checked.
    Errors.clear();
    Write();
    EXPECT_EQ(Errors, QStringList{"Error writing INI file"});
    EXPECT_TRUE(fs::is_directory(Ini()));
}

TEST_F(Settings, NoStoreWithoutAPlaceForIt) {
    // The configuration directory cannot exist under a plain file.
    WriteText(PathOf(Config) / "plain", "");
    // Overrides the fixture's setting for this test; TearDown puts back the value from before
    // SetUp.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path() + "/plain/config"));
    Messages.CreateError = "Erro ao criar";
    S = {5, 5, false, false, false, 5};
    Read();
    EXPECT_EQ(Errors, QStringList{"Erro ao criar"});
    // S gets the defaults even when there is no place for a file, so the program can go on.
    EXPECT_EQ(S, Defaults);

    // Nothing is written and nothing else is reported.
    Errors.clear();
    Write();
    // The missing place is reported again for the write, and no write error is added to it.
    EXPECT_EQ(Errors, QStringList{"Erro ao criar"});
}

TEST_F(Settings, AMissingConfigurationDirectoryIsMade) {
    // Neither a nor b exists yet, so more than one level has to be made.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path() + "/a/b"));
    Write();
    EXPECT_TRUE(Errors.isEmpty());
    Read();
    // Without the file the read would give Defaults, so the zeros show that the file was made and
    // found again.
    EXPECT_EQ(S, (TSettings{0, 0, false, false, false, 0}));
    EXPECT_TRUE(fs::is_regular_file(PathOf(Config) / "a" / "b" / "Zeb.ini"));
}

// ---- Language file lines ----

TEST(LanguageLines, SplitAtEveryKindOfLineEnd) {
    // A line end closes a line and starts none, so "a\n" is one line, while "\n" alone is one
    // empty line. A \r\n pair counts once, and blanks inside a line stay. A UTF-8 byte-order mark
    // is dropped. Bytes that are not valid UTF-8 are taken as 8-bit text, so the byte E1 reads as
    // á.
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

// A line kept with a stray CR before its LF loses that CR when the file is
// rewritten; writing another key must not change what it reads as.
TEST_F(Settings, AStrayCarriageReturnReadsTheSameBeforeAndAfterAWrite) {
    // The first text has the stray CR after a value, the second after a section name without its
    // closing bracket, which is still read as DESKTOP.
    for (const char* text :
         {"[DESKTOP]\nLANGUAGE=1\r\r\n", "[OTHER]\n[DESKTOP\r\r\nLANGUAGE=1\n"}) {
        // PrintToString writes the carriage returns as escapes, so the trace stays readable.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        WriteText(Ini(), text);
        TIniFile ini(Ini());
        EXPECT_EQ(ini.ReadInteger("DESKTOP", "LANGUAGE", 0), 1);
        // Writes a key of another section, which rewrites the file with the line in question still
        // in it.
        ini.WriteInteger("SYSTEM", "RUNMODE", 2);
        // A second object reads the file afresh, so the check does not rest on what the first one
        // still holds in memory.
        TIniFile again(Ini());
        EXPECT_EQ(again.ReadInteger("DESKTOP", "LANGUAGE", 0), 1);
        EXPECT_EQ(again.ReadInteger("SYSTEM", "RUNMODE", 0), 2);
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Comes after InitGoogleTest, which takes its own options out of argv first. Qt keeps a
    // reference to argc, so both must outlive the application object, as they do in main.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
