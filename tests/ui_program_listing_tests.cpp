// The program listing: typing a program line after line, re-listing after
// an edit, assembler errors, and printing.
#include "main_window_fixture.h"

using namespace main_window_test;

namespace {

// --- Typing a program -------------------------------------------------------

TEST_F(MainWindow, EnterOnTheListingAssemblesAndMovesToTheNextLine) {
    ClickAddress(100);
    Dialogs.Inputs.push_back(QStringLiteral("MVI A,10"));
    QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);

    EXPECT_EQ(Dialogs.InputCaptions, QStringList{QString::fromUtf8("Nova instrução")});
    EXPECT_EQ(Dialogs.InputPrompts, QStringList{QString::fromUtf8("Instrução a assemblar:")});
    EXPECT_EQ(Dialogs.InputTexts, QStringList{QString()});
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Machine.Memory[100], 0x3E);
    EXPECT_EQ(Machine.Memory[101], 10);
    EXPECT_EQ(Form->Listing->ListBox1->item(100)->text(), "0100: MVI A,10 ");
    EXPECT_EQ(Form->Listing->ListBox1->item(101)->text(), "0102: NOP");
    EXPECT_EQ(Form->Listing->ListBox1->count(), 1023);
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 101);
    EXPECT_EQ(Form->Memory->ListBox2->item(100)->text(), "0064:3E");
    EXPECT_EQ(Form->Memory->ListBox2->item(101)->text(), "0065:0A");
    EXPECT_TRUE(Form->Files->Modified);

    QTest::keyClick(Form.get(), Qt::Key_F7);
    EXPECT_EQ(Form->Registers->Edit7->text(), "10");
    EXPECT_EQ(Form->Registers->Edit9->text(), "102");
}

TEST_F(MainWindow, DoubleClickOnTheListingAssemblesAtThatLine) {
    Dialogs.Inputs.push_back(QStringLiteral("INR B"));
    DoubleClickRow(Form->Listing->ListBox1, 7);
    EXPECT_EQ(Dialogs.InputCaptions.size(), 1);
    EXPECT_EQ(Machine.Memory[7], 0x04);
    EXPECT_EQ(Form->Listing->ListBox1->item(7)->text().trimmed(), "0007: INR B");
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 8);
}

TEST_F(MainWindow, TypedProgramShowsInListingMemoryAndRegisters) {
    Type(100, {"MVI A,5", "MVI B,3", "ADD B", "STA 500", "HLT"});
    QStringList listing = TrimmedLines(Form->Listing->ListBox1);
    EXPECT_EQ(listing.mid(100, 6), QStringList({"0100: MVI A,5", "0102: MVI B,3", "0104: ADD B",
                                                "0105: STA 500", "0108: HLT", "0109: NOP"}));
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
    EXPECT_EQ(Form->Memory->ListBox2->item(105)->text(), "0069:32");
    EXPECT_EQ(Form->Memory->ListBox2->item(106)->text(), "006A:F4");
    EXPECT_EQ(Form->Memory->ListBox2->item(107)->text(), "006B:01");
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "0109: NOP");

    Key(Qt::Key_F9);
    EXPECT_EQ(Form->Registers->Edit7->text(), "8");
    EXPECT_EQ(Form->Registers->Edit1->text(), "3");
    EXPECT_EQ(Form->Registers->Edit9->text(), "109");
    EXPECT_EQ(Machine.Memory[500], 8);
    EXPECT_EQ(Form->Memory->ListBox2->item(500)->text(), "01F4:08");
}

struct TRelistCase {
    const char* Name;
    std::vector<std::pair<int, const char*>> Edits;
    int Row;           // a listing row to look at afterwards
    const char* Lines; // its trimmed text and those of the next rows, '|' between
};
void PrintTo(const TRelistCase& c, std::ostream* os) {
    *os << c.Name;
}

class Relisting : public MainWindow, public testing::WithParamInterface<TRelistCase> {};

TEST_P(Relisting, MeetsTheOldListingAgain) {
    const TRelistCase& c = GetParam();
    for (auto [address, text] : c.Edits)
        Type(address, {text});
    QStringList expected = QString::fromLatin1(c.Lines).split('|');
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(c.Row, expected.size()), expected);
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, Relisting,
    testing::Values(
        TRelistCase{
            "LongerOverShorter", {{100, "JMP 300"}}, 99, "0099: NOP|0100: JMP 300|0103: NOP"},
        // 300 is 2C 01: INR L, then LXI B takes the old 103 and 104.
        TRelistCase{"ShorterOverLonger",
                    {{100, "JMP 300"}, {100, "NOP"}},
                    100,
                    "0100: NOP|0101: INR L|0102: LXI B,0|0105: NOP"},
        TRelistCase{
            "SameLength", {{100, "MVI A,1"}, {100, "MVI B,2"}}, 100, "0100: MVI B,2|0102: NOP"},
        TRelistCase{"SameInstructionAgain",
                    {{100, "LXI H,1000"}, {100, "LXI H,1000"}},
                    100,
                    "0100: LXI H,1000|0103: NOP"},
        TRelistCase{"InsideAProgram",
                    {{100, "MVI A,1"}, {102, "MVI B,2"}, {104, "MVI C,3"}, {102, "CALL 500"}},
                    100,
                    "0100: MVI A,1|0102: CALL 500|0105: INX B|0106: NOP"},
        TRelistCase{"AtTheLastLines",
                    {{1020, "LXI B,1"}},
                    1018,
                    "1018: NOP|1019: NOP|1020: LXI B,1|1023: NOP"}),
    [](const testing::TestParamInfo<TRelistCase>& info) { return std::string(info.param.Name); });

// With no line after the edited one, the edited line stays selected, so the
// next Enter cannot overwrite the instruction before it.
TEST_F(MainWindow, AnEditOnTheLastLineKeepsThatLineSelected) {
    Machine.Memory[1022] = 0xC3; // JMP 195, its high byte at 1024
    Machine.Memory[1023] = 195;
    Form->Listing->FillListing();
    ASSERT_EQ(SelectedText(Form->Listing->ListBox1), QString());
    ASSERT_EQ(Form->Listing->ListBox1->item(Form->Listing->ListBox1->count() - 1)->text().trimmed(),
              "1022: JMP 195");
    Type(1022, {"NOP"});
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(1020),
              QStringList({"1020: NOP", "1021: NOP", "1022: NOP"}));
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "1022: NOP");

    // Enter after Enter stays on the last line.
    Type(1022, {"INR A", "DCR A"});
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "1022: DCR A");
    EXPECT_EQ(Machine.Memory[1021], 0);
}

TEST_F(MainWindow, RelistingThatReachesTheEndKeepsLinesInsideTheLastInstruction) {
    // A byte stored through the memory view is decoded only by a re-listing:
    // after INR A at 1021 the LXI at 1022 takes bytes up to 1024.
    StoreByte(1022, "1");
    Type(1021, {"INR A"});
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(1020),
              QStringList({"1020: NOP", "1021: INR A", "1022: LXI B,0", "1023: NOP"}));
}

TEST_F(MainWindow, RelistingWithNoOldLineLeftCoversMemoryToTheEndWithAByteOperand) {
    // 1022: MVI B,62 becomes operand bytes; 1023 then starts an MVI whose
    // operand is the last memory byte.
    QString path = TempFile("tail.zeb");
    QByteArray image(1024, 0);
    image[1022] = 0x06;
    image[1023] = 0x3E;
    WriteAll(path, image);
    Dialogs.OpenNames.push_back(path);
    Form->Open1->trigger();
    StoreByte(1024, "5");
    ASSERT_EQ(TrimmedLines(Form->Listing->ListBox1).last(), "1022: MVI B,62");

    Type(1021, {"MVI A,1"});
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(1020),
              QStringList({"1020: NOP", "1021: MVI A,1", "1023: MVI A,5"}));
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
}

TEST_F(MainWindow, RelistingWithNoOldLineLeftCoversMemoryToTheEnd) {
    // The listing then ends with an instruction that covers 1021 to 1023.
    QByteArray image(1024, 0);
    image[1021] = 0x01;
    WriteAll(TempFile("end.zeb"), image);
    Dialogs.OpenNames.push_back(TempFile("end.zeb"));
    QTest::mouseClick(Form->SpeedButton2, Qt::LeftButton);
    ASSERT_EQ(Form->Listing->ListBox1->item(Form->Listing->ListBox1->count() - 1)->text().trimmed(),
              "1021: LXI B,0");

    Type(1021, {"NOP"});
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(1020),
              QStringList({"1020: NOP", "1021: NOP", "1022: NOP", "1023: NOP"}));
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
}

struct TAsmErrorCase {
    int Address;
    const char* Text;
    const char* Message;
};
void PrintTo(const TAsmErrorCase& c, std::ostream* os) {
    *os << c.Address << " " << c.Text;
}

class AssemblerError : public MainWindow, public testing::WithParamInterface<TAsmErrorCase> {};

// The listing stays; the memory view shows memory, which code 4 leaves
// changed up to the end of memory.
TEST_P(AssemblerError, IsShownAndChangesNoDisplayButTheBytesWritten) {
    const TAsmErrorCase& c = GetParam();
    int row = RowOf(c.Address);
    ClickRow(Form->Listing->ListBox1, row);
    QStringList listing = Lines(Form->Listing->ListBox1);
    Dialogs.Inputs.push_back(QString::fromLatin1(c.Text));
    QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Dialogs.Errors, QStringList{QString::fromLatin1(c.Message)});
    EXPECT_EQ(Lines(Form->Listing->ListBox1), listing);
    ExpectMemoryViewShowsMemory(Form->Memory->ListBox2);
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), row);
    EXPECT_FALSE(Form->Files->Modified);
}

INSTANTIATE_TEST_SUITE_P(Codes, AssemblerError,
                         testing::Values(TAsmErrorCase{100, "FOO", "Error 1"},
                                         TAsmErrorCase{100, "", "Error 1"},
                                         TAsmErrorCase{100, "MVI A,256", "Error 2"},
                                         TAsmErrorCase{100, "JMP 65536", "Error 3"},
                                         TAsmErrorCase{1023, "NOP", "Error 4"},
                                         TAsmErrorCase{1023, "MVI A,5", "Error 4"},
                                         TAsmErrorCase{1022, "JMP 300", "Error 4"}));

TEST_F(MainWindow, CancelOrNoSelectionAssemblesNothing) {
    // No line selected: the dialog still asks, then nothing happens.
    Dialogs.Inputs.push_back(QStringLiteral("MVI A,1"));
    Form->Listing->ListBox1->setFocus();
    QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Dialogs.InputCaptions.size(), 1);
    EXPECT_EQ(Machine.Memory[100], 0);

    ClickAddress(100);
    Dialogs.Inputs.push_back(std::nullopt);
    QTest::keyClick(Form->Listing->ListBox1, Qt::Key_Return);
    EXPECT_EQ(Dialogs.InputCaptions.size(), 2);
    EXPECT_EQ(Machine.Memory[100], 0);
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 100);
    EXPECT_FALSE(Form->Files->Modified);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(MainWindow, OtherKeysOnTheListsOpenNoDialog) {
    ClickRow(Form->Listing->ListBox1, 100);
    ClickRow(Form->Memory->ListBox2, 100);
    for (TListBox* list : {Form->Listing->ListBox1, Form->Memory->ListBox2})
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Space, Qt::Key_A, Qt::Key_Escape})
            QTest::keyClick(list, key);
    EXPECT_TRUE(Dialogs.InputCaptions.isEmpty());
    // The keys still do what they do in a list.
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 101);
}
// --- Printing ---------------------------------------------------------------

TEST_F(MainWindow, PrintWritesEveryListingLineOnceToThePrinter) {
    Type(100, {"JMP 300", "MVI A,7", "LXI SP,1000"});
    QString pdf = TempFile("listing.pdf");
    int setups = 0;
    Dialogs.Print = [&](QPrinter& printer) {
        ++setups;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // A page range chosen in the dialog changes nothing.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    EXPECT_FALSE(Form->Print1->isEnabled());
    QTest::mouseClick(Form->SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(Form->Listing->PrintedLines(), Form->Listing->ListBox1->count());
    EXPECT_EQ(Form->Listing->PrintedLines(), 1024 - 2 - 1 - 2);
    EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF"));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    // Printing leaves the listing as it was.
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing());
}

TEST_F(MainWindow, CancelledPrintPrintsNothing) {
    QTest::mouseClick(Form->SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(Form->Listing->PrintedLines(), 0);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

} // namespace
