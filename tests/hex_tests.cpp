// The Intel HEX reader and writer: record rules as tables of texts, and the
// round trip through files.
#include "core/files.h"
#include "core/intel_hex.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An empty part counts as found, since find returns 0 for it. KitImageWithItsStart uses this to
// check that a text lacks a record.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != text.npos;
}

using TImage = std::array<uint8_t, HexImageSize>;

// A record line with its checksum computed, for the cases that are about
// something else.
std::string Record(int type, int address, const std::vector<uint8_t>& data) {
    // Worked through: Record(0, 0, {9}) collects 01 00 00 00 09, which sum to 0A, so the checksum
    // is F6 and the line is ":0100000009F6".
    static const char Digits[] = "0123456789ABCDEF";
    // The casts keep the low 8 bits, so the length is right up to 255 data bytes and the address
    // up to 0xFFFF. The address goes high byte first.
    std::vector<uint8_t> bytes = {uint8_t(data.size()), uint8_t(address >> 8),
                                  uint8_t(address & 0xFF), uint8_t(type)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    uint8_t sum = 0;
    for (uint8_t b : bytes)
        sum = uint8_t(sum + b);
    // The checksum brings the sum of all the record's bytes to 0 modulo 256. It has to be appended
    // after the summing loop, or it would count itself.
    bytes.push_back(uint8_t(-sum));
    std::string line = ":";
    for (uint8_t b : bytes)
        line += {Digits[b >> 4], Digits[b & 15]};
    // The newline lets records be joined with +, each on its own line. The line numbers expected
    // in the tables depend on that.
    return line + "\n";
}

// The same text as Record(1, 0, {}): no data, type 01, and FF because the bytes before it sum to
// 1.
const std::string End = ":00000001FF\n";

// A row of the table is either accepted or refused. An accepted row is judged by Bytes alone, a
// refused one by ErrorLine and Error alone; the other fields are then ignored.
struct TReadCase {
    const char* Name;
    std::string Text;
    std::vector<std::pair<int, uint8_t>> Bytes; // the bytes that are not 0
    // 0 is an error too: it stands for the text as a whole, as when the end record is missing and
    // no line is to blame. Real lines count from 1, blank ones included.
    int ErrorLine;                              // -1: accepted
    std::string Error;
};

// GoogleTest finds this overload through the type's namespace and shows the case by its name;
// without it a failure would dump the raw bytes of the struct.
void PrintTo(const TReadCase& c, std::ostream* os) {
    *os << c.Name;
}

class HexRead : public testing::TestWithParam<TReadCase> {};

TEST_P(HexRead, Reads) {
    const TReadCase& c = GetParam();
    TImage image;
    // Filled with a value other than 0, so that the comparison below fails if the reader leaves
    // bytes that the text doesn't name as they were.
    image.fill(0x77);
    std::optional<THexError> error = ReadIntelHex(c.Text, image);
    if (c.ErrorLine >= 0) {
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Line, c.ErrorLine);
        EXPECT_EQ(error->Message, c.Error);
        // The image isn't compared after an error, so these cases promise nothing about what a
        // refused text leaves in it.
        return;
    }
    // The streamed part is evaluated only when the assertion fails, which is when error holds a
    // value, so dereferencing it there is valid.
    ASSERT_FALSE(error.has_value()) << error->Line << ": " << error->Message;
    // The braces matter: they set every byte to 0, so c.Bytes needs to list only the others.
    TImage expected{};
    for (auto [address, value] : c.Bytes)
        expected[address] = value;
    EXPECT_EQ(image, expected);
}

// Segment bases count in units of 16: 0x10 gives 256, and offset 2 lands on 258; 0x40 gives 1024,
// already outside. Linear bases count in units of 65536. A segment start adds its offset likewise:
// 0x3F * 16 + 15 = 1023, the last address allowed. An error names the first byte outside, not the
// record's own address: three bytes at 1022 are refused at 1024. The lambda turns Name into the
// test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, HexRead,
    testing::Values(
        TReadCase{"OnlyEnd", End, {}, -1, ""},
        TReadCase{"DataAtItsAddress", ":0300640000013E5A\n" + End, {{101, 1}, {102, 0x3E}}, -1, ""},
        TReadCase{
            "LowerCaseDigits", ":020064003e0557\n:00000001ff\n", {{100, 0x3E}, {101, 5}}, -1, ""},
        TReadCase{
            "CrLfAndBlankLines", "\r\n" + Record(0, 0, {9}) + "\r\n  \r\n" + End, {{0, 9}}, -1, ""},
        // Two records for one address: which one was meant cannot be told.
        TReadCase{"OverlapRefused",
                  Record(0, 5, {1, 2}) + Record(0, 6, {3}) + End,
                  {},
                  2,
                  "overlaps line 1 at address 6"},
        TReadCase{"AdjacentRecords",
                  Record(0, 5, {1, 2}) + Record(0, 7, {3}) + End,
                  {{5, 1}, {6, 2}, {7, 3}},
                  -1,
                  ""},
        TReadCase{"LastAddress", Record(0, 1022, {7, 8}) + End, {{1022, 7}, {1023, 8}}, -1, ""},
        TReadCase{"OnePastTheEnd",
                  Record(0, 1022, {7, 8, 9}) + End,
                  {},
                  1,
                  "address 1024 is outside the memory (0..1023)"},
        TReadCase{"FarAddress",
                  Record(0, 1030, {1}) + End,
                  {},
                  1,
                  "address 1030 is outside the memory (0..1023)"},
        TReadCase{"EmptyDataRecordAnywhere", Record(0, 0xFFFF, {}) + End, {}, -1, ""},
        TReadCase{"AfterTheEndIsNotRead", Record(0, 1, {1}) + End + "garbage\n", {{1, 1}}, -1, ""},
        TReadCase{"NoEnd", Record(0, 1, {1}), {}, 0, "no end-of-file record"},
        TReadCase{"Empty", "", {}, 0, "no end-of-file record"},
        TReadCase{
            "BadChecksum", Record(0, 1, {1}) + ":0100010002FD\n" + End, {}, 2, "bad checksum"},
        TReadCase{"NoColon", "0100010001FD\n" + End, {}, 1, "bad record"},
        TReadCase{"OddDigits", ":0100010001F\n" + End, {}, 1, "bad record"},
        TReadCase{"NotHex", ":01000100G1FD\n" + End, {}, 1, "bad record"},
        TReadCase{"TooShort", ":0000\n" + End, {}, 1, "bad record"},
        TReadCase{"LengthDisagrees", ":0200010001FC\n" + End, {}, 1, "bad record"},
        TReadCase{"EndWithData", Record(1, 0, {1}), {}, 1, "bad record"},
        TReadCase{"UnknownType", Record(6, 0, {}) + End, {}, 1, "bad record type 06"},
        // Bases and start addresses count while the data stays in memory.
        TReadCase{
            "ZeroLinearBase", Record(4, 0, {0, 0}) + Record(0, 3, {4}) + End, {{3, 4}}, -1, ""},
        TReadCase{"SegmentBaseInsideMemory",
                  Record(2, 0, {0, 0x10}) + Record(0, 2, {5}) + End,
                  {{258, 5}},
                  -1,
                  ""},
        TReadCase{"SegmentBasePushesDataOut",
                  Record(2, 0, {0, 0x40}) + Record(0, 0, {5}) + End,
                  {},
                  2,
                  "address 1024 is outside the memory (0..1023)"},
        TReadCase{"LinearBaseOutside",
                  Record(4, 0, {0, 1}) + Record(0, 0, {5}) + End,
                  {},
                  2,
                  "address 65536 is outside the memory (0..1023)"},
        TReadCase{"BaseBackToZero",
                  Record(4, 0, {0, 1}) + Record(4, 0, {0, 0}) + Record(0, 0, {5}) + End,
                  {{0, 5}},
                  -1,
                  ""},
        TReadCase{"BaseWithoutData", Record(4, 0, {0x12, 0x34}) + End, {}, -1, ""},
        TReadCase{"BaseOfWrongLength", Record(2, 0, {0}) + End, {}, 1, "bad record"},
        TReadCase{"LinearStartInside", Record(5, 0, {0, 0, 0, 100}) + End, {}, -1, ""},
        TReadCase{"LinearStartOutside",
                  Record(5, 0, {0, 1, 0, 0}) + End,
                  {},
                  1,
                  "start address 65536 is outside the memory (0..1023)"},
        TReadCase{"SegmentStartInside", Record(3, 0, {0, 0x3F, 0, 15}) + End, {}, -1, ""},
        TReadCase{"SegmentStartOutside",
                  Record(3, 0, {0, 0x40, 0, 0}) + End,
                  {},
                  1,
                  "start address 1024 is outside the memory (0..1023)"},
        TReadCase{"StartOfWrongLength", Record(5, 0, {0, 0}) + End, {}, 1, "bad record"}),
    [](const testing::TestParamInfo<TReadCase>& info) { return std::string(info.param.Name); });

using TKitImage = std::vector<uint8_t>;

// Like TReadCase, with the start address added. Start is compared only for accepted texts.
struct TKitReadCase {
    const char* Name;
    std::string Text;
    std::vector<std::pair<int, uint8_t>> Bytes; // the bytes that are not 0
    // Empty when the text has no start record; the reader must then clear what the caller's
    // variable held.
    std::optional<uint16_t> Start;
    int ErrorLine; // -1: accepted
    std::string Error;
};

void PrintTo(const TKitReadCase& c, std::ostream* os) {
    *os << c.Name;
}

class HexReadKit : public testing::TestWithParam<TKitReadCase> {};

// Under 64 KiB every 16-bit address is memory; messages write addresses in
// hexadecimal, as the kit's notes do.
TEST_P(HexReadKit, Reads) {
    const TKitReadCase& c = GetParam();
    TKitImage image(65536, 0x77);
    // A stale value on purpose: a text without a start record must reset it to nullopt, or the
    // last check fails.
    std::optional<uint16_t> start = 1234;
    std::optional<THexError> error = ReadIntelHex(c.Text, image, start);
    if (c.ErrorLine >= 0) {
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Line, c.ErrorLine);
        EXPECT_EQ(error->Message, c.Error);
        return;
    }
    ASSERT_FALSE(error.has_value()) << error->Line << ": " << error->Message;
    TKitImage expected(65536, 0);
    for (auto [address, value] : c.Bytes)
        expected[address] = value;
    EXPECT_EQ(image, expected);
    EXPECT_EQ(start, c.Start);
}

// The sums are those of the classic table with a higher limit: segment 0x0200 with offset 0x10
// gives 2010H, for data and for a start alike. Two bytes at FFFFH don't wrap round to address 0
// but are refused at 10000H. Overlaps are found on final addresses, so a record moved by a base
// can collide with one written without it. A second start is refused even when it repeats the
// first: both records in SecondStart give 2000H.
INSTANTIATE_TEST_SUITE_P(
    Records, HexReadKit,
    testing::Values(
        TKitReadCase{"OnlyEnd", End, {}, std::nullopt, -1, ""},
        TKitReadCase{"KitAddresses",
                     Record(0, 0x2050, {5, 7}) + End,
                     {{0x2050, 5}, {0x2051, 7}},
                     std::nullopt,
                     -1,
                     ""},
        TKitReadCase{"TopOfMemory",
                     Record(0, 0xFFFE, {1, 2}) + End,
                     {{0xFFFE, 1}, {0xFFFF, 2}},
                     std::nullopt,
                     -1,
                     ""},
        TKitReadCase{"PastTheTop",
                     Record(0, 0xFFFF, {1, 2}) + End,
                     {},
                     std::nullopt,
                     1,
                     "address 10000H is outside the memory (0..FFFFH)"},
        TKitReadCase{"LinearBasePastTheTop",
                     Record(4, 0, {0, 1}) + Record(0, 0, {5}) + End,
                     {},
                     std::nullopt,
                     2,
                     "address 10000H is outside the memory (0..FFFFH)"},
        TKitReadCase{"SegmentBaseInside",
                     Record(2, 0, {0x02, 0x00}) + Record(0, 0x10, {5}) + End,
                     {{0x2010, 5}},
                     std::nullopt,
                     -1,
                     ""},
        TKitReadCase{"OverlapNamesBothLines",
                     Record(0, 0x2050, {1, 2, 3}) + "\n" + Record(0, 0x2052, {4}) + End,
                     {},
                     std::nullopt,
                     3,
                     "overlaps line 1 at address 2052H"},
        TKitReadCase{"OverlapThroughABase",
                     Record(0, 0x2010, {1}) + Record(2, 0, {0x02, 0x00}) + Record(0, 0x10, {4}) +
                         End,
                     {},
                     std::nullopt,
                     3,
                     "overlaps line 1 at address 2010H"},
        TKitReadCase{"SegmentStart",
                     Record(0, 0x2000, {0x76}) + Record(3, 0, {0, 0, 0x20, 0}) + End,
                     {{0x2000, 0x76}},
                     0x2000,
                     -1,
                     ""},
        TKitReadCase{"SegmentStartWithSegment",
                     Record(3, 0, {0x02, 0x00, 0x00, 0x10}) + End,
                     {},
                     0x2010,
                     -1,
                     ""},
        TKitReadCase{
            "LinearStartAtTheTop", Record(5, 0, {0, 0, 0xFF, 0xFF}) + End, {}, 0xFFFF, -1, ""},
        TKitReadCase{"StartPastTheTop",
                     Record(5, 0, {0, 1, 0, 0}) + End,
                     {},
                     std::nullopt,
                     1,
                     "start address 10000H is outside the memory (0..FFFFH)"},
        TKitReadCase{"SecondStart",
                     Record(5, 0, {0, 0, 0x20, 0}) + Record(3, 0, {0, 0, 0x20, 0}) + End,
                     {},
                     std::nullopt,
                     2,
                     "a second start address (line 1 gave one)"}),
    [](const testing::TestParamInfo<TKitReadCase>& info) { return std::string(info.param.Name); });

// The classic image reads a start record too, within its 1024 bytes.
TEST(HexRead, ClassicStart) {
    TImage image;
    std::optional<uint16_t> start;
    ASSERT_FALSE(ReadIntelHex(Record(3, 0, {0, 0, 0, 200}) + End, image, start).has_value());
    EXPECT_EQ(start, 200);
    // The variable still holds 200 from the call before, so this also checks that a text without a
    // start clears it.
    ASSERT_FALSE(ReadIntelHex(End, image, start).has_value());
    EXPECT_EQ(start, std::nullopt);
}

// A 64 KiB image and its start come back from their text; no base record
// is needed for 16-bit addresses.
TEST(HexWrite, KitImageWithItsStart) {
    // The fixed seed gives the same images on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 10; ++round) {
        TKitImage image(65536, 0);
        // Addresses may repeat and values may be 0; neither matters, since whole images are
        // compared.
        for (int i = 0; i < 500; ++i)
            image[random() % 65536] = uint8_t(random());
        // Keeps the topmost row in the text in each round, where address arithmetic past 16 bits
        // would show.
        image[0xFFFF] = 0xC9;
        std::optional<uint16_t> start;
        // Odd rounds carry a start and even ones none, so both forms make the round trip.
        if (round % 2) start = uint16_t(random());
        std::string text = WriteIntelHex(image, start);
        EXPECT_FALSE(Contains(text, "\n:02000004")) << "no linear base";
        // Zero rows are left out of the text, so the reader itself has to turn these 0x55 bytes
        // into 0.
        TKitImage back(65536, 0x55);
        std::optional<uint16_t> readStart;
        std::optional<THexError> error = ReadIntelHex(text, back, readStart);
        ASSERT_FALSE(error.has_value()) << error->Message;
        EXPECT_EQ(back, image);
        EXPECT_EQ(readStart, start);
    }
    TKitImage top(65536, 0);
    top[0xFFFF] = 0xFF;
    // Address FFFFH is the last byte of the row at FFF0H. The start is written as a segment record
    // with segment 0 and offset 2000H, after the data and before the end; 04 + 03 + 20 sum to 27,
    // hence the checksum D9.
    EXPECT_EQ(WriteIntelHex(top, 0x2000), ":10FFF000000000000000000000000000000000FF02\n"
                                          ":0400000300002000D9\n"
                                          ":00000001FF\n");
}

TEST(HexWrite, RowsWithAByteOtherThanZeroThenTheEnd) {
    // Rows are 16 bytes and begin at multiples of 16. Byte 100 is therefore at offset 4 of row
    // 0060, and byte 1023 ends row 03F0. The zero rows between them get no record.
    TImage image{};
    image[100] = 0x3E; // row 96
    image[101] = 0x05;
    image[1023] = 0xFF; // the last row
    EXPECT_EQ(WriteIntelHex(image), ":10006000000000003E05000000000000000000004D\n"
                                    ":1003F000000000000000000000000000000000FFFE\n"
                                    ":00000001FF\n");
    // With no row to write, the end record is still there, so the text can be read back.
    EXPECT_EQ(WriteIntelHex(TImage{}), End);
}

// Any image comes back from its text, whichever rows are zero.
TEST(HexWrite, ReadsBackAsTheSameImage) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        TImage image{};
        // Each byte is drawn with a chance of density in 5: 0 gives an image of zeros, 4 a nearly
        // full one with few zero rows.
        int density = round % 5;
        for (uint8_t& b : image)
            if (int(random() % 5) < density) b = uint8_t(random());
        TImage back;
        back.fill(0x55);
        std::optional<THexError> error = ReadIntelHex(WriteIntelHex(image), back);
        ASSERT_FALSE(error.has_value()) << error->Message;
        EXPECT_EQ(back, image) << "round " << round;
    }
}

// GoogleTest builds a new fixture for each test, so no test sees the files or the machine of
// another.
class HexFile : public testing::Test {
  protected:
    void SetUp() override { ResetMachine(M); }

    void Write(const fs::path& file, const std::string& text) {
        // Binary mode keeps line ends as given. The temporary stream closes at the end of the
        // statement, so the file is complete before a test loads it.
        std::ofstream(file, std::ios::binary) << text;
    }

    TTempDir Dir{"zeb-hex"};
    TMachine M{};
};

// A HEX file loads like a raw image of 1024 bytes: unnamed bytes become 0,
// byte 1024 stays; a bad one changes nothing and its error names the line.
TEST_F(HexFile, LoadsOverMemoryOrChangesNothing) {
    for (int a = 0; a < ClassicMemorySize; ++a)
        M.Memory[a] = 0xAA;
    // The first record is good and only the second is outside, so a loader that stored bytes while
    // still reading would be caught by the check of address 0.
    Write(Dir.Path / "bad.hex", Record(0, 0, {1}) + Record(0, 2000, {1}) + End);
    std::optional<THexError> error = LoadHexImage(M, Dir.Path / "bad.hex");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(HexErrorText("bad.hex", *error),
              "bad.hex:2: address 2000 is outside the memory (0..1023)");
    for (int a = 0; a < ClassicMemorySize; ++a)
        ASSERT_EQ(M.Memory[a], 0xAA) << a;

    Write(Dir.Path / "good.hex", Record(0, 100, {0x76}) + End);
    EXPECT_FALSE(LoadHexImage(M, Dir.Path / "good.hex").has_value());
    EXPECT_EQ(M.Memory[100], 0x76);
    EXPECT_EQ(M.Memory[99], 0);
    EXPECT_EQ(M.Memory[1023], 0);
    // The image covers 0..1023, so the first byte after it keeps the 0xAA from the start of the
    // test.
    EXPECT_EQ(M.Memory[1024], 0xAA);

    Write(Dir.Path / "empty.hex", "");
    error = LoadHexImage(M, Dir.Path / "empty.hex");
    ASSERT_TRUE(error.has_value());
    // The error belongs to no line, so the text has the file name alone, without a number.
    EXPECT_EQ(HexErrorText("empty.hex", *error), "empty.hex: no end-of-file record");
    // A file that can't be read is reported by an exception, a file with bad content by the
    // returned error; callers have to handle both.
    EXPECT_THROW(LoadHexImage(M, Dir.Path / "missing.hex"), TFileError);
}

// Under 64 KiB a HEX file loads over all of memory and gives its start.
TEST_F(HexFile, KitMemoryAndItsStart) {
    // SetUp has already reset the machine under the default layout, so it is reset again once the
    // layout is chosen.
    M.Layout = TMemoryLayout::Kit64K;
    ResetMachine(M);
    M.Memory[0xFFFF] = 9;
    M.Memory[0x1234] = 3;
    ASSERT_EQ(SaveHexImage(M, Dir.Path / "kit.hex", 0x1234), 0);
    TMachine back{};
    back.Layout = TMemoryLayout::Kit64K;
    ResetMachine(back);
    back.Memory[5] = 1; // not in the file: 0 after loading
    std::optional<uint16_t> start;
    ASSERT_FALSE(LoadHexImage(back, Dir.Path / "kit.hex", start).has_value());
    EXPECT_EQ(start, 0x1234);
    // Compares all 64 KiB, which covers the two bytes set above, the cleared byte 5 and the zeros
    // elsewhere.
    EXPECT_TRUE(std::equal(back.Memory, back.Memory + 65536, M.Memory));

    // The same file is too big for the classic layout, which stays as it was.
    TMachine classic{};
    ResetMachine(classic);
    classic.Memory[5] = 1;
    std::optional<THexError> error = LoadHexImage(classic, Dir.Path / "kit.hex", start);
    ASSERT_TRUE(error.has_value());
    // 4656 is 1230H, the start of the row that holds 1234H. The whole row is in the file, so its
    // first byte is the first one outside.
    EXPECT_EQ(error->Message, "address 4656 is outside the memory (0..1023)");
    EXPECT_EQ(classic.Memory[5], 1);
}

TEST_F(HexFile, SavesMemoryToReadBackAndKeepsATargetItCannotReplace) {
    M.Memory[0] = 1;
    M.Memory[1023] = 2;
    M.Memory[1024] = 3; // not part of an image
    ASSERT_EQ(SaveHexImage(M, Dir.Path / "p.hex"), 0);
    TMachine back{};
    ResetMachine(back);
    ASSERT_FALSE(LoadHexImage(back, Dir.Path / "p.hex").has_value());
    EXPECT_EQ(back.Memory[0], 1);
    EXPECT_EQ(back.Memory[1023], 2);
    // The 3 at address 1024 was not saved, and loading leaves this byte of the new machine at 0.
    EXPECT_EQ(back.Memory[1024], 0);

    Write(Dir.Path / "kept.hex", "old");
    ::chmod((Dir.Path / "kept.hex").c_str(), 0444);
    // Mode 0444 takes away write permission. The save must throw and, as the next lines check,
    // leave the old content whole rather than emptied or half written.
    EXPECT_THROW(SaveHexImage(M, Dir.Path / "kept.hex"), TFileError);
    std::ifstream in(Dir.Path / "kept.hex");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

} // namespace
