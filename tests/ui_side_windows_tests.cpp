// The I/O window and the About box, headless, with scripted dialogs.
#include "scripted_dialogs.h"

#include "core/files.h"
#include "core/machine.h"
#include "ui/about_box.h"
#include "ui/frame_pacer.h"
#include "ui/io_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// QImage's == also compares formats, so both sides of a comparison are brought to RGB32 first.
// Without this, a bitmap read from disk and a pixmap read back from a label could differ though
// every pixel is the same.
QImage Normalised(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// A file that is not found is recorded as a failure, but the function goes on and returns a null
// picture: ASSERT needs a function returning void, so EXPECT is used here.
QImage DataPicture(const std::string& bareName) {
    std::filesystem::path file = FindDataFile(bareName);
    EXPECT_FALSE(file.empty()) << bareName;
    return Normalised(QImage(QFile::decodeName(file.c_str())));
}

// Loaded at the first call and kept for the whole process. IOWindow::SetUp makes that first call
// before a test can hide or replace the files, so later comparisons are still made with the
// shipped picture.
const QImage& UnlitPicture() {
    static const QImage picture = DataPicture("Led1.bmp");
    return picture;
}

const QImage& LitPicture() {
    static const QImage picture = DataPicture("Led2.BMP");
    return picture;
}

// A label without a pixmap gives a null image, which equals neither loaded picture, so RowValue
// reports such a LED as showing nothing known.
QImage Picture(const QLabel* led) {
    return Normalised(led->pixmap().toImage());
}

// The byte a row of LEDs shows, or nothing when a LED shows neither picture.
std::optional<int> RowValue(const TIOForm& form, int port) {
    int value = 0;
    for (int c = 0; c < 8; ++c) {
        QImage shown = Picture(form.Leds[8 * port + c]);
        // The leftmost LED of a row is the highest bit. With only columns 0 and 7 lit, the loop
        // adds 0x80 and 0x01, and the row reads 0x81.
        if (shown == LitPicture())
            value |= 0x80 >> c;
        else if (shown != UnlitPicture())
            return std::nullopt;
    }
    return value;
}

// A pixmap's cache key changes when the label is given a newly loaded one, even if the picture
// looks the same. That makes a reload visible where comparing pictures could not. A LED that was
// not created counts as 0.
std::vector<qint64> PictureKeys(const TIOForm& form) {
    std::vector<qint64> keys;
    for (const QLabel* led : form.Leds)
        keys.push_back(led ? led->pixmap().cacheKey() : 0);
    return keys;
}

// The indexes of the LEDs whose picture was replaced.
std::set<int> Reloaded(const std::vector<qint64>& before, const std::vector<qint64>& after) {
    // Both lists must come from PictureKeys, so that they have the same length and an index means
    // 8 * port + column in each.
    std::set<int> changed;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) changed.insert(int(i));
    return changed;
}

// LED bitmaps in a directory of the test's own, the only place they are
// looked for while it exists.
class TBitmapDir {
  public:
    // Previous and ProgramDirs are filled in the initialiser list, before the body changes the
    // current directory and the search list; the destructor needs those old values.
    TBitmapDir() : Previous(QDir::currentPath()), ProgramDirs(ProgramDataDirectories()) {
        EXPECT_TRUE(Dir.isValid());
        // The shipped files are looked up while the program's data directories are still set.
        // After the call below that empties the list, FindDataFile could no longer be counted on
        // to find them.
        for (const char* name : {"Led1.bmp", "Led2.BMP"}) {
            std::filesystem::path source = FindDataFile(name);
            EXPECT_FALSE(source.empty()) << name;
            Sources[name] = QFile::decodeName(source.c_str());
        }
        SetProgramDataDirectories({});
        EXPECT_TRUE(QDir::setCurrent(Dir.path()));
    }
    // The body runs before the members are destroyed, so the process has already left the
    // temporary directory when Dir deletes it.
    ~TBitmapDir() {
        QDir::setCurrent(Previous);
        SetProgramDataDirectories(ProgramDirs);
    }

    QString Path(const QString& name) const { return Dir.filePath(name); }
    // QFile::copy refuses to overwrite, so an earlier copy is removed first. The result of the
    // removal is ignored because the file may not be there yet.
    void Copy(const std::string& name) {
        QFile::remove(Path(QString::fromStdString(name)));
        ASSERT_TRUE(QFile::copy(Sources[name], Path(QString::fromStdString(name)))) << name;
    }
    void CopyAll() {
        for (const auto& [name, source] : Sources)
            Copy(name);
    }
    void Remove(const char* name) { ASSERT_TRUE(QFile::remove(Path(name))); }
    // Leaves the file in place with contents that cannot be decoded, the counterpart of Remove:
    // the file is found, but reading it as a picture fails.
    void Spoil(const char* name) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("this is no bitmap");
    }

  private:
    QTemporaryDir Dir;
    QString Previous;
    std::vector<std::filesystem::path> ProgramDirs;
    std::map<std::string, QString> Sources;
};

class IOWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Machine is shared by all tests in the program, so each one starts from a reset. The
        // tests below count on the reset leaving every port at 255.
        ResetMachine(Machine);
        // Loaded while the shipped files are still the ones found.
        UnlitPicture();
        LitPicture();
    }

    // A member of the fixture, so it outlives the forms that the tests create as locals and hand
    // it to.
    TScriptedDialogs Dialogs;
};

} // namespace

TEST_F(IOWindow, LooksAsDescribed) {
    TIOForm form(Dialogs);
    EXPECT_EQ(form.windowTitle(), "I/O");
    EXPECT_FALSE(form.isVisible());
    Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    for (Qt::WindowType button :
         {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        EXPECT_FALSE(flags & button) << button;
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form.minimumSize(), QSize(189, 273));
    EXPECT_EQ(form.maximumSize(), QSize(189, 273));
    EXPECT_EQ(form.pos(), QPoint(216, 119));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_TRUE(form.autoFillBackground());
    EXPECT_TRUE(Dialogs.Errors.isEmpty());

    for (int r = 0; r < PortCount; ++r) {
        SCOPED_TRACE(r);
        // The buttons count from 1 while ports are indexed from 0, so port 0 is labelled 1.
        EXPECT_EQ(form.Buttons[r]->text(), QString::number(r + 1));
        EXPECT_EQ(form.Buttons[r]->geometry(), QRect(8, 8 + 32 * r, 25, 25));
        EXPECT_EQ(form.Bevels[r]->geometry(), QRect(40, 8 + 32 * r, 145, 25));
        EXPECT_EQ(form.Bevels[r]->frameShadow(), QFrame::Sunken);
        EXPECT_EQ(form.ShownPorts[r], 0);
    }
    for (int i = 0; i < TIOForm::LedCount; ++i) {
        SCOPED_TRACE(i);
        // LEDs are numbered row by row, eight to a port. LED 10 is column 2 of row 1, so it
        // belongs at x = 45 + 34 = 79 and y = 13 + 32 = 45.
        const QLabel* led = form.Leds[i];
        ASSERT_NE(led, nullptr);
        // Sized to its 16 x 16 bitmap, and in front of its row's bevel.
        EXPECT_EQ(led->geometry(), QRect(45 + 17 * (i % 8), 13 + 32 * (i / 8), 16, 16));
        // childAt returns the topmost child at a point, so a bevel lying over the LED would be
        // returned in its place.
        EXPECT_EQ(form.childAt(led->geometry().center()), led);
        EXPECT_EQ(Picture(led), UnlitPicture());
    }
    // If the two pictures were alike, RowValue would read every LED as lit and the checks of
    // single bits would mean nothing.
    EXPECT_NE(LitPicture(), UnlitPicture());
}

TEST_F(IOWindow, StartsUnlitThoughPortsAreFullAndTheFirstUpdateLightsAll) {
    TIOForm form(Dialogs);
    for (int p = 0; p < PortCount; ++p)
        EXPECT_EQ(RowValue(form, p), 0) << p;
    // The form starts with ShownPorts at 0 to match its unlit pictures, and the ports hold 255, so
    // this update finds all eight bits of each row different.
    form.UpdateLeds();
    for (int p = 0; p < PortCount; ++p) {
        EXPECT_EQ(RowValue(form, p), 255) << p;
        EXPECT_EQ(form.ShownPorts[p], 255) << p;
    }
}

TEST_F(IOWindow, ShowingDoesNotUpdate) {
    TIOForm form(Dialogs);
    form.show();
    // The port holds 255 after the reset, so an update hidden in show() would make both values
    // 255.
    EXPECT_EQ(RowValue(form, 0), 0);
    EXPECT_EQ(form.ShownPorts[0], 0);
}

// One case of the port dialog. Before is the port's value when the dialog opens and also the text
// the dialog must propose; Stored is what port and LEDs must hold afterwards.
struct TPortInput {
    const char* Name;
    int Port;
    uint8_t Before;
    std::optional<QString> Typed; // nothing: the dialog is cancelled
    uint8_t Stored;
};

// googletest finds this function by the type of its argument and prints the case by name; without
// it, a failure would show the bytes of the struct.
void PrintTo(const TPortInput& t, std::ostream* os) {
    *os << t.Name;
}

class PortInput : public IOWindow, public ::testing::WithParamInterface<TPortInput> {};

TEST_P(PortInput, StoresTheValueModulo256AndShowsIt) {
    const TPortInput& t = GetParam();
    TIOForm form(Dialogs);
    // Just this port gets the starting value. The others keep the 255 of the reset, which the loop
    // at the end expects of their rows.
    Machine.Ports[t.Port] = t.Before;
    form.UpdateLeds();

    // The reply is queued before the call, because AskPortValue asks and gets its answer before it
    // returns.
    Dialogs.Inputs.push_back(t.Typed);
    form.AskPortValue(t.Port);

    EXPECT_EQ(Dialogs.InputCaptions, QStringList{"Introdução de dados"});
    EXPECT_EQ(Dialogs.InputPrompts, QStringList{"Novo valor do IO."});
    EXPECT_EQ(Dialogs.InputTexts, QStringList{QString::number(t.Before)});
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Machine.Ports[t.Port], t.Stored);
    EXPECT_EQ(form.ShownPorts[t.Port], t.Stored);
    for (int p = 0; p < PortCount; ++p)
        EXPECT_EQ(RowValue(form, p), p == t.Port ? t.Stored : 255) << p;
}

// The stored value is the low byte of the number: 300 = 256 + 44 leaves 44, 256 leaves 0, and -1
// leaves 255. The last argument builds test names from Name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    IOWindow, PortInput,
    ::testing::Values(TPortInput{"OneLightsOnlyTheRightmost", 0, 0, "1", 0x01},
                      TPortInput{"OneTwentyEightLightsOnlyTheLeftmost", 0, 0, "128", 0x80},
                      TPortInput{"ThreeHundredKeepsItsLowByte", 3, 0, "300", 44},
                      TPortInput{"TwoFiftySixWrapsToZero", 4, 7, "256", 0},
                      TPortInput{"MinusOneGivesAllOnes", 5, 0, "-1", 255},
                      TPortInput{"DollarIsHexadecimal", 6, 0, " $1f", 0x1F},
                      TPortInput{"NoNumberGivesZero", 7, 0x5A, "abc", 0},
                      TPortInput{"EmptyGivesZero", 2, 0x5A, "", 0},
                      TPortInput{"CancelKeepsPortAndLeds", 1, 0x5A, std::nullopt, 0x5A}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(IOWindow, EachButtonAsksForItsOwnPort) {
    TIOForm form(Dialogs);
    for (int r = 0; r < PortCount; ++r) {
        SCOPED_TRACE(r);
        // Each port holds its own index before the click, so the proposed text tells which port
        // the button asked about.
        Machine.Ports[r] = uint8_t(r);
        Dialogs.Inputs.push_back(QString::number(100 + r));
        form.Buttons[r]->click();
        EXPECT_EQ(Dialogs.InputTexts.last(), QString::number(r));
        EXPECT_EQ(Machine.Ports[r], 100 + r);
        EXPECT_EQ(RowValue(form, r), 100 + r);
    }
}

TEST_F(IOWindow, ReloadsOnlyTheLedsWhoseBitChanged) {
    struct TChange {
        int Port;
        uint8_t From, To;
    };
    // The first pair differs by 0xFF ^ 0xD6 = 0x29, bits 5, 3 and 0. Those are columns 2, 4 and 7
    // of port 2, so LEDs 18, 20 and 23 must be reloaded. The pair of equal values must reload
    // nothing.
    const TChange changes[] = {
        {2, 0xFF, 0xD6}, {0, 0x00, 0x81}, {7, 0x0F, 0xF0}, {4, 0x55, 0x55}, {1, 0xAA, 0xAB}};
    for (const TChange& t : changes) {
        SCOPED_TRACE(t.Port);
        TIOForm form(Dialogs);
        Machine.Ports[t.Port] = t.From;
        form.UpdateLeds();
        std::vector<qint64> before = PictureKeys(form);

        Machine.Ports[t.Port] = t.To;
        form.UpdateLeds();

        std::set<int> expected;
        for (int c = 0; c < 8; ++c)
            if ((t.From ^ t.To) & (0x80 >> c)) expected.insert(8 * t.Port + c);
        EXPECT_EQ(Reloaded(before, PictureKeys(form)), expected);
        EXPECT_EQ(RowValue(form, t.Port), t.To);

        // Nothing changed since: nothing is touched.
        before = PictureKeys(form);
        form.UpdateLeds();
        EXPECT_EQ(Reloaded(before, PictureKeys(form)), std::set<int>{});
        ResetMachine(Machine);
    }
}

TEST_F(IOWindow, EachReloadReadsTheBitmapFileAgain) {
    TBitmapDir bitmaps;
    bitmaps.CopyAll();
    TIOForm form(Dialogs);
    // With every port at 0 the new form already shows the right LEDs, so the first update has one
    // LED to change, the leftmost of port 0.
    for (int p = 0; p < PortCount; ++p)
        Machine.Ports[p] = 0;
    Machine.Ports[0] = 0x80;
    form.UpdateLeds();
    ASSERT_EQ(Picture(form.Leds[0]), LitPicture());

    // Another lit picture of the same size, so a cache keyed by name, time
    // and size could not tell it from the first.
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(bitmaps.Path("Led2.BMP"), "BMP"));
    // From 0x80 to 0xC0 just bit 6 changes, so LED 1 loads the green file while LED 0 keeps the
    // picture it read earlier.
    Machine.Ports[0] = 0xC0;
    form.UpdateLeds();
    EXPECT_EQ(Picture(form.Leds[0]), LitPicture());
    EXPECT_EQ(Picture(form.Leds[1]), green);

    // An unlit picture of another size: the LED takes its size.
    QImage blue(12, 10, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 200));
    ASSERT_TRUE(blue.save(bitmaps.Path("Led1.bmp"), "BMP"));
    // From 0xC0 to 0x40 just bit 7 changes, so LED 0 loads the new unlit file and LED 1 stays
    // green.
    Machine.Ports[0] = 0x40;
    form.UpdateLeds();
    EXPECT_EQ(Picture(form.Leds[0]), blue);
    EXPECT_EQ(form.Leds[0]->geometry(), QRect(45, 13, 12, 10));
    EXPECT_EQ(Picture(form.Leds[1]), green);
}

TEST_F(IOWindow, UnreadableBitmapDuringInputShowsErroAndSkipsTheRest) {
    for (const char* fault : {"missing", "no bitmap"}) {
        SCOPED_TRACE(fault);
        ResetMachine(Machine);
        TBitmapDir bitmaps;
        bitmaps.CopyAll();
        // A set of dialogs for each pass, so that Errors starts empty for both faults and must
        // hold exactly one entry afterwards.
        TScriptedDialogs dialogs;
        TIOForm form(dialogs);
        Machine.Ports[1] = 0xF0;
        form.UpdateLeds();
        std::vector<qint64> before = PictureKeys(form);

        if (std::string(fault) == "missing")
            bitmaps.Remove("Led2.BMP");
        else
            bitmaps.Spoil("Led2.BMP");
        Machine.Ports[6] = 0; // a later port, never reached
        dialogs.Inputs.push_back("15");
        form.AskPortValue(1);

        EXPECT_EQ(dialogs.Errors, QStringList{"ERRO"});
        EXPECT_EQ(Machine.Ports[1], 15);
        // Bits 7..4 went out before bit 3 needed the lit picture.
        EXPECT_EQ(Reloaded(before, PictureKeys(form)), (std::set<int>{8, 9, 10, 11}));
        EXPECT_EQ(RowValue(form, 1), 0x00);
        // The row was not finished, so its recorded value stays the old one. That is what lets the
        // next update find 15 and 0xF0 different and do the whole row again.
        EXPECT_EQ(form.ShownPorts[1], 0xF0);
        EXPECT_EQ(form.ShownPorts[6], 0xFF);

        // The next update after the file is back catches up.
        bitmaps.Copy("Led2.BMP");
        form.UpdateLeds();
        EXPECT_EQ(RowValue(form, 1), 15);
        EXPECT_EQ(RowValue(form, 6), 0);
    }
}

TEST_F(IOWindow, UnreadableBitmapInAnUpdateGoesToTheCaller) {
    TBitmapDir bitmaps;
    bitmaps.CopyAll();
    TIOForm form(Dialogs);
    // The ports hold 255 after the reset, so the very first LED of the update needs the file that
    // is now gone.
    bitmaps.Remove("Led2.BMP");
    try {
        form.UpdateLeds();
        FAIL() << "no error";
    } catch (const TFileError& error) {
        EXPECT_NE(std::string(error.what()).find("Led2.BMP"), std::string::npos) << error.what();
    }
    // UpdateLeds throws and opens no dialog. In the test above the same fault, met inside
    // AskPortValue, ends as an ERRO dialog instead.
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(IOWindow, MissingBitmapAtCreationStopsThereAndLaterUpdatesSkipTheRest) {
    TBitmapDir bitmaps; // empty
    TIOForm form(Dialogs);

    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("Led1.bmp")) << Dialogs.Errors[0].toStdString();
    // The failing LED exists, without a picture; none after it does.
    ASSERT_NE(form.Leds[0], nullptr);
    EXPECT_TRUE(form.Leds[0]->pixmap().isNull());
    // Without a bitmap to take its size from, the label is 25 wide where a loaded LED is 16.
    EXPECT_EQ(form.Leds[0]->geometry(), QRect(45, 13, 25, 16));
    for (int i = 1; i < TIOForm::LedCount; ++i)
        EXPECT_EQ(form.Leds[i], nullptr) << i;
    EXPECT_EQ(form.findChildren<QLabel*>().size(), 1);

    // With the files back, updates light what exists and pass over the rest.
    bitmaps.CopyAll();
    form.UpdateLeds();
    EXPECT_EQ(Picture(form.Leds[0]), LitPicture());
    // A row counts as shown even where its LEDs do not exist, so later updates do not find it
    // different again.
    for (int p = 0; p < PortCount; ++p)
        EXPECT_EQ(form.ShownPorts[p], 255) << p;
    Dialogs.Inputs.push_back("0");
    // Port 7 has no LEDs at all here, yet its value is stored and the one error from creation
    // stays the only one.
    form.AskPortValue(7);
    EXPECT_EQ(Machine.Ports[7], 0);
    EXPECT_EQ(Dialogs.Errors.size(), 1);
}

TEST_F(IOWindow, UnreadableBitmapAtCreationIsNamed) {
    TBitmapDir bitmaps;
    bitmaps.CopyAll();
    bitmaps.Spoil("Led1.bmp");
    TIOForm form(Dialogs);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    // The file is found but cannot be read, and the message must carry its full path, not just its
    // name.
    EXPECT_TRUE(Dialogs.Errors[0].contains(bitmaps.Path("Led1.bmp")))
        << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(form.Leds[1], nullptr);
}

namespace {

class AboutBox : public ::testing::Test {
  protected:
    // Steps until Image1 is the given height while moving in the given direction.
    static void StepTo(TAboutBox& box, int height, int step) {
        // A full swing from 0 to 104 and back takes 52 ticks, so 200 cover more than three swings,
        // and a height that is never met ends in a failure, not an endless loop. FAIL leaves this
        // helper alone; the calling test goes on.
        for (int guard = 0; guard < 200; ++guard) {
            // The banner passes a height both growing and shrinking, so height alone would not say
            // which way it moves.
            if (box.Image1->height() == height && box.AboutStep == step) return;
            box.TimerStep();
        }
        FAIL() << "never reached " << height;
    }
};

} // namespace

TEST_F(AboutBox, LooksAsDescribed) {
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), "Acerca do Zeb");
    EXPECT_EQ(box.minimumSize(), QSize(297, 276));
    EXPECT_EQ(box.maximumSize(), QSize(297, 276));
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(box.autoFillBackground());

    EXPECT_EQ(box.Panel1->geometry(), QRect(8, 8, 281, 161));
    EXPECT_EQ(box.ProgramIcon->parentWidget(), box.Panel1);
    EXPECT_EQ(box.ProgramIcon->geometry(), QRect(8, 8, 60, 70));
    EXPECT_EQ(box.ProgramIcon->pixmap().size(), QSize(57, 70));
    EXPECT_TRUE(box.ProgramIcon->hasScaledContents());

    struct TLabel {
        QLabel* Label;
        QPoint Place;
        QString Text;
    };
    // The notice is compared with its own text, so the loop checks its place and font alone; that
    // it is not empty is checked after the loop.
    for (const TLabel& t :
         {TLabel{box.ProductName, {88, 16}, "Zeb "}, TLabel{box.Version, {88, 40}, "Versão 0.1b"},
          TLabel{box.Notice, {8, 80}, box.Notice->text()}}) {
        SCOPED_TRACE(t.Text.toStdString());
        EXPECT_EQ(t.Label->parentWidget(), box.Panel1);
        EXPECT_EQ(t.Label->pos(), t.Place);
        EXPECT_EQ(t.Label->text(), t.Text);
        EXPECT_TRUE(t.Label->font().bold());
        EXPECT_EQ(t.Label->font().pointSize(), 8);
        EXPECT_EQ(t.Label->palette().color(QPalette::WindowText), QColor(Qt::black));
        // Inside the panel's bevels.
        EXPECT_TRUE(QRect(2, 2, 277, 157).contains(t.Label->geometry()))
            << t.Label->geometry().bottom();
    }
    EXPECT_FALSE(box.Notice->text().isEmpty());

    EXPECT_EQ(box.Image1->geometry(), QRect(32, 192, 237, 32));
    EXPECT_EQ(box.Image1->pixmap().size(), QSize(237, 32));
    EXPECT_TRUE(box.Image1->hasScaledContents());
    EXPECT_EQ(box.Timer1->interval(), 10);
    EXPECT_FALSE(box.Timer1->isActive());
    EXPECT_FALSE(box.Timer1->isSingleShot());
    EXPECT_EQ(box.AboutStep, 0);
}

TEST_F(AboutBox, ShowingStartsTheAnimationCentredAndHidingDoesNotStopIt) {
    TAboutBox box;
    box.show();
    EXPECT_TRUE(box.Timer1->isActive());
    EXPECT_EQ(box.AboutStep, 4);
    QRect screen = box.screen()->availableGeometry();
    QPoint off = box.frameGeometry().center() - screen.center();
    // Halving odd sizes can move a centre by a pixel in each direction, hence the allowance of 2.
    EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();

    box.TimerStep();
    box.hide();
    EXPECT_TRUE(box.Timer1->isActive());
    box.TimerStep();
    // The banner starts 32 high; one tick before hiding and one after it add 4 each, giving 40.
    EXPECT_EQ(box.Image1->height(), 40);

    // Shown again, it goes on from where it is, growing.
    StepTo(box, 60, -4);
    box.show();
    EXPECT_EQ(box.AboutStep, 4);
    box.TimerStep();
    EXPECT_EQ(box.Image1->height(), 64);
}

TEST_F(AboutBox, BannerSwingsBetweenZeroAnd104InStepsOfFour) {
    TAboutBox box;
    box.show();
    std::vector<int> expected;
    // The first tick already adds 4 to the starting 32. The end heights appear once each: 104 is
    // followed by 100, and 0 by 4.
    for (int h = 36; h <= 104; h += 4)
        expected.push_back(h);
    for (int h = 100; h >= 0; h -= 4)
        expected.push_back(h);
    for (int h = 4; h <= 104; h += 4)
        expected.push_back(h);
    expected.push_back(100);

    std::vector<int> heights;
    for (size_t k = 0; k < expected.size(); ++k) {
        box.TimerStep();
        heights.push_back(box.Image1->height());
        ASSERT_EQ(box.Image1->pos(), QPoint(32, 192));
        ASSERT_EQ(box.Image1->width(), 237);
    }
    EXPECT_EQ(heights, expected);
}

TEST_F(AboutBox, ClickOnTheBannerTurnsItToGrowing) {
    struct TClick {
        const char* Name;
        int Height, Step; // where the click finds the banner
        int Next;         // the height after the next tick
    };
    // At 104 the step is still 4, and the turn comes with the next tick. A click there sets the
    // step it already has, so the banner still goes to 100; in the other cases the click makes the
    // next tick grow.
    for (const TClick& t :
         {TClick{"while shrinking", 60, -4, 64}, TClick{"while growing", 60, 4, 64},
          TClick{"at the top", 104, 4, 100}, TClick{"near the bottom", 4, -4, 8}}) {
        SCOPED_TRACE(t.Name);
        TAboutBox box;
        box.show();
        StepTo(box, t.Height, t.Step);
        QTest::mouseClick(box.Image1, Qt::LeftButton);
        EXPECT_EQ(box.AboutStep, 4);
        EXPECT_TRUE(box.Timer1->isActive());
        box.TimerStep();
        EXPECT_EQ(box.Image1->height(), t.Next);
    }
}

TEST_F(AboutBox, ClickBeforeTheFirstShowingStartsTheTimer) {
    TAboutBox box;
    box.Image1Click();
    EXPECT_TRUE(box.Timer1->isActive());
    EXPECT_EQ(box.AboutStep, 4);
}

TEST_F(AboutBox, RightButtonIsNoClick) {
    TAboutBox box;
    box.show();
    StepTo(box, 60, -4);
    // The banner is shrinking at this point, so a step still at -4 shows that the press was
    // ignored; a left click would have set it to 4.
    QTest::mouseClick(box.Image1, Qt::RightButton);
    EXPECT_EQ(box.AboutStep, -4);
}

// Repaints held to one a frame: a burst of updates paints about once a
// frame, and the update held last still reaches the screen.
TEST(FramePacer, HoldsRepaintsToAFrameAndLosesNone) {
    struct TPaintCount : QObject {
        int Paints = 0;
        // Counts the paint events and returns false, so that they still reach the window.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++Paints;
            return false;
        }
    };
    QWidget window;
    window.resize(100, 100);
    new TFramePacer(&window);
    TPaintCount count;
    window.installEventFilter(&count);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(count.Paints > 0);

    // Lets paints left over from showing the window finish, so that the count below covers the
    // burst alone.
    QTest::qWait(50);
    int before = count.Paints;
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < 50; ++k) {
        window.update();
        QCoreApplication::processEvents();
    }
    qint64 frames = clock.elapsed() / 16;
    // A burst of 40 ms holds 40 / 16 = 2 whole frames, so up to 4 paints pass. The extra two leave
    // room for a paint at either end of the burst.
    EXPECT_LE(count.Paints - before, frames + 2);

    QTest::qWait(50);
    int settled = count.Paints;
    window.update();
    QCoreApplication::processEvents(); // a frame is over: painted now
    window.update();
    QCoreApplication::processEvents(); // held
    // The first update paints at once and the second is held. Waiting for exactly two more paints
    // shows that the held one is delivered without a further update.
    QTRY_COMPARE_WITH_TIMEOUT(count.Paints, settled + 2, 1000);
}
