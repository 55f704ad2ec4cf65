// zeb-cli build: source files in, images and listings out, and the examples.
#include "asm/listing.h"
#include "asm/source_assembler.h"
#include "cli_support.h"
#include "core/intel_hex.h"
#include "shipped_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Starting at 100, the default origin, MVI and ADI take two bytes each, STA three and HLT one, so
// result lands on 108. Both three and result are used before the lines that define them, so their
// values must be known before the operands can be completed.
const std::string Program = "; adds 2 and 3\n"
                            "start:  MVI A,2\n"
                            "        ADI three\n"
                            "        STA result\n"
                            "        HLT\n"
                            "three   EQU 3\n"
                            "result: DS 1\n";
// STA holds its address low byte first: 108, 0. That operand changes with the origin; the other
// bytes do not. DS reserves a byte but adds none here.
const TBytes ProgramBytes = {0x3E, 2, 0xC6, 3, 0x32, 108, 0, 0x76};

class CliBuild : public CliTest {
  protected:
    void SetUp() override { WriteText(Dir / "prog.asm", Program); }
};

TEST_F(CliBuild, WritesTheImageBesideTheSource) {
    TResult r = Cli({"build", Dir / "prog.asm"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "");
    // The default name is the source's with .zeb in place of .asm. The whole image is compared, so
    // a stray byte outside the program fails too.
    EXPECT_EQ(ReadBytes(Dir / "prog.zeb"), Image(100, ProgramBytes));
}

TEST_F(CliBuild, OutOrgAndListing) {
    TResult r = Cli({"build", Dir / "prog.asm", "--org", "200", "--out", Dir / "p.hex", "--listing",
                     Dir / "p.lst"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, "");
    // --out replaces the default image; it does not add a second one.
    EXPECT_FALSE(fs::exists(Dir / "prog.zeb"));
    TBytes hex = ReadBytes(Dir / "p.hex");
    // The same program moved to 200: only the operand of STA follows, as result is now at 200 + 8
    // = 208.
    TBytes image = Image(200, {0x3E, 2, 0xC6, 3, 0x32, 208, 0, 0x76});
    std::array<uint8_t, HexImageSize> expected;
    // The array starts uninitialised and std::copy checks no bounds, so the image has to be
    // exactly HexImageSize bytes long.
    std::copy(image.begin(), image.end(), expected.begin());
    EXPECT_EQ(std::string(hex.begin(), hex.end()), WriteIntelHex(expected));
    TBytes listing = ReadBytes(Dir / "p.lst");
    // Addresses are decimal and bytes hexadecimal: 208 appears as D0 00 in the STA line. A comment
    // or EQU line has no address, DS has an address but no bytes, and the symbols are sorted by
    // name, not by line.
    EXPECT_EQ(
        Lines(std::string(listing.begin(), listing.end())),
        (std::vector<std::string>{
            "                       1  ; adds 2 and 3", "0200  3E 02            2  start:  MVI A,2",
            "0202  C6 03            3          ADI three",
            "0204  32 D0 00         4          STA result", "0207  76               5          HLT",
            "                       6  three   EQU 3", "0208                   7  result: DS 1", "",
            "Symbols:", "RESULT              208  00D0H", "START               200  00C8H",
            "THREE                 3  0003H"}));
}

// Every error of the file, then nothing written: the old image and listing
// stay as they were.
TEST_F(CliBuild, ErrorsWriteNothing) {
    WriteText(Dir / "bad.asm", "MVX A,5\nJMP LOOP2\nMVI A,300\nx: NOP\nx: NOP\nORG 1030\n"
                               "ORG 150\nLXI H,1\nORG 150\nMVI A,1\n");
    // Files under the very names the build would write show whether it touched them.
    WriteText(Dir / "bad.zeb", "old");
    WriteText(Dir / "bad.lst", "old");
    TResult r = Cli({"build", Dir / "bad.asm", "--listing", Dir / "bad.lst"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "");
    const std::string f = Dir / "bad.asm";
    EXPECT_EQ(r.Err, f + ":1: unknown instruction 'MVX A,5'\n" + f +
                         ":2: undefined label 'LOOP2'\n" + f +
                         ":3: value 300 does not fit a byte\n" + f + ":5: duplicate label 'X'\n" +
                         f + ":6: address 1030 is outside the memory (0..1023)\n" + f +
                         ":10: code overlaps at 0150\n");
    for (const char* name : {"bad.zeb", "bad.lst"}) {
        TBytes kept = ReadBytes(Dir / name);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "old") << name;
    }
}

TEST_F(CliBuild, UnreadableSourceOrTable) {
    TResult r = Cli({"build", Dir / "none.asm"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(Contains(r.Err, Dir / "none.asm")) << r.Err;
    r = Cli({"build", Dir / "prog.asm", "--table", Dir / "none.tbl"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(Contains(r.Err, Dir / "none.tbl")) << r.Err;
    EXPECT_FALSE(fs::exists(Dir / "prog.zeb"));
}

// The instruction table decides what the assembler knows.
TEST_F(CliBuild, TableOption) {
    // The star stands for an operand byte placed after the opcode, so LDI A,7 becomes 3E 07. HLT
    // is left out: its opcode 76 is here only under the name STOP.
    WriteText(Dir / "my.tbl", "NOP       00\nLDI A,*   3E\nSTOP      76\n");
    WriteText(Dir / "my.asm", "LDI A,7\nSTOP\nHLT\n");
    TResult r = Cli({"build", Dir / "my.asm", "--table", Dir / "my.tbl"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, Dir / "my.asm" + ":3: unknown instruction 'HLT'\n");
    WriteText(Dir / "my.asm", "LDI A,7\nSTOP\n");
    EXPECT_EQ(Cli({"build", Dir / "my.asm", "--table", Dir / "my.tbl"}).Code, 0);
    EXPECT_EQ(ReadBytes(Dir / "my.zeb"), Image(100, {0x3E, 7, 0x76}));
}

class CliBuildUsage : public CliBuild, public testing::WithParamInterface<TCommandCase> {};

TEST_P(CliBuildUsage, ExitsWith2) {
    // An image from before shows that a refused command stops before it writes.
    WriteText(Dir / "prog.zeb", "old");
    TResult r = Cli(InDir(GetParam().Args, Dir.Path));
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(Contains(r.Err, "usage:")) << r.Err;
    TBytes kept = ReadBytes(Dir / "prog.zeb");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old");
    // This matters most for the rows whose output is the source itself: an accepted command would
    // overwrite it.
    TBytes source = ReadBytes(Dir / "prog.asm");
    EXPECT_EQ(std::string(source.begin(), source.end()), Program);
}

// The same file may be spelled two ways, so comparing the path texts is not enough: ./prog.asm is
// still the source. ListingIsTheImage gives no --out, so the clash is with the default name
// prog.zeb. 1024 is one past the last address, 1023.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliBuildUsage,
    testing::Values(TCommandCase{"NoSource", {"build"}},
                    TCommandCase{"TwoSources", {"build", "<dir>/prog.asm", "<dir>/prog.asm"}},
                    TCommandCase{"OutIsTheSource",
                                 {"build", "<dir>/prog.asm", "--out", "<dir>/prog.asm"}},
                    TCommandCase{"OutIsTheSourceByAnotherName",
                                 {"build", "<dir>/prog.asm", "--out", "<dir>/./prog.asm"}},
                    TCommandCase{"ListingIsTheSource",
                                 {"build", "<dir>/prog.asm", "--listing", "<dir>/prog.asm"}},
                    TCommandCase{"ListingIsTheImage",
                                 {"build", "<dir>/prog.asm", "--listing", "<dir>/prog.zeb"}},
                    TCommandCase{"OrgTooLarge", {"build", "<dir>/prog.asm", "--org", "1024"}},
                    TCommandCase{"OrgNotANumber", {"build", "<dir>/prog.asm", "--org", "1x"}},
                    TCommandCase{"ListingWithoutValue", {"build", "<dir>/prog.asm", "--listing"}},
                    TCommandCase{"RunOption", {"build", "<dir>/prog.asm", "--steps", "5"}}),
    CaseName);

// A built program lists, through zeb-cli list, exactly as its bytes decode:
// what the window shows when it opens the image.
TEST_F(CliBuild, ListsAsItsBytesDecode) {
    WriteText(Dir / "calls.asm", "        LXI SP,400H\n        MVI B,3\nagain:  CALL twice\n"
                                 "        DCR B\n        JNZ again\n        OUT 1\n        HLT\n"
                                 "twice:  ADD A\n        RET\ndata:   DB 'x', 0FFH\n");
    ASSERT_EQ(Cli({"build", Dir / "calls.asm"}).Code, 0);
    TResult listed = Cli({"list", Dir / "calls.zeb"});
    EXPECT_EQ(listed.Code, 0);

    // The expected text is decoded straight from the image's bytes with ListingLines, so the
    // labels and data lines of the source cannot influence it.
    TMachine m = ShippedMachine();
    TBytes bytes = ReadBytes(Dir / "calls.zeb");
    // The copy below has no bound of its own, so a file of another size must stop the test first.
    ASSERT_EQ(bytes.size(), 1024u);
    std::copy(bytes.begin(), bytes.end(), m.Memory);
    std::string decoded;
    for (const std::string& line : ListingLines(m))
        decoded += line + "\n";
    EXPECT_EQ(listed.Out, decoded);
    std::vector<std::string> lines = Lines(listed.Out);
    ASSERT_GT(lines.size(), 109u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 100, lines.begin() + 110),
              (std::vector<std::string>{"0100: LXI SP,1024", "0103: MVI B,3 ", "0105: CALL 115  ",
                                        "0108: DCR B   ", "0109: JNZ 105   ", "0112: OUT 1   ",
                                        "0114: HLT     ", "0115: ADD A   ", "0116: RET     ",
                                        "0117: MOV A,B "}));
}

struct TExample {
    const char* Name;
    const char* File;               // in examples/, without .asm
    std::vector<std::string> Check; // options for check
};

void PrintTo(const TExample& c, std::ostream* os) {
    *os << c.Name;
}

class CliExamples : public CliTest, public testing::WithParamInterface<TExample> {};

// Each example builds and does what its header says.
TEST_P(CliExamples, BuildAndRun) {
    const TExample& c = GetParam();
    const std::string image = Dir / (std::string(c.File) + ".zeb");
    TResult built = Cli({"build", std::string(ZEB_EXAMPLES_DIR "/") + c.File + ".asm", "--out",
                         image, "--listing", Dir / "listing"});
    EXPECT_EQ(built.Code, 0);
    EXPECT_EQ(built.Err, "");
    std::vector<std::string> args = {"check", image};
    args.insert(args.end(), c.Check.begin(), c.Check.end());
    TResult checked = Cli(args);
    EXPECT_EQ(checked.Out, "ok  " + image + "\n");
    EXPECT_EQ(checked.Code, 0);
}

// In Bcd the low pair of digits comes first, 24H at 120 and 40H at 121. Leds does not halt, so the
// step limit ends it: three rounds are 3 * 104 = 312 steps, and MVI before them and the fourth OUT
// after them make 314. Likewise 1 + 8 * 104 + 1 = 834 ends on the ninth OUT, with the light back
// at bit 0.
INSTANTIATE_TEST_SUITE_P(
    Examples, CliExamples,
    testing::Values(
        // 10 + 9 + ... + 1, stored at SUM (120)
        TExample{"Loop",
                 "loop",
                 {"--expect", "a=55", "--expect", "b=0", "--expect", "mem[120]=55", "--expect",
                  "sp=1024", "--expect", "halted=1"}},
        // 1995 + 2029 = 4024 in place of FIRST (120)
        TExample{"Bcd",
                 "bcd",
                 {"--expect", "mem[120]=24H", "--expect", "mem[121]=40H", "--expect", "cy=0",
                  "--expect", "halted=1"}},
        // A round is OUT, MVI, 50 times DCR and JNZ, RLC, JMP: 104 steps.
        // After MVI and three rounds, the fourth OUT lights bit 3.
        TExample{
            "Leds", "leds", {"--steps", "314", "--expect", "port[0]=8", "--expect", "halted=0"}},
        // Eight rounds bring the LED back to bit 0.
        TExample{"LedsComeRound",
                 "leds",
                 {"--steps", "834", "--expect", "port[0]=1", "--expect", "a=1"}}),
    [](const testing::TestParamInfo<TExample>& info) { return std::string(info.param.Name); });

} // namespace
