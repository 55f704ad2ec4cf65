// Program files: New, Open, Save, Save As, the quantity question and the
// question about unsaved changes.
#include "main_window_fixture.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace main_window_test;

namespace {

// The error a failed file command shows: `message`, or for "" the system's
// own description, which names the file and is none of the command's own
// texts (those start with ownStart).
void ExpectFileError(const QString& error, const char* message, const QString& path,
                     const char* ownStart) {
    if (*message) {
        EXPECT_EQ(error, QString::fromLatin1(message));
        return;
    }
    // The system's wording varies with platform and language, so only two things are fixed: the
    // text is not one of the command's own, and it names the path.
    EXPECT_FALSE(error.startsWith(QString::fromLatin1(ownStart))) << error.toStdString();
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

// --- Files ------------------------------------------------------------------

TEST_F(MainWindow, SaveNewOpenRoundTrip) {
    Type(100, {"MVI A,5", "JMP 100"});
    // Classic memory has 1025 cells, 0 to 1024, while the proposed quantity of 1024 covers 0 to
    // 1023. New clears this 77 and Open has no byte to put back, so cell 1024 reads 00 at the end.
    Machine.Memory[1024] = 0x77; // never saved with the proposed quantity
    QString path = TempFile("prog.zeb");
    // Replies are queued before the click, because the command asks for the name and the quantity
    // while it handles the click and the test gets control back only afterwards.
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);

    ASSERT_EQ(Dialogs.FileDialogs.size(), 1);
    EXPECT_EQ(Dialogs.FileDialogs[0].Title, "Save As...");
    EXPECT_EQ(Dialogs.FileDialogs[0].DefaultExtension, "zeb");
    EXPECT_TRUE(Dialogs.FileDialogs[0].Filter.startsWith("Zeb Files (*.zeb)"));
    EXPECT_TRUE(Dialogs.FileDialogs[0].Filter.contains("All Files"));
    EXPECT_TRUE(QFileInfo(Dialogs.FileDialogs[0].Directory).isDir());
    EXPECT_EQ(Dialogs.InputCaptions.last(), "Guardar Ficheiro");
    EXPECT_EQ(Dialogs.InputPrompts.last(), "Quantidade:");
    EXPECT_EQ(Dialogs.InputTexts.last(), "1024");
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_FALSE(Form->Files->Modified);
    EXPECT_EQ(Form->Files->FileName, QFileInfo(path).absoluteFilePath());
    QByteArray saved = ReadAll(path);
    ASSERT_EQ(saved.size(), 1024);
    // The image is the bare memory from address 0, with no header, so file offsets and addresses
    // are the same.
    EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(Machine.Memory), 1024));
    // Taken before New clears the program, to compare with the listing that Open rebuilds.
    QStringList listing = Lines(Form->Listing->ListBox1);

    // New without changes asks nothing and clears everything.
    QTest::mouseClick(Form->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    EXPECT_EQ(Machine.Memory[100], 0);
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: NOP");
    EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:00");

    // Sets PC and B to values that New does not give them, so that a reset by Open would show in
    // the checks below.
    TypeInto(Form->Registers->Edit9, "7");
    TypeInto(Form->Registers->Edit1, "33");
    Dialogs.OpenNames.push_back(path);
    QTest::mouseClick(Form->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Dialogs.FileDialogs.last().Title, "Open File");
    EXPECT_EQ(Dialogs.FileDialogs.last().DefaultExtension, "zeb");
    EXPECT_EQ(Lines(Form->Listing->ListBox1), listing);
    EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:3E");
    EXPECT_EQ(Form->Memory->ListBox2->item(1024)->text(), "0400:00");
    // The file name goes into the icon text only; the window title keeps its bare prefix.
    EXPECT_EQ(Form->windowIconText(), "Zeb - prog.zeb");
    EXPECT_EQ(Form->windowTitle(), "Zeb - ");
    // Open resets nothing and marks nothing.
    EXPECT_EQ(Machine.PC, 7);
    EXPECT_EQ(Machine.Regs[RegB], 33);
    EXPECT_FALSE(Form->Files->Modified);
    EXPECT_EQ(Form->Files->FileName, QFileInfo(path).absoluteFilePath());
}

TEST_F(MainWindow, SaveAfterSaveAsOrNewWritesTheSameFileWithoutAsking) {
    QString path = TempFile("a.zeb");
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton4, Qt::LeftButton);
    ASSERT_EQ(Dialogs.FileDialogs.size(), 1);

    Type(0, {"INR A"});
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    Form->Save1->trigger();
    EXPECT_EQ(Dialogs.FileDialogs.size(), 1);
    // INR A is the single byte 3C. The first save wrote 0 at this offset, so 3C shows that Save
    // wrote again without a second file dialog.
    EXPECT_EQ(ReadAll(path).at(0), char(0x3C));

    Dialogs.Answers.push_back(TAnswer::Yes);
    Type(0, {"INR B"});
    // New empties the memory but keeps the file name. The next Save therefore puts 1024 zero bytes
    // over the 3C in the same file, still without a dialog.
    Form->New1->trigger();
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(Dialogs.FileDialogs.size(), 1);
    EXPECT_EQ(ReadAll(path), QByteArray(1024, 0));

    // Save As always asks, and a later Save uses the new name.
    QString other = TempFile("b.zeb");
    Dialogs.SaveNames.push_back(other);
    Dialogs.Inputs.push_back(QStringLiteral("12"));
    Form->SaveAs1->trigger();
    EXPECT_EQ(Dialogs.FileDialogs.size(), 2);
    EXPECT_EQ(ReadAll(other).size(), 12);
    EXPECT_EQ(Form->Files->FileName, QFileInfo(other).absoluteFilePath());
}

TEST_F(MainWindow, CancelledSaveDialogWritesNothingAndAsksNoQuantity) {
    Type(100, {"INR A"});
    Dialogs.SaveNames.push_back(std::nullopt);
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(Dialogs.FileDialogs.size(), 1);
    // Type enters its instruction through the same input box, so one caption is already recorded
    // before the save; a quantity question would make it two.
    EXPECT_EQ(Dialogs.InputCaptions.size(), 1); // only the instruction
    EXPECT_TRUE(Form->Files->FileName.isEmpty());
    EXPECT_TRUE(Form->Files->Modified);
}

TEST_F(MainWindow, CancelledQuantityKeepsTheNameAndTheMark) {
    Type(100, {"INR A"});
    QString path = TempFile("q.zeb");
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(std::nullopt);
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);
    // The name is taken over when the file dialog is accepted, before the quantity is asked.
    // Cancelling the quantity thus leaves a name whose file does not exist yet, and the change
    // still counts as unsaved.
    EXPECT_EQ(Form->Files->FileName, QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(Form->Files->Modified);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// One typed answer to the quantity question with its outcome. A refused answer has Written -1 and
// a message; an accepted one has the byte count and an empty message.
struct TQuantityCase {
    const char* Name;
    const char* Typed;
    int Written;         // bytes in the file, -1 when none
    const char* Message; // "" when none
};
// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const TQuantityCase& c, std::ostream* os) {
    *os << c.Name;
}

// Joins the window fixture with a parameter. GoogleTest builds a new fixture object for each row,
// so no row sees the memory, file name or queued replies of another.
class SaveQuantity : public MainWindow, public testing::WithParamInterface<TQuantityCase> {};

TEST_P(SaveQuantity, WritesThatManyBytesOrRefuses) {
    const TQuantityCase& c = GetParam();
    Type(0, {"MVI A,1"});
    // Gives the last classic cell a value of its own. Only the 1025 case reaches it, and a file
    // that stopped short or held a zero there would fail the comparison.
    Machine.Memory[1024] = 0x55;
    QString path = TempFile("n.zeb");
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(QString::fromLatin1(c.Typed));
    QTest::mouseClick(Form->SpeedButton4, Qt::LeftButton);
    QStringList messages;
    // Turns an empty message into an empty list, so one comparison covers both "exactly this
    // error" and "no error".
    if (*c.Message) messages << QString::fromLatin1(c.Message);
    EXPECT_EQ(Dialogs.Errors, messages);
    if (c.Written < 0) {
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(Form->Files->Modified);
    } else {
        QByteArray saved = ReadAll(path);
        // The count starts at address 0, whatever part of memory the program uses.
        EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(Machine.Memory), c.Written));
        EXPECT_FALSE(Form->Files->Modified);
    }
}

// The number is reduced to 16 bits before its range is checked: 65548 - 65536 = 12 is accepted and
// writes 12 bytes. $10 is hexadecimal, 16. The range is 1 to 1025, so 0 and 1026 are refused. An
// empty answer has a message of its own, Erro 1, while other bad answers give Erro 2.
INSTANTIATE_TEST_SUITE_P(
    Quantities, SaveQuantity,
    testing::Values(
        TQuantityCase{"Proposed", "1024", 1024, ""}, TQuantityCase{"Twelve", "12", 12, ""},
        TQuantityCase{"One", "1", 1, ""}, TQuantityCase{"WholeMemory", "1025", 1025, ""},
        TQuantityCase{"Hex", "$10", 16, ""}, TQuantityCase{"Wraps16Bits", "65548", 12, ""},
        TQuantityCase{"NotANumber", "1x", -1, "Erro 2"}, TQuantityCase{"Empty", "", -1, "Erro 1"},
        TQuantityCase{"Zero", "0", -1, "Erro 2"}, TQuantityCase{"TooMany", "1026", -1, "Erro 2"},
        TQuantityCase{"Negative", "-1", -1, "Erro 2"}),
    [](const testing::TestParamInfo<TQuantityCase>& info) { return std::string(info.param.Name); });

TEST_F(MainWindow, FailedSaveLeavesTheOldFileAndTheMark) {
    QString path = TempFile("keep.zeb");
    // Five bytes that no save here would produce. If the file were opened for writing before the
    // quantity was understood, they would be gone.
    WriteAll(path, QByteArray(5, 'x'));
    Type(0, {"INR A"});
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(QStringLiteral("1x"));
    QTest::mouseClick(Form->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(ReadAll(path), QByteArray(5, 'x'));
    EXPECT_TRUE(Form->Files->Modified);

    // A directory cannot be written: the system's description, nothing else.
    Dialogs.Errors.clear();
    Dialogs.SaveNames.push_back(Dir.path());
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton4, Qt::LeftButton);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_FALSE(Dialogs.Errors[0].startsWith("Erro ")) << Dialogs.Errors[0].toStdString();
    EXPECT_TRUE(Form->Files->Modified);
}

// Where the file system refuses the save: one clear message, the old file
// whole with nothing left beside it, and the mark kept, so the program in
// memory is not taken for saved.
enum class TSavePlace { MissingDirectory, ReadOnlyFile, FullDevice, FullFileSystem, NoFileLeft };

// One place that refuses a save. Place chooses the setup in the test's switch, and Message goes to
// ExpectFileError, where an empty text stands for the system's description.
struct TSaveFaultCase {
    const char* Name;
    TSavePlace Place;
    const char* Message; // "": the system's description, naming the file
};
void PrintTo(const TSaveFaultCase& c, std::ostream* os) {
    *os << c.Name;
}

class SaveFault : public MainWindow, public testing::WithParamInterface<TSaveFaultCase> {};

TEST_P(SaveFault, ShowsOneErrorAndKeepsTheOldFileAndTheMark) {
    const TSaveFaultCase& c = GetParam();
    // 100 bytes of 76, unlike the new image in both length and content, so a shortened, partly
    // written or replaced file is noticed.
    const QByteArray old(100, char(0x76));
    // Declared outside the switch so that the small file system lives until the final checks,
    // which still read the old file and list the directory.
    std::unique_ptr<TSmallFileSystem> small;
    // dir is the directory whose entries are compared before and after the save. An empty string
    // turns that comparison off.
    QString dir = Dir.path(), target;
    bool hasOld = true;
    switch (c.Place) {
    case TSavePlace::MissingDirectory:
        // The parent directory does not exist. dir still names the directory above it, so the
        // entry comparison would also notice a save that created "nowhere" by itself.
        target = TempFile("nowhere/prog.zeb");
        hasOld = false;
        break;
    case TSavePlace::ReadOnlyFile:
        target = TempFile("locked.zeb");
        WriteAll(target, old);
        // Only the file loses its write permission; its directory stays writable. A save that
        // wrote a new file and renamed it over the old one could get past this, so the old bytes
        // are checked as well as the error.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        break;
    case TSavePlace::FullDevice:
        // Writing to this Linux device fails with "no space left". GTEST_SKIP returns from the
        // test, so systems without the device report a skip, not a failure.
        if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
        target = QStringLiteral("/dev/full");
        // The entries of /dev are not the test's own and may change at any time, so they are not
        // compared.
        dir.clear();
        hasOld = false;
        break;
    case TSavePlace::FullFileSystem:
    case TSavePlace::NoFileLeft:
        // These are tmpfs options. With 4 KiB pages, size=4k is one page, which the old file's 100
        // bytes already occupy, so 1024 new bytes find no room beside it. nr_inodes=2 is used up
        // by the root directory and prog.zeb, so no further file can be created although space
        // remains.
        small = std::make_unique<TSmallFileSystem>(
            c.Place == TSavePlace::FullFileSystem ? "size=4k" : "size=64k,nr_inodes=2");
        // Mounting needs rights that the machine running the tests may not grant, so a refusal
        // skips the row and gives the reason.
        if (!small->Mounted()) GTEST_SKIP() << "cannot mount a file system: " << small->Reason();
        dir = QFile::decodeName(small->Path.c_str());
        target = dir + "/prog.zeb";
        WriteAll(target, old);
        break;
    }
    // Hidden entries are included because a temporary file left behind could have a name that
    // starts with a dot.
    auto entries = [&] {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // Must be taken after the old file is written and before the save, so that any difference
    // comes from the save alone.
    QStringList before = dir.isEmpty() ? QStringList() : entries();

    Type(100, {"MVI A,5", "HLT"});
    Dialogs.SaveNames.push_back(target);
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);
    // Stops the test here when the count is wrong, because the next line reads the first error.
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    ExpectFileError(Dialogs.Errors[0], c.Message, target, "Erro ");
    EXPECT_TRUE(Form->Files->Modified);
    // A failed write keeps the chosen name. That is why the second Save below goes straight to the
    // same target.
    EXPECT_EQ(Form->Files->FileName, QFileInfo(target).absoluteFilePath());
    if (hasOld) {
        EXPECT_EQ(ReadAll(target), old);
    }
    if (!dir.isEmpty()) {
        EXPECT_EQ(entries(), before);
    }

    // Save again, now without a dialog: the same refusal, the mark still kept.
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    Form->Save1->trigger();
    // One more error than before: the repeated save must neither succeed silently nor report
    // twice.
    EXPECT_EQ(Dialogs.Errors.size(), 2);
    EXPECT_TRUE(Form->Files->Modified);
    if (hasOld) {
        EXPECT_EQ(ReadAll(target), old);
    }
}

// The two full places differ in what they must show: the small file system gives the command's own
// Erro 1, /dev/full the system's description with the path in it.
INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFault,
    testing::Values(TSaveFaultCase{"MissingDirectory", TSavePlace::MissingDirectory, ""},
                    TSaveFaultCase{"ReadOnlyFile", TSavePlace::ReadOnlyFile, ""},
                    TSaveFaultCase{"FullDevice", TSavePlace::FullDevice, ""},
                    TSaveFaultCase{"FullFileSystem", TSavePlace::FullFileSystem, "Erro 1"},
                    TSaveFaultCase{"NoFileLeft", TSavePlace::NoFileLeft, ""}),
    [](const testing::TestParamInfo<TSaveFaultCase>& info) {
        // GoogleTest appends this to the test's name, so Name must be unique within the list and
        // made of letters and digits, without spaces or punctuation.
        return std::string(info.param.Name);
    });

// Opening what is no plain program file. A failure of the file system
// changes nothing; an endless device is too long, and a pipe nobody writes
// to is refused, neither holding the window nor read as an empty program.
enum class TOpenSource { Directory, DanglingName, SilentPipe, WaitingPipe, EndlessDevice };

struct TOpenFaultCase {
    const char* Name;
    TOpenSource Source;
    const char* Message; // nullptr: none; "": the system's description
    bool Read;           // the title names the file and both lists are refilled
};
void PrintTo(const TOpenFaultCase& c, std::ostream* os) {
    *os << c.Name;
}

class OpenFault : public MainWindow, public testing::WithParamInterface<TOpenFaultCase> {};

TEST_P(OpenFault, ChangesNoMemory) {
    const TOpenFaultCase& c = GetParam();
    QString path;
    int writer = -1;
    // Shared with the writer's thread, hence atomic. opened tells the thread that Open has come
    // back; writerLeft tells the test that the thread gave up first.
    std::atomic<bool> writerLeft = false, opened = false;
    std::thread leaving;
    switch (c.Source) {
    case TOpenSource::Directory:
        path = TempFile("folder.zeb");
        ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.zeb"));
        break;
    case TOpenSource::DanglingName:
        path = TempFile("dangling.zeb");
        // A symbolic link whose target was never created: the name is in the directory, but
        // opening it fails.
        ASSERT_TRUE(QFile::link(TempFile("gone.zeb"), path));
        break;
    case TOpenSource::SilentPipe:
        path = TempFile("pipe.zeb");
        // A blocking open of a pipe for reading waits until somebody opens it for writing. Nobody
        // does here, so an Open that used one would never return.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case TOpenSource::WaitingPipe:
        // A writer that keeps the pipe open and sends nothing: reading would
        // hold the window until it leaves, 3 s from now at the latest.
        path = TempFile("waiting.zeb");
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Opened for reading and writing because on Linux this does not wait for another end,
        // while it still counts as a writer for whoever reads the pipe.
        writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        leaving = std::thread([&] {
            // 300 steps of 10 ms make the 3 s limit. Checking opened at each step ends the thread
            // soon after Open returns, so a passing test does not take the whole time.
            for (int i = 0; i < 300 && !opened; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // True only if the loop ran out while Open was still busy, which means that Open came
            // back because the writer left and not by its own decision.
            writerLeft = !opened;
            ::close(writer);
        });
        break;
    case TOpenSource::EndlessDevice:
        if (!QFileInfo::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
        path = QStringLiteral("/dev/zero");
        break;
    }
    // A byte stored through the memory view shows in the listing only after
    // a refill; it is an unsaved change, which Open asks about first.
    StoreByte(100, "3EH");
    // Copied after the byte is stored, so the later comparison expects 3E at address 100 and the
    // rest as it was.
    QByteArray memory(reinterpret_cast<const char*>(Machine.Memory), ClassicMemorySize);
    Dialogs.Answers.push_back(TAnswer::Yes);
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    // Set right after the command returns; any work placed before it would count as time spent
    // waiting.
    opened = true;
    // The thread must be joined before the ASSERT further down can leave the test: destroying a
    // std::thread that is still joinable ends the whole process. It also refers to local variables
    // of this function.
    if (leaving.joinable()) {
        EXPECT_FALSE(writerLeft) << "the window waited for the pipe's writer";
        leaving.join();
    }

    if (!c.Message) {
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    } else {
        ASSERT_EQ(Dialogs.Errors.size(), 1);
        // Open's own messages begin with "Error ", those of Save with "Erro ", so each caller
        // passes the beginning it must not find.
        ExpectFileError(Dialogs.Errors[0], c.Message, path, "Error ");
    }
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Machine.Memory), ClassicMemorySize), memory);
    EXPECT_EQ(Form->windowIconText(),
              c.Read ? "Zeb - " + QFileInfo(path).fileName() : QStringLiteral("Zeb"));
    // The row shows whether the list was refilled. 3E followed by 00 decodes as MVI A,0, while an
    // untouched list still has the NOP from before the byte was stored.
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(),
              c.Read ? QStringLiteral("0100: MVI A,0 ") : QStringLiteral("0100: NOP"));
    EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:3E");
}

// The endless device is the one row with Read true: it can be read but gives more than memory
// takes. It is refused with Error 1, yet the title names it and the lists are refilled, as for a
// long ordinary file.
INSTANTIATE_TEST_SUITE_P(
    Faults, OpenFault,
    testing::Values(TOpenFaultCase{"Directory", TOpenSource::Directory, "", false},
                    TOpenFaultCase{"DanglingName", TOpenSource::DanglingName, "", false},
                    TOpenFaultCase{"SilentPipe", TOpenSource::SilentPipe, "", false},
                    TOpenFaultCase{"WaitingPipe", TOpenSource::WaitingPipe, "", false},
                    TOpenFaultCase{"EndlessDevice", TOpenSource::EndlessDevice, "Error 1", true}),
    [](const testing::TestParamInfo<TOpenFaultCase>& info) {
        return std::string(info.param.Name);
    });

TEST_F(MainWindow, OpenOfALongFileIsRefusedButRefillsTheLists) {
    // A byte stored through the memory view is not decoded until a refill.
    StoreByte(100, "3EH");
    ASSERT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: NOP");
    QString path = TempFile("long.zeb");
    // 1024 bytes is the longest classic image that Open takes, as the round trip shows, so 1025 is
    // the shortest refused. The bytes are not zero, so even a partial load would show at address
    // 0.
    WriteAll(path, QByteArray(1025, char(0x11)));
    Dialogs.Answers.push_back(TAnswer::Yes);
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    EXPECT_EQ(Dialogs.Errors, QStringList{"Error 1"});
    EXPECT_EQ(Machine.Memory[0], 0);
    EXPECT_EQ(Machine.Memory[100], 0x3E);
    // Error 1 and a refill go together: the memory kept its 3E, and only now does the listing
    // decode it.
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: MVI A,0 ");
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
    EXPECT_EQ(Form->Memory->ListBox2->count(), 1025);
    EXPECT_EQ(Form->windowIconText(), "Zeb - long.zeb");
}

TEST_F(MainWindow, OpenOfAShortFileChangesOnlyItsBytes) {
    // One byte each: 3C at 8, 04 at 9 and 0C at 10. The file's ten bytes cover 0 to 9, so address
    // 9 changes from 04 to 3C while address 10 keeps its 0C.
    Type(8, {"INR A", "INR B", "INR C"});
    QString path = TempFile("short.zeb");
    WriteAll(path, QByteArray(10, char(0x3C)));
    Dialogs.Answers.push_back(TAnswer::Yes);
    Dialogs.OpenNames.push_back(path);
    QTest::mouseClick(Form->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    for (int a = 0; a < 10; ++a)
        EXPECT_EQ(Machine.Memory[a], 0x3C) << a;
    EXPECT_EQ(Machine.Memory[10], 0x0C);
    EXPECT_EQ(Form->Memory->ListBox2->item(9)->text(), "0009:3C");
    EXPECT_EQ(Form->Memory->ListBox2->item(10)->text(), "000A:0C");
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
    // Loading an image leaves PC alone; 100 is also the value it has after New.
    EXPECT_EQ(Form->Registers->Edit9->text(), "100");
    EXPECT_TRUE(Form->Files->Modified); // Open leaves the mark alone
}

TEST_F(MainWindow, OpenOfAnEmptyFileChangesNothing) {
    Type(0, {"INR A"});
    QString path = TempFile("empty.zeb");
    WriteAll(path, QByteArray());
    Dialogs.Answers.push_back(TAnswer::Yes);
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Machine.Memory[0], 0x3C);
    // A file of no bytes still counts as opened: there is no error and the title takes its name.
    EXPECT_EQ(Form->windowIconText(), "Zeb - empty.zeb");
}

TEST_F(MainWindow, CancelledOrFailedOpenLeavesTheTitleAndTheLists) {
    Form->Open1->trigger(); // cancelled
    Dialogs.OpenNames.push_back(TempFile("missing.zeb"));
    Form->Open1->trigger();
    // Two commands but one error, since the cancelled dialog must not report anything.
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("missing.zeb")) << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(Form->windowIconText(), "Zeb");
    EXPECT_EQ(Form->Listing->ListBox1->count(), 1024);
}

// Open does not hand its name to Save. Otherwise Save would write over the opened file without
// asking, whereas here a second file dialog appears.
TEST_F(MainWindow, AfterOpenSaveStillAsksForAName) {
    QString path = TempFile("o.zeb");
    WriteAll(path, QByteArray(3, char(0x3C)));
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    Dialogs.SaveNames.push_back(std::nullopt);
    Form->Save1->trigger();
    EXPECT_EQ(Dialogs.FileDialogs.size(), 2);
    EXPECT_EQ(Dialogs.FileDialogs.last().Title, "Save As...");
    // The save dialog starts where the last file was.
    EXPECT_EQ(QDir(Dialogs.FileDialogs.last().Directory), QDir(Dir.path()));
}

// One reply to the unsaved-changes question. Without an Answer the test makes no unsaved change
// and expects no question.
struct TNewCase {
    const char* Name;
    std::optional<TAnswer> Answer; // none: nothing changed, no question
    bool Resets;
};
void PrintTo(const TNewCase& c, std::ostream* os) {
    *os << c.Name;
}

class NewProgram : public MainWindow, public testing::WithParamInterface<TNewCase> {};

TEST_P(NewProgram, AsksOnlyAboutUnsavedChanges) {
    const TNewCase& c = GetParam();
    // Typing an instruction stores the byte and marks the program as modified; writing into
    // Machine.Memory directly leaves the mark alone. Both put 3E at address 100, so the checks on
    // memory are the same for each row.
    if (c.Answer) {
        Type(100, {"MVI A,5"});
        Dialogs.Answers.push_back(*c.Answer);
    } else {
        Machine.Memory[100] = 0x3E; // as a running program writes it: no unsaved change
    }
    // Moves PC away from 100, so that the reset by New, or its absence, can be seen.
    TypeInto(Form->Registers->Edit9, "9");
    QTest::mouseClick(Form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Dialogs.Questions, c.Answer ? QStringList{UnsavedQuestion} : QStringList());
    if (c.Resets) {
        EXPECT_EQ(Machine.Memory[100], 0);
        EXPECT_EQ(Machine.PC, 100);
        EXPECT_EQ(Form->Registers->Edit9->text(), "100");
        EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: NOP");
        EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:00");
        EXPECT_FALSE(Form->Files->Modified);
    } else {
        EXPECT_EQ(Machine.Memory[100], 0x3E);
        EXPECT_EQ(Machine.PC, 9);
        EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: MVI A,5 ");
        EXPECT_TRUE(Form->Files->Modified);
    }
}

// Closing the question box counts as No here: the program stays and so does the mark.
INSTANTIATE_TEST_SUITE_P(Answers, NewProgram,
                         testing::Values(TNewCase{"Unmodified", std::nullopt, true},
                                         TNewCase{"Yes", TAnswer::Yes, true},
                                         TNewCase{"No", TAnswer::No, false},
                                         TNewCase{"BoxClosed", TAnswer::Closed, false}),
                         [](const testing::TestParamInfo<TNewCase>& info) {
                             return std::string(info.param.Name);
                         });

struct TCloseCase {
    const char* Name;
    bool Modified;
    std::optional<TAnswer> Answer;
    bool Closes;
};
void PrintTo(const TCloseCase& c, std::ostream* os) {
    *os << c.Name;
}

class CloseQuestion : public MainWindow, public testing::WithParamInterface<TCloseCase> {};

TEST_P(CloseQuestion, KeepsTheWindowOnlyOnNo) {
    const TCloseCase& c = GetParam();
    if (c.Modified) Type(100, {"INR A"});
    if (c.Answer) Dialogs.Answers.push_back(*c.Answer);
    // Counts the signal as well as checking visibility, so that a window which hides without
    // announcing it, or announces it twice, fails.
    QSignalSpy closed(Form.get(), &TForm1::Closed);
    Form->Exit1->trigger();
    EXPECT_EQ(Dialogs.Questions, c.Modified ? QStringList{UnsavedQuestion} : QStringList());
    EXPECT_EQ(Form->isVisible(), !c.Closes);
    EXPECT_EQ(closed.count(), c.Closes ? 1 : 0);
}

// A closed question box has the opposite effect from the one in NewProgram: here it lets the
// window close, and only an explicit No keeps it open.
INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestion,
                         testing::Values(TCloseCase{"Unmodified", false, std::nullopt, true},
                                         TCloseCase{"Yes", true, TAnswer::Yes, true},
                                         TCloseCase{"No", true, TAnswer::No, false},
                                         TCloseCase{"BoxClosed", true, TAnswer::Closed, true}),
                         [](const testing::TestParamInfo<TCloseCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(MainWindow, CloseAfterSaveAsksNothing) {
    Type(100, {"INR A"});
    // No name is known yet, so Save goes through the file dialog and needs a queued name as well
    // as a quantity.
    Dialogs.SaveNames.push_back(TempFile("c.zeb"));
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    Form->Save1->trigger();
    // QWidget::close returns true when the close was accepted. No answer is queued, as none should
    // be needed.
    EXPECT_TRUE(Form->close());
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
}

// --- Sources and Intel HEX -------------------------------------------------

const char* const Source = "        ORG 200\n"
                           "        DB 1,2\n"
                           "START:  MVI A,5\n"
                           "        STA 500\n"
                           "        HLT\n";

struct TAskCase {
    const char* Name;
    // A pointer to a data member, so that a row can name the menu command before any window
    // exists. The test applies it to its own window with ->*.
    QAction* TForm1::*Command;
    std::optional<TAnswer> Answer; // none: nothing unsaved
    bool Goes;                     // the file dialog is shown
};
void PrintTo(const TAskCase& c, std::ostream* os) {
    *os << c.Name;
}

class AskBeforeOpening : public MainWindow, public testing::WithParamInterface<TAskCase> {};

// Open and Importar would replace unsaved work: they ask as New does,
// before their file dialog.
TEST_P(AskBeforeOpening, AsNewDoes) {
    const TAskCase& c = GetParam();
    if (c.Answer) {
        Type(100, {"MVI A,5"});
        Dialogs.Answers.push_back(*c.Answer);
    }
    QString path = TempFile("prog.asm");
    WriteAll(path, Source);
    // Queued even for the rows that refuse. If the command went on in spite of the answer, the
    // source would be loaded and the memory checks would fail.
    Dialogs.OpenNames.push_back(path);
    ((*Form).*c.Command)->trigger();
    EXPECT_EQ(Dialogs.Questions, c.Answer ? QStringList{UnsavedQuestion} : QStringList());
    EXPECT_EQ(Dialogs.FileDialogs.size(), c.Goes ? 1 : 0);
    // In the source, ORG 200 and two data bytes put MVI, 3E, at 202. The typed 3E at 100 is gone
    // after a load because the build replaces the whole program, not just the addresses it uses.
    EXPECT_EQ(Machine.Memory[202], c.Goes ? 0x3E : 0);
    EXPECT_EQ(Machine.Memory[100], c.Goes ? 0 : 0x3E);
    // Loading a source clears the mark, unlike opening an image, which leaves it as it was. A
    // refused command keeps the mark of the typed instruction.
    EXPECT_EQ(Form->Files->Modified, !c.Goes);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AskBeforeOpening,
    testing::Values(TAskCase{"OpenUnmodified", &TForm1::Open1, std::nullopt, true},
                    TAskCase{"OpenYes", &TForm1::Open1, TAnswer::Yes, true},
                    TAskCase{"OpenNo", &TForm1::Open1, TAnswer::No, false},
                    TAskCase{"OpenBoxClosed", &TForm1::Open1, TAnswer::Closed, false},
                    TAskCase{"ImportYes", &TForm1::Import1, TAnswer::Yes, true},
                    TAskCase{"ImportNo", &TForm1::Import1, TAnswer::No, false}),
    [](const testing::TestParamInfo<TAskCase>& info) { return std::string(info.param.Name); });

// One source file name and the command that loads it. Both commands must treat the same kinds of
// file alike.
struct TImportCase {
    const char* Name;
    const char* File;
    bool Import; // Importar, else Open
};
void PrintTo(const TImportCase& c, std::ostream* os) {
    *os << c.Name;
}

class ImportSource : public MainWindow, public testing::WithParamInterface<TImportCase> {};

// A source is built and replaces the program; PC goes to its start, whose
// line is selected; Save then asks for the name of an image.
TEST_P(ImportSource, BuildsItAndStartsAtItsStart) {
    const TImportCase& c = GetParam();
    // Typed before, and saved, so that Save would otherwise write there.
    Type(10, {"INR A"});
    QString image = TempFile("old.zeb");
    Dialogs.SaveNames.push_back(image);
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    Form->Save1->trigger();
    // Forgets the dialog of the first save, so that the positions and counts below start with the
    // source's own.
    Dialogs.FileDialogs.clear();

    QString path = TempFile(c.File);
    WriteAll(path, Source);
    Dialogs.OpenNames.push_back(path);
    (c.Import ? Form->SpeedButton6 : Form->SpeedButton2)->click();
    ASSERT_EQ(Dialogs.FileDialogs.size(), 1);
    // Used only until the next command: another recorded dialog may move the list's elements and
    // leave this reference dangling.
    const TFileQuestion& asked = Dialogs.FileDialogs[0];
    EXPECT_EQ(asked.Title, c.Import ? QStringLiteral("Importar") : QStringLiteral("Open File"));
    for (const char* offered : {"*.zeb", "*.hex", "*.asm"})
        EXPECT_TRUE(asked.Filter.contains(QLatin1String(offered))) << offered;
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    // DB 1,2 leaves 01 and 02 at 200 and 201. Read together with the 3E at 202 they decode as LXI
    // B with the operand 3E02H, which is the 15874 expected in the listing below.
    EXPECT_EQ(Machine.Memory[200], 1);
    EXPECT_EQ(Machine.Memory[202], 0x3E);
    EXPECT_EQ(Machine.Memory[10], 0); // the whole program is the source's
    // START is the label at 202, after the data. Running from the ORG address would execute the
    // data bytes.
    EXPECT_EQ(Machine.PC, 202);
    EXPECT_EQ(Form->Registers->Edit9->text(), "202");
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0202: MVI A,5");
    EXPECT_EQ(Form->Memory->ListBox2->item(202)->text(), "00CA:3E");
    // Each statement starts a line, the data's bytes read as an instruction.
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(200, 5),
              QStringList({"0200: LXI B,15874", "0202: MVI A,5", "0204: STA 500", "0207: HLT",
                           "0208: NOP"}));
    EXPECT_EQ(Form->windowIconText(), "Zeb - " + QString::fromLatin1(c.File));
    EXPECT_FALSE(Form->Files->Modified);

    // Save never writes over the source, nor silently to the last image.
    Dialogs.SaveNames.push_back(std::nullopt);
    Form->Save1->trigger();
    ASSERT_EQ(Dialogs.FileDialogs.size(), 2);
    EXPECT_EQ(Dialogs.FileDialogs.last().Title, "Save As...");
    EXPECT_EQ(ReadAll(path), QByteArray(Source));
    // The old image still has the INR A from address 10. Had Save gone silently to that name, the
    // source's program would have put 0 there.
    EXPECT_EQ(ReadAll(image).at(10), char(0x3C));
    // Once saved as an image, Save writes that image again.
    Dialogs.SaveNames.push_back(TempFile("new.zeb"));
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    Form->Save1->trigger();
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    Form->Save1->trigger();
    // Three dialogs: the source's, the cancelled one and the accepted one. The last Save adds none
    // because the image's name is now known.
    EXPECT_EQ(Dialogs.FileDialogs.size(), 3);
    EXPECT_EQ(ReadAll(TempFile("new.zeb")).at(202), char(0x3E));
}

INSTANTIATE_TEST_SUITE_P(Files, ImportSource,
                         testing::Values(TImportCase{"OpenAsm", "prog.asm", false},
                                         TImportCase{"ImportAsm", "prog.asm", true},
                                         TImportCase{"OpenA85", "prog.A85", false},
                                         TImportCase{"ImportS", "p.s", true}),
                         [](const testing::TestParamInfo<TImportCase>& info) {
                             return std::string(info.param.Name);
                         });

// A source that does not build: every error by its line in one box, and
// nothing loaded.
TEST_F(MainWindow, ASourceThatDoesNotBuildShowsEveryErrorAndLoadsNothing) {
    Type(100, {"MVI A,5"});
    // Clears the mark by hand, so that Importar goes straight to its file dialog; no answer to a
    // question is queued.
    Form->Files->Modified = false;
    TypeInto(Form->Registers->Edit9, "7");
    const QStringList listing = Lines(Form->Listing->ListBox1);
    QString path = TempFile("bad.asm");
    WriteAll(path, "  ORG 200\n  MVX A,5\n  DB 300\n  JMP NOWHERE\n  MVI B,1\n");
    Dialogs.OpenNames.push_back(path);
    Form->Import1->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    QStringList errors = Dialogs.Errors[0].split('\n');
    ASSERT_EQ(errors.size(), 3) << Dialogs.Errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith("bad.asm:2: unknown instruction 'MVX A,5'"))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains("bad.asm:3: ")) << errors[1].toStdString();
    EXPECT_TRUE(errors[2].contains("bad.asm:4: ")) << errors[2].toStdString();
    EXPECT_EQ(Machine.Memory[100], 0x3E);
    // The statements without errors are not loaded either; a source is taken whole or not at all.
    EXPECT_EQ(Machine.Memory[200], 0);
    EXPECT_EQ(Machine.PC, 7);
    EXPECT_EQ(Lines(Form->Listing->ListBox1), listing);
    EXPECT_EQ(Form->windowIconText(), "Zeb");
}

TEST_F(MainWindow, IntelHexIsOpenedAndExported) {
    Type(300, {"MVI A,5", "OUT 1", "HLT"});
    // The last of the 1024 bytes compared below, far from the program, so the export has to reach
    // past the end of the code.
    Machine.Memory[1023] = 0x77;
    QString hex = TempFile("out.hex");
    Dialogs.SaveNames.push_back(hex);
    Form->Export1->trigger();
    ASSERT_EQ(Dialogs.FileDialogs.size(), 1);
    EXPECT_EQ(Dialogs.FileDialogs[0].Title, "Exportar");
    EXPECT_EQ(Dialogs.FileDialogs[0].DefaultExtension, "hex");
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_TRUE(Form->Files->Modified); // exporting is not saving the image
    QByteArray text = ReadAll(hex);
    EXPECT_TRUE(text.startsWith(":")) << text.toStdString();
    // The closing record has no data, address 0000 and type 01. Its checksum FF brings the sum of
    // the record's bytes to 100H, whose low byte is 0.
    EXPECT_TRUE(text.endsWith(":00000001FF\n")) << text.toStdString();

    // Must be copied before New clears the memory, since it is what the reopened HEX file is
    // compared with.
    const QByteArray memory(reinterpret_cast<const char*>(Machine.Memory), 1024);
    Dialogs.Answers.push_back(TAnswer::Yes);
    Form->New1->trigger();
    Dialogs.OpenNames.push_back(hex);
    QTest::mouseClick(Form->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Machine.Memory), 1024), memory);
    EXPECT_EQ(Form->Listing->ListBox1->item(300)->text(), "0300: MVI A,5 ");
    EXPECT_EQ(Form->windowIconText(), "Zeb - out.hex");

    // A record that is wrong names the file and its line, and loads nothing.
    QString bad = TempFile("bad.hex");
    WriteAll(bad, ":0100000001FE\n:01000100FF00\n:00000001FF\n");
    Dialogs.OpenNames.push_back(bad);
    Form->Import1->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("bad.hex:2")) << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Machine.Memory), 1024), memory);
    EXPECT_EQ(Form->windowIconText(), "Zeb - out.hex");
}

// A file name whose kind does not suit the command. The file exists beforehand, so both the
// refusal and its survival can be checked.
struct TRefusedNameCase {
    const char* Name;
    const char* File;
    bool Export; // Exportar, else Save As
};
void PrintTo(const TRefusedNameCase& c, std::ostream* os) {
    *os << c.Name;
}

class RefusedName : public MainWindow, public testing::WithParamInterface<TRefusedNameCase> {};

// Save writes images, never over a source or a HEX file; Exportar writes
// HEX files only.
TEST_P(RefusedName, WritesNothingAndSaysWhy) {
    const TRefusedNameCase& c = GetParam();
    Type(100, {"MVI A,5"});
    QString path = TempFile(c.File);
    WriteAll(path, "keep\n");
    Dialogs.SaveNames.push_back(path);
    // Queued although the question must not come. Were the name accepted, the save would run to
    // its end and overwrite the file, which the checks would then show.
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    (c.Export ? Form->SpeedButton7 : Form->SpeedButton4)->click();
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(QString::fromLatin1(c.File)))
        << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(ReadAll(path), "keep\n");
    EXPECT_EQ(Dialogs.InputCaptions.size(), 1); // no quantity asked
    // A name of the wrong kind is refused before it is taken over, unlike a name whose write
    // fails, which SaveFault finds kept.
    EXPECT_TRUE(Form->Files->FileName.isEmpty());
    EXPECT_TRUE(Form->Files->Modified);
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedName,
                         testing::Values(TRefusedNameCase{"SaveOverAsm", "prog.asm", false},
                                         TRefusedNameCase{"SaveOverA85", "prog.a85", false},
                                         TRefusedNameCase{"SaveOverS", "prog.S", false},
                                         TRefusedNameCase{"SaveOverHex", "prog.hex", false},
                                         TRefusedNameCase{"ExportOverAsm", "prog.asm", true},
                                         TRefusedNameCase{"ExportAsImage", "prog.zeb", true}),
                         [](const testing::TestParamInfo<TRefusedNameCase>& info) {
                             return std::string(info.param.Name);
                         });

// One program end under 64 KiB. Offered is the address of the last byte that is not 0, plus one:
// for 2005H, which is 8197, the offer is 8198.
struct TKitQuantityCase {
    const char* Name;
    int LastByte; // address of the last byte not 0; -1: none
    const char* Offered;
    const char* Typed; // nullptr: the offer
    int Written;       // -1: refused, Erro 2
};
void PrintTo(const TKitQuantityCase& c, std::ostream* os) {
    *os << c.Name;
}

class KitQuantity : public MainWindow, public testing::WithParamInterface<TKitQuantityCase> {};

// Under 64 KiB Save offers the end of the program and takes up to 65536.
TEST_P(KitQuantity, OffersTheProgramsEnd) {
    const TKitQuantityCase& c = GetParam();
    Use64K();
    if (c.LastByte >= 0) Machine.Memory[c.LastByte] = 0x76;
    // Keeps address 0 from being empty, so with LastByte -1 the program ends there and the offer
    // is 1.
    Machine.Memory[0] = 0x3E;
    QString path = TempFile("kit.zeb");
    Dialogs.SaveNames.push_back(path);
    // Without a typed text the row accepts the offer by answering with the same digits, so the
    // offered number must itself be a valid quantity.
    Dialogs.Inputs.push_back(c.Typed ? QString::fromLatin1(c.Typed)
                                     : QString::fromLatin1(c.Offered));
    Form->SaveAs1->trigger();
    // Checked before the refusal branch returns, so the offer is tested for refused quantities
    // too.
    EXPECT_EQ(Dialogs.InputTexts.last(), QString::fromLatin1(c.Offered));
    if (c.Written < 0) {
        EXPECT_EQ(Dialogs.Errors, QStringList{"Erro 2"});
        EXPECT_FALSE(QFileInfo::exists(path));
        return;
    }
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray(reinterpret_cast<const char*>(Machine.Memory), c.Written));
}

// The range here is 1 to 65536, the whole memory. 65537 is refused and not reduced to 1, whereas
// the classic memory takes 65548 as 12. A byte at FFFFH makes the offer 65536, which needs more
// than 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Quantities, KitQuantity,
    testing::Values(TKitQuantityCase{"OnlyAddressZero", -1, "1", nullptr, 1},
                    TKitQuantityCase{"ProgramAt2000H", 0x2005, "8198", nullptr, 0x2006},
                    TKitQuantityCase{"LastByte", 0xFFFF, "65536", nullptr, 65536},
                    TKitQuantityCase{"TypedWhole", 0x10, "17", "65536", 65536},
                    TKitQuantityCase{"TypedMore", 0x10, "17", "65537", -1},
                    TKitQuantityCase{"TypedZero", 0x10, "17", "0", -1}),
    [](const testing::TestParamInfo<TKitQuantityCase>& info) {
        return std::string(info.param.Name);
    });

} // namespace
