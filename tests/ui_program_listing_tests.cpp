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

// --- Hexadecimal and the kit's 64 KiB ---------------------------------------

QStringList DecodedListing(TNumberDisplay numbers) {
    QStringList lines;
    for (const std::string& line : ListingLines(Machine, numbers))
        lines << QString::fromLatin1(line.data(), qsizetype(line.size()));
    return lines;
}

// What a line shows is what the assembler takes: typing each instruction
// again, as the line writes it, changes no byte and no line.
TEST_F(MainWindow, HexadecimalLinesAreTypedBackAsTheyRead) {
    Form->StartWith(TMemoryLayout::Classic, TNumberDisplay::Hexadecimal);
    Type(100, {"MVI A,10", "LDA 500", "JMP 300", "LXI SP,1000", "CPI 255"});
    EXPECT_EQ(TrimmedLines(Form->Listing->ListBox1).mid(100, 5),
              QStringList({"0064H: MVI A,0AH", "0066H: LDA 01F4H", "0069H: JMP 012CH",
                           "006CH: LXI SP,03E8H", "006FH: CPI FFH"}));
    EXPECT_EQ(Lines(Form->Listing->ListBox1), DecodedListing(TNumberDisplay::Hexadecimal));
    const QStringList listing = Lines(Form->Listing->ListBox1);
    const QByteArray memory(reinterpret_cast<const char*>(Machine.Memory), ClassicMemorySize);
    for (int row = 100; row < 105; ++row) {
        QString line = listing[row];
        Type(Form->Listing->LineAddress(row), {qPrintable(line.mid(line.indexOf(':') + 2))});
    }
    EXPECT_EQ(Lines(Form->Listing->ListBox1), listing);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Machine.Memory), ClassicMemorySize), memory);
}

TEST_F(MainWindow, TheKitsListingCoversTheWholeMemory) {
    Use64K(TNumberDisplay::Decimal);
    TListBox* listing = Form->Listing->ListBox1;
    ASSERT_EQ(listing->count(), KitMemorySize);
    EXPECT_EQ(listing->item(0)->text(), "0000: NOP");
    EXPECT_EQ(listing->item(10000)->text(), "10000: NOP");
    EXPECT_EQ(listing->item(KitMemorySize - 1)->text(), "65535: NOP");
    // PC here reads the line's address whatever its width or notation.
    ClickRow(listing, 40000);
    Form->Run3->trigger();
    EXPECT_EQ(Machine.PC, 40000);

    Use64K(TNumberDisplay::Hexadecimal);
    EXPECT_EQ(listing->item(0xC050)->text(), "C050H: NOP");
    ClickRow(listing, 0x2050);
    Form->Run3->trigger();
    EXPECT_EQ(Machine.PC, 0x2050);
    EXPECT_EQ(Form->Registers->Edit9->text(), "$2050");

    // The re-listing stops at the last byte, where the listing ends.
    Type(0xFFFC, {"LXI B,1"});
    EXPECT_EQ(TrimmedLines(listing).mid(KitMemorySize - 4),
              QStringList({"FFFCH: LXI B,0001H", "FFFFH: NOP"}));
    EXPECT_EQ(SelectedText(listing), "FFFFH: NOP");
    Type(0xFFFC, {"NOP"});
    // As at 1024 of the classic memory, an old line that begins inside the
    // last new instruction stays.
    EXPECT_EQ(TrimmedLines(listing).mid(KitMemorySize - 4),
              QStringList({"FFFCH: NOP", "FFFDH: LXI B,0000H", "FFFFH: NOP"}));

    // An instruction that ends on the last byte is written there, and the
    // line assembler says so with its code 4, as at 1023 of the classic
    // memory: the memory view shows the byte, the listing stays.
    const QStringList before = Lines(listing);
    Dialogs.Inputs.push_back(QStringLiteral("INR A"));
    ClickRow(listing, listing->count() - 1);
    QTest::keyClick(listing, Qt::Key_Return);
    EXPECT_EQ(Dialogs.Errors, QStringList{"Error 4"});
    EXPECT_EQ(Lines(listing), before);
}

TEST_F(MainWindow, RunningUnderTheKitsMemorySelectsThePcLine) {
    Use64K();
    Type(0x2000, {"LXI SP,0", "CALL 2100H", "HLT"});
    Type(0x2100, {"MVI A,5", "STA C050H", "RET"});
    TypeInto(Form->Registers->Edit9, QStringLiteral("$2000"));
    Key(Qt::Key_F9);
    EXPECT_EQ(SelectedText(Form->Listing->ListBox1), "2006H: HLT");
    EXPECT_EQ(Machine.Memory[0xC050], 5);
    // The return address went to the top of memory, and the view shows it.
    EXPECT_EQ(Form->Memory->ListBox2->item(0xC050)->text(), "C050:05");
    EXPECT_EQ(Form->Memory->ListBox2->item(0xFFFF)->text(), "FFFF:20");
    EXPECT_EQ(Form->Memory->ListBox2->item(0xFFFE)->text(), "FFFE:06");
    EXPECT_EQ(Form->Registers->Edit10->text(), "$0000");
}

struct TGoToCase {
    const char* Name;
    bool Kit;
    const char* Typed;
    int Address;         // of the line selected; -1: none, the message below
    const char* Message; // "%1" stands for the text typed
};
void PrintTo(const TGoToCase& c, std::ostream* os) {
    *os << c.Name;
}

class GoToLine : public MainWindow, public testing::WithParamInterface<TGoToCase> {};

// Ctrl+G on the listing: the line of the instruction that holds the
// address, in any of the assembler's number forms.
TEST_P(GoToLine, SelectsTheInstructionThatHoldsTheAddress) {
    const TGoToCase& c = GetParam();
    if (c.Kit) Use64K();
    const int at = c.Kit ? 0x2050 : 300;
    Type(at, {"LXI H,1234H"});
    TListBox* listing = Form->Listing->ListBox1;
    ClickRow(listing, 5);
    Dialogs.Inputs.push_back(QString::fromLatin1(c.Typed));
    QTest::keyClick(listing, Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(Dialogs.InputCaptions.last(), QString::fromUtf8("Ir para endereço"));
    EXPECT_EQ(Dialogs.InputPrompts.last(), QString::fromUtf8("Endereço:"));
    if (c.Address < 0) {
        EXPECT_EQ(Dialogs.Errors,
                  QStringList{QString::fromUtf8(c.Message).arg(QString::fromLatin1(c.Typed))});
        EXPECT_EQ(listing->currentRow(), 5);
    } else {
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join('|').toStdString();
        EXPECT_EQ(listing->currentRow(), RowOf(c.Address));
        EXPECT_TRUE(listing->viewport()->rect().contains(
            listing->visualRect(listing->currentIndex()).center()));
    }
    EXPECT_EQ(Machine.PC, 100); // nothing else moves
}

INSTANTIATE_TEST_SUITE_P(
    Typed, GoToLine,
    testing::Values(TGoToCase{"KitSuffix", true, "2050H", 0x2050, ""},
                    TGoToCase{"KitDollar", true, "$2050", 0x2050, ""},
                    TGoToCase{"KitZeroX", true, "0x2050", 0x2050, ""},
                    TGoToCase{"KitDecimal", true, "8272", 0x2050, ""},
                    TGoToCase{"KitLowerCaseAndBlanks", true, " 2050h ", 0x2050, ""},
                    TGoToCase{"KitInsideTheInstruction", true, "2052H", 0x2050, ""},
                    TGoToCase{"KitAfterIt", true, "2053H", 0x2053, ""},
                    TGoToCase{"KitTop", true, "0FFFFH", 0xFFFF, ""},
                    TGoToCase{"KitBeyond", true, "65536", -1,
                              "O endereço %1 está fora da memória (0000H a FFFFH)."},
                    TGoToCase{"KitFiveDigits", true, "10000H", -1,
                              "O endereço %1 está fora da memória (0000H a FFFFH)."},
                    TGoToCase{"KitNoNumber", true, "xyz", -1, "Endereço inválido: %1"},
                    TGoToCase{"ClassicInsideTheInstruction", false, "301", 300, ""},
                    TGoToCase{"ClassicLastByte", false, "1024", 1023, ""},
                    TGoToCase{"ClassicBeyond", false, "1025", -1,
                              "O endereço %1 está fora da memória (0 a 1024)."},
                    TGoToCase{"ClassicNegative", false, "-1", -1,
                              "O endereço %1 está fora da memória (0 a 1024)."},
                    TGoToCase{"ClassicEmpty", false, "", -1, "Endereço inválido: %1"},
                    TGoToCase{"ClassicLoneDollar", false, "$", -1, "Endereço inválido: %1"}),
    [](const testing::TestParamInfo<TGoToCase>& info) { return std::string(info.param.Name); });

TEST_F(MainWindow, CancelledGoToChangesNothing) {
    ClickRow(Form->Listing->ListBox1, 7);
    QTest::keyClick(Form->Listing->ListBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Dialogs.InputCaptions.size(), 1);
    EXPECT_EQ(Form->Listing->ListBox1->currentRow(), 7);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    // The listing's popup menu has the command too.
    EXPECT_TRUE(Form->PopupMenu1->actions().contains(Form->Listing->GoToLine1));
}

} // namespace
