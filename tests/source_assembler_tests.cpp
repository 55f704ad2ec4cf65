// The source assembler and its expressions: tables of sources and the bytes
// or errors they give, and every instruction of the table against the
// one-line assembler.
#include "asm/assembler.h"
#include "asm/expression.h"
#include "asm/listing.h"
#include "asm/program_file.h"
#include "asm/source_assembler.h"
#include "core/executor.h"
#include "shipped_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Expressions

struct TExprCase {
    // The expression as typed, and also what a failed test prints to name its row.
    const char* Text;
    std::optional<int64_t> Value; // none: an error
    std::string Error;            // the message, or the undefined name
    // Last and with a default, so rows in decimal can leave it out.
    int Radix = 10;
};

// GoogleTest finds this by the argument's type and uses it for the parameter; otherwise it would
// dump the bytes of the struct.
void PrintTo(const TExprCase& c, std::ostream* os) {
    *os << '"' << c.Text << '"';
}

class Expression : public testing::TestWithParam<TExprCase> {};

// A row expects a value, an undefined name or a message. Error serves for the last two, and the
// status that came back decides which field it is compared with.
TEST_P(Expression, Evaluates) {
    const TExprCase& c = GetParam();
    // The names are in capitals, yet "label+1" must give 501, so the evaluator has to ask for
    // names in capitals. B and HIGH are there because they also look like a binary suffix and a
    // function.
    const std::map<std::string, int64_t> names = {{"LABEL", 500}, {"B", 7}, {"HIGH", 3}};
    // 300 is the value of $, the current address, so "$+3" gives 303.
    TExpressionResult r = EvaluateExpression(c.Text, 300,
                                             [&](const std::string& n) -> std::optional<int64_t> {
                                                 auto it = names.find(n);
                                                 // An empty answer tells the evaluator that the name
                                                 // is not defined, which it must keep apart from a
                                                 // name whose value is 0.
                                                 if (it == names.end()) return std::nullopt;
                                                 return it->second;
                                             },
                                             {.Radix = c.Radix, .Defines = {}});
    if (c.Value) {
        EXPECT_EQ(r.Status, TExpressionResult::Ok) << r.Message << r.Name;
        EXPECT_EQ(r.Value, *c.Value);
    } else if (r.Status == TExpressionResult::Undefined) {
        EXPECT_EQ(r.Name, c.Error);
    } else {
        // If the evaluation succeeded where an error was expected, the status is Ok and fails
        // here.
        EXPECT_EQ(r.Status, TExpressionResult::Invalid);
        EXPECT_EQ(r.Message, c.Error);
    }
}

// Division cuts toward zero, so -7/2 is -3 and -7%3 is -1. $ before hexadecimal digits is a
// prefix: "$+$10" is 300+16, or 316. LOW($) is 300-256, or 44. In radix 16 a trailing B or D is a
// digit, so "10D" is 0x10D, while H and Q still work as suffixes: "17Q" is 15. A defined name wins
// over a hexadecimal reading, so B gives 7. A literal above 2147483647 is a bad number; a result
// above it is out of range.
INSTANTIATE_TEST_SUITE_P(
    Forms, Expression,
    testing::Values(
        // the one-line assembler's literals, plus Q for octal and 0x
        TExprCase{"10", 10, ""}, TExprCase{"10D", 10, ""}, TExprCase{"0AH", 10, ""},
        TExprCase{"0ah", 10, ""}, TExprCase{"1010B", 10, ""}, TExprCase{"12O", 10, ""},
        TExprCase{"12Q", 10, ""}, TExprCase{"12q", 10, ""}, TExprCase{"0x0A", 10, ""},
        TExprCase{"0XfF", 255, ""}, TExprCase{"0FFFFH", 65535, ""},
        TExprCase{"00000000FFH", 255, ""}, TExprCase{"000000000000000000001B", 1, ""},
        TExprCase{"2147483647", 2147483647, ""}, TExprCase{"'A'", 65, ""},
        TExprCase{"\"a\"", 97, ""}, TExprCase{"''''", 39, ""}, TExprCase{"';'", 59, ""},
        TExprCase{"$", 300, ""}, TExprCase{"$+3", 303, ""}, TExprCase{"LABEL", 500, ""},
        TExprCase{"label+1", 501, ""}, TExprCase{"B", 7, ""}, TExprCase{"HIGH", 3, ""},
        // operators, their order and parentheses
        TExprCase{"-5", -5, ""}, TExprCase{"+5", 5, ""}, TExprCase{"--5", 5, ""},
        TExprCase{"1--1", 2, ""}, TExprCase{"2+3*4", 14, ""}, TExprCase{"(2+3)*4", 20, ""},
        TExprCase{"10-4-3", 3, ""}, TExprCase{"100/10/5", 2, ""}, TExprCase{"7/2", 3, ""},
        TExprCase{"-7/2", -3, ""}, TExprCase{"7%3", 1, ""}, TExprCase{"-7%3", -1, ""},
        TExprCase{" ( 1 + 2 ) * ( 3 ) ", 9, ""}, TExprCase{"HIGH(1234H)", 0x12, ""},
        TExprCase{"LOW(1234H)", 0x34, ""}, TExprCase{"high (LABEL)", 1, ""},
        TExprCase{"LOW($)", 44, ""}, TExprCase{"HIGH(-1)", 255, ""}, TExprCase{"HIGH(1)+1", 1, ""},
        TExprCase{"LOW(-1)", 255, ""},
        // beyond a word, for the statement to say it does not fit
        TExprCase{"10000H", 65536, ""}, TExprCase{"0x10000", 65536, ""},
        TExprCase{"7FFFFFFFH", 2147483647, ""},
        // hexadecimal that starts with a letter, and $ before hexadecimal
        TExprCase{"FFH", 255, ""}, TExprCase{"C000H", 0xC000, ""}, TExprCase{"ffh", 255, ""},
        TExprCase{"$2050", 0x2050, ""}, TExprCase{"$ff+1", 256, ""}, TExprCase{"$+$10", 316, ""},
        // radix 16: words of hexadecimal digits are numbers, B and D digits
        TExprCase{"F0", 0xF0, "", 16}, TExprCase{"C050", 0xC050, "", 16},
        TExprCase{"1B", 0x1B, "", 16}, TExprCase{"01BD", 0x1BD, "", 16},
        TExprCase{"10", 16, "", 16}, TExprCase{"10H", 16, "", 16}, TExprCase{"0AH", 10, "", 16},
        TExprCase{"10D", 0x10D, "", 16}, TExprCase{"1010B", 0x1010B, "", 16},
        TExprCase{"ADD+1", 0xADE, "", 16}, TExprCase{"17Q", 15, "", 16},
        TExprCase{"0x1F", 31, "", 16}, TExprCase{"$", 300, "", 16}, TExprCase{"label", 500, "", 16},
        TExprCase{"B", 7, "", 16}, TExprCase{"HIGH(1234)", 0x12, "", 16},
        TExprCase{"'A'", 65, "", 16}, TExprCase{"F", std::nullopt, "F"},
        TExprCase{"G0", std::nullopt, "G0", 16},
        TExprCase{"1G", std::nullopt, "bad number '1G'", 16},
        TExprCase{"12Z", std::nullopt, "bad number '12Z'", 16},
        // faults
        TExprCase{"", std::nullopt, "missing value"},
        TExprCase{"  ", std::nullopt, "missing value"},
        TExprCase{"1+", std::nullopt, "bad expression '1+'"},
        TExprCase{"1 2", std::nullopt, "bad expression '1 2'"},
        TExprCase{"(1", std::nullopt, "missing ')' in '(1'"},
        TExprCase{"1)", std::nullopt, "bad expression '1)'"},
        TExprCase{"HIGH(1", std::nullopt, "missing ')' in 'HIGH(1'"},
        TExprCase{"12X", std::nullopt, "bad number '12X'"},
        TExprCase{"12B", std::nullopt, "bad number '12B'"},
        TExprCase{"0GH", std::nullopt, "bad number '0GH'"},
        TExprCase{"8O", std::nullopt, "bad number '8O'"},
        TExprCase{"100000000H", std::nullopt, "bad number '100000000H'"},
        TExprCase{"80000000H", std::nullopt, "bad number '80000000H'"},
        TExprCase{"0x", std::nullopt, "bad number '0x'"},
        TExprCase{"0x1G", std::nullopt, "bad number '0x1G'"},
        TExprCase{"0x100000000", std::nullopt, "bad number '0x100000000'"},
        TExprCase{"2147483648", std::nullopt, "bad number '2147483648'"},
        TExprCase{"2147483647+1", std::nullopt, "value 2147483648 is out of range"},
        TExprCase{"65536*65536", std::nullopt, "value 4294967296 is out of range"},
        TExprCase{"'AB'", std::nullopt, "a character constant holds one character: 'AB'"},
        TExprCase{"''", std::nullopt, "a character constant holds one character: ''"},
        TExprCase{"'A", std::nullopt, "missing closing quote in ''A'"},
        TExprCase{"5/0", std::nullopt, "division by zero"},
        TExprCase{"5%(2-2)", std::nullopt, "division by zero"},
        TExprCase{"#", std::nullopt, "bad expression '#'"},
        TExprCase{"NOWHERE+1", std::nullopt, "NOWHERE"},
        TExprCase{"LABEL*nowhere", std::nullopt, "NOWHERE"},
        // a syntax fault outweighs a missing name
        TExprCase{"NOWHERE+", std::nullopt, "bad expression 'NOWHERE+'"}));

TEST(Expression, NestingIsLimited) {
    auto none = [](const std::string&) -> std::optional<int64_t> { return std::nullopt; };
    // Ninety levels must still work, so the limit may not be set lower than that.
    std::string deep = std::string(90, '(') + "1" + std::string(90, ')');
    EXPECT_EQ(EvaluateExpression(deep, 0, none).Value, 1);
    // Signs nest as parentheses do: 5000 minus signs have to be refused with the same message, not
    // only 5000 brackets.
    for (std::string text :
         {std::string(5000, '(') + "1" + std::string(5000, ')'), std::string(5000, '-') + "1"}) {
        TExpressionResult r = EvaluateExpression(text, 0, none);
        // Input of this depth must end in an ordinary error that the caller can report, never in a
        // crash.
        EXPECT_EQ(r.Status, TExpressionResult::Invalid);
        EXPECT_EQ(r.Message, "expression nested too deeply");
    }
}

// ---------------------------------------------------------------------------
// Sources

struct TSourceCase {
    // Becomes part of the test's name, so it must be unique within its table and made of letters
    // and digits.
    const char* Name;
    // The whole source in one string; its line ends are part of what is tested.
    std::string Source;
    std::vector<std::pair<int, std::vector<uint8_t>>> Bytes; // address, bytes from there
    // The file name is left out here and put in front by the test.
    std::vector<std::string> Errors;                         // "line: message"
    // The radix for numbers without a suffix or prefix. A "#" directive in the source makes them
    // hexadecimal even when this is 10.
    int Radix = 10;
};

// Prints the short name alone, since the sources are too long for a test's heading.
void PrintTo(const TSourceCase& c, std::ostream* os) {
    *os << c.Name;
}

// The common way into the source assembler for these tests. Code starts at 100 unless org says
// otherwise, which is why so many expected addresses count from 100, and messages begin with
// "prog.asm".
TSourceAssembly Assemble(const std::string& source, uint16_t org = 100, int radix = 10,
                         TMemoryLayout layout = TMemoryLayout::Classic) {
    // Passes just the mnemonics of the shipped table; the shared machine is constant and stays
    // unchanged.
    return AssembleSource(SourceLines(source), "prog.asm",
                          {.Layout = layout, .Radix = radix, .Org = org},
                          ShippedMachine().Mnemonics);
}

class Source : public testing::TestWithParam<TSourceCase> {};

// Without errors, exactly the bytes listed are placed and all else is 0.
TEST_P(Source, Assembles) {
    const TSourceCase& c = GetParam();
    TSourceAssembly a = Assemble(c.Source, 100, c.Radix);
    std::vector<std::string> errors;
    // Turns "2: message" into "prog.asm:2: message", the form the assembler reports.
    for (const std::string& e : c.Errors)
        errors.push_back("prog.asm:" + e);
    // The lists are compared whole, so a missing error, an extra one or a different order fails.
    EXPECT_EQ(a.Errors, errors);
    // A row with errors says nothing about the bytes, so the image is not looked at.
    if (!c.Errors.empty()) return;
    // One element for each address from 0 to 1023, set to 0, so a byte placed where the row lists
    // none is found too.
    std::array<uint8_t, 1024> expected{};
    // There is no range check here: a row's address plus its bytes must stay below 1024.
    for (const auto& [address, bytes] : c.Bytes)
        for (size_t i = 0; i < bytes.size(); ++i)
            expected[address + i] = bytes[i];
    // The casts make a failure print numbers; a uint8_t would be printed as a character.
    for (int i = 0; i < 1024; ++i)
        EXPECT_EQ(int(a.Image[i]), int(expected[i])) << "address " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Statements, Source,
    testing::Values(
        TSourceCase{"StartsAtOrg", "MVI A,5\nHLT\n", {{100, {0x3E, 5, 0x76}}}, {}},
        TSourceCase{"CaseAndBlanksAreFree",
                    "  mvi   a , 5\n\tMov\tA,b\nlxi sp , 400h\n",
                    {{100, {0x3E, 5, 0x78, 0x31, 0, 4}}},
                    {}},
        TSourceCase{"CommentsAndBlankLines",
                    "; a comment\n\n   \nNOP ; after\nMVI A,';' ; a quoted ;\n",
                    {{100, {0, 0x3E, ';'}}},
                    {}},
        TSourceCase{"CrLf", "MVI A,1\r\nHLT\r\n", {{100, {0x3E, 1, 0x76}}}, {}},
        TSourceCase{"BackwardLabel", "loop: DCR A\nJNZ LOOP\n", {{100, {0x3D, 0xC2, 100, 0}}}, {}},
        TSourceCase{
            "ForwardLabel", "JMP done\nNOP\ndone: HLT\n", {{100, {0xC3, 104, 0, 0, 0x76}}}, {}},
        TSourceCase{"LabelAloneOnItsLine",
                    "JMP there\nthere:\n\n  HLT\n",
                    {{100, {0xC3, 103, 0, 0x76}}},
                    {}},
        TSourceCase{
            "LabelWithBlankBeforeColon", "x : NOP\nJMP x\n", {{100, {0, 0xC3, 100, 0}}}, {}},
        TSourceCase{
            "Dollar", "NOP\nJMP $\nLXI H,$+3\n", {{100, {0, 0xC3, 101, 0, 0x21, 107, 0}}}, {}},
        TSourceCase{"Org", "ORG 200\nNOP\nORG 10H\nHLT\n", {{200, {0}}, {16, {0x76}}}, {}},
        TSourceCase{"EquBackwardAndForward",
                    "TWO EQU 2\nMVI A,TWO\nMVI B,FOUR\nFOUR EQU TWO*2\nLAST EQU END1-1\n"
                    "LXI H,LAST\nEND1:\n",
                    {{100, {0x3E, 2, 0x06, 4, 0x21, 106, 0}}},
                    {}},
        TSourceCase{"EquWithColon", "N: EQU 7\nMVI C,N\n", {{100, {0x0E, 7}}}, {}},
        TSourceCase{"OrgUsesAnEquOfALaterEqu",
                    "A1 EQU B1+1\nB1 EQU 200\nORG A1\nDS A1-B1\nHLT\n",
                    {{202, {0x76}}},
                    {}},
        TSourceCase{"EquDollarIsItsOwnPlace",
                    "NOP\nHERE EQU $\nLXI D,HERE\n",
                    {{100, {0, 0x11, 101, 0}}},
                    {}},
        TSourceCase{"NamesLikeRegisters",
                    "B EQU 5\nMVI A,B\nMOV A,B\nM: JMP M\n",
                    {{100, {0x3E, 5, 0x78, 0xC3, 103, 0}}},
                    {}},
        TSourceCase{"Db",
                    "DB 1, 2+3, -1, 'A', \"BC\", 'it''s', ''\n",
                    {{100, {1, 5, 0xFF, 'A', 'B', 'C', 'i', 't', '\'', 's'}}},
                    {}},
        TSourceCase{"DbCharacterInExpression", "DB 'A'+1, 'a'-'A'\n", {{100, {'B', 32}}}, {}},
        TSourceCase{"DbCommaInString", "DB 'a,b', \";\"\n", {{100, {'a', ',', 'b', ';'}}}, {}},
        TSourceCase{"Dw", "DW 1234H, -1, $\n", {{100, {0x34, 0x12, 0xFF, 0xFF, 100, 0}}}, {}},
        TSourceCase{"Ds", "DS 3\nHLT\nbuf: DS 0\nLXI H,buf\n", {{103, {0x76, 0x21, 104, 0}}}, {}},
        TSourceCase{"EndIgnoresTheRest", "HLT\nEND\nthis is no instruction\n", {{100, {0x76}}}, {}},
        TSourceCase{"LabelOnEnd", "JMP fin\nfin: END\n", {{100, {0xC3, 103, 0}}}, {}},
        TSourceCase{
            "ByteRangeEnds", "MVI A,-128\nMVI A,255\n", {{100, {0x3E, 0x80, 0x3E, 0xFF}}}, {}},
        TSourceCase{"WordRangeEnds",
                    "LXI H,-32768\nLXI H,65535\n",
                    {{100, {0x21, 0, 0x80, 0x21, 0xFF, 0xFF}}},
                    {}},
        TSourceCase{"HighAndLow",
                    "MVI H,HIGH(tab)\nMVI L,LOW(tab)\nORG 300\ntab: DB 9\n",
                    {{100, {0x26, 1, 0x2E, 44}}, {300, {9}}},
                    {}},
        TSourceCase{"CpiIsNotCp", "CPI 5\nCP 5\n", {{100, {0xFE, 5, 0xF4, 5, 0}}}, {}},
        TSourceCase{"RstTakesItsNumber", "RST 0\nRST 7\n", {{100, {0xC7, 0xFF}}}, {}},
        TSourceCase{"FillsMemoryToTheLastAddress",
                    "ORG 0\nDS 1021\nLXI B,0102H\n",
                    {{1021, {0x01, 2, 1}}},
                    {}},
        // errors: each names the line; all of them are reported
        TSourceCase{"UnknownInstruction",
                    "NOP\n  MVX A,5 ; typo\n",
                    {},
                    {"2: unknown instruction 'MVX A,5'"}},
        TSourceCase{"WrongOperands",
                    "MOV A,5\nMVI Q,1\nJMP\nNOP 1\n",
                    {},
                    {"1: unknown instruction 'MOV A,5'", "2: unknown instruction 'MVI Q,1'",
                     "3: unknown instruction 'JMP'", "4: unknown instruction 'NOP 1'"}},
        TSourceCase{"UndefinedLabel", "JMP LOOP2\n", {}, {"1: undefined label 'LOOP2'"}},
        TSourceCase{"DuplicateLabel",
                    "x: NOP\nX: NOP\nX EQU 1\n",
                    {},
                    {"2: duplicate label 'X'", "3: duplicate label 'X'"}},
        TSourceCase{"BadLabel", "1x: NOP\n: NOP\n", {}, {"1: bad label '1x'", "2: bad label ''"}},
        TSourceCase{"ByteTooLarge",
                    "MVI A,300\nMVI A,-129\nDB 256\n",
                    {},
                    {"1: value 300 does not fit a byte", "2: value -129 does not fit a byte",
                     "3: value 256 does not fit a byte"}},
        TSourceCase{"WordTooLarge",
                    "JMP 70000\nDW -32769\n",
                    {},
                    {"1: value 70000 does not fit a word", "2: value -32769 does not fit a word"}},
        TSourceCase{"OrgOutside",
                    "ORG 1030\nNOP\nNOP\nORG -1\n",
                    {},
                    {"1: address 1030 is outside the memory (0..1023)",
                     "4: address -1 is outside the memory (0..1023)"}},
        TSourceCase{
            "OrgAtTheEnd", "ORG 1024\n", {}, {"1: address 1024 is outside the memory (0..1023)"}},
        TSourceCase{"CodePastTheEnd",
                    "ORG 1022\nLXI B,1\nNOP\nORG 0\nNOP\nORG 1000\nDS 24\nDW 1\n",
                    {},
                    {"2: address 1024 is outside the memory (0..1023)",
                     "8: address 1024 is outside the memory (0..1023)"}},
        TSourceCase{"DsPastTheEnd",
                    "ORG 1000\nDS 25\nDS 0\n",
                    {},
                    {"2: address 1024 is outside the memory (0..1023)"}},
        TSourceCase{"DsNegative", "DS -1\n", {}, {"1: DS needs a count of 0 or more, not -1"}},
        TSourceCase{"Overlap",
                    "ORG 150\nLXI H,1\nORG 152\nMVI A,1\nORG 134\nDS 16\nNOP\n",
                    {},
                    {"4: code overlaps at 0152", "7: code overlaps at 0150"}},
        TSourceCase{"DirectivesNeedValues",
                    "ORG\nDS\nDB\nDW\nX EQU\nEQU 5\n",
                    {},
                    {"1: ORG needs a value", "2: DS needs a value", "3: DB needs a value",
                     "4: DW needs a value", "5: missing value", "6: EQU needs a name"}},
        TSourceCase{"MissingItem", "DB 1,,2\n", {}, {"1: missing value"}},
        TSourceCase{"OrgBeforeItsLabel",
                    "ORG there\nthere: NOP\nDS later\nLATER EQU 1\n",
                    {},
                    {"1: label 'THERE' is used before it is defined",
                     "3: label 'LATER' is used before it is defined"}},
        TSourceCase{"OrgUndefined", "ORG nowhere\n", {}, {"1: undefined label 'NOWHERE'"}},
        TSourceCase{"OrgOfAnEquOfALaterLabel",
                    "A1 EQU there\nORG A1\nthere: NOP\n",
                    {},
                    {"2: 'A1' uses a label defined after this line"}},
        TSourceCase{"OrgOfAFailedEqu", "A1 EQU nope\nORG A1\n", {}, {"1: undefined label 'NOPE'"}},
        TSourceCase{"DollarFarOutside",
                    "DS 2147483647\nDB $*$\n",
                    {},
                    {"1: address 1024 is outside the memory (0..1023)",
                     "2: value 2147483747 is out of range"}},
        TSourceCase{"LabelFarOutside",
                    "DS 2147483647\nDS 2147483647\nx: DB x*x\n",
                    {},
                    {"1: address 1024 is outside the memory (0..1023)",
                     "3: value 4294967394 is out of range"}},
        TSourceCase{
            "CircularEqu", "A1 EQU B1\nB1 EQU A1\n", {}, {"1: circular definition of 'A1'"}},
        TSourceCase{
            "EquOfUndefined", "A1 EQU NOPE+1\nMVI A,A1\n", {}, {"1: undefined label 'NOPE'"}},
        TSourceCase{"BadExpression",
                    "MVI A,(1\nDB 'x\nMVI A,5/0\nMVI A,12Z\n",
                    {},
                    {"1: missing ')' in '(1'", "2: missing closing quote in ''x'",
                     "3: division by zero", "4: bad number '12Z'"}},
        TSourceCase{"ErrorsInLineOrder",
                    "JMP x1\nMVI A,999\nx1: NOP\nX1: HLT\n",
                    {},
                    {"2: value 999 does not fit a byte", "4: duplicate label 'X1'"}}),
    [](const testing::TestParamInfo<TSourceCase>& info) { return std::string(info.param.Name); });

// The kit dialects: comments, "#" directives and their hexadecimal, bare
// hexadecimal words, cpu and hof lines.
INSTANTIATE_TEST_SUITE_P(
    Dialects, Source,
    testing::Values(
        TSourceCase{"SlashComments",
                    "// a comment\nMVI A,5 // five\n   //\nHLT//\n",
                    {{100, {0x3E, 5, 0x76}}},
                    {}},
        TSourceCase{"BlockCommentInALine",
                    "MVI/**/A,5 /* five */\n/* alone */\nMVI /*x*/ B , /*y*/ 6\n",
                    {{100, {0x3E, 5, 0x06, 6}}},
                    {}},
        TSourceCase{"BlockCommentAcrossLines",
                    "NOP /* from here\nMVI A,5 ; ' \" //\n  to here */ HLT\n",
                    {{100, {0, 0x76}}},
                    {}},
        TSourceCase{"BlockCommentHidesEnd", "/*\nEND\n*/ NOP\n", {{100, {0}}}, {}},
        TSourceCase{"CommentMarksInQuotes",
                    "DB '//', \"/*\", ';', \"*/\"\nMVI A,'/' // '\n",
                    {{100, {'/', '/', '/', '*', ';', '*', '/', 0x3E, '/'}}},
                    {}},
        TSourceCase{"UnclosedBlockComment",
                    "NOP\n/* a\n/* b\nHLT\n",
                    {},
                    {"2: comment '/*' is not closed"}},
        TSourceCase{"UnclosedBlockCommentAfterEnd", "NOP\nEND\n/* a\n", {{100, {0}}}, {}},
        TSourceCase{"HashOrg", "#ORG 200\nMVI A,10\n", {{0x200, {0x3E, 0x10}}}, {}},
        TSourceCase{"HashOrgWithBlank", "#  ORG 200\nMVI A,10\n", {{0x200, {0x3E, 0x10}}}, {}},
        TSourceCase{"HashDb",
                    "#org 300\n#DB 1A, 2B\n# db FF,0D ; two more\n",
                    {{0x300, {0x1A, 0x2B, 0xFF, 0x0D}}},
                    {}},
        TSourceCase{
            "HashDwDsEnd", "# ORG 100\n#DS 2\n# DW 1234\n#END\nNOP\n", {{0x102, {0x34, 0x12}}}, {}},
        TSourceCase{
            "HashMakesTheWholeSourceHex",
            "MVI A,10\nLABEL: # ORG 300\nMVI B,20\nJMP LABEL ; the label stands before the ORG\n",
            {{100, {0x3E, 0x10}}, {0x300, {0x06, 0x20, 0xC3, 102, 0}}},
            {}},
        TSourceCase{
            "HashBeginPlacesNothing", "# ORG 200\n# BEGIN 200\nHLT\n", {{0x200, {0x76}}}, {}},
        TSourceCase{"HashBeforeOtherWords",
                    "#MVI A,5\n#\n# BEGN 0\n#cpu \"x\"\n",
                    {},
                    {"1: unknown directive '#MVI'", "2: unknown directive '#'",
                     "3: unknown directive '#BEGN'", "4: unknown directive '#CPU'"}},
        TSourceCase{
            "BeginIsWrittenWithHash", "BEGIN 100\n", {}, {"1: unknown instruction 'BEGIN 100'"}},
        TSourceCase{"CpuAndHof",
                    "\tcpu \"8085.tbl\"\n\thof \"INT8\"\nCPU 8085\nMVI A,5\n",
                    {{100, {0x3E, 5}}},
                    {}},
        TSourceCase{"HexStartingWithALetter",
                    "MVI A,FFH\nLXI H,C000H\nMVI B,ffh\nLXI D,FFH+1\n",
                    {{100, {0x3E, 0xFF, 0x21, 0, 0xC0, 0x06, 0xFF, 0x11, 0, 1}}},
                    {}},
        TSourceCase{"LabelNamedLikeHex",
                    "MVI A,FFH\nFFH EQU 7\nC000H: JMP C000H\n",
                    {{100, {0x3E, 7, 0xC3, 102, 0}}},
                    {}},
        TSourceCase{
            "NameAfterEndIsNoName", "MVI A,FFH\nEND\nFFH EQU 7\n", {{100, {0x3E, 0xFF}}}, {}},
        TSourceCase{"Radix16Words",
                    "MVI A,F0\nLXI H,C050\nMVI B,1B\nLXI D,01BD\nMVI C,10H\nMVI D,10\n",
                    {{100,
                      {0x3E, 0xF0, 0x21, 0x50, 0xC0, 0x06, 0x1B, 0x11, 0xBD, 0x01, 0x0E, 0x10, 0x16,
                       0x10}}},
                    {},
                    16},
        TSourceCase{"Radix16BAndDAreDigits",
                    "MVI A,0D\nMVI B,1B\nMVI C,B\nMOV A,B\nLXI B,D\n",
                    {{100, {0x3E, 0x0D, 0x06, 0x1B, 0x0E, 0x0B, 0x78, 0x01, 0x0D, 0}}},
                    {},
                    16},
        TSourceCase{
            "Radix10BAndDAreSuffixes", "MVI A,0D\nMVI B,11B\n", {{100, {0x3E, 0, 0x06, 3}}}, {}},
        TSourceCase{"Radix16LabelsWin",
                    "F0 EQU 5\nMVI A,F0\nC050: JMP C050\nMVI A,F0+1\n",
                    {{100, {0x3E, 5, 0xC3, 102, 0, 0x3E, 6}}},
                    {},
                    16},
        TSourceCase{"Radix16Faults",
                    "MVI A,1G\nMVI A,G1\nMVI A,100\n",
                    {},
                    {"1: bad number '1G'", "2: undefined label 'G1'",
                     "3: value 100H does not fit a byte (0..0FFH)"},
                    16}),
    [](const testing::TestParamInfo<TSourceCase>& info) { return std::string(info.param.Name); });

// Values beyond a byte or a word are named in the radix they were written
// in; hexadecimal with the range in hexadecimal too.
INSTANTIATE_TEST_SUITE_P(
    Ranges, Source,
    testing::Values(
        TSourceCase{"HexWord",
                    "LDA 10000H\nLXI H,0x10000\nDW 1FFFFH\nJMP $10000\n",
                    {},
                    {"1: value 10000H does not fit a word (0..0FFFFH)",
                     "2: value 10000H does not fit a word (0..0FFFFH)",
                     "3: value 1FFFFH does not fit a word (0..0FFFFH)",
                     "4: value 10000H does not fit a word (0..0FFFFH)"}},
        TSourceCase{"HexByte",
                    "MVI A,100H\nDB 0FFFH\nMVI A,-100H\nMVI A,0FFH+1\n",
                    {},
                    {"1: value 100H does not fit a byte (0..0FFH)",
                     "2: value 0FFFH does not fit a byte (0..0FFH)",
                     "3: value -100H does not fit a byte (0..0FFH)",
                     "4: value 100H does not fit a byte (0..0FFH)"}},
        TSourceCase{"DecimalStaysDecimal",
                    "LDA 65536\nMVI A,256\n",
                    {},
                    {"1: value 65536 does not fit a word", "2: value 256 does not fit a byte"}},
        TSourceCase{
            "BeyondThirtyOneBits", "LXI H,100000000H\n", {}, {"1: bad number '100000000H'"}}),
    [](const testing::TestParamInfo<TSourceCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Where a program starts: END's operand, else #BEGIN's, else its first
// instruction

struct TStartCase {
    // Used as the test's name, so it follows the same rule: letters and digits, unique in the
    // table.
    const char* Name;
    std::string Source;
    // Empty for a program that has no start, such as one of data alone; rows that expect errors
    // leave it empty as well.
    std::optional<uint16_t> Start;
    std::vector<std::string> Errors; // "line: message"
    // Most rows use the classic memory; the rows about the top of 64 KiB name the other layout.
    TMemoryLayout Layout = TMemoryLayout::Classic;
};

// Keeps the program text out of the test's heading.
void PrintTo(const TStartCase& c, std::ostream* os) {
    *os << c.Name;
}

class Start : public testing::TestWithParam<TStartCase> {};

// Runs one row with code from 100 and radix 10, comparing the errors first and the start
// afterwards.
TEST_P(Start, Follows) {
    const TStartCase& c = GetParam();
    TSourceAssembly a = Assemble(c.Source, 100, 10, c.Layout);
    std::vector<std::string> errors;
    // The rows leave out the file name, so it is added before comparing.
    for (const std::string& e : c.Errors)
        errors.push_back("prog.asm:" + e);
    EXPECT_EQ(a.Errors, errors);
    // After an error the start is not checked; the empty Start in those rows makes no claim about
    // it.
    if (c.Errors.empty()) {
        EXPECT_EQ(a.Start, c.Start);
    }
}

// DataIsNoStart counts 1 byte for DB, 2 for DS and 2 for DW from 100, so the first instruction is
// at 105. In EndOperandAnExpression two NOPs fill 100 and 101, $ on the END line is 102 and the
// start is 101. END and BEGIN may name labels defined later or earlier. With a "#" directive the
// numbers are hexadecimal: BEGIN 202 is 0x202, and BEGIN 400 is 1024, one past the last classic
// address. A start must be an address that holds a byte, so 1024 is refused there and 0FFFFH is
// accepted under 64 KiB.
INSTANTIATE_TEST_SUITE_P(
    Rules, Start,
    testing::Values(
        TStartCase{"FirstInstruction", "ORG 200\nHLT\n", 200, {}},
        TStartCase{"DataIsNoStart", "DB 1\nDS 2\nDW 3\nfirst: NOP\nHLT\n", 105, {}},
        TStartCase{"OnlyData", "DB 1\n", std::nullopt, {}},
        TStartCase{"EndWithoutOperand", "DB 1\nNOP\nEND\n", 101, {}},
        TStartCase{"EndOperand", "sub: RET\nmain: CALL sub\nHLT\nEND main\n", 101, {}},
        TStartCase{"EndOperandAnExpression", "NOP\nNOP\nEND $-1\n", 101, {}},
        TStartCase{"HashBegin", "# ORG 200\n# BEGIN 202\nNOP\nNOP\nHLT\n", 0x202, {}},
        TStartCase{"BeginOfALabel", "#BEGIN MAIN\nNOP\nMAIN: HLT\n", 101, {}},
        TStartCase{"EndOverBegin", "# BEGIN 200\n# ORG 200\nNOP\nx: HLT\nEND x\n", 0x201, {}},
        TStartCase{
            "LastAddress", "ORG 0FFF0H\nHLT\nEND 0FFFFH\n", 0xFFFF, {}, TMemoryLayout::Kit64K},
        TStartCase{"EndOutside",
                   "NOP\nEND 2000\n",
                   std::nullopt,
                   {"2: address 2000 is outside the memory (0..1023)"}},
        TStartCase{"EndAtTheLastByte",
                   "NOP\nEND 1024\n",
                   std::nullopt,
                   {"2: address 1024 is outside the memory (0..1023)"}},
        TStartCase{"EndOutside64K",
                   "NOP\nEND 10000H\n",
                   std::nullopt,
                   {"2: address 65536 is outside the memory (0..65535)"},
                   TMemoryLayout::Kit64K},
        TStartCase{"BeginOutside",
                   "# BEGIN 400\n",
                   std::nullopt,
                   {"1: address 1024 is outside the memory (0..1023)"}},
        TStartCase{"BeginNeedsAValue", "#BEGIN\nNOP\n", std::nullopt, {"1: BEGIN needs a value"}},
        TStartCase{"BeginTwice",
                   "#BEGIN 100\n#BEGIN 101\nNOP\nNOP\n",
                   std::nullopt,
                   {"2: the start is given on line 1 already"}},
        TStartCase{"EndOfAnUndefinedLabel",
                   "NOP\nEND main\n",
                   std::nullopt,
                   {"2: undefined label 'MAIN'"}}),
    [](const testing::TestParamInfo<TStartCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Kit programs under the classic layout: an address operand beyond its
// memory builds, with a warning

class OutsideAddress : public testing::TestWithParam<const char*> {};

// Builds the same statement under both layouts: the classic one gives its bytes and a warning, the
// larger one the same source without a warning.
TEST_P(OutsideAddress, BuildsWithAWarning) {
    std::string statement = GetParam();
    TSourceAssembly a = Assemble("NOP\n" + statement + "\n");
    EXPECT_EQ(a.Errors, std::vector<std::string>{});
    // The warning's range ends at 1024, one more than the 1023 of the errors about placed code.
    EXPECT_EQ(a.Warnings,
              std::vector<std::string>{"prog.asm:2: warning: address 2050H is outside the memory "
                                       "(0..1024); --memory 64k gives the kit's 64 KiB"});
    // The operand's low byte is at 102 and its high byte at 103: 0x50 and 0x20 make 0x2050. The
    // warning must not change or cut the address.
    EXPECT_EQ(a.Image[102] | a.Image[103] << 8, 0x2050);
    a = Assemble("NOP\n" + statement + "\n", 100, 10, TMemoryLayout::Kit64K);
    EXPECT_EQ(a.Errors, std::vector<std::string>{});
    // The warnings must depend on the layout and not on the address alone.
    EXPECT_EQ(a.Warnings, std::vector<std::string>{}) << "64 KiB holds it";
}

// Covers direct loads and stores, jumps and calls with and without a condition, and the stack
// pointer, each with the same address so that one expected message serves them.
INSTANTIATE_TEST_SUITE_P(Instructions, OutsideAddress,
                         testing::Values("LDA 2050H", "STA 2050H", "LHLD 2050H", "SHLD 2050H",
                                         "JMP 2050H", "JNZ 2050H", "JM 2050H", "CALL 2050H",
                                         "CZ 2050H", "CPE 2050H", "LXI SP,2050H"));

TEST(SourceAssembler, WarningsNameEveryLineInHexadecimal) {
    TSourceAssembly a = Assemble("LDA 1024\nJMP 1025\nLXI H,2050H\nMVI A,255\n"
                                 "LXI SP,-1\nDW 2050H\nCALL C000H\nSTA 8192\n");
    EXPECT_EQ(a.Errors, std::vector<std::string>{});
    // Common to the four warnings, so that the list below shows just the line and the address.
    const std::string tail =
        " is outside the memory (0..1024); --memory 64k gives the kit's 64 KiB";
    EXPECT_EQ(a.Warnings, (std::vector<std::string>{
                              "prog.asm:2: warning: address 0401H" + tail,
                              "prog.asm:5: warning: address FFFFH" + tail,
                              "prog.asm:7: warning: address C000H" + tail,
                              "prog.asm:8: warning: address 2000H" + tail,
                          }));
}

// Whether a classic build failed or warned for an address the kit's 64 KiB
// has: the window then says where that memory is chosen.
TEST(SourceAssembler, TellsAKitProgramInTheClassicMemory) {
    const struct {
        const char* Source;
        TMemoryLayout Layout;
        // True when the trouble is an address the 64 KiB would hold. It is false for -1 and 70000,
        // which lie outside both memories, for errors of another kind, and for a build that
        // already uses 64 KiB.
        bool Fits;
    } cases[] = {
        {"LDA 2050H\n", TMemoryLayout::Classic, true},      // a warning
        {"ORG 2000H\nNOP\n", TMemoryLayout::Classic, true}, // an error
        {"NOP\nEND 2000H\n", TMemoryLayout::Classic, true},
        {"ORG 1024\n", TMemoryLayout::Classic, true},
        {"ORG -1\nNOP\n", TMemoryLayout::Classic, false},
        {"ORG 70000\nNOP\n", TMemoryLayout::Classic, false},
        {"MVX A\nLDA 100\n", TMemoryLayout::Classic, false},
        {"ORG 2000H\nLDA 2050H\n", TMemoryLayout::Kit64K, false},
    };
    // Looks at the flag alone; whether a row gives a warning or an error is left to other tests.
    for (const auto& c : cases)
        EXPECT_EQ(Assemble(c.Source, 100, 10, c.Layout).FitsTheKit, c.Fits) << c.Source;
}

// Data beyond the memory is an error, in either layout, with or without
// warnings.
TEST(SourceAssembler, BytesBeyondTheLayoutStayErrors) {
    EXPECT_EQ(Assemble("ORG 2050H\nDB 1\n").Errors,
              std::vector<std::string>{"prog.asm:1: address 8272 is outside the memory (0..1023)"});
    // LXI SP takes FFF0H to FFF2H, LDA starts at FFF3H and the DB fills the last address. Both
    // operands are FFFFH, which is still inside this memory.
    TSourceAssembly a = Assemble("ORG 0FFF0H\nLXI SP,0FFFFH\nLDA 0FFFFH\nORG 0FFFFH\nDB 0AAH\n",
                                 100, 10, TMemoryLayout::Kit64K);
    EXPECT_EQ(a.Errors, std::vector<std::string>{});
    // Stops the test if the image is smaller, because the lines below index up to its last byte.
    ASSERT_EQ(a.Image.size(), 65536u);
    EXPECT_EQ(a.Image[0xFFF0], 0x31);
    EXPECT_EQ(a.Image[0xFFF3], 0x3A);
    EXPECT_EQ(a.Image[0xFFFF], 0xAA);
    // The first instruction gives the start, since there is neither BEGIN nor an operand on END.
    EXPECT_EQ(a.Start, 0xFFF0);
    // Three statements placed bytes; the two ORG lines leave no entry.
    EXPECT_EQ(a.Placed.size(), 3u);
    // Each program goes exactly one byte too far: JMP at FFFEH needs FFFEH, FFFFH and 10000H, and
    // DS 17 from FFF0H ends one past FFFFH. Wrapping to address 0 would hide this.
    for (const char* beyond : {"ORG 0FFFFH\nDB 1,2\n", "ORG 0FFFEH\nJMP 0\n", "ORG 0FFFFH\nDW 1\n",
                               "ORG 0FFF0H\nDS 17\n"})
        EXPECT_EQ(
            Assemble(beyond, 100, 10, TMemoryLayout::Kit64K).Errors,
            std::vector<std::string>{"prog.asm:2: address 65536 is outside the memory (0..65535)"})
            << beyond;
    // The ORG itself is refused, even though nothing is placed after it.
    EXPECT_EQ(
        Assemble("ORG 10000H\n", 100, 10, TMemoryLayout::Kit64K).Errors,
        std::vector<std::string>{"prog.asm:1: address 65536 is outside the memory (0..65535)"});
}

// ---------------------------------------------------------------------------
// Sources written on other systems, and the address map with every dialect

struct TLinesCase {
    // Becomes the last part of the test's name.
    const char* Name;
    // The raw text with its line ends, and in some rows a byte-order mark.
    std::string Text;
    // The expected lines without their ends; empty lines count, because error messages number
    // them.
    std::vector<std::string> Lines;
};

// Prints the name, as raw line ends would spoil the heading.
void PrintTo(const TLinesCase& c, std::ostream* os) {
    *os << c.Name;
}

// Adds nothing of its own; it gives the splitting tests their parameter type and name.
class Lines : public testing::TestWithParam<TLinesCase> {};

// Tests the splitter alone, without assembling what it gives.
TEST_P(Lines, Split) {
    EXPECT_EQ(SourceLines(GetParam().Text), GetParam().Lines);
}

// In Mixed, "\r\n" ends A once, but in "\n\r" the \n ends B and the \r ends an empty line of its
// own. A last line end adds no line, and text without one still gives its last line. The
// byte-order mark is dropped at the very start and kept elsewhere, and a text of nothing but the
// mark has no lines.
INSTANTIATE_TEST_SUITE_P(
    Endings, Lines,
    testing::Values(TLinesCase{"Lf", "A\nB\n\nC", {"A", "B", "", "C"}},
                    TLinesCase{"CrLf", "A\r\nB\r\n", {"A", "B"}},
                    TLinesCase{"LoneCr", "A\rB\r\rC\r", {"A", "B", "", "C"}},
                    TLinesCase{"Mixed", "A\r\nB\n\rC\r\n\nD", {"A", "B", "", "C", "", "D"}},
                    TLinesCase{"ByteOrderMark", "\xEF\xBB\xBFNOP\r\nHLT", {"NOP", "HLT"}},
                    TLinesCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", {}},
                    TLinesCase{"ByteOrderMarkOnlyAtTheStart",
                               "NOP\n\xEF\xBB\xBFNOP",
                               {"NOP", "\xEF\xBB\xBFNOP"}},
                    TLinesCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<TLinesCase>& info) { return std::string(info.param.Name); });

// A file of an old Mac that starts with a comment, with a byte-order mark:
// every line is read.
TEST(SourceAssembler, ByteOrderMarkAndLoneCrBuild) {
    // If a lone \r did not end a line, the opening comment would run to the end of the text: no
    // bytes, and no error to tell of it.
    TSourceAssembly a = Assemble("\xEF\xBB\xBF; adds\rMVI A,5\rHLT\r");
    EXPECT_EQ(a.Errors, std::vector<std::string>{});
    EXPECT_EQ(a.Image[100], 0x3E);
    EXPECT_EQ(a.Image[101], 5);
    EXPECT_EQ(a.Image[102], 0x76);
    // The comment line takes no address, so the MVI stands at the default 100 and is the start.
    EXPECT_EQ(a.Start, 100);
}

// address, size, line
std::vector<std::tuple<int, int, int>> Map(const TSourceAssembly& a) {
    // Tuples can be compared and printed by GoogleTest as they are, which keeps the expected map
    // short.
    std::vector<std::tuple<int, int, int>> map;
    // Keeps the order of Placed, so a test comparing the result checks that order too.
    for (const TSourceBytes& b : a.Placed)
        map.emplace_back(b.Address, b.Size, b.Line);
    return map;
}

// The address map names the line of every statement that placed bytes,
// whatever the comments span and however the lines end.
TEST(SourceAssembler, AddressMapWithEveryDialect) {
    TSourceAssembly a = Assemble("cpu \"8085.tbl\"\r\n/* a comment\r\nof two lines */ # ORG 300\r"
                                 "# BEGIN 300\nstart: MVI A,0A // ten\n\n# DB 1, 2, 3 /* three */\n"
                                 "  /* */ LDA 2050\nJMP start\n");
    EXPECT_EQ(a.Errors, std::vector<std::string>{});
    // MVI takes 2 bytes from 0x300, DB 3 from 0x302, LDA 3 from 0x305 and JMP 3 from 0x308. The
    // cpu, ORG and BEGIN lines place nothing and do not appear.
    EXPECT_EQ(Map(a), (std::vector<std::tuple<int, int, int>>{
                          {0x300, 2, 5}, {0x302, 3, 7}, {0x305, 3, 8}, {0x308, 3, 9}}));
    // 2050 has no suffix, yet it is 2050H here because of the "#" directives.
    EXPECT_EQ(a.Warnings,
              std::vector<std::string>{"prog.asm:8: warning: address 2050H is outside the memory "
                                       "(0..1024); --memory 64k gives the kit's 64 KiB"});
    EXPECT_EQ(a.Start, 0x300);
}

// A program filling every address from 0 to 1023 assembles; one byte more
// does not.
TEST(SourceAssembler, WholeMemory) {
    std::string source = "ORG 0\n";
    for (int i = 0; i < 1023; ++i)
        source += "DB " + std::to_string(i % 256) + "\n";
    TSourceAssembly a = Assemble(source + "HLT\n");
    EXPECT_EQ(a.Errors, std::vector<std::string>{});
    EXPECT_EQ(a.Image[0], 0);
    // 1022 % 256 is 254; a value that changes from line to line shows bytes put at a wrong
    // address.
    EXPECT_EQ(a.Image[1022], 1022 % 256);
    EXPECT_EQ(a.Image[1023], 0x76);
    a = Assemble(source + "HLT\nNOP\n");
    EXPECT_EQ(a.Errors, std::vector<std::string>{
                            "prog.asm:1026: address 1024 is outside the memory (0..1023)"});
}

// EQUs that each use the next, defined last to first: every one is settled,
// however long the chain; a chain that comes round is one error.
TEST(SourceAssembler, LongEquChains) {
    // Long enough that settling the names by one nested call for each could become too deep.
    const int n = 5000;
    std::string source;
    // Each name is one more than the next, so no value is known until the last line has been
    // reached.
    for (int i = 0; i < n; ++i)
        source += "E" + std::to_string(i) + " EQU E" + std::to_string(i + 1) + "+1\n";
    TSourceAssembly a = Assemble(source + "E" + std::to_string(n) + " EQU 7\nLXI H,E0\n");
    EXPECT_EQ(a.Errors, std::vector<std::string>{});
    // E0 is 7 plus one for each of the 5000 steps, 5007. It is read from the two operand bytes
    // after the LXI opcode at 100, low byte first.
    EXPECT_EQ(a.Image[101] | a.Image[102] << 8, n + 7);
    // The last name now leads back to E0, so the chain is a ring. The LXI that uses E0 must not
    // add an error of its own.
    a = Assemble(source + "E" + std::to_string(n) + " EQU E0\nLXI H,E0\n");
    // The ring is reported once, at its first definition, and not for each of the 5001 names in
    // it.
    EXPECT_EQ(a.Errors, std::vector<std::string>{"prog.asm:1: circular definition of 'E0'"});
}

// Tries both ends of the classic memory, 0 and 1023; a second byte from 1023 has nowhere to go and
// gives one error.
TEST(SourceAssembler, OrgArgumentIsTheStart) {
    EXPECT_EQ(Assemble("HLT\n", 0).Image[0], 0x76);
    EXPECT_EQ(Assemble("HLT\n", 1023).Image[1023], 0x76);
    EXPECT_EQ(Assemble("HLT\nHLT\n", 1023).Errors.size(), 1u);
}

TEST(SourceAssembler, ListingAndSymbols) {
    // MVI stands at 100, DCR at 102, JNZ at 103 and msg at 106. The string and its 0 take 6 bytes,
    // so DS is at 112.
    TSourceAssembly a = Assemble("; demo\nN EQU 3\nstart: MVI B,N\nloop:\tDCR B\n"
                                 "        JNZ loop ; again\nmsg: DB 'Hello', 0\nDS 2\nEND\nNOP\n");
    // Stops here on an error, since the listing of a failed build is not what is described below.
    ASSERT_EQ(a.Errors, std::vector<std::string>{});
    // Addresses are decimal and bytes hexadecimal, four to a row. The DB has six bytes, so it goes
    // on at 0110 in a second row without line number or text. Lines that place nothing show no
    // address, except DS, which shows where its space begins. The NOP after END is not listed.
    const std::vector<std::string> listing = {
        "                       1  ; demo",
        "                       2  N EQU 3",
        "0100  06 03            3  start: MVI B,N",
        "0102  05               4  loop:\tDCR B",
        "0103  C2 66 00         5          JNZ loop ; again",
        "0106  48 65 6C 6C      6  msg: DB 'Hello', 0",
        "0110  6F 00",
        "0112                   7  DS 2",
        "                       8  END",
    };
    EXPECT_EQ(a.Listing, listing);
    // The text is built from the same lines and followed by the symbols, so the two checks cannot
    // drift apart. The lambda is called on the spot.
    EXPECT_EQ(ListingText(a), [&] {
        std::string text;
        for (const std::string& line : listing)
            text += line + "\n";
        // Symbols are in capitals and in alphabetical order, not in the order of definition, each
        // with its value in decimal and in hexadecimal. LOOP is 102, or 66H.
        return text + "\nSymbols:\n"
                      "LOOP                102  0066H\n"
                      "MSG                 106  006AH\n"
                      "N                     3  0003H\n"
                      "START               100  0064H\n";
    }());
}

// ---------------------------------------------------------------------------
// The kit course examples build under 64 KiB and do what their headers say

struct TKitExample {
    const char* File; // in examples/, without .asm
    // Pairs of an address and the bytes from there: Preset is put into memory before the run,
    // Expected is looked for after it.
    std::vector<std::pair<int, std::vector<uint8_t>>> Preset, Expected;
};

// Prints the example's file name, which may stand for several rows with different data.
void PrintTo(const TKitExample& c, std::ostream* os) {
    *os << c.File;
}

// The rows have no name function, so GoogleTest numbers them and one example can appear more than
// once.
class KitExamples : public testing::TestWithParam<TKitExample> {};

// Takes a file through loading, running and checking, as a user would, with the data of one row.
TEST_P(KitExamples, RunUnder64K) {
    const TKitExample& c = GetParam();
    // A copy, because loading and running change the machine that the other tests share.
    TMachine m = ShippedMachine();
    // Chosen before the reset and the load, so both work with the 64 KiB; the programs start at
    // 2000H, outside the classic memory.
    m.Layout = TMemoryLayout::Kit64K;
    ResetMachine(m);
    TProgramLoad load = LoadProgramFile(m, std::string(ZEB_EXAMPLES_DIR "/") + c.File + ".asm");
    // A program that did not build must not be run, so this ends the test.
    ASSERT_EQ(load.Errors, std::vector<std::string>{});
    EXPECT_EQ(load.Warnings, std::vector<std::string>{});
    // Also makes sure that a start exists before it is dereferenced below.
    ASSERT_EQ(load.Start, 0x2000);
    m.PC = *load.Start;
    // Copied after loading, so a row's data replaces the data bytes the program brings with it.
    for (const auto& [address, bytes] : c.Preset)
        std::copy(bytes.begin(), bytes.end(), m.Memory + address);
    // Until a HLT, or an RST 1: the return to the kit's monitor.
    int steps = 0;
    // The RST 1 is looked for before it is executed, since there is no monitor to return to. The
    // count of steps ends a program that loops for ever.
    while (steps < 100000 && m.Memory[m.PC] != 0xCF && !ExecuteInstruction(m))
        ++steps;
    // Reaching the limit means that the program did not stop, and the results below would then be
    // chance.
    EXPECT_LT(steps, 100000);
    // Bytes outside the listed ones are not compared, so programs may use other memory freely.
    for (const auto& [address, bytes] : c.Expected)
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(int(m.Memory[address + i]), int(bytes[i])) << "address " << address + i;
}

// In add8, 9AH+7BH is 115H, stored as 15H and a carry of 1; 12H+34H gives 46H and no carry. In
// blockmove the sixth byte, 66H, must not be copied, so a 0 is expected after the five. The first
// row of largest runs on the file's own data. In the second FFH must win over 80H and 2, which
// holds if bytes are compared without sign.
INSTANTIATE_TEST_SUITE_P(
    Course, KitExamples,
    testing::Values(TKitExample{"add8", {{0x2050, {0x9A, 0x7B}}}, {{0x2052, {0x15, 1}}}},
                    TKitExample{"add8", {{0x2050, {0x12, 0x34}}}, {{0x2052, {0x46, 0}}}},
                    TKitExample{"blockmove",
                                {{0x2050, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}}},
                                {{0x2070, {0x11, 0x22, 0x33, 0x44, 0x55, 0}}}},
                    TKitExample{"largest", {}, {{0x2060, {0xC7}}}},
                    TKitExample{"largest", {{0x2050, {2, 0x80, 0xFF}}}, {{0x2060, {0xFF}}}}));

// ---------------------------------------------------------------------------
// The two assemblers agree on every instruction of the table

struct TOperandForm {
    // A literal put in place of the operand mark; both assemblers must take each form and give the
    // same bytes.
    const char* Text;
    int32_t Value;
};

// Goes through the table by opcode, fills in each kind of operand and gives the line to both
// assemblers. The table decides which instructions are tried, so an entry added to it is tested as
// well.
TEST(SourceAssembler, AgreesWithTheOneLineAssemblerOnEveryInstruction) {
    const TMachine& table = ShippedMachine();
    // Forms for a one-byte operand: plain decimal, hexadecimal, negative, the largest value,
    // binary and octal.
    const std::vector<TOperandForm> bytes = {{"12", 12},   {"0AH", 10},        {"-1", -1},
                                             {"255", 255}, {"10101010B", 170}, {"17O", 15}};
    // The same forms for a word, with 65535 as the largest value.
    const std::vector<TOperandForm> words = {{"1234", 1234},   {"0AH", 10},   {"-1", -1},
                                             {"65535", 65535}, {"1111B", 15}, {"1777O", 1023}};
    int instructions = 0;
    for (int op = 0; op < 256; ++op) {
        // The table's texts may be padded with blanks at the end, which are cut before a line is
        // made of them.
        std::string text(table.Mnemonics[op].View());
        // For a text of blanks alone the search gives npos, and npos + 1 is 0, so the result is
        // empty.
        text = text.substr(0, text.find_last_not_of(' ') + 1);
        // An opcode without an instruction has no text and is passed over.
        if (text.empty()) continue;
        ++instructions;
        // In the table's text * stands for a byte operand and + for a word.
        size_t star = text.find('*'), plus = text.find('+');
        size_t at = star != text.npos ? star : plus;
        // One empty form, so an instruction without an operand still goes through the loop once.
        const std::vector<TOperandForm> none = {{"", 0}};
        const std::vector<TOperandForm>& forms = at == text.npos     ? none
                                                 : star != text.npos ? bytes
                                                                     : words;
        for (const TOperandForm& form : forms) {
            std::string line = text;
            // Without a mark, at is npos and replace would throw, hence the check.
            if (at != line.npos) line.replace(at, 1, form.Text);
            std::string lower = line;
            // tolower is defined for values of unsigned char; a negative char would be outside its
            // range.
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            std::string spaced = line;
            // Blanks around the comma must not matter, as a user may type them. Lines without a
            // comma are tried once more unchanged.
            if (size_t comma = spaced.find(','); comma != spaced.npos)
                spaced.replace(comma, 1, " , ");
            for (const std::string& typed : {line, lower, spaced}) {
                // A new copy for each line, so no bytes of the line before are left in memory.
                TMachine m = table;
                // The same address as Org below, so the two results can be compared byte for byte.
                m.AsmAddress = 200;
                ASSERT_EQ(AssembleLine(m, typed), AsmOk) << typed;
                // The tab in front puts the statement where an instruction without a label usually
                // stands.
                TSourceAssembly a =
                    AssembleSource({"\t" + typed}, "t.asm", {.Org = 200}, table.Mnemonics);
                ASSERT_EQ(a.Errors, std::vector<std::string>{}) << typed;
                // Three bytes is the longest instruction. For shorter ones the bytes behind must
                // agree too, so neither assembler may write more than the other.
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(int(a.Image[200 + i]), int(m.Memory[200 + i]))
                        << typed << " byte " << i;
                // Agreement alone would not show that both chose the same wrong entry, so the
                // first byte must also be the opcode the text came from.
                EXPECT_EQ(a.Image[200], op) << typed;
            }
        }
    }
    // Guards against an empty or partly loaded table, with which the loop would pass without
    // testing much. 246 of the 256 opcodes have a text.
    EXPECT_EQ(instructions, 246);
}

// What a source builds lists as the window lists it: the instruction text of
// each statement, its operand in decimal.
TEST(SourceAssembler, BytesDecodeToTheStatements) {
    // The seven statements fill 100 to 113: sub comes after 3+2+3+2+1 bytes, at 111, and RET is
    // the last byte.
    TSourceAssembly a = Assemble("LXI SP,400H\nMVI A,'A'\nCALL sub\nOUT 2\nHLT\n"
                                 "sub: ADI -1\nRET\n");
    ASSERT_EQ(a.Errors, std::vector<std::string>{});
    TMachine m = ShippedMachine();
    // The image starts at address 0, so it is copied to the start of the memory and addresses stay
    // the same.
    std::copy(a.Image.begin(), a.Image.end(), m.Memory);
    std::vector<std::string> texts;
    // 114 is the first address after RET. If the source changes, this end has to change with it,
    // or the loop would decode empty memory or stop early.
    for (uint16_t address = 100; address < 114;) {
        TInstructionText t = InstructionText(m, address);
        // Cuts the padding at the end, which is of no interest here.
        texts.push_back(t.Text.substr(0, t.Text.find_last_not_of(' ') + 1));
        // Moves on by the decoded length, so one wrong length would shift every text after it and
        // show in the comparison.
        address = uint16_t(address + t.Length);
    }
    // The way a value was written is lost in the bytes: 400H comes back as 1024, 'A' as 65, -1 as
    // 255 and the label as 111.
    EXPECT_EQ(texts, (std::vector<std::string>{"LXI SP,1024", "MVI A,65", "CALL 111", "OUT 2",
                                               "HLT", "ADI 255", "RET"}));
}

} // namespace
