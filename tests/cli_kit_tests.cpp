// zeb-cli for kit programs: the 64 KiB layout, number displays, input data
// put into memory, sources wherever an image is read, and where a run starts.
#include "app/cli_machine.h"
#include "cli_support.h"
#include "core/intel_hex.h"
#include "json_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Covers the addresses 0000H to FFFFH. Image takes it as the size wherever a test feeds or expects
// a full 64 KiB file; calls without it stand for the classic layout.
constexpr size_t Kit = 65536;

// LDA 2050H; MOV B,A; LDA 2051H; ADD B; STA 2052H; HLT at 2000H: the course
// exercise, adding the bytes at 2050H and 2051H into 2052H.
const TBytes AddBytes = {0x3A, 0x50, 0x20, 0x47, 0x3A, 0x51, 0x20, 0x80, 0x32, 0x52, 0x20, 0x76};

// Has to assemble to AddBytes at 2000H byte for byte: tests compare what build and convert make of
// this text with an image of those bytes, so change both together.
const std::string AddSource = "; adds the bytes at 2050H and 2051H into 2052H\n"
                              "        ORG 2000H\n"
                              "        LDA 2050H\n"
                              "        MOV B,A\n"
                              "        LDA 2051H\n"
                              "        ADD B\n"
                              "        STA 2052H\n"
                              "        HLT\n";

// trace prints a line per step before the final state, so the last line is the state for run and
// trace alike. Empty output gives nullopt, and callers have to look before they dereference.
std::optional<TJson> LastJson(const std::string& out) {
    std::vector<std::string> lines = Lines(out);
    if (lines.empty()) return std::nullopt;
    return TJsonReader::Read(lines.back());
}

// The byte at address of the JSON's memory string.
int MemoryByte(const TJson& state, size_t address) {
    // Two hex digits stand for each byte, so the byte at 2050H is found at characters 40A0H and
    // 40A1H.
    const std::string& hex = state["memory"].Text;
    // -1 is no byte value, so a string that is too short fails the caller's comparison instead of
    // making substr or stoi throw.
    if (hex.size() < 2 * address + 2) return -1;
    return std::stoi(hex.substr(2 * address, 2), nullptr, 16);
}

class CliKit : public CliTest {
  protected:
    // The same program in two forms: the raw image says nothing of where to start, so runs of it
    // that need 2000H pass --pc, while the source brings its start along.
    void SetUp() override {
        WriteBytes(Dir / "add.zeb", Image(0x2000, AddBytes, Kit));
        WriteText(Dir / "add.asm", AddSource);
    }
};

// The exercise as printed: built for 64 KiB, its input put in with --mem.
TEST_F(CliKit, RunsWithItsInputInMemory) {
    TResult r = Cli({"run", Dir / "add.asm", "--memory", "64k", "--mem", "2050H=5,7"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, "");
    std::optional<TJson> state = LastJson(r.Out);
    ASSERT_TRUE(state.has_value()) << r.Out;
    EXPECT_EQ((*state)["halted"].Flag, true);
    EXPECT_EQ((*state)["ended"].Text, "hlt");
    EXPECT_EQ((*state)["pc"].Int(), 0x200C); // from the source's first instruction
    EXPECT_EQ((*state)["sp"].Int(), 0xFFFF);
    EXPECT_EQ((*state)["a"].Int(), 12);
    EXPECT_EQ((*state)["memory"].Text.size(), 2 * Kit);
    EXPECT_EQ(MemoryByte(*state, 0x2050), 5);
    EXPECT_EQ(MemoryByte(*state, 0x2052), 12);
    // Keys in the classic order, "ended" after "halted".
    EXPECT_EQ(state->Keys(), (std::vector<std::string>{"halted", "ended", "steps", "cycles",
                                                       "seconds", "pc", "sp", "a", "b", "c", "d",
                                                       "e", "h", "l", "flags", "ports", "memory"}));
}

// --mem goes over what the image holds, in the order given, before the run.
TEST_F(CliKit, MemOptionsApplyAfterLoadingInOrder) {
    std::vector<uint8_t> image = Image(0x2000, AddBytes, Kit);
    // These would add up to 200, so a result that still uses the image's own bytes stands out.
    image[0x2050] = 100, image[0x2051] = 100;
    WriteBytes(Dir / "preset.zeb", image);
    // The first option writes 1 to both addresses and the second then puts 20H over the one at
    // 2051H: 1+32=33. The other order would end with 1+1=2.
    TResult r = Cli({"run", Dir / "preset.zeb", "--memory", "64k", "--pc", "2000H", "--mem",
                     "2050H=1,1", "--mem", "0x2051=$20"});
    std::optional<TJson> state = LastJson(r.Out);
    ASSERT_TRUE(state.has_value()) << r.Err;
    EXPECT_EQ((*state)["a"].Int(), 33);
    TResult trace = Cli({"trace", Dir / "preset.zeb", "--memory", "64k", "--pc", "2000H", "--mem",
                         "2050H=1,1", "--mem", "0x2051=$20"});
    EXPECT_EQ(LastJson(trace.Out)->Members.size(), state->Members.size());
    // rfind takes the start of trace's last state object, so this compares the final state with
    // the whole of run's output, line end included.
    EXPECT_EQ(trace.Out.substr(trace.Out.rfind("{\"halted\"")), r.Out);
    TResult check = Cli({"check", Dir / "preset.zeb", "--memory", "64k", "--pc", "2000H", "--mem",
                         "2050H=1,1", "--mem", "0x2051=$20", "--expect", "mem[2052H]=21H"});
    EXPECT_EQ(check.Out, "ok  " + Dir / "preset.zeb" + "\n");
}

struct TNumberCase {
    const char* Name;
    std::vector<std::string> Options; // for run of add.zeb under 64k
    long A;                           // A at the end
};

// googletest finds this by argument-dependent lookup and shows the case's name in its messages in
// place of the raw bytes of the struct.
void PrintTo(const TNumberCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliKitNumbers : public CliKit, public testing::WithParamInterface<TNumberCase> {};

// Every option takes the assembler's number forms.
TEST_P(CliKitNumbers, OptionsTakeTheAssemblersForms) {
    std::vector<std::string> args = {"run", Dir / "add.zeb", "--memory", "64k"};
    args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
    TResult r = Cli(args);
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::optional<TJson> state = LastJson(r.Out);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ((*state)["a"].Int(), GetParam().A);
    // The HLT ended the run, so a step limit read too small would show here. 0AH is 10, enough for
    // the program's six steps.
    EXPECT_EQ((*state)["halted"].Flag, true);
}

// Each sum shows that the digits were read in their own base: 1010B and 17O are 10+15=25, $10 and
// $0F are 16+15=1FH, and 8272 is 2050H. FFH is taken without a leading 0, and 255+1 wraps to 0 in
// the byte.
INSTANTIATE_TEST_SUITE_P(
    Forms, CliKitNumbers,
    testing::Values(
        TNumberCase{"PcSuffixH", {"--pc", "2000H", "--mem", "2050H=1,2"}, 3},
        TNumberCase{"PcLowerCase", {"--pc", "2000h", "--mem", "2050h=1,2"}, 3},
        TNumberCase{"PcZeroX", {"--pc", "0x2000", "--mem", "0x2050=0x10,0x20"}, 0x30},
        TNumberCase{"PcDollar", {"--pc", "$2000", "--mem", "$2050=$10,$0F"}, 0x1F},
        TNumberCase{"PcDecimal", {"--pc", "8192", "--mem", "8272=10,20"}, 30},
        TNumberCase{"PcDecimalSuffix", {"--pc", "8192D", "--mem", "8272D=10D,20D"}, 30},
        TNumberCase{"ValuesBinaryOctal", {"--pc", "2000H", "--mem", "2050H=1010B,17O"}, 25},
        TNumberCase{"ValueOctalQ", {"--pc", "2000H", "--mem", "2050H=17Q,1"}, 16},
        TNumberCase{"ValueLetterFirst", {"--pc", "2000H", "--mem", "2050H=FFH,1"}, 0},
        TNumberCase{"BlanksAroundValues", {"--pc", "2000H", "--mem", "2050H= 1, 2"}, 3},
        TNumberCase{"StepsInHex", {"--pc", "2000H", "--steps", "0AH", "--mem", "2050H=1,2"}, 3}),
    [](const testing::TestParamInfo<TNumberCase>& info) { return std::string(info.param.Name); });

struct TUsageCase {
    const char* Name;
    std::vector<std::string> Args; // "<dir>" stands for the test's directory
    std::string Says;              // a part of the message
};

void PrintTo(const TUsageCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliKitUsage : public CliKit, public testing::WithParamInterface<TUsageCase> {};

// Bad values are the command line's fault: exit 2, nothing runs, nothing is
// written.
TEST_P(CliKitUsage, ExitsWith2) {
    // The asm cases read their program from standard input; a valid line there leaves the options
    // as the only thing to refuse.
    TResult r = Cli(InDir(GetParam().Args, Dir.Path), "NOP\n");
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(Contains(r.Err, GetParam().Says)) << r.Err;
    EXPECT_TRUE(Contains(r.Err, "usage:")) << r.Err;
    // Some cases name these as their output, so their absence shows that the arguments were
    // refused before a result was written.
    EXPECT_FALSE(fs::exists(Dir / "out.zeb"));
    EXPECT_FALSE(fs::exists(Dir / "out.hex"));
}

// Address 1024 is still valid in classic memory, so "1024=1,2" fails on its second byte, and
// 0FFFFH=1,2 does the same under 64 KiB. The limits differ by option: --mem and --pc go up to
// 1024, while --at stops at 1023. 10000H is 65536, the first value past 64 KiB. The hint to
// --memory 64k is expected where a kit address meets the classic layout.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliKitUsage,
    testing::Values(
        TUsageCase{"UnknownLayout",
                   {"run", "<dir>/add.zeb", "--memory", "32k"},
                   "--memory is classic or 64k: 32k"},
        TUsageCase{"LayoutWithoutValue", {"list", "<dir>/add.zeb", "--memory"}, "needs a value"},
        TUsageCase{"LayoutOnConvert",
                   {"convert", "<dir>/add.zeb", "<dir>/out.hex", "--memory", "16k"},
                   "--memory is classic or 64k"},
        TUsageCase{"MemBeyondClassic",
                   {"run", "<dir>/add.zeb", "--mem", "2050H=1"},
                   "--mem 2050H=1: address 2050H is outside the memory (0 to 1024); --memory 64k "
                   "gives the kit's 64 KiB"},
        TUsageCase{"MemBeyond64K",
                   {"run", "<dir>/add.zeb", "--memory", "64k", "--mem", "10000H=1"},
                   "address 10000H is outside the memory (0 to FFFFH)"},
        TUsageCase{"MemLastClassicByte",
                   {"run", "<dir>/add.zeb", "--mem", "1024=1,2"},
                   "2 bytes run past the end of the memory (0 to 1024)"},
        TUsageCase{
            "MemPastTheTop",
            {"check", "<dir>/add.zeb", "--memory", "64k", "--mem", "0FFFFH=1,2", "--expect", "a=0"},
            "run past the end of the memory (0 to FFFFH)"},
        TUsageCase{"MemByteAbove255",
                   {"trace", "<dir>/add.zeb", "--mem", "100=1,256"},
                   "must be a number from 0 to 255: 256"},
        TUsageCase{"MemNoEquals", {"run", "<dir>/add.zeb", "--mem", "100"}, "ADDR=V"},
        TUsageCase{"MemNoValue", {"run", "<dir>/add.zeb", "--mem", "100="}, "0 to 255"},
        TUsageCase{"MemTrailingComma", {"run", "<dir>/add.zeb", "--mem", "100=1,"}, "0 to 255"},
        TUsageCase{"MemBadNumber", {"run", "<dir>/add.zeb", "--mem", "10G=1"}, "10G"},
        TUsageCase{"MemOnList", {"list", "<dir>/add.zeb", "--mem", "100=1"}, "unknown option"},
        TUsageCase{"PcBeyondClassic",
                   {"run", "<dir>/add.zeb", "--pc", "2000H"},
                   "--pc 2000H is outside the memory (0 to 1024); --memory 64k gives the kit's "
                   "64 KiB"},
        TUsageCase{"PcBadDigit", {"run", "<dir>/add.zeb", "--pc", "20G0H"}, "20G0H"},
        TUsageCase{"PcOctalDigit", {"run", "<dir>/add.zeb", "--pc", "18O"}, "18O"},
        TUsageCase{"PcBinaryDigit", {"run", "<dir>/add.zeb", "--pc", "102B"}, "102B"},
        TUsageCase{"PcMarkOnly", {"run", "<dir>/add.zeb", "--pc", "$"}, "--pc"},
        TUsageCase{"NumbersUnknown",
                   {"list", "<dir>/add.zeb", "--numbers", "oct"},
                   "--numbers is dec or hex: oct"},
        TUsageCase{"NumbersOnRun", {"run", "<dir>/add.zeb", "--numbers", "hex"}, "unknown option"},
        TUsageCase{
            "RadixUnknown", {"build", "<dir>/add.asm", "--radix", "8"}, "--radix is 10 or 16: 8"},
        TUsageCase{
            "RadixOnAsm", {"asm", "--out", "<dir>/out.zeb", "--radix", "16"}, "unknown option"},
        TUsageCase{"OrgBeyond64K",
                   {"build", "<dir>/add.asm", "--memory", "64k", "--org", "10000H", "--out",
                    "<dir>/out.zeb"},
                   "--org must be a number from 0 to 65535"},
        TUsageCase{"AtBeyondClassic",
                   {"asm", "--out", "<dir>/out.zeb", "--at", "2000H"},
                   "--at must be a number from 0 to 1023"},
        TUsageCase{"ExpectBeyondClassic",
                   {"check", "<dir>/add.zeb", "--expect", "mem[2050H]=1"},
                   "--memory 64k gives the kit's 64 KiB"},
        TUsageCase{"ExpectByteAbove255",
                   {"check", "<dir>/add.zeb", "--memory", "64k", "--expect", "mem[2050H]=100H"},
                   "mem[2050H] must be a number from 0 to 255: 100H"},
        TUsageCase{"CasesAndExpect",
                   {"check", "<dir>/add.zeb", "--cases", "<dir>/c.txt", "--expect", "a=1"},
                   "not both"},
        TUsageCase{"CasesWithoutValue", {"check", "<dir>/add.zeb", "--cases"}, "needs a value"},
        TUsageCase{"ConvertSourceToSource",
                   {"convert", "<dir>/add.asm", "<dir>/out.s"},
                   "convert goes from"}),
    [](const testing::TestParamInfo<TUsageCase>& info) { return std::string(info.param.Name); });

// Under 64 KiB the whole memory is there: an image fills it to FFFFH, a run
// wraps from there to 0, and both files keep the top rows.
TEST_F(CliKit, ImagesReachTheTopOfMemory) {
    TBytes image(Kit, 0);
    image[0] = 0x76;      // HLT, reached after the wrap
    image[0xFFFF] = 0x3C; // INR A
    WriteBytes(Dir / "top.zeb", image);
    // Starts on the last byte: INR A makes A 1, PC goes from FFFFH to 0, and the HLT there leaves
    // it at 1 after two steps.
    TResult r = Cli({"run", Dir / "top.zeb", "--memory", "64k", "--pc", "0FFFFH"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::optional<TJson> state = LastJson(r.Out);
    EXPECT_EQ((*state)["a"].Int(), 1);
    EXPECT_EQ((*state)["pc"].Int(), 1);
    EXPECT_EQ((*state)["steps"].Int(), 2);
    EXPECT_EQ(MemoryByte(*state, 0xFFFF), 0x3C);

    ASSERT_EQ(Cli({"convert", Dir / "top.zeb", Dir / "top.hex", "--memory", "64k"}).Code, 0);
    TBytes hex = ReadBytes(Dir / "top.hex");
    // Rows of 16 zero bytes are left out, so only those at 0000H and FFF0H are written. Checksum
    // of the second: 10+FF+F0+3C is 23BH, and C5 brings the low byte to 0.
    EXPECT_EQ(std::string(hex.begin(), hex.end()), ":10000000760000000000000000000000000000007A\n"
                                                   ":10FFF0000000000000000000000000000000003CC5\n"
                                                   ":00000001FF\n");
    // The way back must fill the rows that were left out with zeros, or the image would not match
    // byte for byte.
    ASSERT_EQ(Cli({"convert", Dir / "top.hex", Dir / "back.zeb", "--memory", "64k"}).Code, 0);
    EXPECT_EQ(ReadBytes(Dir / "back.zeb"), image);

    // One byte more than memory is refused as Open refuses it.
    image.push_back(0);
    WriteBytes(Dir / "long.zeb", image);
    r = Cli({"run", Dir / "long.zeb", "--memory", "64k"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "Error 1\n");
    EXPECT_EQ(r.Out, "");
}

// A classic machine still refuses what does not fit its 1024 bytes.
TEST_F(CliKit, ClassicRefusesKitImages) {
    TResult r = Cli({"run", Dir / "add.zeb"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "Error 1\n");
    // One data byte, 05 (DCR B), at 2050H, which is the 8272 of the message.
    WriteText(Dir / "high.hex", ":01205000058A\n:00000001FF\n");
    r = Cli({"list", Dir / "high.hex"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, Dir / "high.hex" + ":1: address 8272 is outside the memory (0..1023)\n");
    r = Cli({"list", Dir / "high.hex", "--memory", "64k"});
    EXPECT_EQ(r.Code, 0);
    // Every byte below 2050H is 0 and lists as a one-byte NOP, so line numbers and addresses agree
    // up to there.
    EXPECT_EQ(Lines(r.Out)[0x2050], "2050H: DCR B   ");
}

// What each command writes holds the whole layout.
TEST_F(CliKit, WrittenFilesHoldTheWholeLayout) {
    EXPECT_EQ(Cli({"build", Dir / "add.asm", "--memory", "64k"}).Code, 0);
    EXPECT_EQ(ReadBytes(Dir / "add.zeb"), Image(0x2000, AddBytes, Kit));

    // The line assembler stops short of the last byte, as it does at 1023.
    TResult r =
        Cli({"asm", "--memory", "64k", "--at", "0FFFCH", "--out", Dir / "top.zeb"}, "JMP 2000H\n");
    EXPECT_EQ(r.Code, 0) << r.Err;
    TBytes top = ReadBytes(Dir / "top.zeb");
    ASSERT_EQ(top.size(), Kit);
    // The three bytes of JMP fill FFFCH to FFFEH, with the address low byte first (00 20 for
    // 2000H); FFFFH stays 0.
    EXPECT_EQ(TBytes(top.end() - 4, top.end()), (TBytes{0xC3, 0x00, 0x20, 0}));

    ASSERT_EQ(Cli({"convert", Dir / "add.asm", Dir / "add2.zeb", "--memory", "64k"}).Code, 0);
    EXPECT_EQ(ReadBytes(Dir / "add2.zeb"), Image(0x2000, AddBytes, Kit));
    // The classic layout writes its 1024 bytes as it always did.
    WriteBytes(Dir / "small.zeb", {0x76});
    ASSERT_EQ(Cli({"convert", Dir / "small.zeb", Dir / "small.hex"}).Code, 0);
    ASSERT_EQ(Cli({"convert", Dir / "small.hex", Dir / "back.zeb"}).Code, 0);
    EXPECT_EQ(ReadBytes(Dir / "back.zeb"), Image(0, {0x76}));
}

// A HEX image of a source carries its start under 64 KiB; the classic
// layout writes HEX exactly as before, without one.
TEST_F(CliKit, HexOfASourceCarriesItsStart) {
    ASSERT_EQ(Cli({"convert", Dir / "add.asm", Dir / "add.hex", "--memory", "64k"}).Code, 0);
    TBytes hex = ReadBytes(Dir / "add.hex");
    EXPECT_EQ(std::string(hex.begin(), hex.end()),
              WriteIntelHex(Image(0x2000, AddBytes, Kit), 0x2000));
    // The start is a type 03 record with segment 0000 and offset 2000H. D9 closes it because
    // 04+03+20 is 27H, and 27H+D9H is 0 in a byte.
    EXPECT_TRUE(Contains(std::string(hex.begin(), hex.end()), ":0400000300002000D9\n"));
    ASSERT_EQ(Cli({"build", Dir / "add.asm", "--memory", "64k", "--out", Dir / "b.hex"}).Code, 0);
    EXPECT_EQ(ReadBytes(Dir / "b.hex"), hex);

    // The program starts at 200, not at the default 100, so there is a start worth recording and
    // it is still left out.
    WriteText(Dir / "classic.asm", "ORG 200\nMVI A,1\nHLT\n");
    ASSERT_EQ(Cli({"convert", Dir / "classic.asm", Dir / "classic.hex"}).Code, 0);
    TBytes classic = ReadBytes(Dir / "classic.hex");
    EXPECT_EQ(std::string(classic.begin(), classic.end()),
              WriteIntelHex(Image(200, {0x3E, 1, 0x76})));
}

// One HLT is all that runs, so Pc is the start plus one: 3001H for a start at 3000H.
struct TStartCase {
    const char* Name;
    std::string File;    // its name in the test's directory
    std::string Content; // the file
    std::vector<std::string> Options;
    long Pc; // where the HLT left PC: one past it
};

void PrintTo(const TStartCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliKitStart : public CliTest, public testing::WithParamInterface<TStartCase> {};

// Where a run starts: --pc, else the file's start, else 100.
TEST_P(CliKitStart, RunsFromTheStart) {
    const TStartCase& c = GetParam();
    WriteText(Dir / c.File, c.Content);
    std::vector<std::string> args = {"run", Dir / c.File, "--memory", "64k"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    TResult r = Cli(args);
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::optional<TJson> state = LastJson(r.Out);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ((*state)["pc"].Int(), c.Pc);
    // PC alone would not do: from 100 a run could pass over thousands of zero bytes, which are
    // NOPs, and stop at the same HLT at 3000H. One step shows that it began there.
    EXPECT_EQ((*state)["steps"].Int(), 1);
    EXPECT_EQ((*state)["ended"].Text, "hlt");
}

// HLT at 3000H, NOP elsewhere; HLT at 100 too.
const std::string HltAt3000 = ":013000007659\n";
// A run that falls back to 100 stops here at once and leaves PC at 101, not 3001H, so the two
// starts cannot be confused.
const std::string HltAt100 = ":010064007625\n";
const std::string HexEnd = ":00000001FF\n";

// In SourceDataIsNoStart the DB bytes take 2FFEH and 2FFFH; started there, the 1 would run as LXI
// B and swallow the HLT as its operand. The HEX starts come as type 03 (segment and offset) and
// type 05 (a 32-bit address), both meaning 3000H here. The data records appear in either order, as
// their position must not decide the start. RawImage has 100 zeros before its HLT, which puts it
// at the default start.
INSTANTIATE_TEST_SUITE_P(
    Rules, CliKitStart,
    testing::Values(
        TStartCase{"SourceFirstInstruction", "p.asm", "ORG 3000H\nHLT\n", {}, 0x3001},
        TStartCase{"SourceDataIsNoStart", "p.asm", "ORG 2FFEH\nDB 1, 2\nHLT\n", {}, 0x3001},
        TStartCase{"SourceLabelsAndEqu", "p.s", "N EQU 5\nORG 3000H\nstart: HLT\n", {}, 0x3001},
        TStartCase{"SourceOverriddenByPc",
                   "p.asm",
                   "ORG 100\nHLT\nORG 3000H\nHLT\n",
                   {"--pc", "3000H"},
                   0x3001},
        TStartCase{"HexSegmentStart",
                   "p.hex",
                   HltAt3000 + HltAt100 + ":0400000300003000C9\n" + HexEnd,
                   {},
                   0x3001},
        TStartCase{"HexLinearStart",
                   "p.hex",
                   HltAt100 + HltAt3000 + ":0400000500003000C7\n" + HexEnd,
                   {},
                   0x3001},
        TStartCase{"HexStartOverriddenByPc",
                   "p.hex",
                   HltAt3000 + HltAt100 + ":0400000300003000C9\n" + HexEnd,
                   {"--pc", "100"},
                   101},
        TStartCase{"HexWithoutStart", "p.hex", HltAt3000 + HltAt100 + HexEnd, {}, 101},
        TStartCase{"RawImage", "p.zeb", std::string(100, '\0') + "\x76", {}, 101}),
    [](const testing::TestParamInfo<TStartCase>& info) { return std::string(info.param.Name); });

// A source that does not build prints every error and runs nothing, for
// every command that reads one.
TEST_F(CliKit, SourcesThatDoNotBuildRunNothing) {
    WriteText(Dir / "bad.asm", "MVX A,5\nMVI A,300\nHLT\n");
    const std::string f = Dir / "bad.asm";
    const std::string errors =
        f + ":1: unknown instruction 'MVX A,5'\n" + f + ":2: value 300 does not fit a byte\n";
    // The first entry spells out its type so that the element type of the list can be deduced; the
    // other braces then convert to it.
    for (std::vector<std::string> args : {std::vector<std::string>{"run", f},
                                          {"trace", f},
                                          {"list", f},
                                          {"convert", f, Dir / "out.hex"},
                                          {"asm", "--image", f, "--out", Dir / "out.zeb"}}) {
        TResult r = Cli(args);
        EXPECT_EQ(r.Code, 1) << args[0];
        EXPECT_EQ(r.Out, "") << args[0];
        EXPECT_EQ(r.Err, errors) << args[0];
    }
    EXPECT_FALSE(fs::exists(Dir / "out.hex"));
    EXPECT_FALSE(fs::exists(Dir / "out.zeb"));

    // check's line holds just the first error while standard error holds both, and the program
    // after the broken one is still checked.
    TResult r = Cli({"check", f, Dir / "add.asm", "--memory", "64k", "--expect", "halted=1"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "FAIL " + f + ": " + f + ":1: unknown instruction 'MVX A,5'\nok  " +
                         Dir / "add.asm" + "\n");
    EXPECT_EQ(r.Err, errors);
}

// --org reaches a source wherever it is read.
TEST_F(CliKit, OrgForSources) {
    // The text has no ORG, so --org alone places it: MVI A at 200 and 201, HLT at 202, and PC then
    // at 203.
    WriteText(Dir / "bare.asm", "MVI A,10\nHLT\n");
    TResult r = Cli({"run", Dir / "bare.asm", "--org", "200"});
    std::optional<TJson> state = LastJson(r.Out);
    ASSERT_TRUE(state.has_value()) << r.Err;
    EXPECT_EQ((*state)["a"].Int(), 10);
    EXPECT_EQ((*state)["pc"].Int(), 203);
    r = Cli({"list", Dir / "bare.asm", "--org", "200"});
    EXPECT_EQ(Lines(r.Out)[200], "0200: MVI A,10 ");
}

// A marker for "the last line", a value no index into a real listing reaches.
constexpr size_t Last = size_t(-1);

struct TListCase {
    const char* Name;
    std::vector<std::string> Options;
    size_t Line;
    std::string Text;
};

void PrintTo(const TListCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliKitList : public CliKit, public testing::WithParamInterface<TListCase> {};

// The listing in either display; hexadecimal by default under 64 KiB.
TEST_P(CliKitList, ShowsNumbersInTheDisplay) {
    std::vector<std::string> args = {"list", Dir / "add.asm"};
    args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
    TResult r = Cli(args);
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::vector<std::string> lines = Lines(r.Out);
    // For an empty listing the subtraction wraps to the largest size_t, and the next check fails
    // the test before anything is indexed.
    size_t line = GetParam().Line == Last ? lines.size() - 1 : GetParam().Line;
    ASSERT_GT(lines.size(), line);
    EXPECT_EQ(lines[line], GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, CliKitList,
    testing::Values(TListCase{"KitDefaultHex", {"--memory", "64k"}, 0x2000, "2000H: LDA 2050H   "},
                    TListCase{"KitLastLine", {"--memory", "64k"}, Last, "FFFFH: NOP"},
                    TListCase{"KitInDecimal",
                              {"--memory", "64k", "--numbers", "dec"},
                              0x2000,
                              "8192: LDA 8272   "}),
    [](const testing::TestParamInfo<TListCase>& info) { return std::string(info.param.Name); });

TEST_F(CliTest, ListClassicInHex) {
    WriteBytes(Dir / "p.zeb", Image(100, {0x3E, 10, 0xC3, 0x64, 0}));
    TResult r = Cli({"list", Dir / "p.zeb", "--numbers", "hex"});
    ASSERT_EQ(r.Code, 0);
    std::vector<std::string> lines = Lines(r.Out);
    // 100 NOPs, the two instructions at 100 and 102, then 919 NOPs from 105 to 1023.
    ASSERT_EQ(lines.size(), 100u + 2u + 919u);
    EXPECT_EQ(lines[100], "0064H: MVI A,0AH ");
    EXPECT_EQ(lines[101], "0066H: JMP 0064H   ");
    EXPECT_EQ(lines.back(), "03FFH: NOP");
}

// trace --format text in hexadecimal: every number marked but the bytes.
TEST_F(CliKit, TraceTextInHexadecimal) {
    TResult r = Cli(
        {"trace", Dir / "add.asm", "--memory", "64k", "--mem", "2050H=5,7", "--format", "text"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::vector<std::string> lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "      1  2000H  3A 50 20  LDA 2050H     A=05H B=00H C=00H D=00H E=00H "
                        "H=00H L=00H SP=FFFFH PC=2003H  - - -- - --  T=13");
    // Step 5 is the STA: A holds 5+7=0CH, its two set bits give P, and the stored byte follows the
    // cycles with its address.
    EXPECT_EQ(lines[4], "      5  2008H  32 52 20  STA 2052H     A=0CH B=05H C=00H D=00H E=00H "
                        "H=00H L=00H SP=FFFFH PC=200BH  - - -- P --  T=13  mem[2052H]=0CH");
    // The same run in decimal, as the classic display writes it.
    r = Cli({"trace", Dir / "add.asm", "--memory", "64k", "--mem", "2050H=5,7", "--format", "text",
             "--numbers", "dec"});
    lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 8u);
    // The decimal display changes addresses, SP and PC, while the registers and the stored byte
    // stay two hex digits without the H. 8274 is 2052H.
    EXPECT_EQ(lines[4], "      5  8200  32 52 20  STA 8274      A=0C B=05 C=00 D=00 E=00 H=00 "
                        "L=00 SP=65535 PC=8203  - - -- P --  T=13  mem[8274]=0C");
    // JSON keeps its numbers; its text follows the display.
    r = Cli({"trace", Dir / "add.asm", "--memory", "64k", "--steps", "1"});
    std::optional<TJson> step = TJsonReader::Read(Lines(r.Out)[0]);
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ((*step)["text"].Text, "LDA 2050H");
    EXPECT_EQ((*step)["address"].Int(), 0x2000);
}

// check's messages follow the display: hexadecimal by default under 64 KiB.
TEST_F(CliKit, CheckMessagesInTheDisplay) {
    // a=0CH holds (5+7) and so must not appear in the message; the other five fail on purpose, to
    // show how each kind of value is written. The 13 is given in decimal and comes back as 0DH.
    std::vector<std::string> args = {
        "check",    Dir / "add.asm", "--memory", "64k",   "--mem",    "2050H=5,7",
        "--expect", "mem[2052H]=13", "--expect", "a=0CH", "--expect", "sp=0",
        "--expect", "steps=7",       "--expect", "cy=1",  "--expect", "port[2]=0"};
    TResult r = Cli(args);
    EXPECT_EQ(r.Code, 1);
    // Steps and flags stay in plain decimal in the hexadecimal display; a byte takes two digits
    // and SP four.
    EXPECT_EQ(r.Out, "FAIL " + Dir / "add.asm" +
                         ": mem[2052H]=0CH, expected 0DH; sp=FFFFH, expected 0000H; steps=6, "
                         "expected 7; cy=0, expected 1; port[2]=FFH, expected 00H\n");
    args.insert(args.end(), {"--numbers", "dec"});
    r = Cli(args);
    EXPECT_EQ(r.Out, "FAIL " + Dir / "add.asm" +
                         ": mem[8274]=12, expected 13; sp=65535, expected 0; steps=6, expected 7; "
                         "cy=0, expected 1; port[2]=255, expected 0\n");
}

// The README's course exercise, as it shows it: built, preset and checked.
TEST_F(CliTest, TheReadmesKitExercise) {
    // HL walks from 2050H to 2053H. INX H, MOV and MVI leave the carry of ADD M alone, which is
    // why RAL can still bring it into bit 0; an instruction that changes the carry in between
    // would lose it.
    const std::string program = "        ORG 2000H\n"
                                "        LXI H,2050H\n"
                                "        MOV A,M         ; the first byte\n"
                                "        INX H\n"
                                "        ADD M           ; plus the second\n"
                                "        INX H\n"
                                "        MOV M,A         ; the sum at 2052H\n"
                                "        MVI A,0\n"
                                "        RAL             ; the carry into bit 0\n"
                                "        INX H\n"
                                "        MOV M,A         ; the carry at 2053H\n"
                                "        HLT\n";
    WriteText(Dir / "add.asm", program);
    std::string forgot = program;
    // Cuts from the RAL line up to the INX H after it, so just that line goes. The program then
    // stores 0 at 2053H whatever the carry was.
    forgot.erase(forgot.find("        RAL"),
                 forgot.find("        INX H\n        MOV M,A         ; the carry") -
                     forgot.find("        RAL"));
    WriteText(Dir / "ana.asm", forgot);
    // 0F0H+20H is 110H: 10H stays in the byte and the carry is 1. The zeros case gives no input
    // and follows carry, so it passes only if memory is fresh again by then.
    WriteText(Dir / "cases.txt", "# add.asm: 2052H := [2050H] + [2051H], 2053H := the carry\n"
                                 "small:  mem[2050H]=5,7      => mem[2052H]=12 mem[2053H]=0\n"
                                 "carry:  mem[2050H]=0F0H,20H => mem[2052H]=10H mem[2053H]=1\n"
                                 "zeros:                      => mem[2052H]=0 mem[2053H]=0\n");
    TResult built = Cli({"build", Dir / "add.asm", "--memory", "64k"});
    EXPECT_EQ(built.Code, 0);
    EXPECT_EQ(ReadBytes(Dir / "add.zeb").size(), Kit);
    TResult ran = Cli({"run", Dir / "add.asm", "--memory", "64k", "--mem", "2050H=0F0H,20H"});
    // The program's 11 instructions take 72 cycles, which at 3 MHz is 24 microseconds. PC 8206 is
    // 200EH, one past the HLT of a 14-byte program, and A is 1, the carry of F0H+20H.
    EXPECT_TRUE(ran.Out.starts_with("{\"halted\":true,\"ended\":\"hlt\",\"steps\":11,\"cycles\":72,"
                                    "\"seconds\":0.000024000,\"pc\":8206,"
                                    "\"sp\":65535,\"a\":1,"))
        << ran.Out.substr(0, 100);
    TResult checked = Cli({"check", Dir / "add.asm", Dir / "ana.asm", "--memory", "64k", "--cases",
                           Dir / "cases.txt"});
    EXPECT_EQ(checked.Code, 1);
    const std::string a = Dir / "add.asm", b = Dir / "ana.asm";
    // Results go program by program, and case by case within each. Without RAL only carry fails,
    // since the other two expect 0 at 2053H anyway.
    EXPECT_EQ(checked.Out, "ok  " + a + " [small]\nok  " + a + " [carry]\nok  " + a +
                               " [zeros]\nok  " + b + " [small]\nFAIL " + b +
                               " [carry]: mem[2053H]=00H, expected 1\nok  " + b +
                               " [zeros]\n5 passed, 1 failed\n");
}

// How the run ended, as run's line says it for each end.
TEST(CliState, EndedNamesTheEnd) {
    TMachine m{};
    ResetMachine(m);
    // halted is true for the monitor as well as for HLT, so "ended" is what tells the two apart.
    struct {
        TRunEnd End;
        bool Halted;
        const char* Head;
    } cases[] = {{TRunEnd::Halt, true, "{\"halted\":true,\"ended\":\"hlt\",\"steps\":3,"},
                 {TRunEnd::Monitor, true, "{\"halted\":true,\"ended\":\"monitor\",\"steps\":3,"},
                 {TRunEnd::Count, false, "{\"halted\":false,\"ended\":\"steps\",\"steps\":3,"},
                 {TRunEnd::Break, false, "{\"halted\":false,\"ended\":\"break\",\"steps\":3,"}};
    for (const auto& c : cases) {
        std::ostringstream out;
        WriteState(out, m, {c.Halted, 3, c.End, 0}, 3e6);
        EXPECT_TRUE(out.str().starts_with(c.Head)) << out.str().substr(0, 60);
    }
}

} // namespace

namespace {

// What the source assembler reads and warns of reaches the commands: a
// source of the # dialect or with --radix 16 reads bare numbers as
// hexadecimal, and a classic build of a kit program warns on stderr.
TEST_F(CliKit, SourcesOfTheKitDialects) {
    // 2000 has no suffix, and the # form makes it 2000H; the bare 10 is then 10H, the 16 expected
    // below.
    WriteText(Dir / "hash.asm", "#ORG 2000\n MVI A,10\n HLT\n");
    WriteText(Dir / "plain.asm", " ORG 2000H\n MVI A,10\n HLT\n");
    TResult hash = Cli({"run", Dir / "hash.asm", "--memory", "64k"});
    ASSERT_EQ(hash.Code, 0) << hash.Err;
    EXPECT_EQ((*LastJson(hash.Out))["a"].Int(), 16);
    // --radix 16 changes only bare numbers: 2000H keeps the base of its suffix and 10 becomes 16.
    // Without the option the same file gives 10.
    TResult radix = Cli({"run", Dir / "plain.asm", "--memory", "64k", "--radix", "16"});
    ASSERT_EQ(radix.Code, 0) << radix.Err;
    EXPECT_EQ((*LastJson(radix.Out))["a"].Int(), 16);
    TResult decimal = Cli({"run", Dir / "plain.asm", "--memory", "64k"});
    EXPECT_EQ((*LastJson(decimal.Out))["a"].Int(), 10);

    WriteText(Dir / "kit.asm", " ORG 100\n LDA 2050H\n HLT\n");
    TResult build = Cli({"build", Dir / "kit.asm", "--out", Dir / "kit.zeb"});
    EXPECT_EQ(build.Code, 0);
    EXPECT_EQ(build.Err, Dir / "kit.asm" +
                             ":2: warning: address 2050H is outside the memory (0..1024); "
                             "--memory 64k gives the kit's 64 KiB\n");
    // With 64 KiB the address 2050H is inside the memory, so the same source must build without
    // the warning.
    TResult kit = Cli({"build", Dir / "kit.asm", "--out", Dir / "kit.zeb", "--memory", "64k"});
    EXPECT_EQ(kit.Code, 0);
    EXPECT_EQ(kit.Err, "");
}

} // namespace

namespace {

// A kit program that ends with RST 1, the return to the kit's monitor, ends
// its run there under 64 KiB and is checked as a program that halts.
TEST_F(CliKit, AReturnToTheMonitorEndsTheRun) {
    std::string source = std::string(ZEB_EXAMPLES_DIR) + "/blockmove.asm";
    TResult r = Cli({"run", source, "--memory", "64k", "--mem", "2050H=11H,22H,33H,44H,55H"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::optional<TJson> state = LastJson(r.Out);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ((*state)["ended"].Text, "monitor");
    EXPECT_EQ((*state)["halted"].Flag, true);
    EXPECT_EQ(MemoryByte(*state, 0x2074), 0x55);
    // A run starts with SP at FFFFH, so a pushed return address would put its high byte at FFFEH.
    // A 0 there means the run ended before the RST pushed anything.
    EXPECT_EQ(MemoryByte(*state, 0xFFFE), 0) << "the RST pushed its return address";
    // Other input values than above show that the bytes really come from 2050H on, and halted=1
    // has to hold for an end in the monitor.
    TResult check = Cli({"check", source, "--memory", "64k", "--mem", "2050H=1,2,3,4,5", "--expect",
                         "mem[2074H]=5", "--expect", "halted=1"});
    EXPECT_EQ(check.Code, 0) << check.Out << check.Err;
}

} // namespace
