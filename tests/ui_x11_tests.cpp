// Window captions as an X server holds them. Qt may decorate a caption on its
// way to the window system (an application display name is appended to every
// one), so the texts are read back from the server, not from the widgets.
// Runs under xvfb-run with the xcb platform.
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
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// The X properties that hold a window's caption and its icon text (Qt sets
// the icon text only as the UTF-8 _NET_WM_ICON_NAME).
std::map<std::string, std::string> TitleProperties(QWidget* window) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("WM_NAME"),
                 QStringLiteral("_NET_WM_NAME"), QStringLiteral("_NET_WM_ICON_NAME")});
    EXPECT_TRUE(xprop.waitForFinished(10000));
    std::map<std::string, std::string> properties;
    static const QRegularExpression line(QStringLiteral(R"(^(\w+)\([\w]+\) = \"(.*)\"$)"));
    for (const QString& text : QString::fromUtf8(xprop.readAllStandardOutput()).split('\n')) {
        QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch()) properties[m.captured(1).toStdString()] = m.captured(2).toStdString();
    }
    return properties;
}

void ExpectCaption(QWidget* window, const std::string& caption) {
    std::map<std::string, std::string> p = TitleProperties(window);
    EXPECT_EQ(p["WM_NAME"], caption);
    EXPECT_EQ(p["_NET_WM_NAME"], caption);
}

class X11Titles : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.path()));
        qputenv("QT_QPA_PLATFORM", "xcb");
        Program = Dir.filePath(QStringLiteral("prog.zeb"));
        QFile file(Program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(200, '\0') + QByteArray(1, '\xDD')); // rejected at 200
    }

    QTemporaryDir Dir;
    QString Program;
    int Argc = 1;
    char Name[8] = "zeb";
    char* Argv[2] = {Name, nullptr};
};

// Every caption is exactly the window's own, before and after Open; the
// application's title goes to the main window's icon text instead.
TEST_F(X11Titles, CaptionsAreExactlyTheWindowsOwn) {
    TApplication app(Argc, Argv);
    WhenStarted(app, [&] {
        std::map<std::string, std::string> main = TitleProperties(Form1);
        EXPECT_EQ(main["WM_NAME"], "Zeb - ");
        EXPECT_EQ(main["_NET_WM_NAME"], "Zeb - ");
        EXPECT_EQ(main["_NET_WM_ICON_NAME"], "Zeb");

        Form1->Files->OpenProgramFile(Program);
        main = TitleProperties(Form1);
        EXPECT_EQ(main["WM_NAME"], "Zeb - ");
        EXPECT_EQ(main["_NET_WM_NAME"], "Zeb - ");
        EXPECT_EQ(main["_NET_WM_ICON_NAME"], "Zeb - prog.zeb");

        Form1->EntradaSada1->trigger();
        ExpectCaption(IOForm, "I/O");

        Machine.PC = 200;
        Form1->TraceInto1->trigger();
        TConsoleWindow* console = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<TConsoleWindow*>(w)) console = c;
        ASSERT_NE(console, nullptr);
        ExpectCaption(console, QCoreApplication::applicationFilePath().toStdString());

        // The modal ones are read from inside their own loops.
        QTimer::singleShot(0, Configure, [] {
            ExpectCaption(Configure, "Configure");
            Configure->reject();
        });
        Configure->exec();
        QTimer::singleShot(0, AboutBox, [] {
            ExpectCaption(AboutBox, "Acerca do Zeb");
            AboutBox->reject();
        });
        AboutBox->exec();
        console->close(); // or it would outlive the main window
        Form1->close();
    });
    EXPECT_EQ(RunZeb(app), 0);
}

} // namespace
