// The windows' language in Zeb.ini: a key of its own, WINDOWLANGUAGE of
// DESKTOP, which a file of the described keys never gains by itself.
#include "settings_fixture.h"

#include "settings/ini_file.h"
#include "settings/settings.h"

using namespace settings_test;

namespace {

// Checks the two language codes, the WINDOWLANGUAGE key and the string access of the ini file
// beneath it. The tests on this fixture put a file in place, read it into S and compare; the
// writing test also changes the language, writes, compares the whole file and reads it again. Read
// and Write gather their failures in Errors, which stays empty when a test goes well. The last
// test needs no settings and uses a directory of its own.
class WindowLanguageKey : public TSettingsPlaces {
  protected:
    void Read() {
        if (std::optional<QString> failure = ReadSettings(S, Messages)) Errors << *failure;
    }
    void Write() {
        if (std::optional<QString> failure = WriteSettings(S, Messages)) Errors << *failure;
    }

    TSettings S;
    TSettingsMessages Messages;
    QStringList Errors;
};

// Case and outer blanks do not matter when reading, but longer forms such as "pt_PT" are refused,
// not cut to their first two letters.
TEST(LanguageCode, ReadsEnAndPtAsTyped) {
    EXPECT_EQ(LanguageCode(TWindowLanguage::English), "en");
    EXPECT_EQ(LanguageCode(TWindowLanguage::Portuguese), "pt");
    const struct {
        const char* text;
        std::optional<TWindowLanguage> language;
    } cases[] = {
        {"en", TWindowLanguage::English},
        {" EN ", TWindowLanguage::English},
        {"pt", TWindowLanguage::Portuguese},
        {"Pt", TWindowLanguage::Portuguese},
        {"", std::nullopt},
        {"english", std::nullopt},
        {"pt_PT", std::nullopt},
        {"1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseLanguageCode(QString::fromLatin1(c.text)), c.language) << c.text;
}

// Portuguese is the default and adds no key. Once the key exists it is changed in place to pt,
// because leaving en there would bring English back at the next read.
TEST_F(WindowLanguageKey, IsWrittenOnlyOnceEnglishWasChosen) {
    const struct {
        const char* name;
        const char* before; // nullptr: no file
        TWindowLanguage language;
        const char* after;
    } cases[] = {
        {"Portuguese, new file", nullptr, TWindowLanguage::Portuguese, NewFile},
        {"Portuguese, described file", NewFile, TWindowLanguage::Portuguese, NewFile},
        {"English, new file", nullptr, TWindowLanguage::English,
         "[DESKTOP]\nLANGUAGE=0\nVIEWMODE=1\nSHOWCODE=1\nSHOWMEM=1\nSHOWSTACK=1\n"
         "WINDOWLANGUAGE=en\n\n[SYSTEM]\nRUNMODE=1\n"},
        {"back to Portuguese", "[DESKTOP]\nWINDOWLANGUAGE=en\n", TWindowLanguage::Portuguese,
         "[DESKTOP]\nWINDOWLANGUAGE=pt\nLANGUAGE=0\nVIEWMODE=1\nSHOWCODE=1\nSHOWMEM=1\n"
         "SHOWSTACK=1\n\n[SYSTEM]\nRUNMODE=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without the file of the row before; removing a file that is not there is
        // no error.
        fs::remove(Ini());
        if (c.before) WriteText(Ini(), c.before);
        Read();
        S.WindowLanguage = c.language;
        Write();
        EXPECT_EQ(ReadText(Ini()), c.after);
        Read();
        EXPECT_EQ(S.WindowLanguage, c.language);
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
    }
}

TEST_F(WindowLanguageKey, AnythingButEnIsPortuguese) {
    const struct {
        const char* file;
        TWindowLanguage language;
    } reads[] = {
        {"[DESKTOP]\nWINDOWLANGUAGE=en\n", TWindowLanguage::English},
        {"[desktop]\nwindowlanguage = EN \n", TWindowLanguage::English},
        {"[DESKTOP]\nWINDOWLANGUAGE=pt\n", TWindowLanguage::Portuguese},
        {"[DESKTOP]\nWINDOWLANGUAGE=\n", TWindowLanguage::Portuguese},
        {"[DESKTOP]\nWINDOWLANGUAGE=1\n", TWindowLanguage::Portuguese},
        {"[SYSTEM]\nWINDOWLANGUAGE=en\n", TWindowLanguage::Portuguese},
        // The settings dialog's language is not the windows'.
        {"[DESKTOP]\nLANGUAGE=0\n", TWindowLanguage::Portuguese},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.file);
        WriteText(Ini(), r.file);
        // Starting from English makes the rows for Portuguese prove that a missing or unknown
        // value resets the field.
        S.WindowLanguage = TWindowLanguage::English;
        Read();
        EXPECT_EQ(S.WindowLanguage, r.language);
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
}

TEST(IniString, ReadsTheValueAsWrittenAndWritesIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path file = PathOf(dir) / "t.ini";
    // The Windows line ends must also be used for the lines added later.
    WriteText(file, "[A]\r\nk =  two words \r\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("a", "K", "none"), "two words");
    EXPECT_EQ(ini.ReadString("A", "missing", "none"), "none");
    // Replaces the value in place: the key keeps its spelling, while the blanks around the equals
    // sign and at the end go.
    ini.WriteString("A", "k", "en");
    // A section not there yet is added at the end, after a blank line.
    ini.WriteString("B", "x", "pt");
    // Read while ini still exists, so the writes must not wait for its destructor.
    EXPECT_EQ(ReadText(file), "[A]\r\nk=en\r\n\r\n[B]\r\nx=pt\r\n");
}

} // namespace
