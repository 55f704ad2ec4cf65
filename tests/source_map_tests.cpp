// The build's map between addresses and source lines, and the watches of the
// Inspectores window: what a typed watch names and the value it shows.
#include "asm/source_assembler.h"
#include "asm/source_map.h"
#include "asm/watch.h"
#include "shipped_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The address map

const std::vector<std::string> Program = {
    "; adds the table",      // 1
    "        ORG 200",       // 2
    "START:  LXI H,TABLE",   // 3: 200..202
    "        MVI A,0",       // 4: 203..204
    "LOOP:",                 // 5
    "        ADD M   // on", // 6: 205
    "        HLT",           // 7: 206
    "        ORG 100",       // 8
    "TABLE:  DB 1,2,3",      // 9: 100..102
    "/* the end */",         // 10
};

// Assembles Program with the shipped mnemonics and keeps just the placed statements. Each call
// builds a new map, so no test depends on what another did to it.
TSourceMap ProgramMap() {
    TSourceAssembly build = AssembleSource(Program, "t.asm", {}, ShippedMachine().Mnemonics);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(build.Errors.empty()) << build.Errors.front();
    return TSourceMap(build.Placed);
}

// Lines count from 1, which leaves 0 free to mean that no statement holds the address.
struct TLineAtCase {
    uint16_t Address;
    int Line;
};

class LineAt : public testing::TestWithParam<TLineAtCase> {};

// An address inside an instruction's bytes is its line; data is its line
// too; an address no statement placed has none.
TEST_P(LineAt, IsTheLineWhoseBytesHoldIt) {
    EXPECT_EQ(ProgramMap().LineAt(GetParam().Address), GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(Addresses, LineAt,
                         testing::Values(TLineAtCase{200, 3}, TLineAtCase{201, 3},
                                         TLineAtCase{202, 3}, TLineAtCase{203, 4},
                                         TLineAtCase{204, 4}, TLineAtCase{205, 6},
                                         TLineAtCase{206, 7}, TLineAtCase{207, 0},
                                         TLineAtCase{100, 9}, TLineAtCase{102, 9},
                                         TLineAtCase{103, 0}, TLineAtCase{99, 0}, TLineAtCase{0, 0},
                                         TLineAtCase{65535, 0}));

// Stops and Address are either both set or both empty: the test checks only Stops before it reads
// Address.
struct TFromCase {
    int Line;
    std::optional<int> Stops; // the line it stops at
    std::optional<uint16_t> Address;
};

class StatementFrom : public testing::TestWithParam<TFromCase> {};

// A line without bytes (a comment, ORG, a label alone) stops at the next line
// that has some; past the last there is none.
TEST_P(StatementFrom, IsTheFirstPlacedLineFromIt) {
    std::optional<TSourceBytes> s = ProgramMap().StatementFrom(GetParam().Line);
    // This has to be an ASSERT. If just one side had a value, going on would read an empty
    // optional below.
    ASSERT_EQ(s.has_value(), GetParam().Stops.has_value());
    if (!s) return;
    EXPECT_EQ(s->Line, *GetParam().Stops);
    EXPECT_EQ(s->Address, *GetParam().Address);
}

INSTANTIATE_TEST_SUITE_P(Lines, StatementFrom,
                         testing::Values(TFromCase{1, 3, 200}, TFromCase{2, 3, 200},
                                         TFromCase{3, 3, 200}, TFromCase{4, 4, 203},
                                         TFromCase{5, 6, 205}, TFromCase{7, 7, 206},
                                         TFromCase{8, 9, 100}, TFromCase{9, 9, 100},
                                         TFromCase{10, std::nullopt, std::nullopt},
                                         TFromCase{99, std::nullopt, std::nullopt}));

// Unlike LineAt, which accepts any byte of a statement, StatementAt accepts only the first. MVI
// A,0 fills 203 and 204, so 203 finds it with size 2 and 204 finds nothing.
TEST(SourceMap, StatementAtIsOnlyWhereOneBegins) {
    TSourceMap map = ProgramMap();
    ASSERT_TRUE(map.StatementAt(203));
    EXPECT_EQ(map.StatementAt(203)->Line, 4);
    EXPECT_EQ(map.StatementAt(203)->Size, 2);
    EXPECT_FALSE(map.StatementAt(204)); // inside MVI
    EXPECT_FALSE(map.StatementAt(300));
    EXPECT_TRUE(TSourceMap().Empty());
    EXPECT_EQ(TSourceMap().LineAt(0), 0);
    EXPECT_FALSE(TSourceMap().StatementFrom(1));
}

// The last byte of 64 KiB belongs to the statement that ends there.
TEST(SourceMap, ReachesTheLastAddress) {
    // Each entry is address, size, line. The first ends at FFFEH + 2 = 10000H, which no longer
    // fits in 16 bits: an end kept in a uint16_t would become 0 and FFFFH would be lost.
    TSourceMap map({{0xFFFE, 2, 4}, {0x0000, 1, 7}});
    EXPECT_EQ(map.LineAt(0xFFFF), 4);
    EXPECT_EQ(map.LineAt(0xFFFD), 0);
    EXPECT_EQ(map.LineAt(0), 7);
    EXPECT_EQ(map.StatementFrom(5)->Line, 7);
}

// ---------------------------------------------------------------------------
// Watches

const std::vector<TSourceSymbol> Symbols = {{"COUNT", 0x2050}, {"FFH", 300}, {"TOP", 0xFFFF}};

// The defaults describe a byte watch at address 0 under the 64K layout, so a row spells out only
// what differs. Address counts only in Ok rows that are not pairs.
struct TParseCase {
    const char* Text;
    TWatchParse::TStatus Status;
    const char* Name; // Ok: as listed; else the detail
    bool IsPair = false;
    uint16_t Address = 0;
    bool Word = false;
    TMemoryLayout Layout = TMemoryLayout::Kit64K;
};
// GoogleTest finds this overload by argument type and uses it to name the failing row by its typed
// text. Without it the struct would be printed as raw bytes.
void PrintTo(const TParseCase& c, std::ostream* os) {
    *os << '"' << c.Text << '"';
}

class ParseWatchTest : public testing::TestWithParam<TParseCase> {};

TEST_P(ParseWatchTest, ReadsWhatIsTyped) {
    const TParseCase& c = GetParam();
    TMachine m{};
    m.Layout = c.Layout;
    m.PC = 0x1234;
    TWatchParse p = ParseWatch(c.Text, Symbols, m);
    // Detail holds the text that was refused, so it serves as the failure message here and as the
    // expected value for the rows that are not Ok.
    ASSERT_EQ(p.Status, c.Status) << p.Detail;
    if (c.Status != TWatchParse::Ok) {
        EXPECT_EQ(p.Detail, c.Name);
        return;
    }
    EXPECT_EQ(p.Watch.Name, c.Name);
    EXPECT_EQ(p.Watch.IsPair, c.IsPair);
    EXPECT_EQ(p.Watch.Word, c.Word);
    // A pair takes its value from the registers, so its address is not compared.
    if (!c.IsPair) {
        EXPECT_EQ(p.Watch.Address, c.Address);
    }
}

constexpr auto Ok = TWatchParse::Ok;
constexpr auto Classic = TMemoryLayout::Classic;

// The listed name is trimmed, in capitals and with one space before W, but keeps the notation
// typed: 8272 stays 8272 although it equals 2050H. W must stand apart, so countw is looked up
// whole as COUNTW and is unknown. Pairs are words already, hence PairWord for HL W. FFH gives the
// symbol's 300, not 255. The classic layout ends at 1024, which makes 1025 and TOP fall outside.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseWatchTest,
    testing::Values(
        TParseCase{"HL", Ok, "HL", true, 0, true}, TParseCase{" psw ", Ok, "PSW", true, 0, true},
        TParseCase{"bc", Ok, "BC", true, 0, true}, TParseCase{"SP", Ok, "SP", true, 0, true},
        TParseCase{"PC", Ok, "PC", true, 0, true}, TParseCase{"DE", Ok, "DE", true, 0, true},
        TParseCase{"2050H", Ok, "2050H", false, 0x2050},
        TParseCase{"2050h w", Ok, "2050H W", false, 0x2050, true},
        TParseCase{"0x2050\tW", Ok, "0X2050 W", false, 0x2050, true},
        TParseCase{"$2050", Ok, "$2050", false, 0x2050},
        TParseCase{"8272", Ok, "8272", false, 0x2050}, TParseCase{"1010B", Ok, "1010B", false, 10},
        TParseCase{"count W", Ok, "COUNT W", false, 0x2050, true},
        TParseCase{"Count+1", Ok, "COUNT+1", false, 0x2051},
        // A label that looks like a number is the label where the source defines it.
        TParseCase{"FFH", Ok, "FFH", false, 300}, TParseCase{"TOP", Ok, "TOP", false, 0xFFFF},
        TParseCase{"1024", Ok, "1024", false, 1024, false, Classic},
        TParseCase{"countw", TWatchParse::Unknown, "COUNTW"},
        TParseCase{"B", TWatchParse::Unknown, "B"}, TParseCase{"HLW", TWatchParse::Unknown, "HLW"},
        TParseCase{"2050H+", TWatchParse::Unknown, "2050H+"},
        TParseCase{"", TWatchParse::Empty, ""}, TParseCase{"   ", TWatchParse::Empty, ""},
        TParseCase{"W", TWatchParse::Unknown, "W"}, TParseCase{"HL W", TWatchParse::PairWord, "HL"},
        TParseCase{"1025", TWatchParse::Outside, "1025", false, 0, false, Classic},
        TParseCase{"TOP", TWatchParse::Outside, "TOP", false, 0, false, Classic},
        TParseCase{"10000H", TWatchParse::Outside, "10000H"},
        TParseCase{"-1", TWatchParse::Outside, "-1"}));

TEST(Watch, ValuesAreThePairsOrTheMemoryNow) {
    TMachine m{};
    m.Layout = TMemoryLayout::Kit64K;
    m.Regs[RegB] = 0x12, m.Regs[RegC] = 0x34, m.Regs[RegH] = 0x20, m.Regs[RegL] = 0x50;
    m.Regs[RegD] = 1, m.Regs[RegE] = 2;
    m.Regs[RegA] = 0xA5;
    // The flags make the low byte of PSW and A the high one: 91H under A5H gives A591H.
    m.Cond[CondM] = 1, m.Cond[CondC] = 1, m.AC = 1; // S, AC, CY: 1001 0001
    m.SP = 0xFFF0, m.PC = 0x0100;
    m.Memory[0x2050] = 0xCD, m.Memory[0x2051] = 0xAB, m.Memory[0xFFFF] = 0x11;
    // The machine is captured by reference and the text parsed again on each call, so later
    // changes to memory or layout show in the next value.
    auto value = [&](const char* text) {
        TWatchParse p = ParseWatch(text, Symbols, m);
        EXPECT_EQ(p.Status, TWatchParse::Ok) << text;
        return WatchValue(m, p.Watch);
    };
    EXPECT_EQ(value("BC"), 0x1234u);
    EXPECT_EQ(value("DE"), 0x0102u);
    EXPECT_EQ(value("HL"), 0x2050u);
    EXPECT_EQ(value("SP"), 0xFFF0u);
    EXPECT_EQ(value("PC"), 0x0100u);
    EXPECT_EQ(value("PSW"), 0xA591u);
    EXPECT_EQ(value("count"), 0xCDu);
    // The low byte comes first in memory: CDH at 2050H and ABH at 2051H make ABCDH. Without W only
    // CDH is read.
    EXPECT_EQ(value("COUNT W"), 0xABCDu);
    // The word's high byte wraps round to address 0.
    EXPECT_EQ(value("TOP W"), 0x0011u);
    // Address 0 held 0 until now, which a read without wrapping could also have given. A nonzero
    // byte there tells the two apart.
    m.Memory[0] = 0x77;
    EXPECT_EQ(value("TOP W"), 0x7711u);
    // Under the classic layout the byte after the last one reads 0.
    m.Layout = TMemoryLayout::Classic;
    // 1024 is the last classic address. The 88H behind it is in the array but must not show, so
    // the word is 0099H and not 8899H.
    m.Memory[1024] = 0x99, m.Memory[1025] = 0x88;
    EXPECT_EQ(value("1024 W"), 0x0099u);
}

// A watch of a label follows the label to its new address after a build;
// a label the build no longer has leaves it undefined where it was.
TEST(Watch, FollowsItsLabelAfterABuild) {
    TMachine m{};
    m.Layout = TMemoryLayout::Kit64K;
    TWatchParse p = ParseWatch("count+1 W", Symbols, m);
    ASSERT_EQ(p.Status, TWatchParse::Ok);
    TWatch w = p.Watch;
    EXPECT_TRUE(w.Named);
    // The offset is applied again to the new address: 3000H + 1 = 3001H.
    ResolveWatch(w, {{"COUNT", 0x3000}}, m);
    EXPECT_TRUE(w.Defined);
    EXPECT_EQ(w.Address, 0x3001);
    ResolveWatch(w, {{"OTHER", 1}}, m);
    EXPECT_FALSE(w.Defined);
    EXPECT_EQ(w.Address, 0x3001);
    // An undefined watch is not lost: once a build has the label again, it is defined at 2050H +
    // 1.
    ResolveWatch(w, Symbols, m);
    EXPECT_TRUE(w.Defined);
    EXPECT_EQ(w.Address, 0x2051);

    // A number stays where it is whatever the build.
    TWatch n = ParseWatch("2050H", Symbols, m).Watch;
    EXPECT_FALSE(n.Named);
    // Even an empty symbol list leaves a numeric watch defined, since it looks up no name.
    ResolveWatch(n, {}, m);
    EXPECT_TRUE(n.Defined);
    EXPECT_EQ(n.Address, 0x2050);
}

struct TTextCase {
    unsigned Value;
    bool Word;
    TNumberDisplay Numbers;
    const char* Text;
};

class WatchText : public testing::TestWithParam<TTextCase> {};

TEST_P(WatchText, IsAsTheRegisterEditsShowIt) {
    const TTextCase& c = GetParam();
    EXPECT_EQ(WatchValueText(c.Value, c.Word, c.Numbers), c.Text);
}

// Word sets only the hexadecimal width, two digits for a byte and four for a word: 10 becomes $0A
// or $000A. Decimal is never padded.
INSTANTIATE_TEST_SUITE_P(Values, WatchText,
                         testing::Values(TTextCase{10, false, TNumberDisplay::Decimal, "10"},
                                         TTextCase{8272, true, TNumberDisplay::Decimal, "8272"},
                                         TTextCase{10, false, TNumberDisplay::Hexadecimal, "$0A"},
                                         TTextCase{10, true, TNumberDisplay::Hexadecimal, "$000A"},
                                         TTextCase{0xC050, true, TNumberDisplay::Hexadecimal,
                                                   "$C050"}));

} // namespace
