/*
 * Checks the 8085 number parsers, the instruction table reader, the line assembler and the listing
 * with GoogleTest. A small decoder turns an opcode into its text and length, and the tests of the
 * shipped table and of assembling all its instructions take their expected values from it. The
 * parameterised tests pair a case struct with a fixture, and a PrintTo overload names the case in
 * failure messages. Data goes from a table file into the entries of a TMachine, from a typed line
 * into its Memory, and from there back to text in a listing. Tests that change a machine work on
 * one of their own, so they don't depend on the order in which they run.
 */
#include "asm/assembler.h"
#include "asm/listing.h"
#include "asm/numbers.h"
#include "asm/table.h"
#include "core/files.h"
#include "shipped_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// The 8085 opcode map, decoded from the opcode's bit fields, so that the
// shipped table is checked against the processor and not against itself.

struct TOpcodeForm {
    std::string Mnemonic;
    std::string Operands; // "*" for a byte, "+" for a word
    // Counts the opcode byte too: 1 without an operand, 2 with a byte, 3 with a word.
    int Length;
};

// Gives the form of one opcode from 0 to 255, or nullopt where the 8085 defines none. That happens
// for ten values: 08, 10, 18, 28, 38, CB, D9, DD, ED and FD in hexadecimal. The arrays are in the
// order of the bit patterns, so a swapped element would give wrong expectations for a whole group
// of opcodes.
std::optional<TOpcodeForm> Decode8085(int op) {
    static const char* const Reg[8] = {"B", "C", "D", "E", "H", "L", "M", "A"};
    static const char* const Pair[4] = {"B", "D", "H", "SP"};
    static const char* const StackPair[4] = {"B", "D", "H", "PSW"};
    static const char* const Cond[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
    static const char* const Alu[8] = {"ADD", "ADC", "SUB", "SBB", "ANA", "XRA", "ORA", "CMP"};
    static const char* const AluImm[8] = {"ADI", "ACI", "SUI", "SBI", "ANI", "XRI", "ORI", "CPI"};
    static const char* const Rotate[8] = {"RLC", "RRC", "RAL", "RAR", "DAA", "CMA", "STC", "CMC"};
    // The opcode splits as xxyyyzzz, and y splits again into a register pair p and a flag q. For
    // example 3EH is 00 111 110, so x is 0, y is 7 and z is 6, which gives "MVI A,*".
    int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    // These are std::string rather than char pointers so that + joins them with literals further
    // down.
    std::string r = Reg[y], s = Reg[z];
    using F = TOpcodeForm;
    switch (x) {
    case 1: // 01dddsss
        // By its bits 76H would be MOV M,M, but the processor has HLT in that place, so it must be
        // caught before the general rule.
        if (op == 0x76) return F{"HLT", "", 1};
        return F{"MOV", r + "," + s, 1};
    case 2: return F{Alu[y], s, 1}; // 10ooosss
    case 0:
        switch (z) {
        case 0:
            if (y == 0) return F{"NOP", "", 1};
            if (y == 4) return F{"RIM", "", 1};
            if (y == 6) return F{"SIM", "", 1};
            return std::nullopt;
        // The flag q separates two instructions that share a register pair: 31H has y = 6, so p =
        // 3 and q = 0, giving "LXI SP,+", while 39H has q = 1 and gives "DAD SP".
        case 1: return q ? F{"DAD", Pair[p], 1} : F{"LXI", Pair[p] + std::string(",+"), 3};
        case 2: {
            // These eight follow no register pattern in their operands, so they are looked up by
            // y. STAX and LDAX exist only for the pairs B and D; the other four places hold the
            // instructions with a direct address.
            static const F Memory[8] = {{"STAX", "B", 1}, {"LDAX", "B", 1}, {"STAX", "D", 1},
                                        {"LDAX", "D", 1}, {"SHLD", "+", 3}, {"LHLD", "+", 3},
                                        {"STA", "+", 3},  {"LDA", "+", 3}};
            return Memory[y];
        }
        case 3: return F{q ? "DCX" : "INX", Pair[p], 1};
        case 4: return F{"INR", r, 1};
        case 5: return F{"DCR", r, 1};
        case 6: return F{"MVI", r + ",*", 2};
        default: return F{Rotate[y], "", 1};
        }
    default:
        switch (z) {
        case 0: return F{"R" + std::string(Cond[y]), "", 1};
        case 1: {
            if (!q) return F{"POP", StackPair[p], 1};
            // The null pointer marks D9H, which has no instruction. It must be tested before F is
            // built, since a std::string can't be made from a null pointer.
            static const char* const Other[4] = {"RET", nullptr, "PCHL", "SPHL"};
            if (!Other[p]) return std::nullopt;
            return F{Other[p], "", 1};
        }
        case 2: return F{"J" + std::string(Cond[y]), "+", 3};
        case 3: {
            static const std::optional<F> Misc[8] = {
                F{"JMP", "+", 3}, std::nullopt,     F{"OUT", "*", 2}, F{"IN", "*", 2},
                F{"XTHL", "", 1}, F{"XCHG", "", 1}, F{"DI", "", 1},   F{"EI", "", 1}};
            return Misc[y];
        }
        case 4: return F{"C" + std::string(Cond[y]), "+", 3};
        case 5:
            if (!q) return F{"PUSH", StackPair[p], 1};
            if (p == 0) return F{"CALL", "+", 3};
            // Only p = 0 is CALL; the values 1 to 3 are DDH, EDH and FDH, which are undefined.
            return std::nullopt;
        case 6: return F{AluImm[y], "*", 2};
        // The restart number is y itself, so FFH with y = 7 is "RST 7".
        default: return F{"RST", std::to_string(y), 1};
        }
    }
}

// The text as the table file writes it; IN keeps its historical second blank.
std::string TableText(const TOpcodeForm& f) {
    if (f.Operands.empty()) return f.Mnemonic;
    // The second blank makes the entry "IN  *", and it shows up again in listing lines such as
    // "0040: IN  7   ".
    return f.Mnemonic + (f.Mnemonic == "IN" ? "  " : " ") + f.Operands;
}

// Pads to the width of the table's text columns but never shortens: "MVI A,*" gains one blank,
// while "LXI SP,+" has eight characters already and stays as it is.
std::string Pad8(std::string s) {
    s.resize(std::max<size_t>(s.size(), 8), ' ');
    return s;
}

std::string Hex2(int v) {
    // Room for two digits and the closing NUL, with one to spare; callers pass opcodes, so two
    // digits are enough.
    char s[4];
    std::snprintf(s, sizeof s, "%02X", v);
    return s;
}

std::string EntryText(const TMachine& m, int opcode) {
    // The copy takes its length from the view and not from a closing NUL, so an entry with a NUL
    // inside is compared in full.
    return std::string(m.Mnemonics[opcode].View());
}

fs::path WriteTempFile(const std::string& name, const std::string& content) {
    // Other runs of this binary may share the directory.
    fs::path file = fs::path(testing::TempDir()) / (std::to_string(::getpid()) + "_" + name);
    // Binary mode keeps line ends as the case wrote them, which the CR LF case needs. The stream
    // is closed when the function returns, so the content has reached the file before the caller
    // opens it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    return file;
}

// ---------------------------------------------------------------------------
// Number conversions

struct THexCase {
    const char* Text;
    int32_t Value;
};
// GoogleTest finds this overload through the namespace of its argument and uses it in failure
// messages, so it has to stay in the same namespace as the struct.
void PrintTo(const THexCase& c, std::ostream* os) {
    *os << '"' << c.Text << '"';
}

class HexToIntTest : public testing::TestWithParam<THexCase> {};

TEST_P(HexToIntTest, Converts) {
    EXPECT_EQ(HexToInt(GetParam().Text), GetParam().Value);
}

// The expected values follow from one rule: a character up to '9' counts as its code minus 48, a
// later one as its upper-case code minus 55, and nothing is refused. So " 1" is -16 * 16 + 1 =
// -255, "-1" is -3 * 16 + 1 = -47, and ":" is 58 - 55 = 3. The byte FFH gives 200, which holds
// only if characters are taken as unsigned.
INSTANTIATE_TEST_SUITE_P(
    Numbers, HexToIntTest,
    testing::Values(THexCase{"", 0}, THexCase{"0", 0}, THexCase{"1A", 26}, THexCase{"1a", 26},
                    THexCase{"ff", 255}, THexCase{"FFFF", 65535}, THexCase{"G0", 256},
                    THexCase{"g0", 256}, THexCase{"Z", 35}, THexCase{" ", -16}, THexCase{"1 ", 0},
                    THexCase{" 1", -255}, THexCase{"/", -1}, THexCase{":", 3}, THexCase{"@", 9},
                    THexCase{"-1", -47}, THexCase{"\xff", 200}, THexCase{"7FFFFFFF", INT32_MAX},
                    THexCase{"80000000", INT32_MIN}, THexCase{"FFFFFFFF", -1},
                    // the ninth digit falls off the 32 bits
                    THexCase{"100000000", 0}, THexCase{"123456789", 0x23456789}));

struct TBinCase {
    const char* Text;
    // Looked at only for accepted texts; the refused cases put 0 here as a filler.
    uint16_t Value;
    bool Accepted;
};
void PrintTo(const TBinCase& c, std::ostream* os) {
    *os << '"' << c.Text << '"';
}

class BinToIntTest : public testing::TestWithParam<TBinCase> {};

TEST_P(BinToIntTest, Converts) {
    const TBinCase& c = GetParam();
    // Starting from -1 makes the accepted cases prove that BinToInt itself sets the code to 0.
    int code = -1;
    uint16_t value = BinToInt(c.Text, code);
    if (c.Accepted) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(value, c.Value);
    } else {
        EXPECT_NE(code, 0);
    }
}

// A text is refused for a character that is no decimal digit, not for a digit above 1. The sum is
// kept modulo 65536: sixteen nines give 9 * 65535 = 589815, and that leaves 65527.
INSTANTIATE_TEST_SUITE_P(Numbers, BinToIntTest,
                         testing::Values(TBinCase{"", 0, true}, TBinCase{"0", 0, true},
                                         TBinCase{"1", 1, true}, TBinCase{"101", 5, true},
                                         TBinCase{"0101", 5, true},
                                         // digits above 1 count with their face value
                                         TBinCase{"12", 4, true}, TBinCase{"9", 9, true},
                                         TBinCase{"1111111111111111", 65535, true},
                                         // a seventeenth digit has weight 65536, which wraps to 0
                                         TBinCase{"11111111111111111", 65535, true},
                                         TBinCase{"10000000000000000", 0, true},
                                         TBinCase{"9999999999999999", 65527, true},
                                         TBinCase{"1A1", 0, false}, TBinCase{"a", 0, false},
                                         TBinCase{" 1", 0, false}, TBinCase{"1 ", 0, false},
                                         TBinCase{"-1", 0, false}));

struct TDecCase {
    const char* Text;
    int32_t Value;
    // 0 for success, otherwise the position of the offending character counted from 1. A text that
    // ends too early reports one past its last character, so "" gives 1 and "-$" gives 3.
    int Position;
};
void PrintTo(const TDecCase& c, std::ostream* os) {
    *os << '"' << c.Text << '"';
}

class DecToIntTest : public testing::TestWithParam<TDecCase> {};

TEST_P(DecToIntTest, Converts) {
    const TDecCase& c = GetParam();
    int position = -1;
    // Every failing case also expects the value 0, so a partly read number must not come back to
    // the caller.
    int32_t value = DecToInt(c.Text, position);
    EXPECT_EQ(position, c.Position);
    EXPECT_EQ(value, c.Value);
}

// Leading blanks, then one sign, then an optional $ are accepted in that order and nothing else
// around the digits; a tab is no blank. The overflow test before a digit compares with 268435456,
// which is 2 to the 28th, for both bases. That is why "$FFFFFFFF" passes, with 0FFFFFFFH before
// its last digit, while "$100000000" fails at its ninth digit, position 10.
INSTANTIATE_TEST_SUITE_P(
    Numbers, DecToIntTest,
    testing::Values(
        TDecCase{"0", 0, 0}, TDecCase{"123", 123, 0}, TDecCase{"  42", 42, 0}, TDecCase{"+7", 7, 0},
        TDecCase{"-5", -5, 0}, TDecCase{"  -5", -5, 0}, TDecCase{"-0", 0, 0}, TDecCase{"007", 7, 0},
        TDecCase{"$12", 18, 0}, TDecCase{"$ff", 255, 0}, TDecCase{"$fF", 255, 0},
        TDecCase{"-$10", -16, 0}, TDecCase{"+$1", 1, 0},
        // hexadecimal is not tested for sign
        TDecCase{"$FFFFFFFF", -1, 0}, TDecCase{"-$FFFFFFFF", 1, 0},
        TDecCase{"$7FFFFFFF", INT32_MAX, 0}, TDecCase{"$80000000", INT32_MIN, 0},
        TDecCase{"$000000000FF", 255, 0}, TDecCase{"$100000000", 0, 10},
        TDecCase{"$123456789", 0, 10}, TDecCase{"2147483647", INT32_MAX, 0},
        TDecCase{"-2147483648", INT32_MIN, 0}, TDecCase{"000000000002147483647", INT32_MAX, 0},
        // only the final value is out of range: one past the last character
        TDecCase{"2147483648", 0, 11}, TDecCase{"-2147483649", 0, 12},
        TDecCase{"2684354559", 0, 11},
        // the value before a digit is already 268435456 or more: at that digit
        TDecCase{"2684354560", 0, 10}, TDecCase{"-2684354560", 0, 11},
        TDecCase{"99999999999", 0, 10}, TDecCase{"", 0, 1}, TDecCase{"   ", 0, 4},
        TDecCase{"+", 0, 2}, TDecCase{"-", 0, 2}, TDecCase{"$", 0, 2}, TDecCase{"-$", 0, 3},
        TDecCase{"  +", 0, 4}, TDecCase{"Z1", 0, 1}, TDecCase{"1Z", 0, 2}, TDecCase{"1A", 0, 2},
        TDecCase{"12 ", 0, 3}, TDecCase{"1 2", 0, 2}, TDecCase{"- 5", 0, 2}, TDecCase{"--5", 0, 2},
        TDecCase{"+-5", 0, 2}, TDecCase{"5$", 0, 2}, TDecCase{"$G", 0, 2}, TDecCase{"$1G", 0, 3},
        TDecCase{"$-1", 0, 2}, TDecCase{" $ 1", 0, 3}, TDecCase{"\t5", 0, 1},
        TDecCase{"1.5", 0, 2}));

struct TParseCase {
    const char* Text;
    // 0 for success and 5 when the last character is neither a suffix nor a digit. Bad
    // hexadecimal, base 2 and octal texts give 2. A bad decimal text gives the error position of
    // DecToInt, so a 2 may have either cause.
    uint16_t Result;
    int32_t Value; // checked only when the result is 0
};
void PrintTo(const TParseCase& c, std::ostream* os) {
    *os << '"' << c.Text << '"';
}

class ParseNumberTest : public testing::TestWithParam<TParseCase> {};

TEST_P(ParseNumberTest, Parses) {
    const TParseCase& c = GetParam();
    // No case expects 12345, so a parser that reports success without storing a value is caught.
    int32_t value = 12345;
    EXPECT_EQ(ParseNumber(c.Text, value), c.Result);
    if (c.Result == 0) {
        EXPECT_EQ(value, c.Value);
    }
}

// The last character alone picks the base, and it is removed before the rest is read. So "$1FD" is
// decimal with suffix D and reads "$1F" = 31, "$fd" reads "$f" = 15, and "$1F" is refused with 5
// because F is no suffix. The digit limits count leading zeros: "0FFFFH" has five digits and is
// refused although its value would fit.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseNumberTest,
    testing::Values(
        // hexadecimal: at most four digits before the H
        TParseCase{"ffh", 0, 255}, TParseCase{"FFH", 0, 255}, TParseCase{"0FFH", 0, 255},
        TParseCase{"FFFFH", 0, 65535}, TParseCase{"10000H", 2, 0}, TParseCase{"0FFFFH", 2, 0},
        TParseCase{"H", 0, 0}, TParseCase{"h", 0, 0}, TParseCase{"G0H", 0, 256},
        TParseCase{"HH", 0, 17}, TParseCase{"-1H", 0, -47},
        // base 2: at most sixteen digits before the B
        TParseCase{"B", 0, 0}, TParseCase{"b", 0, 0}, TParseCase{"101B", 0, 5},
        TParseCase{"101b", 0, 5}, TParseCase{"1111111111111111B", 0, 65535},
        TParseCase{"11111111111111111B", 2, 0}, TParseCase{"00000000000000001B", 2, 0},
        TParseCase{"12B", 0, 4}, TParseCase{"1A1B", 2, 0}, TParseCase{"1AB", 2, 0},
        TParseCase{"1 1B", 2, 0}, TParseCase{"-1B", 2, 0},
        // octal: at most six digits before the O, wrapping to 16 bits
        TParseCase{"17O", 0, 15}, TParseCase{"17o", 0, 15}, TParseCase{"O", 0, 0},
        TParseCase{"0O", 0, 0}, TParseCase{"177777O", 0, 65535}, TParseCase{"200000O", 0, 0},
        TParseCase{"777777O", 0, 65535}, TParseCase{"1000000O", 2, 0}, TParseCase{"0000001O", 2, 0},
        TParseCase{"8O", 2, 0}, TParseCase{"19O", 2, 0}, TParseCase{"-1O", 2, 0},
        TParseCase{"1 O", 2, 0}, TParseCase{"AO", 2, 0},
        // decimal, with or without the D
        TParseCase{"100", 0, 100}, TParseCase{"100D", 0, 100}, TParseCase{"100d", 0, 100},
        TParseCase{"-5", 0, -5}, TParseCase{"-5D", 0, -5}, TParseCase{" 5", 0, 5},
        TParseCase{"D", 1, 0}, TParseCase{"+D", 2, 0}, TParseCase{"AD", 1, 0},
        TParseCase{"1AD", 2, 0}, TParseCase{"$12", 0, 18}, TParseCase{"$1FD", 0, 31},
        TParseCase{"$fd", 0, 15}, TParseCase{"Z1", 1, 0}, TParseCase{"1 2", 2, 0},
        TParseCase{"12 5", 3, 0}, TParseCase{"2147483647", 0, INT32_MAX},
        TParseCase{"-2147483648", 0, INT32_MIN}, TParseCase{"2147483648", 11, 0},
        TParseCase{"99999999999", 10, 0}, TParseCase{"00000000000000000000000000000001", 0, 1},
        // the last character is no suffix and no digit
        TParseCase{"", 5, 0}, TParseCase{"5 ", 5, 0}, TParseCase{"1Z", 5, 0},
        TParseCase{"$1F", 5, 0}, TParseCase{"1A", 5, 0}, TParseCase{"F", 5, 0},
        TParseCase{"-", 5, 0}, TParseCase{"$", 5, 0}, TParseCase{"5.", 5, 0}));

// ---------------------------------------------------------------------------
// The shipped table file

TEST(ShippedTable, FileMatchesTheOpcodeMap) {
    std::vector<std::pair<std::string, int>> order; // mnemonic, opcode
    for (int op = 0; op < 256; ++op)
        if (std::optional<TOpcodeForm> f = Decode8085(op)) order.emplace_back(f->Mnemonic, op);
    // Pairs sort by mnemonic and then by opcode, which is the order of the lines in the file.
    std::sort(order.begin(), order.end());

    std::vector<std::string> expected;
    for (auto& [mnemonic, op] : order) {
        TOpcodeForm f = *Decode8085(op);
        // Eight columns of text, two blanks and two hexadecimal digits, so the opcode stands in
        // columns 11 and 12 where the table reader looks for it.
        std::string line = Pad8(TableText(f)) + "  " + Hex2(op);
        // The first lines of the file were written without the extra columns.
        if (expected.size() >= 12) line += " " + std::to_string(f.Length) + " NOP 1";
        // The file has a trailing blank on the lines for ANA D, DAD B and JZ. The comparison is
        // exact, so the expectation has to carry it as well.
        if (op == 0xA2 || op == 0x09 || op == 0xCA) line += " ";
        expected.push_back(line);
    }
    // 256 opcodes less the ten undefined ones. This guards the decoder before the file is compared
    // with it.
    ASSERT_EQ(expected.size(), 246u);

    // Binary mode lets a stray carriage return show up as a difference.
    std::ifstream in(fs::path(ZEB_SOURCE_DATA_DIR) / "8085.tbl", std::ios::binary);
    ASSERT_TRUE(in) << "data/8085.tbl not found";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Fatal on purpose: the loop below indexes expected with the line numbers of the file.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(ShippedTable, LoadsEveryDefinedOpcodeAndNoOther) {
    const TMachine& m = ShippedMachine();
    // Entry 0 is the bare "NOP" that the loader sets, not the padded "NOP     " of the file line,
    // so it is checked apart from the others.
    EXPECT_EQ(EntryText(m, 0), "NOP");
    for (int op = 1; op < 256; ++op) {
        std::optional<TOpcodeForm> f = Decode8085(op);
        EXPECT_EQ(EntryText(m, op), f ? Pad8(TableText(*f)) : "") << "opcode " << Hex2(op);
    }
    // The undefined opcodes are written out here so that this check doesn't lean on Decode8085.
    for (int op : {0x08, 0x10, 0x18, 0x28, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD})
        EXPECT_EQ(m.Mnemonics[op].Length, 0) << "opcode " << Hex2(op);
}

TEST(ShippedTable, LengthOfEveryEntryMatchesTheOpcodeMap) {
    const TMachine& m = ShippedMachine();
    for (int op = 0; op < 256; ++op) {
        if (std::optional<TOpcodeForm> f = Decode8085(op)) {
            // The length comes from the placeholder in the entry text, * for two bytes and + for
            // three, and is compared with the length in the opcode map. Entry 0 takes part too, in
            // its unpadded form.
            EXPECT_EQ(InstructionLength(m.Mnemonics[op].View()), f->Length)
                << "opcode " << Hex2(op);
        }
    }
}

// ---------------------------------------------------------------------------
// Reading table files

struct TTableCase {
    // Becomes part of a file name, so it has to be made of characters a file name may hold.
    const char* Name;
    // A std::string and not a char pointer, because one case has NUL characters in its content.
    std::string Content;
    std::vector<std::pair<int, std::string>> Entries; // all others stay empty
};
void PrintTo(const TTableCase& c, std::ostream* os) {
    *os << c.Name;
}

class TableFileTest : public testing::TestWithParam<TTableCase> {};

// Runs the same content through the file loader and the stream reader. Both must fill the same
// entries from 1 to 255 and leave the others empty, which also shows that skipped lines don't land
// in a wrong place.
TEST_P(TableFileTest, LoadsEntries) {
    const TTableCase& c = GetParam();
    std::vector<std::string> expected(256);
    for (auto& [op, text] : c.Entries)
        expected[op] = text;

    // Starts with an empty table, so whatever is found afterwards came from the content.
    TMachine loaded{};
    LoadInstructionTable(loaded, WriteTempFile(std::string("table_") + c.Name + ".tbl", c.Content));
    EXPECT_EQ(EntryText(loaded, 0), "NOP");
    for (int op = 1; op < 256; ++op)
        EXPECT_EQ(EntryText(loaded, op), expected[op]) << "opcode " << Hex2(op);

    // The stream reader alone gives the same entries; only entry 0 is the loader's.
    TMachine read{};
    std::istringstream in(c.Content);
    ReadInstructionTable(read, in);
    // Entry 0 is left out because short lines and a field worth 0 end up there, and the reader
    // alone doesn't put NOP back.
    for (int op = 1; op < 256; ++op)
        EXPECT_EQ(EntryText(read, op), expected[op]) << "stream, opcode " << Hex2(op);
}

// Columns 1 to 8 are the text, and columns 11 and 12 go through the rule of HexToInt. "ZZ" is 35 *
// 17 = 595 and is skipped, " 1" is -255 and is skipped, and "0G" is 16 and fills entry 10H. "1 "
// is 16 - 16 = 0 and falls to entry 0. In the CR LF case "C" must give 0CH, so the carriage return
// has to be gone before the field is read. Contents with NULs are built with an explicit length,
// since a plain literal would end at the first one.
INSTANTIATE_TEST_SUITE_P(
    InstructionTable, TableFileTest,
    testing::Values(
        TTableCase{"empty", "", {}},
        TTableCase{"blank_lines",
                   "\nACI *     CE\n\n   \nADD E     83 1 NOP 1\n\n",
                   {{0xCE, "ACI *   "}, {0x83, "ADD E   "}}},
        TTableCase{"no_final_newline", "RST 7     FF", {{0xFF, "RST 7   "}}},
        TTableCase{"opcode_00_keeps_nop", "HALT      00\nRST 7     FF\n", {{0xFF, "RST 7   "}}},
        TTableCase{"later_line_wins", "ACI *     CE\nXXX       CE\n", {{0xCE, "XXX     "}}},
        TTableCase{"lower_case_field",
                   "ACI *     ce\nADD E     8b\n",
                   {{0xCE, "ACI *   "}, {0x8B, "ADD E   "}}},
        TTableCase{"text_kept_as_written", "aCi *     Ce\n", {{0xCE, "aCi *   "}}},
        TTableCase{"columns_9_and_10_ignored", "ABCDEFGHIJ41\n", {{0x41, "ABCDEFGH"}}},
        TTableCase{"one_digit_field", "ACI *     C\n", {{0x0C, "ACI *   "}}},
        TTableCase{"field_above_255_skipped",
                   "FOO       ZZ\nBAR       G0\nACI *     CE\n",
                   {{0xCE, "ACI *   "}}},
        TTableCase{"negative_field_skipped", "FOO        1\n", {}},
        TTableCase{"blank_in_column_12", "FOO       1 \n", {}},
        TTableCase{"wrong_field_in_range", "FOO       0G\n", {{0x10, "FOO     "}}},
        TTableCase{"crlf",
                   "ACI *     CE\r\nMOV A,B   78 1 NOP 1\r\nJMP +     C\r\nRET\r\n",
                   {{0xCE, "ACI *   "}, {0x78, "MOV A,B "}, {0x0C, "JMP +   "}}},
        TTableCase{"long_line",
                   "ACI *     CE " + std::string(300, 'x') + "\nADD E     83\n",
                   {{0xCE, "ACI *   "}, {0x83, "ADD E   "}}},
        // Short lines land in entry 0, which the loader then sets to NOP;
        // fields of other characters count past 255 or below 0.
        TTableCase{"garbage_lines",
                   "#!!garbage\n!!!!!!!!!!!!\n\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5\xf4\n"
                   "~~~~~~~~~~~~\n          \n\t\t\t\t\t\t\t\t\t\t\t\t\nACI *     CE\n\x01\x02\n",
                   {{0xCE, "ACI *   "}}},
        TTableCase{"ten_megabyte_line_and_no_final_newline",
                   "ACI *     CE" + std::string(10'000'000, 'x') + "\nADD E     83",
                   {{0xCE, "ACI *   "}, {0x83, "ADD E   "}}},
        // A NUL is a character like any other: kept in a text, worth -48 in
        // a field (E then NUL is 14 * 16 - 48).
        TTableCase{"nul_bytes",
                   std::string("AC\0I *    CE\n", 13) + std::string(20, '\0') + "\n" +
                       std::string("FOO       \0E\nBAR       E\0\n", 26),
                   {{0xCE, std::string("AC\0I *  ", 8)}, {0xB0, "BAR     "}}}));

TEST(InstructionTable, MissingFileThrowsAndLeavesEntryZero) {
    TMachine m{};
    // A marker text: if the loader set entry 0 to NOP before it had opened the file, the last
    // check would find "NOP" instead.
    m.Mnemonics[0].Assign("OLD");
    fs::path missing = fs::path(testing::TempDir()) / "no_such_dir" / "8085.tbl";
    EXPECT_THROW(LoadInstructionTable(m, missing), TFileError);
    EXPECT_EQ(EntryText(m, 0), "OLD");
}

TEST(InstructionTable, DirectoryThrows) {
    TMachine m{};
    // On some systems a directory can be opened like a file and only reading from it fails, so a
    // loader that tests no more than the opening could take it for an empty table.
    EXPECT_THROW(LoadInstructionTable(m, fs::path(testing::TempDir())), TFileError);
}

// ---------------------------------------------------------------------------
// The line assembler

constexpr uint8_t Unwritten = 0x99;

// Fills memory so that neighbouring addresses differ: address 100 is 64H and holds C1H, address
// 101 holds C0H. A byte stored in the wrong place then shows up, where memory of zeros would hide
// a stray 0.
uint8_t Pattern(int address) {
    return uint8_t(0xA5 ^ address);
}

struct TAsmCase {
    const char* Line;
    uint16_t Address;
    // 0 is success, 1 no matching entry, 2 a bad byte operand, 3 a bad word operand and 4 the end
    // of memory reached. Code 4 doesn't mean that nothing was written.
    uint8_t Code;
    std::vector<uint8_t> Bytes; // written from Address on; none: memory unchanged
    uint16_t AsmAfter;
    // 1, 2 or 3 for opcode alone, with byte or with word. It isn't always the number of bytes
    // stored: a JMP at 1022 stores two and reports 3, while at 1023 it stores one and reports 1.
    uint8_t WriteKind; // checked when bytes were written
};
void PrintTo(const TAsmCase& c, std::ostream* os) {
    *os << '"' << c.Line << "\" at " << c.Address;
}

class AssembleLineTest : public testing::TestWithParam<TAsmCase> {};

TEST_P(AssembleLineTest, Assembles) {
    const TAsmCase& c = GetParam();
    TMachine m = ShippedMachine();
    for (int a = 0; a < ClassicMemorySize; ++a)
        m.Memory[a] = Pattern(a);
    m.AsmAddress = c.Address;
    // Neither this marker nor the address in the next line is expected by a case, so both checks
    // at the end fail if AssembleLine leaves the fields alone.
    m.WriteKind = Unwritten;
    m.WriteAddress = 0xBEEF;

    EXPECT_EQ(AssembleLine(m, c.Line), c.Code);
    EXPECT_EQ(m.AsmAddress, c.AsmAfter);
    std::vector<uint8_t> expected(ClassicMemorySize);
    for (int a = 0; a < ClassicMemorySize; ++a)
        expected[a] = Pattern(a);
    // Bytes is indexed from Address, so a case that lists bytes must keep them inside
    // ClassicMemorySize. The cases at 1024 and 65535 list none and never enter this loop.
    for (size_t i = 0; i < c.Bytes.size(); ++i)
        expected[c.Address + i] = c.Bytes[i];
    // Compares the whole range and not just the written bytes, so a failed line must leave memory
    // untouched and a good one may not write past its own length.
    for (int a = 0; a < ClassicMemorySize; ++a)
        EXPECT_EQ(m.Memory[a], expected[a]) << "address " << a;
    if (!c.Bytes.empty()) {
        EXPECT_EQ(m.WriteKind, c.WriteKind);
        EXPECT_EQ(m.WriteAddress, c.Address);
    }
}

// Case and blanks are dropped from the line before it is compared, so "MVI A,1 0" has the operand
// 10. Words are stored low byte first: 300H becomes 00 03. When an instruction reaches or passes
// 1023, the bytes that fit are stored, the code is 4 and the address goes to 0; this holds even
// for a NOP at 1023 that was stored completely. A bad operand at 1022 is found before anything is
// written, so there the address stays.
INSTANTIATE_TEST_SUITE_P(
    Assembler, AssembleLineTest,
    testing::Values(
        TAsmCase{"mov a, b", 100, 0, {0x78}, 101, 1}, TAsmCase{"MOVA,B", 100, 0, {0x78}, 101, 1},
        TAsmCase{" M O V  A , B ", 100, 0, {0x78}, 101, 1},
        // characters after the compared part are not looked at
        TAsmCase{"MOV A,BX", 100, 0, {0x78}, 101, 1}, TAsmCase{"NOP 5", 100, 0, {0x00}, 101, 1},
        TAsmCase{"MOV A B", 100, 1, {}, 100, 0}, TAsmCase{"MOV A,", 100, 1, {}, 100, 0},
        TAsmCase{"MOV M,M", 100, 1, {}, 100, 0}, TAsmCase{"MOV\tA,B", 100, 1, {}, 100, 0},
        TAsmCase{"XYZ", 100, 1, {}, 100, 0}, TAsmCase{"", 100, 1, {}, 100, 0},
        TAsmCase{"   ", 100, 1, {}, 100, 0}, TAsmCase{"HLT", 100, 0, {0x76}, 101, 1},
        TAsmCase{"RST 7", 100, 0, {0xFF}, 101, 1}, TAsmCase{"rst0", 100, 0, {0xC7}, 101, 1},
        // byte operands: -127 .. 255
        TAsmCase{"MVI A,5", 100, 0, {0x3E, 0x05}, 102, 2},
        TAsmCase{"mvi m,10", 100, 0, {0x36, 0x0A}, 102, 2},
        TAsmCase{"MVI A,-1", 100, 0, {0x3E, 0xFF}, 102, 2},
        TAsmCase{"MVI A,-127", 100, 0, {0x3E, 0x81}, 102, 2},
        TAsmCase{"MVI A,255", 100, 0, {0x3E, 0xFF}, 102, 2},
        TAsmCase{"MVI A,-128", 100, 2, {}, 100, 0}, TAsmCase{"MVI A,256", 100, 2, {}, 100, 0},
        TAsmCase{"mvi a,0ah", 100, 0, {0x3E, 0x0A}, 102, 2},
        TAsmCase{"MVI A,FFH", 100, 0, {0x3E, 0xFF}, 102, 2},
        TAsmCase{"MVI A,11111111B", 100, 0, {0x3E, 0xFF}, 102, 2},
        TAsmCase{"MVI A,17O", 100, 0, {0x3E, 0x0F}, 102, 2},
        TAsmCase{"MVI A,O", 100, 0, {0x3E, 0x00}, 102, 2},
        TAsmCase{"MVI A,377O", 100, 0, {0x3E, 0xFF}, 102, 2},
        TAsmCase{"MVI A,400O", 100, 2, {}, 100, 0}, TAsmCase{"MVI A,8O", 100, 2, {}, 100, 0},
        TAsmCase{"MVI A,$10", 100, 0, {0x3E, 0x10}, 102, 2},
        TAsmCase{"MVI A,1 0", 100, 0, {0x3E, 0x0A}, 102, 2}, TAsmCase{"MVI A,", 100, 2, {}, 100, 0},
        TAsmCase{"MVI A,X", 100, 2, {}, 100, 0}, TAsmCase{"MVI A,5Z", 100, 2, {}, 100, 0},
        TAsmCase{"MVI A,5,6", 100, 2, {}, 100, 0}, TAsmCase{"IN 5", 100, 0, {0xDB, 0x05}, 102, 2},
        TAsmCase{"IN  5", 100, 0, {0xDB, 0x05}, 102, 2}, TAsmCase{"INR A", 100, 0, {0x3C}, 101, 1},
        TAsmCase{"OUT 255", 100, 0, {0xD3, 0xFF}, 102, 2}, TAsmCase{"OUT 300", 100, 2, {}, 100, 0},
        // CPI reaches its own entry although CP comes first in opcode order
        TAsmCase{"CPI 5", 100, 0, {0xFE, 0x05}, 102, 2},
        TAsmCase{"cpi 0ffh", 100, 0, {0xFE, 0xFF}, 102, 2}, TAsmCase{"CPI X", 100, 2, {}, 100, 0},
        TAsmCase{"CP 5", 100, 0, {0xF4, 0x05, 0x00}, 103, 3},
        TAsmCase{"CPE 5", 100, 0, {0xEC, 0x05, 0x00}, 103, 3},
        TAsmCase{"CPO 5", 100, 0, {0xE4, 0x05, 0x00}, 103, 3},
        TAsmCase{"CM 5", 100, 0, {0xFC, 0x05, 0x00}, 103, 3},
        TAsmCase{"CMP B", 100, 0, {0xB8}, 101, 1},
        TAsmCase{"JM 5", 100, 0, {0xFA, 0x05, 0x00}, 103, 3},
        // word operands: -32767 .. 65535
        TAsmCase{"LXI SP,300H", 100, 0, {0x31, 0x00, 0x03}, 103, 3},
        TAsmCase{"JMP 100", 100, 0, {0xC3, 0x64, 0x00}, 103, 3},
        TAsmCase{"JMP -1", 100, 0, {0xC3, 0xFF, 0xFF}, 103, 3},
        TAsmCase{"JMP -32767", 100, 0, {0xC3, 0x01, 0x80}, 103, 3},
        TAsmCase{"JMP 65535", 100, 0, {0xC3, 0xFF, 0xFF}, 103, 3},
        TAsmCase{"JMP FFFFH", 100, 0, {0xC3, 0xFF, 0xFF}, 103, 3},
        TAsmCase{"JMP 1111111111111111B", 100, 0, {0xC3, 0xFF, 0xFF}, 103, 3},
        TAsmCase{"JMP 177777O", 100, 0, {0xC3, 0xFF, 0xFF}, 103, 3},
        TAsmCase{"JMP -32768", 100, 3, {}, 100, 0}, TAsmCase{"JMP 65536", 100, 3, {}, 100, 0},
        TAsmCase{"JMP 0FFFFH", 100, 3, {}, 100, 0}, TAsmCase{"JMP", 100, 3, {}, 100, 0},
        TAsmCase{"JMP X", 100, 3, {}, 100, 0}, TAsmCase{"LXI B,", 100, 3, {}, 100, 0},
        TAsmCase{"STA 5", 100, 0, {0x32, 0x05, 0x00}, 103, 3},
        TAsmCase{"STAX B", 100, 0, {0x02}, 101, 1},
        // the end of memory
        TAsmCase{"NOP", 1023, 4, {0x00}, 0, 1}, TAsmCase{"MVI A,5", 1021, 0, {0x3E, 0x05}, 1023, 2},
        TAsmCase{"MVI A,5", 1022, 4, {0x3E, 0x05}, 0, 2},
        TAsmCase{"MVI A,5", 1023, 4, {0x3E}, 0, 1},
        TAsmCase{"JMP 5", 1021, 4, {0xC3, 0x05, 0x00}, 0, 3},
        TAsmCase{"JMP 5", 1022, 4, {0xC3, 0x05}, 0, 3}, TAsmCase{"JMP 5", 1023, 4, {0xC3}, 0, 1},
        // at 1023 the operand is not even read
        TAsmCase{"JMP X", 1023, 4, {0xC3}, 0, 1}, TAsmCase{"MVI A,X", 1023, 4, {0x3E}, 0, 1},
        TAsmCase{"MVI A,X", 1022, 2, {}, 1022, 0}, TAsmCase{"JMP X", 1022, 3, {}, 1022, 0},
        TAsmCase{"NOP", 0, 0, {0x00}, 1, 1},
        // an address beyond the assembler's memory writes nothing
        TAsmCase{"NOP", 1024, 4, {}, 0, 0}, TAsmCase{"JMP 5", 65535, 4, {}, 0, 0}));

// Makes a source line from each defined opcode, in upper and lower case, and expects the same
// opcode back. This would find an entry that hides another, such as STA hiding STAX.
TEST(Assembler, EveryShippedInstructionAssemblesToItsOpcode) {
    for (int op = 0; op < 256; ++op) {
        std::optional<TOpcodeForm> f = Decode8085(op);
        if (!f) continue;
        std::string operands = f->Operands;
        if (size_t at = operands.find('*'); at != operands.npos) operands.replace(at, 1, "12");
        // 1234 is 04D2H, so its two bytes differ and a swapped order would be noticed.
        if (size_t at = operands.find('+'); at != operands.npos) operands.replace(at, 1, "1234");
        std::string line = f->Mnemonic + (operands.empty() ? "" : " " + operands);
        for (bool lower : {false, true}) {
            std::string typed = line;
            if (lower)
                for (char& ch : typed)
                    ch = char(std::tolower(static_cast<unsigned char>(ch)));
            TMachine m = ShippedMachine();
            m.AsmAddress = 200;
            EXPECT_EQ(AssembleLine(m, typed), AsmOk) << typed;
            EXPECT_EQ(m.Memory[200], op) << typed;
            EXPECT_EQ(m.AsmAddress, 200 + f->Length) << typed;
            if (f->Length == 2) {
                EXPECT_EQ(m.Memory[201], 12) << typed;
            } else if (f->Length == 3) {
                // The high byte is the first argument of MakeWord and lies at the higher address.
                EXPECT_EQ(MakeWord(m.Memory[202], m.Memory[201]), 1234) << typed;
            }
        }
    }
}

// A machine whose table holds only the given texts.
TMachine MachineWith(std::initializer_list<std::pair<int, const char*>> entries) {
    // Entry 0 stays empty as well, because no loader has put NOP there.
    TMachine m{};
    for (auto& [op, text] : entries)
        m.Mnemonics[op].Assign(text);
    m.AsmAddress = 10;
    return m;
}

TEST(Assembler, LongestComparedPartWinsOverOpcodeOrder) {
    // The compared part is the text before the placeholder without blanks, here "AB" and "ABC".
    // The line "ABC 5" begins with both, and the longer must win although its opcode is higher;
    // otherwise "C5" would be read as the operand of "AB +".
    TMachine m = MachineWith({{0x10, "AB +"}, {0x20, "ABC *"}});
    EXPECT_EQ(AssembleLine(m, "ABC 5"), AsmOk);
    EXPECT_EQ(m.Memory[10], 0x20);
    EXPECT_EQ(m.Memory[11], 5);
    m.AsmAddress = 10;
    EXPECT_EQ(AssembleLine(m, "AB 5"), AsmOk);
    EXPECT_EQ(m.Memory[10], 0x10);
    EXPECT_EQ(m.AsmAddress, 13);
}

TEST(Assembler, EqualComparedPartsGoToTheLowerOpcode) {
    // The entries are listed with the higher opcode first to show that only the opcode counts. An
    // end address of 12 confirms the choice: the byte form takes two bytes from 10, the word form
    // would take three.
    TMachine m = MachineWith({{0x41, "XY +"}, {0x40, "XY *"}, {0x31, "PQ"}, {0x30, "PQ"}});
    EXPECT_EQ(AssembleLine(m, "XY 5"), AsmOk);
    EXPECT_EQ(m.Memory[10], 0x40);
    EXPECT_EQ(m.AsmAddress, 12);
    m.AsmAddress = 10;
    EXPECT_EQ(AssembleLine(m, "PQ"), AsmOk);
    EXPECT_EQ(m.Memory[10], 0x30);
}

TEST(Assembler, EmptyEntriesNeverMatch) {
    // An empty text would be a beginning of any line, so such entries have to be left out of the
    // search, even for an empty line.
    TMachine m = MachineWith({});
    EXPECT_EQ(AssembleLine(m, ""), AsmNoMatch);
    EXPECT_EQ(AssembleLine(m, "NOP"), AsmNoMatch);
    EXPECT_EQ(m.AsmAddress, 10);
}

TEST(Assembler, PlaceholderAloneMatchesAnyLineWithoutComma) {
    // The compared part is empty here, yet the entry counts because it has a placeholder, and the
    // whole line becomes the operand. The comma in "A,1" makes the match itself fail, so the code
    // is AsmNoMatch and not an operand error.
    TMachine m = MachineWith({{0x50, "*"}});
    EXPECT_EQ(AssembleLine(m, "7"), AsmOk);
    EXPECT_EQ(m.Memory[10], 0x50);
    EXPECT_EQ(m.Memory[11], 7);
    m.AsmAddress = 10;
    EXPECT_EQ(AssembleLine(m, "A,1"), AsmNoMatch);
}

TEST(Assembler, EntryTextsAreComparedWithoutBlanksButAsWritten) {
    // The typed line is turned to upper case but the entry is not, so an entry in lower case can't
    // be reached even by a line typed exactly like it. Blanks are dropped on both sides: "A  B"
    // and "a b" meet as "AB".
    TMachine m = MachineWith({{0x60, "mov a,b"}, {0x70, "A  B"}});
    EXPECT_EQ(AssembleLine(m, "mov a,b"), AsmNoMatch);
    EXPECT_EQ(AssembleLine(m, "a b"), AsmOk);
    EXPECT_EQ(m.Memory[10], 0x70);
}

TEST(Assembler, BytePlaceholderPrevailsOverWordPlaceholder) {
    // With both marks in the text, the * decides, so the part before it, "A+", is compared
    // literally and the instruction takes two bytes.
    TMachine m = MachineWith({{0x80, "A+*"}});
    EXPECT_EQ(AssembleLine(m, "A+5"), AsmOk);
    EXPECT_EQ(m.Memory[11], 5);
    EXPECT_EQ(m.AsmAddress, 12);
    EXPECT_EQ(m.WriteKind, 2);
}

// ---------------------------------------------------------------------------
// Listing and memory view

// The shipped table with a few texts on undefined opcodes that no 8085 table
// has but the listing rules still cover.
const TMachine& ListingMachine() {
    // Built once, on the first call. Callers get a reference to a constant, and the tests copy it
    // before they store bytes in Memory.
    static const TMachine loaded = [] {
        TMachine m = ShippedMachine();
        m.Mnemonics[0x10].Assign("ABCDEFGH+");
        m.Mnemonics[0x18].Assign("A*B+");
        m.Mnemonics[0x28].Assign("**");
        m.Mnemonics[0x38].Assign("LXI SP,+  ");
        m.Mnemonics[0xCB].Assign("ABCDEFGHIJ");
        return m;
    }();
    return loaded;
}

struct TListCase {
    uint16_t Address;
    std::vector<uint8_t> Bytes;
    // nullopt means that there is no line to list; the address must then stay where it was.
    std::optional<std::string> Line;
    // May lie past 1023, since an instruction that starts inside the listed range can end outside
    // it.
    uint16_t Next;
};
void PrintTo(const TListCase& c, std::ostream* os) {
    *os << "at " << c.Address;
}

class ListingLineTest : public testing::TestWithParam<TListCase> {};

TEST_P(ListingLineTest, Formats) {
    const TListCase& c = GetParam();
    TMachine m = ListingMachine();
    for (size_t i = 0; i < c.Bytes.size(); ++i)
        m.Memory[c.Address + i] = c.Bytes[i];
    uint16_t listAddress = c.Address;
    // The address is passed by reference and moved on by the length of the instruction, which is
    // checked in the next line.
    EXPECT_EQ(FormatListingLine(m, listAddress), c.Line);
    EXPECT_EQ(listAddress, c.Next);
}

// The blanks that pad an entry to eight characters stay behind the operand: "MVI A,* " with 10
// becomes "MVI A,10 ". The cut at 12 characters comes after the replacement, so "ABCDEFGH65535"
// loses its last digit, while "LXI SP,65535" fits exactly and loses only its trailing blanks. An
// undefined opcode gives an empty text and takes one byte. At 1023 a byte operand may still be
// taken from 1024, but a word instruction isn't listed at all.
INSTANTIATE_TEST_SUITE_P(
    Listing, ListingLineTest,
    testing::Values(
        TListCase{100, {0x3E, 0x0A}, "0100: MVI A,10 ", 102},
        TListCase{5, {0xC3, 0x34, 0x12}, "0005: JMP 4660   ", 8},
        TListCase{7, {0x00}, "0007: NOP", 8}, TListCase{0, {0x00}, "0000: NOP", 1},
        TListCase{9, {0x3E, 0xFF}, "0009: MVI A,255 ", 11},
        TListCase{20, {0xC3, 0xFF, 0xFF}, "0020: JMP 65535   ", 23},
        TListCase{30, {0x01, 0x00, 0x00}, "0030: LXI B,0 ", 33},
        TListCase{40, {0xDB, 0x07}, "0040: IN  7   ", 42}, TListCase{42, {0x08}, "0042: ", 43},
        // at most 12 characters of instruction text
        TListCase{50, {0x10, 0xFF, 0xFF}, "0050: ABCDEFGH6553", 53},
        TListCase{60, {0x38, 0xFF, 0xFF}, "0060: LXI SP,65535", 63},
        TListCase{90, {0xCB}, "0090: ABCDEFGHIJ", 91},
        // the byte operand comes first; only the first placeholder is replaced
        TListCase{70, {0x18, 0x05, 0x34, 0x12}, "0070: A5B4660", 74},
        TListCase{80, {0x28, 0x07}, "0080: 7*", 82},
        // the end of memory
        TListCase{1023, {0x00}, "1023: NOP", 1024}, TListCase{1023, {0x08}, "1023: ", 1024},
        TListCase{1023, {0x3E, 0x07}, "1023: MVI A,7 ", 1025},
        TListCase{1022, {0xC3, 0x34, 0x12}, "1022: JMP 4660   ", 1025},
        TListCase{1023, {0xC3, 0x34}, std::nullopt, 1023},
        TListCase{1024, {0x00}, std::nullopt, 1024}, TListCase{1025, {}, std::nullopt, 1025},
        TListCase{65535, {}, std::nullopt, 65535}));

TEST(Listing, InstructionTextGivesLengthAndWordOperand) {
    TMachine m = ListingMachine();
    m.Memory[1023] = 0x3E;
    m.Memory[1024] = 0x07;
    TInstructionText byte = InstructionText(m, 1023);
    EXPECT_EQ(byte.Text, "MVI A,7 ");
    EXPECT_EQ(byte.Length, 2);
    EXPECT_FALSE(byte.HasWord);

    // CDH is CALL and the word 00 04 is 0400H = 1024. Only this form sets HasWord.
    m.Memory[0] = 0xCD;
    m.Memory[1] = 0x00;
    m.Memory[2] = 0x04;
    TInstructionText word = InstructionText(m, 0);
    EXPECT_EQ(word.Text, "CALL 1024  ");
    EXPECT_EQ(word.Length, 3);
    EXPECT_TRUE(word.HasWord);

    // An undefined opcode must still have length 1, since a length of 0 would keep a listing at
    // the same address.
    m.Memory[3] = 0xDD;
    TInstructionText none = InstructionText(m, 3);
    EXPECT_EQ(none.Text, "");
    EXPECT_EQ(none.Length, 1);
    EXPECT_FALSE(none.HasWord);
}

std::string NopLine(int address) {
    // Four digits or more for the address, then the unpadded "NOP" of entry 0; the buffer has room
    // for the longest int.
    char s[24];
    std::snprintf(s, sizeof s, "%04d: NOP", address);
    return s;
}

TEST(Listing, ZeroMemoryListsOneNopPerAddress) {
    // Counts on the memory of a fresh shipped machine being zero, which is the opcode of NOP. The
    // other listing tests rely on this for the bytes they don't set.
    TMachine m = ShippedMachine();
    std::vector<std::string> expected;
    for (int a = 0; a < 1024; ++a)
        expected.push_back(NopLine(a));
    EXPECT_EQ(ListingLines(m), expected);
}

TEST(Listing, WordInstructionAt1022IsTheLastLine) {
    TMachine m = ShippedMachine();
    m.Memory[1022] = 0xC3;
    m.Memory[1023] = 0x34;
    m.Memory[1024] = 0x12;
    std::vector<std::string> lines = ListingLines(m);
    // 1022 lines for the addresses 0 to 1021 and one for the JMP, which covers 1022 to 1024.
    ASSERT_EQ(lines.size(), 1023u);
    EXPECT_EQ(lines[1021], "1021: NOP");
    EXPECT_EQ(lines.back(), "1022: JMP 4660   ");
}

TEST(Listing, WordInstructionAt1023IsNotListed) {
    TMachine m = ShippedMachine();
    m.Memory[1023] = 0xC3;
    std::vector<std::string> lines = ListingLines(m);
    // The listing ends before the JMP, because its second operand byte would lie at 1025.
    ASSERT_EQ(lines.size(), 1023u);
    EXPECT_EQ(lines.back(), "1022: NOP");
}

TEST(Listing, ByteInstructionAt1023TakesItsOperandFromByte1024) {
    TMachine m = ShippedMachine();
    m.Memory[1023] = 0xD3;
    m.Memory[1024] = 0xFF;
    std::vector<std::string> lines = ListingLines(m);
    ASSERT_EQ(lines.size(), 1024u);
    EXPECT_EQ(lines.back(), "1023: OUT 255   ");
}

TEST(Listing, InstructionsFollowEachOther) {
    TMachine m = ShippedMachine();
    // Splits as 3E 0A, C3 34 12, 08, 00, DB 03 and 76. The undefined 08H at address 5 gives an
    // empty line and the listing goes on at 6, so a wrong length anywhere would shift all the
    // lines after it.
    const uint8_t program[] = {0x3E, 0x0A, 0xC3, 0x34, 0x12, 0x08, 0x00, 0xDB, 0x03, 0x76};
    std::copy(std::begin(program), std::end(program), m.Memory);
    std::vector<std::string> lines = ListingLines(m);
    // Must be fatal, as the next line takes an iterator seven places in.
    ASSERT_GE(lines.size(), 7u);
    std::vector<std::string> head(lines.begin(), lines.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{"0000: MVI A,10 ", "0002: JMP 4660   ",
                                              "0005: ", "0006: NOP", "0007: IN  3   ",
                                              "0009: HLT     ", "0010: NOP"}));
}

// The hexadecimal display: every number carries its mark and reads back in
// the assembler's forms.
struct TNumberCase {
    unsigned Value;
    // The number of hexadecimal digits, filled with zeros on the left. The decimal form takes the
    // argument too but isn't padded by it.
    int Digits;
    const char* Text;
};
void PrintTo(const TNumberCase& c, std::ostream* os) {
    *os << c.Text;
}
class NumberTextTest : public testing::TestWithParam<TNumberCase> {};

TEST_P(NumberTextTest, WritesHexadecimalWithItsMark) {
    const TNumberCase& c = GetParam();
    EXPECT_EQ(NumberText(c.Value, TNumberDisplay::Hexadecimal, c.Digits), c.Text);
    int32_t back = -1;
    EXPECT_EQ(ParseNumber(c.Text, back), 0);
    // The text has to fit the limit of ParseNumber, four digits before the H. That is why C000H
    // has no leading 0: with one it would have five digits and be refused.
    EXPECT_EQ(back, int32_t(c.Value));
    EXPECT_EQ(NumberText(c.Value, TNumberDisplay::Decimal, c.Digits), std::to_string(c.Value));
}

INSTANTIATE_TEST_SUITE_P(Listing, NumberTextTest,
                         testing::Values(TNumberCase{0, 2, "00H"}, TNumberCase{10, 2, "0AH"},
                                         TNumberCase{255, 2, "FFH"}, TNumberCase{0x99, 2, "99H"},
                                         TNumberCase{0x2050, 4, "2050H"},
                                         TNumberCase{0xC000, 4, "C000H"},
                                         TNumberCase{65535, 4, "FFFFH"},
                                         TNumberCase{7, 4, "0007H"}));

TEST(Listing, HexadecimalLinesMarkAddressAndOperands) {
    TMachine m = ShippedMachine();
    const uint8_t program[] = {0x3E, 0x0A, 0x31, 0xFF, 0xFF, 0x3A, 0x50, 0x20, 0xD3, 0x01};
    // Starts at 100H so that decimal and hexadecimal addresses look different; from 0 a listing in
    // the wrong base could pass for a while.
    std::copy(std::begin(program), std::end(program), m.Memory + 0x100);
    uint16_t a = 0x100;
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i)
        lines.push_back(FormatListingLine(m, a, TNumberDisplay::Hexadecimal).value_or("none"));
    EXPECT_EQ(lines, (std::vector<std::string>{"0100H: MVI A,0AH ", "0102H: LXI SP,FFFFH",
                                               "0105H: LDA 2050H   ", "0108H: OUT 01H   "}))
        << "a line at 0101H would mean the wrong length";
    // The four instructions take 2 + 3 + 3 + 2 = 10 bytes, so the address ends at 100H + 0AH.
    EXPECT_EQ(a, 0x10A);
}

// Under 64 KiB every address is listed, up to FFFFH, and an instruction may
// take its operand from FFFFH.
TEST(Listing, KitLayoutListsAllOfMemory) {
    TMachine m = ShippedMachine();
    m.Layout = TMemoryLayout::Kit64K;
    ResetMachine(m);
    // Stored after the reset, so that the reset can't touch the bytes under test.
    m.Memory[0xFFFE] = 0x3E; // MVI A,7 at FFFEH
    m.Memory[0xFFFF] = 0x07;
    std::vector<std::string> lines = ListingLines(m, TNumberDisplay::Hexadecimal);
    // 65534 NOP lines for 0 to FFFDH and one line for the MVI. The address after it would be
    // 65536, which a uint16_t can't hold, so the listing has to stop there and not begin again at
    // 0.
    ASSERT_EQ(lines.size(), 65535u);
    // The index equals the address only because all instructions before it are one byte long.
    EXPECT_EQ(lines[0x2050], "2050H: NOP");
    EXPECT_EQ(lines.back(), "FFFEH: MVI A,07H ");

    m.Memory[0xFFFE] = 0x00;
    m.Memory[0xFFFF] = 0xC3; // a JMP at FFFFH would take its operand past memory
    lines = ListingLines(m);
    // The same count for another reason: now FFFEH holds a NOP with a line of its own, and the JMP
    // at FFFFH has none.
    ASSERT_EQ(lines.size(), 65535u);
    EXPECT_EQ(lines.back(), "65534: NOP");
}

struct TViewCase {
    uint16_t Address;
    uint8_t Byte;
    const char* Line;
};
void PrintTo(const TViewCase& c, std::ostream* os) {
    *os << "at " << c.Address;
}

class MemoryViewLineTest : public testing::TestWithParam<TViewCase> {};

TEST_P(MemoryViewLineTest, Formats) {
    const TViewCase& c = GetParam();
    // No table is loaded: the memory view shows the raw byte and needs no instruction texts.
    TMachine m{};
    m.Memory[c.Address] = c.Byte;
    EXPECT_EQ(MemoryViewLine(m, c.Address), c.Line);
}

// Four hexadecimal digits of address, a colon and two digits of data, without the H mark of the
// hexadecimal listing. Address 1024 is shown like the others, although no classic listing line
// starts there.
INSTANTIATE_TEST_SUITE_P(Listing, MemoryViewLineTest,
                         testing::Values(TViewCase{0x1FF, 0x3E, "01FF:3E"},
                                         TViewCase{0, 0x00, "0000:00"},
                                         TViewCase{10, 0x0A, "000A:0A"},
                                         TViewCase{1023, 0xFF, "03FF:FF"},
                                         TViewCase{1024, 0xAB, "0400:AB"}));

} // namespace
