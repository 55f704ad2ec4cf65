// The source assembler and its expressions: tables of sources and the bytes
// or errors they give, and every instruction of the table against the
// one-line assembler.
#include "asm/assembler.h"
#include "asm/expression.h"
#include "asm/listing.h"
#include "asm/source_assembler.h"
#include "shipped_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Expressions

struct TExprCase {
    const char* Text;
    std::optional<int64_t> Value; // none: an error
    std::string Error;            // the message, or the undefined name
};

void PrintTo(const TExprCase& c, std::ostream* os) {
    *os << '"' << c.Text << '"';
}

class Expression : public testing::TestWithParam<TExprCase> {};

TEST_P(Expression, Evaluates) {
    const TExprCase& c = GetParam();
    const std::map<std::string, int64_t> names = {{"LABEL", 500}, {"B", 7}, {"HIGH", 3}};
    TExpressionResult r =
        EvaluateExpression(c.Text, 300, [&](const std::string& n) -> std::optional<int64_t> {
            auto it = names.find(n);
            if (it == names.end()) return std::nullopt;
            return it->second;
        });
    if (c.Value) {
        EXPECT_EQ(r.Status, TExpressionResult::Ok) << r.Message << r.Name;
        EXPECT_EQ(r.Value, *c.Value);
    } else if (r.Status == TExpressionResult::Undefined) {
        EXPECT_EQ(r.Name, c.Error);
    } else {
        EXPECT_EQ(r.Status, TExpressionResult::Invalid);
        EXPECT_EQ(r.Message, c.Error);
    }
}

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
        TExprCase{"10000H", std::nullopt, "bad number '10000H'"},
        TExprCase{"0x10000", std::nullopt, "bad number '0x10000'"},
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
    std::string deep = std::string(90, '(') + "1" + std::string(90, ')');
    EXPECT_EQ(EvaluateExpression(deep, 0, none).Value, 1);
    for (std::string text :
         {std::string(5000, '(') + "1" + std::string(5000, ')'), std::string(5000, '-') + "1"}) {
        TExpressionResult r = EvaluateExpression(text, 0, none);
        EXPECT_EQ(r.Status, TExpressionResult::Invalid);
        EXPECT_EQ(r.Message, "expression nested too deeply");
    }
}

// ---------------------------------------------------------------------------
// Sources

struct TSourceCase {
    const char* Name;
    std::string Source;
    std::vector<std::pair<int, std::vector<uint8_t>>> Bytes; // address, bytes from there
    std::vector<std::string> Errors;                         // "line: message"
};

void PrintTo(const TSourceCase& c, std::ostream* os) {
    *os << c.Name;
}

TSourceAssembly Assemble(const std::string& source, uint16_t org = 100) {
    return AssembleSource(SourceLines(source), "prog.asm", {.Org = org},
                          ShippedMachine().Mnemonics);
}

class Source : public testing::TestWithParam<TSourceCase> {};

// Without errors, exactly the bytes listed are placed and all else is 0.
TEST_P(Source, Assembles) {
    const TSourceCase& c = GetParam();
    TSourceAssembly a = Assemble(c.Source);
    std::vector<std::string> errors;
    for (const std::string& e : c.Errors)
        errors.push_back("prog.asm:" + e);
    EXPECT_EQ(a.Errors, errors);
    if (!c.Errors.empty()) return;
    std::array<uint8_t, 1024> expected{};
    for (const auto& [address, bytes] : c.Bytes)
        for (size_t i = 0; i < bytes.size(); ++i)
            expected[address + i] = bytes[i];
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
        TSourceCase{"NumberWithoutLeadingDigit",
                    "MVI A,FFH\n",
                    {},
                    {"1: undefined label 'FFH' (a number starts with a digit: 0FFH)"}},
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

// A program filling every address from 0 to 1023 assembles; one byte more
// does not.
TEST(SourceAssembler, WholeMemory) {
    std::string source = "ORG 0\n";
    for (int i = 0; i < 1023; ++i)
        source += "DB " + std::to_string(i % 256) + "\n";
    TSourceAssembly a = Assemble(source + "HLT\n");
    EXPECT_EQ(a.Errors, std::vector<std::string>{});
    EXPECT_EQ(a.Image[0], 0);
    EXPECT_EQ(a.Image[1022], 1022 % 256);
    EXPECT_EQ(a.Image[1023], 0x76);
    a = Assemble(source + "HLT\nNOP\n");
    EXPECT_EQ(a.Errors, std::vector<std::string>{
                            "prog.asm:1026: address 1024 is outside the memory (0..1023)"});
}

// EQUs that each use the next, defined last to first: every one is settled,
// however long the chain; a chain that comes round is one error.
TEST(SourceAssembler, LongEquChains) {
    const int n = 5000;
    std::string source;
    for (int i = 0; i < n; ++i)
        source += "E" + std::to_string(i) + " EQU E" + std::to_string(i + 1) + "+1\n";
    TSourceAssembly a = Assemble(source + "E" + std::to_string(n) + " EQU 7\nLXI H,E0\n");
    EXPECT_EQ(a.Errors, std::vector<std::string>{});
    EXPECT_EQ(a.Image[101] | a.Image[102] << 8, n + 7);
    a = Assemble(source + "E" + std::to_string(n) + " EQU E0\nLXI H,E0\n");
    EXPECT_EQ(a.Errors, std::vector<std::string>{"prog.asm:1: circular definition of 'E0'"});
}

TEST(SourceAssembler, OrgArgumentIsTheStart) {
    EXPECT_EQ(Assemble("HLT\n", 0).Image[0], 0x76);
    EXPECT_EQ(Assemble("HLT\n", 1023).Image[1023], 0x76);
    EXPECT_EQ(Assemble("HLT\nHLT\n", 1023).Errors.size(), 1u);
}

TEST(SourceAssembler, ListingAndSymbols) {
    TSourceAssembly a = Assemble("; demo\nN EQU 3\nstart: MVI B,N\nloop:\tDCR B\n"
                                 "        JNZ loop ; again\nmsg: DB 'Hello', 0\nDS 2\nEND\nNOP\n");
    ASSERT_EQ(a.Errors, std::vector<std::string>{});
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
    EXPECT_EQ(ListingText(a), [&] {
        std::string text;
        for (const std::string& line : listing)
            text += line + "\n";
        return text + "\nSymbols:\n"
                      "LOOP                102  0066H\n"
                      "MSG                 106  006AH\n"
                      "N                     3  0003H\n"
                      "START               100  0064H\n";
    }());
}

// ---------------------------------------------------------------------------
// The two assemblers agree on every instruction of the table

struct TOperandForm {
    const char* Text;
    int32_t Value;
};

TEST(SourceAssembler, AgreesWithTheOneLineAssemblerOnEveryInstruction) {
    const TMachine& table = ShippedMachine();
    const std::vector<TOperandForm> bytes = {{"12", 12},   {"0AH", 10},        {"-1", -1},
                                             {"255", 255}, {"10101010B", 170}, {"17O", 15}};
    const std::vector<TOperandForm> words = {{"1234", 1234},   {"0AH", 10},   {"-1", -1},
                                             {"65535", 65535}, {"1111B", 15}, {"1777O", 1023}};
    int instructions = 0;
    for (int op = 0; op < 256; ++op) {
        std::string text(table.Mnemonics[op].View());
        text = text.substr(0, text.find_last_not_of(' ') + 1);
        if (text.empty()) continue;
        ++instructions;
        size_t star = text.find('*'), plus = text.find('+');
        size_t at = star != text.npos ? star : plus;
        const std::vector<TOperandForm> none = {{"", 0}};
        const std::vector<TOperandForm>& forms = at == text.npos     ? none
                                                 : star != text.npos ? bytes
                                                                     : words;
        for (const TOperandForm& form : forms) {
            std::string line = text;
            if (at != line.npos) line.replace(at, 1, form.Text);
            std::string lower = line;
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            std::string spaced = line;
            if (size_t comma = spaced.find(','); comma != spaced.npos)
                spaced.replace(comma, 1, " , ");
            for (const std::string& typed : {line, lower, spaced}) {
                TMachine m = table;
                m.AsmAddress = 200;
                ASSERT_EQ(AssembleLine(m, typed), AsmOk) << typed;
                TSourceAssembly a =
                    AssembleSource({"\t" + typed}, "t.asm", {.Org = 200}, table.Mnemonics);
                ASSERT_EQ(a.Errors, std::vector<std::string>{}) << typed;
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(int(a.Image[200 + i]), int(m.Memory[200 + i]))
                        << typed << " byte " << i;
                EXPECT_EQ(a.Image[200], op) << typed;
            }
        }
    }
    EXPECT_EQ(instructions, 246);
}

// What a source builds lists as the window lists it: the instruction text of
// each statement, its operand in decimal.
TEST(SourceAssembler, BytesDecodeToTheStatements) {
    TSourceAssembly a = Assemble("LXI SP,400H\nMVI A,'A'\nCALL sub\nOUT 2\nHLT\n"
                                 "sub: ADI -1\nRET\n");
    ASSERT_EQ(a.Errors, std::vector<std::string>{});
    TMachine m = ShippedMachine();
    std::copy(a.Image.begin(), a.Image.end(), m.Memory);
    std::vector<std::string> texts;
    for (uint16_t address = 100; address < 114;) {
        TInstructionText t = InstructionText(m, address);
        texts.push_back(t.Text.substr(0, t.Text.find_last_not_of(' ') + 1));
        address = uint16_t(address + t.Length);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"LXI SP,1024", "MVI A,65", "CALL 111", "OUT 2",
                                               "HLT", "ADI 255", "RET"}));
}

} // namespace
