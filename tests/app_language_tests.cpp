// The windows' language from start-up to exit: zeb --lang for a session,
// Zeb.ini's WINDOWLANGUAGE for every session, Ver > Idioma to choose it.
#include "when_started.h"

#include "app/command_line.h"
#include "app/zeb_main.h"

#include "core/machine.h"
#include "ui/about_box.h"
#include "ui/configure_dialog.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct TLanguageCase {
    QStringList Args;
    std::optional<TWindowLanguage> Language; // none: a usage error, unless Start
    bool Start;
};
void PrintTo(const TLanguageCase& c, std::ostream* os) {
    *os << c.Args.join(' ').toStdString();
}

class LangOption : public testing::TestWithParam<TLanguageCase> {};

TEST_P(LangOption, GivesTheSessionsLanguage) {
    const TLanguageCase& c = GetParam();
    const TZebCommandLine line = ParseZebCommandLine(QStringList{QStringLiteral("zeb")} + c.Args);
    EXPECT_EQ(line.Start, c.Start);
    EXPECT_EQ(line.Language, c.Language);
    if (!c.Start) {
        EXPECT_EQ(line.ExitCode, 2);
        EXPECT_TRUE(line.Err.startsWith("zeb: Unknown language")) << line.Err.toStdString();
        EXPECT_TRUE(line.Err.contains("Usage: zeb [options] [FILE]")) << line.Err.toStdString();
    }
}

// The option takes the two codes in either letter case, as ParseLanguageCode does, but not a
// language's name; an empty value is an error rather than no choice.
INSTANTIATE_TEST_SUITE_P(
    Cases, LangOption,
    testing::Values(TLanguageCase{{}, std::nullopt, true},
                    TLanguageCase{{"--lang", "en"}, TWindowLanguage::English, true},
                    TLanguageCase{{"--lang=EN", "prog.asm"}, TWindowLanguage::English, true},
                    TLanguageCase{{"prog.zeb", "--lang", "pt"}, TWindowLanguage::Portuguese, true},
                    TLanguageCase{{"--lang", "fr"}, std::nullopt, false},
                    TLanguageCase{{"--lang", "english"}, std::nullopt, false},
                    TLanguageCase{{"--lang", ""}, std::nullopt, false}));

TEST(LangHelp, SaysHowToGetEnglish) {
    const QString help = ParseZebCommandLine({"zeb", "--help"}).Out;
    for (const char* text : {"--lang <LANGUAGE>", "en (English)", "Ver > Idioma"})
        EXPECT_TRUE(help.contains(QLatin1String(text))) << text << "\n" << help.toStdString();
}

// Runs the whole program inside the test process. Runs within one test share Config, so what one
// writes to Zeb.ini the next one reads.
class ZebLanguage : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Config.isValid());
        // Has to be set before a run, as the program looks up its configuration directory from it.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
        // Machine is global and outlives a test, so a layout left by an earlier one is cleared.
        Machine.Layout = TMemoryLayout::Classic;
    }

    QString Ini() const { return QDir(Config.path()).filePath("Zeb.ini"); }
    void WriteSettings(const char* text) {
        QFile ini(Ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    }
    QByteArray ReadSettings() const {
        QFile ini(Ini());
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }

    // Starts Zeb, does what the test asks once it is up, closes it; the
    // captions of the File menu and of the About box as they were then.
    struct TSeen {
        QString File, About;
    };
    TSeen Run(std::optional<TWindowLanguage> language, std::function<void()> act = {}) {
        // Qt allows one application object at a time; this one ends with the call, so a test can
        // run the program again.
        TApplication app(Argc, Argv);
        TSeen seen;
        WhenStarted(app, [&] {
            // Copied before act, so a language switched there does not show in the result, and
            // before close, after which the windows may be gone.
            seen = {Form1->File1->title(), AboutBox->windowTitle()};
            if (act) act();
            Form1->close();
        });
        // Ends a run that hangs. If the captions were never taken they stay empty, and a test that
        // compares them fails.
        QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(0); });
        EXPECT_EQ(RunZeb(app, {}, std::nullopt, language), 0);
        return seen;
    }

    QTemporaryDir Config;
    int Argc = 1;
    char Name[8] = "zeb";
    // Qt keeps hold of argc and argv, so they live in the fixture, which outlasts the application
    // object. The name is an array because argv points to writable characters.
    char* Argv[2] = {Name, nullptr};
};

TEST_F(ZebLanguage, StartsInPortugueseAndWritesNoKeyForIt) {
    TSeen seen = Run(std::nullopt);
    EXPECT_EQ(seen.File.toStdString(), "&Ficheiro");
    EXPECT_EQ(seen.About.toStdString(), "Acerca do Zeb");
    // The whole text is compared, so a RAM, WINDOWLANGUAGE or CLOCK key written at its default
    // would fail the test.
    EXPECT_EQ(ReadSettings().toStdString(), "[DESKTOP]\nLANGUAGE=0\nVIEWMODE=1\nSHOWCODE=1\n"
                                            "SHOWMEM=1\nSHOWSTACK=1\n\n[SYSTEM]\nRUNMODE=1\n");
}

TEST_F(ZebLanguage, TheSessionsLanguageIsNotKept) {
    TSeen seen = Run(TWindowLanguage::English);
    EXPECT_EQ(seen.File.toStdString(), "&File");
    EXPECT_EQ(seen.About.toStdString(), "About Zeb");
    EXPECT_FALSE(ReadSettings().contains("WINDOWLANGUAGE"));
}

TEST_F(ZebLanguage, TheMenusChoiceHoldsForTheNextStartsAndTheSessionsOverIt) {
    Run(std::nullopt, [] { Form1->English1->trigger(); });
    EXPECT_TRUE(ReadSettings().contains("WINDOWLANGUAGE=en\n")) << ReadSettings().toStdString();
    EXPECT_EQ(Run(std::nullopt).File.toStdString(), "&File");
    // The session's language wins over the stored "en" without replacing it.
    EXPECT_EQ(Run(TWindowLanguage::Portuguese).File.toStdString(), "&Ficheiro");
    EXPECT_TRUE(ReadSettings().contains("WINDOWLANGUAGE=en\n"));
    Run(std::nullopt, [] { Form1->Portugues1->trigger(); });
    // Portuguese is the default, yet it is written because the file already has the key; otherwise
    // "en" would hold at the next start.
    EXPECT_TRUE(ReadSettings().contains("WINDOWLANGUAGE=pt\n"));
    EXPECT_EQ(Run(std::nullopt).File.toStdString(), "&Ficheiro");
}

} // namespace
