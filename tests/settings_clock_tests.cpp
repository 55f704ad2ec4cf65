// The clock and the run mode in Zeb.ini: the clock is a key of its own,
// CLOCK of SYSTEM, which a file of the described keys never gains by itself.
#include "settings_fixture.h"

#include "settings/settings.h"

using namespace settings_test;

namespace {

// Checks how clock text, the run mode's index and the CLOCK key become settings and go back to
// text. The plain tests call the converters directly; those on this fixture write an ini file,
// read it into S, and in one case change the clock, write, compare the bytes and read again. S and
// Errors live through a whole table, so a row has to put its own file and clock in place before it
// looks at a result.
class ClockKey : public TSettingsPlaces {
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

// The accepted range is 0.001 to 1000 with both ends included, and a comma counts as the decimal
// point, so "1,5.0" has two points and is refused.
TEST(ClockText, ReadsWhatAUserTypes) {
    const struct {
        const char* text;
        std::optional<double> mhz;
    } cases[] = {
        {"3", 3},
        {" 6.144 ", 6.144},
        {"6,144", 6.144},
        {"2MHz", 2},
        {"2 mhz", 2},
        {".5", 0.5},
        {"0.001", 0.001},
        {"1000", 1000},
        {"0", std::nullopt},
        {"0.0009", std::nullopt},
        {"1000.5", std::nullopt},
        {"-3", std::nullopt},
        {"+3", std::nullopt},
        {"", std::nullopt},
        {"MHz", std::nullopt},
        {"abc", std::nullopt},
        {"3a", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,5.0", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"3 000", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseClockText(QString::fromLatin1(c.text)), c.mhz) << '"' << c.text << '"';
}

TEST(ClockText, WritesWhatItReadsBack) {
    const struct {
        double mhz;
        const char* text;
    } cases[] = {{3, "3"}, {6.144, "6.144"}, {0.5, "0.5"}, {0.001, "0.001"}, {1000, "1000"}};
    // Both directions compare doubles exactly, with no tolerance, so the text must carry enough
    // digits to give the same number again.
    for (const auto& c : cases) {
        EXPECT_EQ(ClockText(c.mhz), QString::fromLatin1(c.text));
        EXPECT_EQ(ParseClockText(ClockText(c.mhz)), c.mhz);
    }
}

TEST(RunMode, ComesFromTheDialogsChoice) {
    const struct {
        int16_t index;
        TRunMode mode;
    } cases[] = {{0, TRunMode::Real},  {1, TRunMode::Fast}, {2, TRunMode::Turbo},
                 {-1, TRunMode::Fast}, {3, TRunMode::Fast}, {-5, TRunMode::Fast}};
    for (const auto& c : cases) {
        TSettings s;
        s.RunMode = c.index;
        EXPECT_EQ(RunModeOf(s), c.mode) << c.index;
    }
    // An index outside 0 to 2 gives Fast as well, so this line does not pin the default index.
    EXPECT_EQ(RunModeOf(TSettings{}), TRunMode::Fast);
}

TEST_F(ClockKey, IsWrittenOnlyOnceAnotherClockWasSet) {
    const struct {
        const char* name;
        const char* before; // nullptr: no file
        double mhz;
        const char* after;
    } cases[] = {
        {"3 MHz, new file", nullptr, 3, NewFile},
        {"3 MHz, described file", NewFile, 3, NewFile},
        {"6.144 MHz, new file", nullptr, 6.144,
         "[DESKTOP]\nLANGUAGE=0\nVIEWMODE=1\nSHOWCODE=1\nSHOWMEM=1\nSHOWSTACK=1\n\n"
         "[SYSTEM]\nRUNMODE=1\nCLOCK=6.144\n"},
        {"back to 3 MHz", "[SYSTEM]\nCLOCK=2\n", 3,
         "[SYSTEM]\nCLOCK=3\nRUNMODE=1\n\n[DESKTOP]\nLANGUAGE=0\nVIEWMODE=1\nSHOWCODE=1\n"
         "SHOWMEM=1\nSHOWSTACK=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the rows with no file would start from the file of the row before.
        fs::remove(Ini());
        if (c.before) WriteText(Ini(), c.before);
        // Brings the other settings back to the file's values or defaults before the clock alone
        // is changed.
        Read();
        S.ClockMHz = c.mhz;
        Write();
        EXPECT_EQ(ReadText(Ini()), c.after);
        Read();
        // In the first two rows the file has no CLOCK, so the 3 has to come from the default.
        EXPECT_EQ(S.ClockMHz, c.mhz);
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
    }
}

TEST_F(ClockKey, AClockThatIsNoneReadsAsThree) {
    const struct {
        const char* file;
        double mhz;
    } reads[] = {
        {"[SYSTEM]\nCLOCK=6.144\n", 6.144}, {"[system]\nclock = 2,5 \n", 2.5},
        {"[SYSTEM]\nCLOCK=0\n", 3},         {"[SYSTEM]\nCLOCK=-2\n", 3},
        {"[SYSTEM]\nCLOCK=fast\n", 3},      {"[SYSTEM]\nCLOCK=\n", 3},
        {"[DESKTOP]\nCLOCK=2\n", 3},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.file);
        WriteText(Ini(), r.file);
        // No row expects 1, so a read that left the clock alone would show.
        S.ClockMHz = 1;
        Read();
        EXPECT_EQ(S.ClockMHz, r.mhz);
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
}

} // namespace
