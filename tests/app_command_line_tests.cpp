// zeb's command line: the parsing on its own, then the built program, which
// must answer help, version and usage errors without a window.
#include "app/command_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

const QString Usage = QStringLiteral("Usage: zeb [options] [FILE]\n");

struct TParseCase {
    QStringList Args; // after the program's name
    bool Start;
    int ExitCode;
    QString File;
    QString OutStart, ErrStart; // Out and Err begin so; empty: are empty
};

// GoogleTest finds this by the argument's type and shows a failing case by its command line
// instead of dumping its bytes.
void PrintTo(const TParseCase& c, std::ostream* os) {
    *os << c.Args.join(' ').toStdString();
}

class ParseZebCommandLineTest : public testing::TestWithParam<TParseCase> {};

TEST_P(ParseZebCommandLineTest, Answers) {
    const TParseCase& c = GetParam();
    // The name the program was started by does not show in the help.
    const TZebCommandLine line =
        ParseZebCommandLine(QStringList{QStringLiteral("/some/build/bin/zeb")} + c.Args);
    EXPECT_EQ(line.Start, c.Start);
    EXPECT_EQ(line.ExitCode, c.ExitCode);
    // Compared as std::string because GoogleTest prints that as readable text.
    EXPECT_EQ(line.File.toStdString(), c.File.toStdString());
    // An empty expectation is strict: startsWith with an empty text would hold for whatever was
    // printed, so it is replaced by a test for no output.
    EXPECT_TRUE(c.OutStart.isEmpty() ? line.Out.isEmpty() : line.Out.startsWith(c.OutStart))
        << line.Out.toStdString();
    EXPECT_TRUE(c.ErrStart.isEmpty() ? line.Err.isEmpty() : line.Err.startsWith(c.ErrStart))
        << line.Err.toStdString();
    // A usage error shows the help after the error.
    if (c.ExitCode == 2) {
        EXPECT_TRUE(line.Err.contains(Usage)) << line.Err.toStdString();
    }
}

const QString Version = QStringLiteral("zeb " ZEB_VERSION "\n");

// Besides the plain cases these fix the precedence: "--" makes a following "-odd name.zeb" a file
// name, help wins over a file and over --version, and a second file is a usage error. When nothing
// starts, File is expected empty even if one was named.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseZebCommandLineTest,
    testing::Values(TParseCase{{}, true, 0, {}, {}, {}},
                    TParseCase{{"prog.zeb"}, true, 0, "prog.zeb", {}, {}},
                    TParseCase{{"--", "-odd name.zeb"}, true, 0, "-odd name.zeb", {}, {}},
                    TParseCase{{"--help"}, false, 0, {}, Usage, {}},
                    TParseCase{{"-h"}, false, 0, {}, Usage, {}},
                    TParseCase{{"prog.zeb", "--help"}, false, 0, {}, Usage, {}},
                    TParseCase{{"--version"}, false, 0, {}, Version, {}},
                    TParseCase{{"-v"}, false, 0, {}, Version, {}},
                    TParseCase{{"--help", "--version"}, false, 0, {}, Usage, {}},
                    TParseCase{{"--bogus"}, false, 2, {}, {}, "zeb: Unknown option 'bogus'.\n"},
                    TParseCase{{"-x", "prog.zeb"}, false, 2, {}, {}, "zeb: Unknown option 'x'.\n"},
                    TParseCase{
                        {"a.zeb", "b.zeb"}, false, 2, {}, {}, "zeb: Only one program file"}));

// Memory is optional so that no --memory at all, which leaves the choice to the settings, differs
// from an explicit "classic".
struct TMemoryCase {
    QStringList Args;
    std::optional<TMemoryLayout> Memory; // none: a usage error, unless Start
    bool Start;
};
void PrintTo(const TMemoryCase& c, std::ostream* os) {
    *os << c.Args.join(' ').toStdString();
}

class MemoryOption : public testing::TestWithParam<TMemoryCase> {};

TEST_P(MemoryOption, GivesTheSessionsLayout) {
    const TMemoryCase& c = GetParam();
    const TZebCommandLine line = ParseZebCommandLine(QStringList{QStringLiteral("zeb")} + c.Args);
    EXPECT_EQ(line.Start, c.Start);
    EXPECT_EQ(line.Memory, c.Memory);
    if (!c.Start) {
        EXPECT_EQ(line.ExitCode, 2);
        EXPECT_TRUE(line.Err.startsWith("zeb: Unknown memory")) << line.Err.toStdString();
        EXPECT_TRUE(line.Err.contains(Usage)) << line.Err.toStdString();
    }
}

// Letter case does not matter, but the names are narrower than in the settings dialog: "65536",
// which ParseRamText takes, is refused here. An empty value is an error too, not the same as
// leaving the option out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryOption,
    testing::Values(TMemoryCase{{}, std::nullopt, true},
                    TMemoryCase{{"--memory", "64k"}, TMemoryLayout::Kit64K, true},
                    TMemoryCase{{"--memory=64K", "prog.asm"}, TMemoryLayout::Kit64K, true},
                    TMemoryCase{{"--memory", "classic"}, TMemoryLayout::Classic, true},
                    TMemoryCase{{"prog.zeb", "--memory", "Classic"}, TMemoryLayout::Classic, true},
                    TMemoryCase{{"--memory", "32k"}, std::nullopt, false},
                    TMemoryCase{{"--memory", "65536"}, std::nullopt, false},
                    TMemoryCase{{"--memory", ""}, std::nullopt, false}));

TEST(ZebHelp, NamesTheOptionsAndTheFile) {
    const QString help = ParseZebCommandLine({"zeb", "--help"}).Out;
    for (const char* text : {"-h, --help", "-v, --version", "--memory <LAYOUT>", "64k", "FILE"})
        EXPECT_TRUE(help.contains(QLatin1String(text))) << text;
}

// The built program, as a shell or help2man starts it.
class BuiltZeb : public testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so zeb is not started without a
    // temporary directory for its settings.
    void SetUp() override { ASSERT_TRUE(Config.isValid()); }

    // Runs zeb with args and no display at all, unless platform is given.
    int Run(const QStringList& args, const QString& platform = {}) {
        QProcess zeb;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variables inherited from a desktop session would let zeb open a window, and a test
        // for running without a display would then prove nothing.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        // Keeps the user's own Zeb.ini out of the test and puts whatever zeb writes there where
        // WroteSettings looks.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Config.path());
        zeb.setProcessEnvironment(env);
        // The redirection has to be set before start; with it, nothing arrives in Out.
        if (!OutFile.isEmpty()) zeb.setStandardOutputFile(OutFile);
        zeb.start(QStringLiteral(ZEB_PATH), args);
        // Bounds a program that would wait for the user: a window would.
        if (!zeb.waitForFinished(30000)) {
            // The second wait lets the killed process end before its QProcess is destroyed.
            zeb.kill();
            zeb.waitForFinished();
            ADD_FAILURE() << "zeb did not end by itself";
            return -1;
        }
        Out = QString::fromLocal8Bit(zeb.readAllStandardOutput());
        Err = QString::fromLocal8Bit(zeb.readAllStandardError());
        // A crash gives -1, as a timeout does, so it cannot pass for one of the exit codes 0, 1
        // and 2 the tests expect.
        return zeb.exitStatus() == QProcess::NormalExit ? zeb.exitCode() : -1;
    }

    // Any visible entry counts, not Zeb.ini alone. The directory is new for each test, since
    // GoogleTest builds a fixture object per test.
    bool WroteSettings() const { return !QDir(Config.path()).isEmpty(); }

    QTemporaryDir Config;
    QString OutFile, Out, Err;
};

TEST_F(BuiltZeb, HelpAndVersionNeedNoDisplay) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_TRUE(Out.startsWith(Usage)) << Out.toStdString();
    EXPECT_EQ(Err.toStdString(), "");
    EXPECT_EQ(Run({"-v"}), 0);
    EXPECT_EQ(Out, Version);
    EXPECT_EQ(Err.toStdString(), "");
    EXPECT_FALSE(WroteSettings());
}

// Qt's own options are taken out before the rest is read.
TEST_F(BuiltZeb, HelpAfterQtOptions) {
    EXPECT_EQ(Run({"-platform", "offscreen", "--help"}), 0);
    EXPECT_TRUE(Out.startsWith(Usage)) << Out.toStdString();
    EXPECT_FALSE(WroteSettings());
}

TEST_F(BuiltZeb, UnknownOptionIsAUsageErrorWithoutAWindow) {
    // Offscreen gives Qt a platform that needs no display, so a window could be created here and
    // the empty settings directory means something.
    EXPECT_EQ(Run({"--bogus", "prog.zeb"}, "offscreen"), 2);
    EXPECT_EQ(Out.toStdString(), "");
    // After whatever Qt says while it starts.
    EXPECT_TRUE(Err.contains("zeb: Unknown option 'bogus'.\n" + Usage)) << Err.toStdString();
    EXPECT_FALSE(WroteSettings()) << "the settings dialog was created";
    // With no display at all, before the toolkit could start.
    EXPECT_EQ(Run({"--bogus"}), 2);
    EXPECT_EQ(Out.toStdString(), "");
    EXPECT_TRUE(Err.startsWith("zeb: Unknown option 'bogus'.\n" + Usage)) << Err.toStdString();
}

TEST_F(BuiltZeb, HelpLostToAFullDeviceFails) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Writes to this device fail for lack of space, so the exit code is what tells a script that
    // the help was lost.
    OutFile = QStringLiteral("/dev/full");
    EXPECT_EQ(Run({"--help"}), 1);
}

} // namespace

int main(int argc, char** argv) {
    // The core application connects to no display, so the tests themselves run without one;
    // waitForFinished needs no running event loop.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
