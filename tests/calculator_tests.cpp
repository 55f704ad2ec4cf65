// The calculator of the tools menu: the forms of a value, expressions with
// the labels of a source, and one number in each base.
#include "asm/calculator.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The forms of a value

struct TFormsCase {
    int64_t Value;
    const char* Decimal;
    const char* Hexadecimal;
    const char* Binary;
    const char* Octal;
    // Empty where the value has no such reading. 200 reads as -56 in a signed byte and as 200 in a
    // signed word; 256 has no byte reading but still a word one; 65536 has neither.
    std::optional<int> SignedByte, SignedWord;
    std::optional<std::string> Character;
};
// googletest finds this overload by the type of the parameter; without it a failing row would be
// shown as a dump of the struct's bytes.
void PrintTo(const TFormsCase& c, std::ostream* os) {
    *os << c.Value;
}

class FormsTest : public testing::TestWithParam<TFormsCase> {};

TEST_P(FormsTest, ShowsEveryForm) {
    const TFormsCase& c = GetParam();
    TValueForms f = ValueForms(c.Value);
    EXPECT_EQ(f.Decimal, c.Decimal);
    EXPECT_EQ(f.Hexadecimal, c.Hexadecimal);
    EXPECT_EQ(f.Binary, c.Binary);
    EXPECT_EQ(f.Octal, c.Octal);
    EXPECT_EQ(f.SignedByte, c.SignedByte);
    EXPECT_EQ(f.SignedWord, c.SignedWord);
    EXPECT_EQ(f.Character, c.Character);
    // FitsWord has no column of its own: it must be true exactly when a signed word reading
    // exists, which in the table means -32768 to 65535.
    EXPECT_EQ(f.FitsWord, c.SignedWord.has_value());
}

// One short name that converts to both the optional int and the optional string columns.
const std::nullopt_t None = std::nullopt;

// Values 0 to 255 are padded to two hexadecimal and eight binary digits, larger ones up to 65535
// to four and sixteen; octal is not padded. Negative values within a word take the wide form even
// when a byte would hold them: -1 is FFFFH, not FFH. A leading letter gets no extra zero, so 200
// is C8H. Characters run from 32 to 126, and the apostrophe is doubled inside its quotes.
INSTANTIATE_TEST_SUITE_P(
    Calculator, FormsTest,
    testing::Values(
        TFormsCase{0, "0", "00H", "00000000B", "0O", 0, 0, None},
        TFormsCase{7, "7", "07H", "00000111B", "7O", 7, 7, None}, // a control character
        TFormsCase{10, "10", "0AH", "00001010B", "12O", 10, 10, None},
        TFormsCase{32, "32", "20H", "00100000B", "40O", 32, 32, "' '"},
        TFormsCase{39, "39", "27H", "00100111B", "47O", 39, 39, "''''"},
        TFormsCase{65, "65", "41H", "01000001B", "101O", 65, 65, "'A'"},
        TFormsCase{126, "126", "7EH", "01111110B", "176O", 126, 126, "'~'"},
        TFormsCase{127, "127", "7FH", "01111111B", "177O", 127, 127, None},
        TFormsCase{200, "200", "C8H", "11001000B", "310O", -56, 200, None},
        TFormsCase{255, "255", "FFH", "11111111B", "377O", -1, 255, None},
        TFormsCase{256, "256", "0100H", "0000000100000000B", "400O", None, 256, None},
        TFormsCase{8302, "8302", "206EH", "0010000001101110B", "20156O", None, 8302, None},
        TFormsCase{0xC000, "49152", "C000H", "1100000000000000B", "140000O", None, -16384, None},
        TFormsCase{65535, "65535", "FFFFH", "1111111111111111B", "177777O", None, -1, None},
        // Negative values within a word: the two's complement the assembler stores.
        TFormsCase{-1, "-1", "FFFFH", "1111111111111111B", "177777O", -1, -1, None},
        TFormsCase{-128, "-128", "FF80H", "1111111110000000B", "177600O", -128, -128, None},
        TFormsCase{-129, "-129", "FF7FH", "1111111101111111B", "177577O", None, -129, None},
        TFormsCase{-32768, "-32768", "8000H", "1000000000000000B", "100000O", None, -32768, None},
        // Beyond a word: the value itself, with its sign; no signed reading.
        TFormsCase{65536, "65536", "10000H", "10000000000000000B", "200000O", None, None, None},
        TFormsCase{-32769, "-32769", "-8001H", "-1000000000000001B", "-100001O", None, None, None},
        TFormsCase{-40000, "-40000", "-9C40H", "-1001110001000000B", "-116100O", None, None, None},
        TFormsCase{2147483647, "2147483647", "7FFFFFFFH", "1111111111111111111111111111111B",
                   "17777777777O", None, None, None},
        TFormsCase{-2147483648LL, "-2147483648", "-80000000H", "-10000000000000000000000000000000B",
                   "-20000000000O", None, None, None}));

// Every form the calculator shows reads back, in an expression, as the
// bytes it stands for.
TEST(Calculator, FormsReadBackAsTheirValue) {
    for (int64_t value :
         {0LL,    1LL,      10LL,    39LL,     65LL,        127LL,        128LL,
          255LL,  256LL,    4660LL,  40000LL,  49152LL,     65535LL,      -1LL,
          -200LL, -32768LL, 65536LL, -32769LL, 123456789LL, -123456789LL, 2147483647LL}) {
        TValueForms f = ValueForms(value);
        // A value within a word is shown as its two's complement bits, so those texts read back
        // unsigned: -200 gives FF38H, which is 65336. Outside a word the sign is written out and
        // the value comes back unchanged, as -32769 does from -8001H.
        int64_t stored = f.FitsWord ? int64_t(uint16_t(value)) : value;
        for (const std::string& form : {f.Hexadecimal, f.Binary, f.Octal}) {
            // No labels are passed, so a form such as FFFFH, which starts with a letter, has to be
            // read as a number by itself.
            TCalculation c = Calculate(form, {}, 0);
            ASSERT_EQ(c.Status, TCalculation::Ok) << form << ": " << c.Detail;
            EXPECT_EQ(c.Value, stored) << form;
        }
        // Decimal keeps the sign even within a word, so it is compared with the value and not with
        // the stored bits.
        EXPECT_EQ(Calculate(f.Decimal, {}, 0).Value, value) << f.Decimal;
        // Of the values above only 39 and 65 have a character; 39 also shows that the doubled
        // apostrophe reads back as one.
        if (f.Character) {
            EXPECT_EQ(Calculate(*f.Character, {}, 0).Value, value) << *f.Character;
        }
    }
}

// ---------------------------------------------------------------------------
// Expressions

struct TCalcCase {
    const char* Text;
    TCalculation::TStatus Status;
    int64_t Value = 0;       // when Ok
    std::string Detail = {}; // the name, digit or message
};
void PrintTo(const TCalcCase& c, std::ostream* os) {
    *os << '"' << c.Text << '"';
}

class CalculateTest : public testing::TestWithParam<TCalcCase> {};

TEST_P(CalculateTest, GivesTheValueOrWhatIsWrong) {
    // The labels of an open source, as its assembly gives them; $ stands at PC.
    const std::vector<TSourceSymbol> symbols = {{"COUNT", 10}, {"START", 0x100}, {"TABLE", 0x2050}};
    const TCalcCase& c = GetParam();
    // PC is 100 decimal while START is 100H, so mixing up the two would show: $+3 is 103, START+3
    // is 0x103 or 259.
    TCalculation r = Calculate(c.Text, symbols, 100);
    EXPECT_EQ(r.Status, c.Status) << r.Detail;
    EXPECT_EQ(r.Detail, c.Detail);
    if (c.Status == TCalculation::Ok) {
        EXPECT_EQ(r.Value, c.Value);
        // The forms must come from the same value as the result, sign included: 3-5 gives the text
        // -2.
        EXPECT_EQ(r.Forms.Decimal, std::to_string(c.Value));
    }
}

using C = TCalculation;
// Multiplication binds tighter than addition: 2050H+0AH*3 is 8272 + 30 = 8302. A $ followed by
// hexadecimal digits is a number, while $ alone or before an operator is PC. Labels match in any
// letter case, and a missing one is reported in capitals, as LOOP for loop. Two limits show at the
// end: 2147483647+1 is computed and then refused as out of range, while the literal 4294967296 is
// already refused as a number.
INSTANTIATE_TEST_SUITE_P(
    Calculator, CalculateTest,
    testing::Values(
        TCalcCase{"2050H+0AH*3", C::Ok, 0x2050 + 30}, TCalcCase{"HIGH(1234H)", C::Ok, 0x12},
        TCalcCase{"LOW(1234H)", C::Ok, 0x34}, TCalcCase{"1010B", C::Ok, 10},
        TCalcCase{"17O", C::Ok, 15}, TCalcCase{"17Q", C::Ok, 15}, TCalcCase{"99D", C::Ok, 99},
        TCalcCase{"'A'", C::Ok, 65}, TCalcCase{"'A'+1", C::Ok, 66},
        TCalcCase{"$2050", C::Ok, 0x2050}, TCalcCase{"0x2050", C::Ok, 0x2050},
        TCalcCase{"FFH", C::Ok, 255}, TCalcCase{"C000H", C::Ok, 0xC000},
        TCalcCase{"  (1 + 2) * 3  ", C::Ok, 9}, TCalcCase{"7 % 4", C::Ok, 3},
        TCalcCase{"3-5", C::Ok, -2}, TCalcCase{"-1", C::Ok, -1},
        TCalcCase{"0FFFFH+1", C::Ok, 0x10000}, // beyond a word, still a value
        // Names of the source, in any letter case.
        TCalcCase{"START+3", C::Ok, 0x103}, TCalcCase{"table", C::Ok, 0x2050},
        TCalcCase{"HIGH(Table)", C::Ok, 0x20}, TCalcCase{"COUNT*COUNT", C::Ok, 100},
        // $ alone is PC.
        TCalcCase{"$", C::Ok, 100}, TCalcCase{"$+3", C::Ok, 103},
        // What is wrong.
        TCalcCase{"", C::Empty}, TCalcCase{"   ", C::Empty}, TCalcCase{"\t", C::Empty},
        TCalcCase{"FOO", C::Undefined, 0, "FOO"}, TCalcCase{"start+loop", C::Undefined, 0, "LOOP"},
        TCalcCase{"12G", C::Invalid, 0, "bad number '12G'"},
        TCalcCase{"102B", C::Invalid, 0, "bad number '102B'"},
        TCalcCase{"1/0", C::Invalid, 0, "division by zero"},
        TCalcCase{"(1", C::Invalid, 0, "missing ')' in '(1'"},
        TCalcCase{"1+", C::Invalid, 0, "bad expression '1+'"},
        TCalcCase{"'AB'", C::Invalid, 0, "a character constant holds one character: 'AB'"},
        TCalcCase{"2147483647+1", C::Invalid, 0, "value 2147483648 is out of range"},
        TCalcCase{"4294967296", C::Invalid, 0, "bad number '4294967296'"}));

// ---------------------------------------------------------------------------
// One number in a base

struct TConvertCase {
    const char* Text;
    int Base;
    TCalculation::TStatus Status;
    int64_t Value = 0;
    // The first wrong character for BadDigit, the whole text for BadNumber, a message for Invalid,
    // and empty for TooLarge.
    std::string Detail = {};
};
void PrintTo(const TConvertCase& c, std::ostream* os) {
    *os << '"' << c.Text << "\" in base " << c.Base;
}

class ConvertTest : public testing::TestWithParam<TConvertCase> {};

TEST_P(ConvertTest, ReadsTheNumberInItsBase) {
    const TConvertCase& c = GetParam();
    TCalculation r = ConvertNumber(c.Text, c.Base);
    EXPECT_EQ(r.Status, c.Status) << r.Detail;
    EXPECT_EQ(r.Detail, c.Detail);
    if (c.Status == TCalculation::Ok) {
        EXPECT_EQ(r.Value, c.Value);
        EXPECT_EQ(r.Forms.Decimal, std::to_string(c.Value));
    }
}

// Digits of the chosen base win over a mark: 10B in base 16 is 0x10B or 267, while 1010B in base
// 10 is binary and gives 10. When a mark applies but the digits do not suit it, the whole text is
// reported, as for 12B in base 8, where 2 is no binary digit; without a mark only the first wrong
// character is. The largest value is 7FFFFFFF. The row of nines exceeds even int64_t, so a limit
// checked only after adding up all digits would overflow first.
INSTANTIATE_TEST_SUITE_P(
    Calculator, ConvertTest,
    testing::Values(
        // Digits of the base, without a mark.
        TConvertCase{"1010", 2, C::Ok, 10}, TConvertCase{"17", 8, C::Ok, 15},
        TConvertCase{"255", 10, C::Ok, 255}, TConvertCase{"FF", 16, C::Ok, 255},
        TConvertCase{"ff", 16, C::Ok, 255}, TConvertCase{" 2050 ", 16, C::Ok, 0x2050},
        TConvertCase{"0", 2, C::Ok, 0}, TConvertCase{"1111111111111111", 2, C::Ok, 0xFFFF},
        TConvertCase{"7FFFFFFF", 16, C::Ok, 2147483647},
        // B and D are digits in base 16.
        TConvertCase{"10B", 16, C::Ok, 0x10B}, TConvertCase{"1D", 16, C::Ok, 0x1D},
        // A sign.
        TConvertCase{"-1", 10, C::Ok, -1}, TConvertCase{"-80", 16, C::Ok, -128},
        TConvertCase{"+17", 8, C::Ok, 15},
        // The marked forms, in any base.
        TConvertCase{"0AH", 2, C::Ok, 10}, TConvertCase{"1010B", 10, C::Ok, 10},
        TConvertCase{"1010b", 8, C::Ok, 10}, TConvertCase{"17O", 16, C::Ok, 15},
        TConvertCase{"17Q", 2, C::Ok, 15}, TConvertCase{"99D", 8, C::Ok, 99},
        TConvertCase{"0x1F", 10, C::Ok, 31}, TConvertCase{"$1F", 2, C::Ok, 31},
        TConvertCase{"-0AH", 10, C::Ok, -10},
        // What is wrong.
        TConvertCase{"", 16, C::Empty}, TConvertCase{"  ", 2, C::Empty},
        TConvertCase{"12", 2, C::BadDigit, 0, "2"}, TConvertCase{"9", 8, C::BadDigit, 0, "9"},
        TConvertCase{"1A", 10, C::BadDigit, 0, "A"}, TConvertCase{"FG", 16, C::BadDigit, 0, "G"},
        TConvertCase{"1 0", 2, C::BadDigit, 0, " "},
        TConvertCase{"20+1", 16, C::BadDigit, 0, "+"}, // one number, no expression
        TConvertCase{"12B", 8, C::BadNumber, 0, "12B"},
        TConvertCase{"0x", 16, C::BadNumber, 0, "0x"}, TConvertCase{"$", 16, C::BadNumber, 0, "$"},
        TConvertCase{"-", 10, C::BadNumber, 0, "-"}, TConvertCase{"80000000", 16, C::TooLarge},
        TConvertCase{"11111111111111111111111111111111", 2, C::TooLarge},
        TConvertCase{"99999999999999999999", 10, C::TooLarge},
        TConvertCase{"1", 3, C::Invalid, 0, "no base 3"}));

} // namespace
