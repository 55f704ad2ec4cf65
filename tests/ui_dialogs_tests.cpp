// The toolkit's real dialogs behind the dialog seam, answered from inside
// their own modal loops.
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The row of the file dialog's list that shows path, if it is listed yet.
QModelIndex ListedRow(QFileDialog* dialog, const QString& path) {
    auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
    if (!model) return {};
    QModelIndex folder = model->index(QFileInfo(path).absolutePath());
    for (int row = 0; row < model->rowCount(folder); ++row)
        if (model->fileName(model->index(row, 0, folder)) == QFileInfo(path).fileName())
            return model->index(row, 0, folder);
    return {};
}

// Calls action with the file dialog once it is open and has listed path.
void WhenListed(const QString& path, std::function<void(QFileDialog*, QModelIndex)> action) {
    QTimer::singleShot(20, qApp, [path, action] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QModelIndex row = ListedRow(dialog, path);
        if (!row.isValid()) {
            WhenListed(path, action);
            return;
        }
        // Long enough for the dialog to ask for the file's icon and type.
        QTest::qWait(300);
        action(dialog, row);
    });
}

// The names of files inside dir that anyone opened while it was watched.
class TOpenWatch {
  public:
    explicit TOpenWatch(const QString& dir) {
        Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (Fd >= 0) ::inotify_add_watch(Fd, QFile::encodeName(dir).constData(), IN_OPEN);
    }
    ~TOpenWatch() {
        if (Fd >= 0) ::close(Fd);
    }
    TOpenWatch(const TOpenWatch&) = delete;
    TOpenWatch& operator=(const TOpenWatch&) = delete;

    bool Ok() const { return Fd >= 0; }
    QStringList Opened() const {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(Fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // The folder's own opening (its listing) comes without a name.
                if (e->len > 0 && !(e->mask & IN_ISDIR)) names << QString::fromLocal8Bit(e->name);
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        return names;
    }

  private:
    int Fd = -1;
};

// The dialog must never open a listed file to guess its type: reading some
// files blocks until someone writes to them (/proc/kmsg, a FIFO), and the
// dialog with it, for good. Types come from names, FIFOs are listed too.
TEST(FileDialog, ListsFilesWithoutOpeningThemAndReturns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.zeb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const char* name : {"prog.zeb", "notes"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x3e\x05\x76 some text");
    }
    TOpenWatch watch(dir.path());
    ASSERT_TRUE(watch.Ok());

    TQtDialogs dialogs;
    TFileQuestion question{QStringLiteral("Open File"), QStringLiteral("All Files (*)"),
                           QStringLiteral("zeb"), dir.path()};
    QString typeShown;
    WhenListed(dir.filePath(QStringLiteral("notes")), [&](QFileDialog* dialog, QModelIndex) {
        QModelIndex row = ListedRow(dialog, fifo);
        ASSERT_TRUE(row.isValid());
        typeShown = dialog->findChild<QFileSystemModel*>()->type(row);
        // The name typed, then Enter, as a user picks it.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QFileInfo(fifo).fileName());
        QTest::keyClick(name, Qt::Key_Return);
    });
    std::optional<QString> name = dialogs.OpenFileName(question);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, fifo);
    EXPECT_FALSE(typeShown.isEmpty());
    QStringList opened = watch.Opened();
    EXPECT_TRUE(opened.isEmpty()) << "opened: " << opened.join(' ').toStdString();
}

// Every error of a long source fits the box: its first lines, then all of
// them in the box's details.
TEST(MessageBox, ALongMessageShowsItsStartAndKeepsTheRestInTheDetails) {
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("prog.asm:%1: unknown instruction 'X'").arg(i);
    for (int count : {3, 40}) {
        const QString text = lines.mid(0, count).join('\n');
        QString shown, details, title;
        QTimer::singleShot(0, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            details = box->detailedText();
            title = box->windowTitle();
            box->accept();
        });
        TQtDialogs dialogs;
        if (count == 3)
            dialogs.Warning(text);
        else
            dialogs.Error(text);
        if (count == 3) {
            EXPECT_EQ(shown, text);
            EXPECT_TRUE(details.isEmpty());
            EXPECT_EQ(title, "Aviso");
        } else {
            EXPECT_EQ(shown, lines.mid(0, 15).join('\n') + "\n...");
            EXPECT_EQ(details, text);
        }
    }
}

} // namespace

namespace {

// Save As asks before it replaces a file that is there, with the dialog's
// own question: No goes back to the dialog, Yes takes the name.
TEST(FileDialog, SaveAsksBeforeReplacingAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("prog.zeb"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x76");
    file.close();
    TQtDialogs dialogs;
    TFileQuestion question{QStringLiteral("Save As..."), QStringLiteral("Zeb Files (*.zeb)"),
                           QStringLiteral("zeb"), dir.path()};

    for (bool replace : {false, true}) {
        QStringList asked;
        bool dialogStayed = false;
        WhenListed(existing, [&](QFileDialog* dialog, QModelIndex) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("prog.zeb"));
            QTimer::singleShot(100, qApp, [&, dialog] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box) {
                    asked << box->text();
                    box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                }
                QTimer::singleShot(100, qApp, [&, dialog] {
                    dialogStayed = QApplication::activeModalWidget() == dialog;
                    if (dialogStayed) dialog->reject();
                });
            });
            QTest::keyClick(name, Qt::Key_Return);
        });
        std::optional<QString> chosen = dialogs.SaveFileName(question);
        ASSERT_EQ(asked.size(), 1) << "no question before replacing";
        EXPECT_TRUE(asked[0].contains(QStringLiteral("prog.zeb"))) << asked[0].toStdString();
        if (replace) {
            EXPECT_EQ(chosen, existing);
        } else {
            EXPECT_TRUE(dialogStayed);
            EXPECT_FALSE(chosen.has_value());
        }
    }
}

} // namespace
