// Program files: New, Open, Save, Save As, the quantity question and the
// question about unsaved changes.
#include "main_window_fixture.h"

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
    EXPECT_FALSE(error.startsWith(QString::fromLatin1(ownStart))) << error.toStdString();
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

// --- Files ------------------------------------------------------------------

TEST_F(MainWindow, SaveNewOpenRoundTrip) {
    Type(100, {"MVI A,5", "JMP 100"});
    Machine.Memory[1024] = 0x77; // never saved with the proposed quantity
    QString path = TempFile("prog.zeb");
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
    EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(Machine.Memory), 1024));
    QStringList listing = Lines(Form->Listing->ListBox1);

    // New without changes asks nothing and clears everything.
    QTest::mouseClick(Form->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    EXPECT_EQ(Machine.Memory[100], 0);
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: NOP");
    EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:00");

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
    EXPECT_EQ(ReadAll(path).at(0), char(0x3C));

    Dialogs.Answers.push_back(TAnswer::Yes);
    Type(0, {"INR B"});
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
    EXPECT_EQ(Form->Files->FileName, QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(Form->Files->Modified);
    EXPECT_FALSE(QFileInfo::exists(path));
}

struct TQuantityCase {
    const char* Name;
    const char* Typed;
    int Written;         // bytes in the file, -1 when none
    const char* Message; // "" when none
};
void PrintTo(const TQuantityCase& c, std::ostream* os) {
    *os << c.Name;
}

class SaveQuantity : public MainWindow, public testing::WithParamInterface<TQuantityCase> {};

TEST_P(SaveQuantity, WritesThatManyBytesOrRefuses) {
    const TQuantityCase& c = GetParam();
    Type(0, {"MVI A,1"});
    Machine.Memory[1024] = 0x55;
    QString path = TempFile("n.zeb");
    Dialogs.SaveNames.push_back(path);
    Dialogs.Inputs.push_back(QString::fromLatin1(c.Typed));
    QTest::mouseClick(Form->SpeedButton4, Qt::LeftButton);
    QStringList messages;
    if (*c.Message) messages << QString::fromLatin1(c.Message);
    EXPECT_EQ(Dialogs.Errors, messages);
    if (c.Written < 0) {
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(Form->Files->Modified);
    } else {
        QByteArray saved = ReadAll(path);
        EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(Machine.Memory), c.Written));
        EXPECT_FALSE(Form->Files->Modified);
    }
}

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
    const QByteArray old(100, char(0x76));
    std::unique_ptr<TSmallFileSystem> small;
    QString dir = Dir.path(), target;
    bool hasOld = true;
    switch (c.Place) {
    case TSavePlace::MissingDirectory:
        target = TempFile("nowhere/prog.zeb");
        hasOld = false;
        break;
    case TSavePlace::ReadOnlyFile:
        target = TempFile("locked.zeb");
        WriteAll(target, old);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        break;
    case TSavePlace::FullDevice:
        if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
        target = QStringLiteral("/dev/full");
        dir.clear();
        hasOld = false;
        break;
    case TSavePlace::FullFileSystem:
    case TSavePlace::NoFileLeft:
        small = std::make_unique<TSmallFileSystem>(
            c.Place == TSavePlace::FullFileSystem ? "size=4k" : "size=64k,nr_inodes=2");
        if (!small->Mounted()) GTEST_SKIP() << "cannot mount a file system: " << small->Reason();
        dir = QFile::decodeName(small->Path.c_str());
        target = dir + "/prog.zeb";
        WriteAll(target, old);
        break;
    }
    auto entries = [&] {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QStringList before = dir.isEmpty() ? QStringList() : entries();

    Type(100, {"MVI A,5", "HLT"});
    Dialogs.SaveNames.push_back(target);
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    QTest::mouseClick(Form->SpeedButton3, Qt::LeftButton);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    ExpectFileError(Dialogs.Errors[0], c.Message, target, "Erro ");
    EXPECT_TRUE(Form->Files->Modified);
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
    EXPECT_EQ(Dialogs.Errors.size(), 2);
    EXPECT_TRUE(Form->Files->Modified);
    if (hasOld) {
        EXPECT_EQ(ReadAll(target), old);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFault,
    testing::Values(TSaveFaultCase{"MissingDirectory", TSavePlace::MissingDirectory, ""},
                    TSaveFaultCase{"ReadOnlyFile", TSavePlace::ReadOnlyFile, ""},
                    TSaveFaultCase{"FullDevice", TSavePlace::FullDevice, ""},
                    TSaveFaultCase{"FullFileSystem", TSavePlace::FullFileSystem, "Erro 1"},
                    TSaveFaultCase{"NoFileLeft", TSavePlace::NoFileLeft, ""}),
    [](const testing::TestParamInfo<TSaveFaultCase>& info) {
        return std::string(info.param.Name);
    });

// Opening what is no plain program file. A failure of the file system
// changes nothing; an endless device is too long, and a pipe nobody writes
// to is refused, neither holding the window nor read as an empty program.
enum class TOpenSource { Directory, DanglingName, SilentPipe, EndlessDevice };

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
    switch (c.Source) {
    case TOpenSource::Directory:
        path = TempFile("folder.zeb");
        ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.zeb"));
        break;
    case TOpenSource::DanglingName:
        path = TempFile("dangling.zeb");
        ASSERT_TRUE(QFile::link(TempFile("gone.zeb"), path));
        break;
    case TOpenSource::SilentPipe:
        path = TempFile("pipe.zeb");
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case TOpenSource::EndlessDevice:
        if (!QFileInfo::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
        path = QStringLiteral("/dev/zero");
        break;
    }
    // A byte stored through the memory view shows in the listing only after
    // a refill.
    StoreByte(100, "3EH");
    QByteArray memory(reinterpret_cast<const char*>(Machine.Memory), ClassicMemorySize);
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();

    if (!c.Message) {
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
    } else {
        ASSERT_EQ(Dialogs.Errors.size(), 1);
        ExpectFileError(Dialogs.Errors[0], c.Message, path, "Error ");
    }
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Machine.Memory), ClassicMemorySize), memory);
    EXPECT_EQ(Form->windowIconText(),
              c.Read ? "Zeb - " + QFileInfo(path).fileName() : QStringLiteral("Zeb"));
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(),
              c.Read ? QStringLiteral("0100: MVI A,0 ") : QStringLiteral("0100: NOP"));
    EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:3E");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OpenFault,
    testing::Values(TOpenFaultCase{"Directory", TOpenSource::Directory, "", false},
                    TOpenFaultCase{"DanglingName", TOpenSource::DanglingName, "", false},
                    TOpenFaultCase{"SilentPipe", TOpenSource::SilentPipe, "", false},
                    TOpenFaultCase{"EndlessDevice", TOpenSource::EndlessDevice, "Error 1", true}),
    [](const testing::TestParamInfo<TOpenFaultCase>& info) {
        return std::string(info.param.Name);
    });

TEST_F(MainWindow, OpenOfALongFileIsRefusedButRefillsTheLists) {
    // A byte stored through the memory view is not decoded until a refill.
    StoreByte(100, "3EH");
    ASSERT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: NOP");
    QString path = TempFile("long.zeb");
    WriteAll(path, QByteArray(1025, char(0x11)));
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    EXPECT_EQ(Dialogs.Errors, QStringList{"Error 1"});
    EXPECT_EQ(Machine.Memory[0], 0);
    EXPECT_EQ(Machine.Memory[100], 0x3E);
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: MVI A,0 ");
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
    EXPECT_EQ(Form->Memory->ListBox2->count(), 1025);
    EXPECT_EQ(Form->windowIconText(), "Zeb - long.zeb");
}

TEST_F(MainWindow, OpenOfAShortFileChangesOnlyItsBytes) {
    Type(8, {"INR A", "INR B", "INR C"});
    QString path = TempFile("short.zeb");
    WriteAll(path, QByteArray(10, char(0x3C)));
    Dialogs.OpenNames.push_back(path);
    QTest::mouseClick(Form->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    for (int a = 0; a < 10; ++a)
        EXPECT_EQ(Machine.Memory[a], 0x3C) << a;
    EXPECT_EQ(Machine.Memory[10], 0x0C);
    EXPECT_EQ(Form->Memory->ListBox2->item(9)->text(), "0009:3C");
    EXPECT_EQ(Form->Memory->ListBox2->item(10)->text(), "000A:0C");
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
    EXPECT_EQ(Form->Registers->Edit9->text(), "100");
    EXPECT_TRUE(Form->Files->Modified); // Open leaves the mark alone
}

TEST_F(MainWindow, OpenOfAnEmptyFileChangesNothing) {
    Type(0, {"INR A"});
    QString path = TempFile("empty.zeb");
    WriteAll(path, QByteArray());
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Machine.Memory[0], 0x3C);
    EXPECT_EQ(Form->windowIconText(), "Zeb - empty.zeb");
}

TEST_F(MainWindow, CancelledOrFailedOpenLeavesTheTitleAndTheLists) {
    Form->Open1->trigger(); // cancelled
    Dialogs.OpenNames.push_back(TempFile("missing.zeb"));
    Form->Open1->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains("missing.zeb")) << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(Form->windowIconText(), "Zeb");
    EXPECT_EQ(Form->Listing->ListBox1->count(), 1024);
}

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
    if (c.Answer) {
        Type(100, {"MVI A,5"});
        Dialogs.Answers.push_back(*c.Answer);
    } else {
        StoreByte(100, "3EH");
    }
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
    QSignalSpy closed(Form.get(), &TForm1::Closed);
    Form->Exit1->trigger();
    EXPECT_EQ(Dialogs.Questions, c.Modified ? QStringList{UnsavedQuestion} : QStringList());
    EXPECT_EQ(Form->isVisible(), !c.Closes);
    EXPECT_EQ(closed.count(), c.Closes ? 1 : 0);
}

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
    Dialogs.SaveNames.push_back(TempFile("c.zeb"));
    Dialogs.Inputs.push_back(QStringLiteral("1024"));
    Form->Save1->trigger();
    EXPECT_TRUE(Form->close());
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
}

} // namespace
