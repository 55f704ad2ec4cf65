/*
 * Checks the toolbar icons, the pictures loaded from bitmap files and the console window, without
 * building the main window. Icons are rendered to 16x16 ARGB images, and small pixel tests then
 * look for colour, transparency and equality between the normal and the disabled mode. The console
 * tests first drive a window directly, then through WriteConsoleLine, which needs
 * InstallConsoleWindow to have been called with the window.
 */
#include "core/console.h"
#include "ui/console_window.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage Image(const QIcon& icon, QIcon::Mode mode) {
    return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Skips fully transparent pixels, since their colour values are never seen. A visible pixel counts
// as coloured when its channels differ: (90, 90, 90) is grey, (90, 90, 91) is not.
bool HasColour(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb c = image.pixel(x, y);
            if (qAlpha(c) && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))) return true;
        }
    return false;
}

bool IsBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y))) return false;
    return true;
}

// Kept by hand: a picture missing here is neither drawn nor compared by the test below.
const TToolPicture AllPictures[] = {
    TToolPicture::New,      TToolPicture::Open,       TToolPicture::Save,
    TToolPicture::SaveAs,   TToolPicture::Print,      TToolPicture::Import,
    TToolPicture::Export,   TToolPicture::InOut,      TToolPicture::Run,
    TToolPicture::StepOver, TToolPicture::TraceInto,  TToolPicture::RunToCursor,
    TToolPicture::Watch,    TToolPicture::Breakpoint,
};

} // namespace

TEST(ToolPicture, EachIsDrawnWithItsOwnGreyedVariant) {
    std::vector<QImage> seen;
    for (TToolPicture which : AllPictures) {
        SCOPED_TRACE(int(which));
        QIcon icon = ToolPicture(which);
        ASSERT_EQ(icon.availableSizes(QIcon::Normal), QList<QSize>{QSize(16, 16)});
        // Without a pixmap of our own the style would make one up.
        ASSERT_FALSE(icon.availableSizes(QIcon::Disabled).isEmpty());
        QImage normal = Image(icon, QIcon::Normal);
        QImage disabled = Image(icon, QIcon::Disabled);
        EXPECT_FALSE(IsBlank(normal));
        EXPECT_FALSE(HasColour(disabled));
        EXPECT_NE(normal, disabled);
        // Comparing with the earlier pictures covers each pair once, so two commands cannot share
        // a drawing unnoticed.
        for (const QImage& other : seen)
            EXPECT_NE(normal, other);
        seen.push_back(normal);
    }
}

TEST(ButtonPicture, RunPicturesSplitIntoNormalAndGreyedHalves) {
    for (const char* name : {"PLAY.BMP", "STOP.BMP"}) {
        SCOPED_TRACE(name);
        QIcon icon;
        QString error;
        ASSERT_TRUE(LoadButtonPicture(name, icon, error)) << error.toStdString();
        QImage normal = Image(icon, QIcon::Normal);
        QImage disabled = Image(icon, QIcon::Disabled);
        ASSERT_EQ(normal.size(), QSize(16, 16));
        ASSERT_EQ(disabled.size(), QSize(16, 16));
        EXPECT_TRUE(HasColour(normal));
        EXPECT_FALSE(HasColour(disabled));
        // The background colour is not drawn.
        EXPECT_EQ(qAlpha(normal.pixel(0, 15)), 0);
        EXPECT_EQ(qAlpha(disabled.pixel(0, 15)), 0);
        // The corner must be transparent and the centre opaque, so a picture masked out altogether
        // fails too.
        EXPECT_EQ(qAlpha(normal.pixel(8, 8)), 255);
    }
}

TEST(ButtonPicture, MissingFileFailsNamingItAndKeepsThePicture) {
    QIcon icon = ToolPicture(TToolPicture::Run);
    // The cache key changes when an icon's contents are replaced, so an equal key afterwards shows
    // that the failed load left the icon alone.
    qint64 before = icon.cacheKey();
    QString error;
    EXPECT_FALSE(LoadButtonPicture("NOSUCH.BMP", icon, error));
    EXPECT_TRUE(error.contains("NOSUCH.BMP")) << error.toStdString();
    EXPECT_EQ(icon.cacheKey(), before);
}

TEST(ButtonPicture, UnreadableFileFailsNamingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile broken(dir.filePath("Broken.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no bitmap");
    broken.close();

    // The current directory belongs to the whole process. The result is kept in a variable so that
    // the directory is restored before the expectations run. The name asked for differs from the
    // file's in case, and the error must give the file's own spelling.
    QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QIcon icon;
    QString error;
    bool loaded = LoadButtonPicture("BROKEN.BMP", icon, error);
    QDir::setCurrent(previous);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(error.contains("Broken.bmp")) << error.toStdString();
    EXPECT_TRUE(icon.isNull());
}

TEST(ConsoleWindow, OpensWithTheFirstLine) {
    TConsoleWindow console("/opt/zeb/bin/zeb");
    EXPECT_EQ(console.windowTitle(), "/opt/zeb/bin/zeb");
    EXPECT_FALSE(console.isVisible());
    EXPECT_FALSE(console.WasOpened());

    console.WriteLine("Invalid intruction");
    EXPECT_TRUE(console.isVisible());
    EXPECT_TRUE(console.WasOpened());
    console.WriteLine("invalid OpCode");
    EXPECT_EQ(console.toPlainText(), "Invalid intruction\ninvalid OpCode");
    EXPECT_TRUE(console.isReadOnly());

    console.MarkInactive();
    EXPECT_EQ(console.windowTitle(), "(Inactive /opt/zeb/bin/zeb)");

    QSignalSpy closed(&console, &TConsoleWindow::Closed);
    console.close();
    EXPECT_EQ(closed.count(), 1);
}

TEST(ConsoleWindow, ReceivesTheExecutorsLinesAsLatin1) {
    {
        TConsoleWindow console("zeb");
        InstallConsoleWindow(&console);
        // The single byte E9 is é in Latin-1 and must arrive as U+00E9; alone it would be
        // malformed UTF-8.
        WriteConsoleLine("caf\xe9");
        EXPECT_TRUE(console.WasOpened());
        EXPECT_EQ(console.toPlainText(), QString::fromUtf8("caf\u00e9"));
    }
    // The window is gone: lines must not reach it.
    WriteConsoleLine("invalid instruction");
    // Leaves no window installed for the tests that run later in this process.
    InstallConsoleWindow(nullptr);
}
