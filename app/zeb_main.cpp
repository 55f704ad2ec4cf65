#include "zeb_main.h"

#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/configure_dialog.h"
#include "ui/console_window.h"
#include "ui/dialogs.h"
#include "ui/io_window.h"
#include "ui/main_window.h"
#include "ui/windows.h"

#include "settings/settings.h"

#include <QDir>
#include <QIcon>
#include <QTimer>

namespace {

// Every window shows Zeb's icon, and task bars match the windows to the
// desktop entry by its name, the application's id. The icon is drawn at each size
// from embedded PNG files: reading the SVG would need Qt's SVG module.
void SetUpDesktopIdentity() {
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/zeb/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEB_APP_ID));
}

} // namespace

int RunZeb(TApplication& app, const QString& programFile, std::optional<TMemoryLayout> memory,
           std::optional<TWindowLanguage> language) {
    SetUpDesktopIdentity();
    // The process ends when the main window closes, or after it when the
    // text console that outlives it is closed.
    app.setQuitOnLastWindowClosed(false);

    TConsoleWindow console(QCoreApplication::applicationFilePath());
    InstallConsoleWindow(&console);

    TQtDialogs dialogs;
    Form1 = new TForm1(dialogs);
    dialogs.SetParent(Form1);
    AboutBox = new TAboutBox(Form1);
    Configure = new TConfigure(dialogs, Form1);
    IOForm = new TIOForm(dialogs);
    // The settings are read only now, after the main window: it takes their
    // layout (or this session's) and view mode before anything is shown.
    // A kit session (--memory 64k) shows numbers as the kit does, in
    // hexadecimal, as choosing 64K in the settings dialog does.
    Form1->StartWith(memory.value_or(Configure->Settings.Memory),
                     memory == TMemoryLayout::Kit64K ? TNumberDisplay::Hexadecimal
                                                     : NumberDisplayOf(Configure->Settings));
    Form1->UseRunSettings(Configure->Settings);
    // Every window exists now, and each takes the language as it is set.
    Form1->SetWindowLanguage(language.value_or(Configure->Settings.WindowLanguage));
    // Only the loop ends: quit() would also close every other window, the
    // console among them.
    QObject::connect(Form1, &TForm1::Closed, &app, [] { QCoreApplication::exit(0); });
    Form1->show();
    // A program file named on the command line (a file manager's "open
    // with") is opened as the Open command does, from the event loop, so
    // that closing the window while it loads ends the loop.
    if (!programFile.isEmpty())
        QTimer::singleShot(0, Form1, [programFile] { Form1->Files->OpenProgramFile(programFile); });
    app.exec();

    delete IOForm;
    IOForm = nullptr;
    // The settings dialog writes the settings file as it goes, while the
    // main window it reports to still stands.
    delete Configure;
    delete AboutBox;
    delete Form1;
    Form1 = nullptr;
    AboutBox = nullptr;
    Configure = nullptr;

    if (console.WasOpened() && console.isVisible()) {
        console.MarkInactive();
        QObject::connect(&console, &TConsoleWindow::Closed, &app,
                         [] { QCoreApplication::exit(0); });
        app.exec();
    }
    InstallConsoleWindow(nullptr);
    return 0;
}
