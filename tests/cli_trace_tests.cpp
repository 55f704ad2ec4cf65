// zeb-cli trace: one record per executed instruction, read back as JSON.
#include "cli_support.h"
#include "json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace {

using TWrites = std::vector<std::pair<int, int>>; // address, value

struct TTraced {
    TResult Result;
    std::vector<TJson> Steps; // every line but the last, parsed
    std::string Final;        // the last line
};

class CliTrace : public CliTest {
  protected:
    // Traces program at 100; in JSON, every line must be ASCII JSON, as a
    // JSON Lines reader such as jq needs.
    TTraced Trace(const TBytes& program, std::vector<std::string> options = {}) {
        WriteBytes(Dir / "p.zeb", Image(100, program));
        std::vector<std::string> args = {"trace", Dir / "p.zeb"};
        args.insert(args.end(), options.begin(), options.end());
        TTraced t{Cli(args), {}, {}};
        std::vector<std::string> lines = Lines(t.Result.Out);
        bool json = std::find(options.begin(), options.end(), "text") == options.end();
        for (size_t i = 0; json && i < lines.size(); ++i) {
            for (char c : lines[i])
                EXPECT_LT(static_cast<unsigned char>(c), 0x80) << lines[i];
            std::optional<TJson> value = TJsonReader::Read(lines[i]);
            EXPECT_TRUE(value.has_value()) << "not JSON: " << lines[i];
            if (i + 1 < lines.size() && value) t.Steps.push_back(*value);
        }
        if (!lines.empty()) t.Final = lines.back() + "\n";
        return t;
    }
};

TWrites Writes(const TJson& step) {
    TWrites writes;
    for (const TJson& w : step["writes"].Items) {
        EXPECT_EQ(w.Keys(), (std::vector<std::string>{"address", "value"}));
        writes.emplace_back(w["address"].Int(), w["value"].Int());
    }
    return writes;
}

struct TWriteCase {
    const char* Name;
    TBytes Program; // at 100
    size_t Step;    // the step whose writes are checked, from 1
    TWrites Expected;
};

void PrintTo(const TWriteCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliTraceWrites : public CliTrace, public testing::WithParamInterface<TWriteCase> {};

// Each kind of instruction that writes memory reports every byte it wrote,
// a byte rewritten with the value it held included; stores outside the
// memory are not there to report.
TEST_P(CliTraceWrites, ListsEveryByteWritten) {
    const TWriteCase& c = GetParam();
    TTraced t = Trace(c.Program, {"--steps", std::to_string(c.Step)});
    EXPECT_EQ(t.Result.Code, 0);
    EXPECT_EQ(t.Result.Err, "");
    ASSERT_EQ(t.Steps.size(), c.Step);
    for (size_t i = 0; i + 1 < c.Step; ++i) // the set-up writes nothing
        EXPECT_EQ(Writes(t.Steps[i]), TWrites{}) << "step " << i + 1;
    EXPECT_EQ(Writes(t.Steps.back()), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CliTraceWrites,
    testing::Values(
        // LXI H,200; MVI A,9; MOV M,A
        TWriteCase{"MovMR", {0x21, 200, 0, 0x3E, 9, 0x77}, 3, {{200, 9}}},
        // LXI H,200; MVI M,0: memory held 0 already
        TWriteCase{"MviMSameValue", {0x21, 200, 0, 0x36, 0}, 2, {{200, 0}}},
        TWriteCase{"InrM", {0x21, 200, 0, 0x34}, 2, {{200, 1}}},
        TWriteCase{"DcrM", {0x21, 200, 0, 0x35}, 2, {{200, 255}}},
        // LXI B,300; MVI A,7; STAX B
        TWriteCase{"StaxB", {0x01, 0x2C, 1, 0x3E, 7, 0x02}, 3, {{300, 7}}},
        TWriteCase{"StaxD", {0x11, 0x2D, 1, 0x3E, 7, 0x12}, 3, {{301, 7}}},
        // MVI A,4; STA 500
        TWriteCase{"Sta", {0x3E, 4, 0x32, 0xF4, 1}, 2, {{500, 4}}},
        TWriteCase{"StaOutsideMemory", {0x3E, 4, 0x32, 0xD0, 7}, 2, {}},
        // LXI H,1234H; SHLD 1000
        TWriteCase{"Shld", {0x21, 0x34, 0x12, 0x22, 0xE8, 3}, 2, {{1000, 0x34}, {1001, 0x12}}},
        TWriteCase{"ShldOnLastByte", {0x21, 0x34, 0x12, 0x22, 0x00, 4}, 2, {{1024, 0x34}}},
        // LXI B,0102H; PUSH B
        TWriteCase{"PushB", {0x01, 2, 1, 0xC5}, 2, {{1022, 2}, {1023, 1}}},
        // XRA A; PUSH PSW: F is S Z 0 AC 0 P 0 CY
        TWriteCase{"PushPsw", {0xAF, 0xF5}, 2, {{1022, 0x44}, {1023, 0}}},
        // LXI SP,1; LXI B,0102H; PUSH B: the low byte would go to 65535
        TWriteCase{"PushAcrossZero", {0x31, 1, 0, 0x01, 2, 1, 0xC5}, 3, {{0, 1}}},
        TWriteCase{"PushAtZeroOutsideMemory", {0x31, 0, 0, 0xC5}, 2, {}},
        TWriteCase{"Call", {0xCD, 200, 0}, 1, {{1022, 103}, {1023, 0}}},
        // STC; CC 200
        TWriteCase{"ConditionalCallTaken", {0x37, 0xDC, 200, 0}, 2, {{1022, 104}, {1023, 0}}},
        TWriteCase{"ConditionalCallNotTaken", {0xDC, 200, 0}, 1, {}},
        TWriteCase{"Rst", {0xFF}, 1, {{1022, 101}, {1023, 0}}},
        TWriteCase{"MovRegisters", {0x78}, 1, {}}, TWriteCase{"Pop", {0xC1}, 1, {}}),
    [](const testing::TestParamInfo<TWriteCase>& info) { return std::string(info.param.Name); });

// MVI A,5; ADI 251; OUT 3; OUT 9; RIM; HLT
const TBytes Sample = {0x3E, 5, 0xC6, 251, 0xD3, 3, 0xD3, 9, 0x20, 0x76};

TEST_F(CliTrace, RecordsFieldsInOrder) {
    TTraced t = Trace(Sample);
    EXPECT_EQ(t.Result.Code, 0);
    EXPECT_EQ(t.Result.Err, ""); // the rejected opcode's message is in its record
    ASSERT_EQ(t.Steps.size(), 6u);
    const std::vector<std::string> keys = {"step", "address", "bytes", "text",   "a",   "b",
                                           "c",    "d",       "e",     "h",      "l",   "sp",
                                           "pc",   "cycles",  "flags", "writes", "out", "console"};
    for (const TJson& step : t.Steps) {
        EXPECT_EQ(step.Keys(), keys);
        EXPECT_EQ(step["flags"].Keys(), (std::vector<std::string>{"s", "z", "ac", "p", "cy"}));
    }
    const TJson& add = t.Steps[1];
    EXPECT_EQ(add["step"].Int(), 2);
    EXPECT_EQ(add["address"].Int(), 102);
    ASSERT_EQ(add["bytes"].Items.size(), 2u);
    EXPECT_EQ(add["bytes"].Items[0].Int(), 0xC6);
    EXPECT_EQ(add["bytes"].Items[1].Int(), 251);
    EXPECT_EQ(add["text"].Text, "ADI 251"); // the listing's text without its blanks
    EXPECT_EQ(add["a"].Int(), 0);
    EXPECT_EQ(add["pc"].Int(), 104);
    EXPECT_EQ(add["sp"].Int(), 1024);
    EXPECT_EQ(add["flags"]["z"].Int(), 1);
    EXPECT_EQ(add["flags"]["cy"].Int(), 1);
    EXPECT_EQ(add["flags"]["ac"].Int(), 1);
    EXPECT_EQ(add["out"].Kind, TJson::Null);
    EXPECT_EQ(add["console"].Kind, TJson::Null);

    const TJson& out = t.Steps[2];
    EXPECT_EQ(out["out"].Keys(), (std::vector<std::string>{"port", "value"}));
    EXPECT_EQ(out["out"]["port"].Int(), 3);
    EXPECT_EQ(out["out"]["value"].Int(), 0);
    EXPECT_EQ(t.Steps[3]["out"].Kind, TJson::Null); // port 9 does not exist

    const TJson& rim = t.Steps[4];
    EXPECT_EQ(rim["text"].Text, "RIM");
    EXPECT_EQ(rim["console"].Text, "Invalid intruction");
    EXPECT_EQ(rim["bytes"].Items.size(), 1u);
    EXPECT_EQ(t.Steps[5]["text"].Text, "HLT");
}

// The last line is the run command's, byte for byte, whatever ends the run.
TEST_F(CliTrace, EndsWithRunsLine) {
    for (std::vector<std::string> options : {std::vector<std::string>{},
                                             {"--steps", "3"},
                                             {"--steps", "0"},
                                             {"--pc", "102"},
                                             {"--port", "3=7", "--format", "text"}}) {
        TTraced t = Trace(Sample, options);
        std::vector<std::string> run = {"run", Dir / "p.zeb"};
        for (const std::string& o : options)
            if (o != "--format" && o != "text") run.push_back(o);
        EXPECT_EQ(t.Final, Cli(run).Out) << testing::PrintToString(options);
    }
    EXPECT_TRUE(Trace(Sample, {"--steps", "0"}).Steps.empty());
}

// A rejected opcode, an undefined one included, shows as its message.
TEST_F(CliTrace, RejectedOpcodesAsTheirMessages) {
    TTraced t = Trace({0x08, 0xFB, 0xDD, 0x76});
    ASSERT_EQ(t.Steps.size(), 4u);
    EXPECT_EQ(t.Steps[0]["text"].Text, "");
    EXPECT_EQ(t.Steps[0]["console"].Text, "Invalid intruction");
    EXPECT_EQ(t.Steps[1]["console"].Text, "invalid instruction");
    EXPECT_EQ(t.Steps[2]["console"].Text, "invalid OpCode");
    EXPECT_EQ(t.Steps[3]["console"].Kind, TJson::Null);
    EXPECT_EQ(t.Result.Err, "");
}

// Table texts may hold anything; the text stays a valid JSON string.
TEST_F(CliTrace, TextsAreEscaped) {
    WriteBytes(Dir / "p.zeb", Image(100, {0x76}));
    WriteText(Dir / "odd.tbl", "Q\"\\\t\xE9\x01    76\n");
    TResult r = Cli({"trace", Dir / "p.zeb", "--table", Dir / "odd.tbl"});
    std::vector<std::string> lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 2u);
    std::optional<TJson> step = TJsonReader::Read(lines[0]);
    ASSERT_TRUE(step.has_value()) << lines[0];
    EXPECT_EQ((*step)["text"].Text, "Q\"\\\t\xC3\xA9\x01"); // Latin-1 e-acute as UTF-8
}

TEST_F(CliTrace, TextFormatForAPerson) {
    // LXI SP,800; MVI A,5; CALL 200; OUT 3; RIM; HLT; at 200: STC; RET.
    TBytes program = {0x31, 0x20, 3, 0x3E, 5, 0xCD, 200, 0, 0xD3, 3, 0x20, 0x76};
    program.resize(100);
    program.insert(program.end(), {0x37, 0xC9});
    TTraced t = Trace(program, {"--format", "text"});
    EXPECT_EQ(t.Result.Code, 0);
    std::vector<std::string> lines = Lines(t.Result.Out);
    ASSERT_EQ(lines.size(), 10u);
    lines.pop_back(); // the state, as run writes it
    EXPECT_EQ(lines.back(), "T-states: 68 (22.67 us at 3 MHz)");
    lines.pop_back();
    const std::vector<std::string> expected = {
        "      1  0100  31 20 03  LXI SP,800    A=00 B=00 C=00 D=00 E=00 H=00 L=00 SP=0800 "
        "PC=0103  - - -- - --  T=10",
        "      2  0103  3E 05     MVI A,5       A=05 B=00 C=00 D=00 E=00 H=00 L=00 SP=0800 "
        "PC=0105  - - -- - --  T= 7",
        "      3  0105  CD C8 00  CALL 200      A=05 B=00 C=00 D=00 E=00 H=00 L=00 SP=0798 "
        "PC=0200  - - -- - --  T=18  mem[798]=6C mem[799]=00",
        "      4  0200  37        STC           A=05 B=00 C=00 D=00 E=00 H=00 L=00 SP=0798 "
        "PC=0201  - - -- - CY  T= 4",
        "      5  0201  C9        RET           A=05 B=00 C=00 D=00 E=00 H=00 L=00 SP=0800 "
        "PC=0108  - - -- - CY  T=10",
        "      6  0108  D3 03     OUT 3         A=05 B=00 C=00 D=00 E=00 H=00 L=00 SP=0800 "
        "PC=0110  - - -- - CY  T=10  port[3]=05",
        "      7  0110  20        RIM           A=05 B=00 C=00 D=00 E=00 H=00 L=00 SP=0800 "
        "PC=0111  - - -- - CY  T= 4  Invalid intruction",
        "      8  0111  76        HLT           A=05 B=00 C=00 D=00 E=00 H=00 L=00 SP=0800 "
        "PC=0112  - - -- - CY  T= 5",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
