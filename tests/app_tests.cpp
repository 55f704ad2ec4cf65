// The zeb program's whole life, start-up to exit, driven from inside its own
// event loops.
#include "when_started.h"

#include "app/zeb_main.h"

#include "core/machine.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/configure_dialog.h"
#include "ui/console_window.h"
#include "ui/io_window.h"
#include "ui/main_window.h"
#include "ui/windows.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the program inside the test process. RunZeb blocks until the program ends, so a test queues
// its actions with WhenStarted first, stores what it sees in locals, and checks those afterwards,
// when the windows may be gone.
class ZebProcess : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
        Machine.Layout = TMemoryLayout::Classic;
    }
    // The layout is global, so a kit session must not leak into the next test.
    void TearDown() override { Machine.Layout = TMemoryLayout::Classic; }

    void WriteSettings(const char* text) {
        QFile ini(QDir(Config.path()).filePath("Zeb.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    }

    // Looks through the live top-level widgets at the time of the call, so the answer is null once
    // the console has been destroyed.
    static TConsoleWindow* Console() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* console = qobject_cast<TConsoleWindow*>(w)) return console;
        return nullptr;
    }

    // Ends a loop that should have ended by itself, so the test fails
    // instead of hanging.
    void ArmSafety(TApplication& app) {
        QTimer::singleShot(10000, &app, [this] {
            // The exit code 0 looks like a normal end, so this flag is what shows that the time
            // ran out.
            SafetyFired = true;
            QCoreApplication::exit(0);
        });
    }

    QTemporaryDir Config;
    int Argc = 1;
    char Name[8] = "zeb";
    char* Argv[2] = {Name, nullptr};
    bool SafetyFired = false;
};

TEST_F(ZebProcess, AnOpenedConsoleStaysInactiveAfterTheMainWindowUntilItIsClosed) {
    TApplication app(Argc, Argv);
    const QString path = QCoreApplication::applicationFilePath();
    QString activeTitle, inactiveTitle;
    bool visibleAfterMainWindow = false;
    WhenStarted(app, [&] {
        Machine.Memory[Machine.PC] = 0xDD; // not executed: one console line
        Form1->TraceInto1->trigger();
        // The null check leaves the title empty, so a missing console fails a comparison below
        // instead of crashing.
        if (TConsoleWindow* c = Console()) activeTitle = c->windowTitle();
        Form1->close();
        // Runs once the main window's loop is over, in the console's own.
        QTimer::singleShot(50, &app, [&] {
            TConsoleWindow* c = Console();
            ASSERT_NE(c, nullptr);
            visibleAfterMainWindow = c->isVisible();
            inactiveTitle = c->windowTitle();
            c->close();
        });
    });
    ArmSafety(app);
    EXPECT_EQ(RunZeb(app), 0);
    EXPECT_FALSE(SafetyFired) << "closing the console did not end the process";
    EXPECT_EQ(activeTitle.toStdString(), path.toStdString());
    EXPECT_TRUE(visibleAfterMainWindow);
    EXPECT_EQ(inactiveTitle.toStdString(), ("(Inactive " + path + ")").toStdString());
    // RunZeb has cleared the global by the time it returns.
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(ZebProcess, WithoutConsoleTheProcessEndsWithTheMainWindow) {
    TApplication app(Argc, Argv);
    bool laterLoopRan = false;
    WhenStarted(app, [&] {
        Form1->close();
        // Fires only if an event loop is still running 50 ms after the close, so the flag staying
        // false shows that none followed the main window's.
        QTimer::singleShot(50, &app, [&] { laterLoopRan = true; });
    });
    ArmSafety(app);
    EXPECT_EQ(RunZeb(app), 0);
    EXPECT_FALSE(laterLoopRan);
    EXPECT_FALSE(SafetyFired);
    EXPECT_EQ(Console(), nullptr);
}

TEST_F(ZebProcess, EveryWindowShowsZebsIconAtEachSize) {
    TApplication app(Argc, Argv);
    // QIcon copies share their data and keep their cache key, so they can be compared after the
    // windows are gone.
    std::vector<std::pair<std::string, QIcon>> icons;
    WhenStarted(app, [&] {
        // The casts give the list one element type. A null window is skipped, and the count of
        // five below then fails.
        for (QWidget* w : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(AboutBox),
                           static_cast<QWidget*>(Configure), static_cast<QWidget*>(IOForm),
                           static_cast<QWidget*>(Console())})
            if (w) icons.emplace_back(w->metaObject()->className(), w->windowIcon());
        Form1->close();
    });
    ArmSafety(app);
    EXPECT_EQ(RunZeb(app), 0);
    // The installed desktop entry is named after the id.
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), ZEB_APP_ID);
    const QIcon appIcon = QApplication::windowIcon();
    ASSERT_FALSE(appIcon.isNull());
    QList<QSize> sizes = appIcon.availableSizes();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    ASSERT_EQ(icons.size(), 5u);
    // Equal keys mean the same icon data as the application's, not a look-alike.
    for (const auto& [name, icon] : icons)
        EXPECT_EQ(icon.cacheKey(), appIcon.cacheKey()) << name;
}

// The settings' layout and view mode hold from the start; --memory gives a
// session its own layout and leaves the settings' alone.
TEST_F(ZebProcess, StartsWithTheSettingsLayoutOrTheSessions) {
    // Session is what --memory would give, none for a start without it; Layout and FirstLine are
    // the expected results, and Settings the whole Zeb.ini before the start.
    struct {
        const char* Name;
        std::optional<TMemoryLayout> Session;
        TMemoryLayout Layout;
        const char* FirstLine;
        const char* Settings;
    } cases[] = {
        {"settings", std::nullopt, TMemoryLayout::Kit64K, "0000H: NOP",
         "[DESKTOP]\nVIEWMODE=0\n[SYSTEM]\nRAM=65536\n"},
        {"session", TMemoryLayout::Classic, TMemoryLayout::Classic, "0000H: NOP",
         "[DESKTOP]\nVIEWMODE=0\n[SYSTEM]\nRAM=65536\n"},
        // A kit session shows hexadecimal, as choosing 64K in the dialog does.
        {"kit session", TMemoryLayout::Kit64K, TMemoryLayout::Kit64K, "0000H: NOP",
         "[DESKTOP]\nVIEWMODE=1\n[SYSTEM]\nRAM=65536\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteSettings(c.Settings);
        // A new application object per case, destroyed at the end of the pass before the next is
        // made.
        TApplication app(Argc, Argv);
        TMemoryLayout layout{};
        int lines = 0;
        QString first, sp;
        WhenStarted(app, [&] {
            layout = Machine.Layout;
            lines = Form1->Memory->ListBox2->count();
            first = Form1->Listing->ListBox1->Line(0);
            sp = Form1->Registers->Edit10->text();
            Form1->close();
        });
        ArmSafety(app);
        EXPECT_EQ(RunZeb(app, {}, c.Session), 0);
        EXPECT_EQ(layout, c.Layout);
        EXPECT_EQ(lines, LayoutSize(c.Layout));
        EXPECT_EQ(first.toStdString(), c.FirstLine);
        // The stack pointer starts at the last address, one less than the size: 65535 is $FFFF and
        // 1024 is $0400.
        EXPECT_EQ(sp.toStdString(), c.Layout == TMemoryLayout::Kit64K ? "$FFFF" : "$0400");
        // The session's layout is not the settings'.
        QFile ini(QDir(Config.path()).filePath("Zeb.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ini.readAll().contains("RAM=65536"));
        // TearDown runs once after the loop, so the layout is reset here for the next case.
        Machine.Layout = TMemoryLayout::Classic;
    }
}

// zeb FILE builds a source as Open does and starts at its start.
TEST_F(ZebProcess, ASourceNamedOnTheCommandLineIsBuilt) {
    QTemporaryDir dir;
    QString source = dir.filePath("kit.asm");
    {
        // The block closes the file, which flushes the source before the program opens it.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 2000H is 8192, beyond the classic layout's 1025 bytes, so the run below asks for the kit
        // layout.
        f.write("        ORG 2000H\n        LDA 2050H\n        HLT\n");
    }
    TApplication app(Argc, Argv);
    uint16_t pc = 0;
    QString selected, title;
    // The file is opened once the event loop runs; look when it is.
    std::function<void()> look = [&] {
        // No selected line means the file is not open yet, so look queues itself again. It is a
        // std::function because a lambda held in an auto variable cannot name itself. If the file
        // never opens, ArmSafety ends the polling.
        if (Form1->Listing->SelectedLine() < 0) {
            WhenStarted(app, look);
            return;
        }
        pc = Machine.PC;
        selected = Form1->Listing->ListBox1->Line(Form1->Listing->SelectedLine()).trimmed();
        title = Form1->windowIconText();
        Form1->close();
    };
    WhenStarted(app, look);
    ArmSafety(app);
    EXPECT_EQ(RunZeb(app, source, TMemoryLayout::Kit64K), 0);
    EXPECT_FALSE(SafetyFired);
    EXPECT_EQ(pc, 0x2000);
    EXPECT_EQ(selected.toStdString(), "2000H: LDA 2050H");
    EXPECT_EQ(title.toStdString(), "Zeb - kit.asm");
}

} // namespace
