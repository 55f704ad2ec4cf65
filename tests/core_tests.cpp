/*
 * Runs single instructions and short byte programs on a TMachine and compares what they leave
 * behind with an independent prediction. The usual path is to reset the machine, fill it with
 * distinctive values through Busy, load bytes, copy the machine as the expected record, edit that
 * copy, step, and compare the two records. The copy has to be taken after the setup and before the
 * first step, otherwise it misses an input or already holds the result. Console output goes
 * through a process-wide list of lines, which a test expecting messages must empty before its
 * fixture is torn down. The exhaustive loops stop at the first mismatch so that one broken rule
 * does not produce thousands of reports.
 */
#include "core/alu.h"
#include "core/console.h"
#include "core/executor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Flags as five bits in the order S Z AC P CY, and as text such as "S-A-C".
enum : int { FS = 16, FZ = 8, FA = 4, FP = 2, FC = 1 };
// Index i belongs to bit 16 >> i: S at index 0 is 16 and C at index 4 is 1. FlagText and
// ParseFlags depend on that pairing, so the letters and the enum values can only be reordered
// together.
constexpr char FlagLetters[] = "SZAPC";

// Multiplies the condition bytes by their weights, so the result is meaningful only while each
// byte is 0 or 1; S, AC and CY set give 16 + 4 + 1 = 21. It reads just the true half of each
// condition pair. A wrong complement is caught elsewhere, by Step or by the comparison of Cond in
// ExpectMachine.
int FlagBits(const TMachine& m) {
    return m.Cond[CondM] * FS + m.Cond[CondZ] * FZ + m.AC * FA + m.Cond[CondPE] * FP +
           m.Cond[CondC] * FC;
}
// Starts from five dashes and replaces those whose bit is set, so the text has a fixed width and
// columns line up in failure messages: 21 becomes "S-A-C" and 0 becomes "-----".
std::string FlagText(int bits) {
    std::string s(5, '-');
    for (int i = 0; i < 5; ++i)
        if (bits & (16 >> i)) s[i] = FlagLetters[i];
    return s;
}
// Goes by position alone: a character other than '-' sets the bit of its place, whatever letter it
// is. The text must have at least five characters because the index is not checked. "S-A-C" gives
// 16 + 4 + 1 = 21, the inverse of FlagText.
int ParseFlags(std::string_view text) {
    int bits = 0;
    for (int i = 0; i < 5; ++i)
        if (text[i] != '-') bits |= 16 >> i;
    return bits;
}
// Writes both halves of each condition pair, because the machine keeps a condition and its
// opposite as separate bytes, and a test that set one half alone would start from a state that
// Step reports as broken. AC has no opposite and is stored as a plain 0 or 1.
void SetFlagBits(TMachine& m, int bits) {
    // The two halves of a pair sit at neighbouring indexes, an even one and the odd one after it,
    // so flipping the lowest index bit reaches the partner. The bool parameter turns a masked
    // value such as 16 into true, which is then stored as 1 and not as 16.
    auto pair = [&](int trueIndex, bool v) {
        m.Cond[trueIndex] = v;
        m.Cond[trueIndex ^ 1] = !v;
    };
    pair(CondM, bits & FS);
    pair(CondZ, bits & FZ);
    m.AC = (bits & FA) != 0;
    pair(CondPE, bits & FP);
    pair(CondC, bits & FC);
}
void SetFlags(TMachine& m, std::string_view text) {
    SetFlagBits(m, ParseFlags(text));
}

// Counts the ones bit by bit, so that expected flags do not rest on the ParityTable they help to
// check. Zero has no ones and counts as even, hence P is set for a zero result; 0x0E has three
// ones and gives false.
bool SlowEvenParity(unsigned v) {
    int ones = 0;
    for (; v; v >>= 1)
        ones += v & 1;
    return ones % 2 == 0;
}

// Register code of the opcode fields; M is the memory byte at HL.
constexpr int RegOfCode[8] = {RegB, RegC, RegD, RegE, RegH, RegL, RegM, RegA};
// Indexed by the three-bit register code of an opcode, like RegOfCode, and used for the names of
// generated tests and for traces.
constexpr const char* RegName[8] = {"B", "C", "D", "E", "H", "L", "M", "A"};
// Code 6 stands for the memory byte, so loops over the codes 0 to 7 have to treat it separately
// wherever a write record or the Regs[RegM] copy is expected.
constexpr int CodeM = 6;
uint16_t HL(const TMachine& m) {
    return MakeWord(m.Regs[RegH], m.Regs[RegL]);
}
// For code 6 the cell is chosen from HL at the moment of the call, without regard to the memory
// layout, and the reference does not follow later changes of H or L. Writing through it leaves
// Regs[RegM] alone, so a test that expects the instruction to refresh that copy must set it too.
uint8_t& Reg(TMachine& m, int code) {
    return code == CodeM ? m.Memory[HL(m)] : m.Regs[RegOfCode[code]];
}

// Puts the fields most likely to explain a failure on one line, such as "A=10 --A-- PC=102". The
// longest result, with a five-digit PC, has 19 characters and fits the buffer.
std::string State(const TMachine& m) {
    char s[40];
    std::snprintf(s, sizeof s, "A=%02X %s PC=%u", m.Regs[RegA], FlagText(FlagBits(m)).c_str(),
                  m.PC);
    return s;
}

// Reports only the first differing index, because one misplaced block in a large array would
// otherwise give a failure per byte. The shared N makes the compiler reject arrays of different
// sizes.
template <size_t N>
void ExpectBytes(const char* what, const uint8_t (&want)[N], const uint8_t (&got)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (want[i] != got[i]) {
            // The bytes are converted to int because a stream prints uint8_t as a character, which
            // would make most values unreadable.
            ADD_FAILURE() << what << "[" << i << "] is " << int(got[i]) << ", want "
                          << int(want[i]);
            return;
        }
}

// Compares the whole record, so a stray change anywhere shows up.
void ExpectMachine(const TMachine& want, const TMachine& got) {
    // Cycles is not part of this comparison. The tests of resetting and of copying the state,
    // which care about it, check it on their own.
    EXPECT_EQ(got.PC, want.PC) << "PC";
    EXPECT_EQ(got.SP, want.SP) << "SP";
    EXPECT_EQ(got.AsmAddress, want.AsmAddress) << "AsmAddress";
    EXPECT_EQ(got.WriteAddress, want.WriteAddress) << "WriteAddress";
    EXPECT_EQ(int(got.WriteKind), int(want.WriteKind)) << "WriteKind";
    EXPECT_EQ(FlagText(FlagBits(got)), FlagText(FlagBits(want))) << "flags";
    ExpectBytes("Memory", want.Memory, got.Memory);
    ExpectBytes("Regs", want.Regs, got.Regs);
    ExpectBytes("Cond", want.Cond, got.Cond);
    ExpectBytes("Ports", want.Ports, got.Ports);
    EXPECT_EQ(got.AC, want.AC) << "AC";
    EXPECT_EQ(got.Layout, want.Layout) << "Layout";
    // The instruction texts are compared as raw bytes, which is enough to notice an instruction
    // that strays into the table, since the expected record is usually a plain copy of the same
    // machine.
    EXPECT_EQ(std::memcmp(got.Mnemonics, want.Mnemonics, sizeof want.Mnemonics), 0) << "Mnemonics";
}

// The list lives in a function-local static, so it is created on first use and is shared by
// CaptureLine, TakeConsole and the fixture. It outlasts a single test, which is why SetUp clears
// it.
std::vector<std::string>& ConsoleLines() {
    static std::vector<std::string> lines;
    return lines;
}
// Stores a string of its own instead of the view, so the line stays readable after the caller's
// buffer is gone.
void CaptureLine(std::string_view line) {
    ConsoleLines().emplace_back(line);
}
// Hands over the collected lines and leaves the list empty in one step. A test that expects
// messages has to call this, because whatever is still in the list at TearDown is reported as
// unexpected.
std::vector<std::string> TakeConsole() {
    return std::exchange(ConsoleLines(), {});
}

// A fresh machine with a guard area right behind it: an access past the ends
// of Memory or Ports lands either in the record or in the guard, and both are
// checked.
class Core : public ::testing::Test {
  protected:
    // Guard has 65536 bytes, as many as a 16-bit address can select, so an unchecked index past an
    // array near the end of the record still falls inside the box where TearDown can see it.
    struct TGuarded {
        TMachine Machine;
        uint8_t Guard[65536];
    };
    // Differs from 0 and from 255, the values a reset writes to memory and ports, so a clearing
    // loop that ran too far would change the guard visibly.
    static constexpr uint8_t GuardByte = 0xA5;

    // The machine and its guard exceed 64 KiB, so they are kept on the heap. make_unique also
    // zeroes them, which gives SetUp a defined starting point.
    std::unique_ptr<TGuarded> box = std::make_unique<TGuarded>();
    // A reference into the box, so box must stay declared before it: members are initialized in
    // declaration order, and here the pointer has to exist already.
    TMachine& m = box->Machine;

    // The text for 3EH is assigned before the reset so that a test can confirm that resetting
    // leaves the table alone. Installing the sink comes last, onto a list that has just been
    // emptied.
    void SetUp() override {
        std::fill(std::begin(box->Guard), std::end(box->Guard), GuardByte);
        m.Mnemonics[0x3E].Assign("MVI A,*");
        ResetMachine(m);
        ConsoleLines().clear();
        SetConsoleSink(CaptureLine);
    }
    // Takes the sink away first, so nothing printed after this test can reach the list, and then
    // runs two checks that apply to every test of the fixture: the guard is unchanged and no
    // console line is left over.
    void TearDown() override {
        SetConsoleSink(nullptr);
        EXPECT_TRUE(std::all_of(std::begin(box->Guard), std::end(box->Guard), [](uint8_t b) {
            return b == GuardByte;
        })) << "something past the machine record was written";
        // Each leftover line becomes a failure of its own with its text, so an instruction that is
        // rejected by mistake is reported even by a test that looks only at registers.
        for (const auto& line : TakeConsole())
            ADD_FAILURE() << "unexpected console line: " << line;
    }

    // Distinct values everywhere, so a wrong register, port or flag shows.
    void Busy() {
        // The values go into the first seven places of Regs in this order. They are all different,
        // so an instruction that picks a wrong source or target gives a wrong byte instead of
        // passing by luck. Many expected values in the tables come from here, for example A = 0x5D
        // and BC = 0x9C25.
        const uint8_t regs[] = {0x9C, 0x25, 0x4B, 0xF0, 0x02, 0x71, 0x5D}; // B C D E H L A
        std::copy(std::begin(regs), std::end(regs), m.Regs);
        for (int p = 0; p < PortCount; ++p)
            m.Ports[p] = uint8_t(0x30 + p);
        // H and L are 0x02 and 0x71, so this is the byte HL points at. It differs from the seven
        // register values as well.
        m.Memory[0x271] = 0x3A; // M
        SetFlags(m, "S-A-C");
        // Values no instruction here produces for this state. An instruction that stores nothing
        // must bring WriteKind to 0 but leave WriteAddress at 0xBEEF, and the comparison of both
        // fields shows whether it did.
        m.WriteKind = 9;
        m.WriteAddress = 0xBEEF;
    }
    // Writes straight into the array, past any layout rule, and leaves PC where it was. The
    // address is 16 bits wide, so bytes loaded at 65535 would continue at 0.
    void Load(uint16_t at, const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes)
            m.Memory[at++] = b;
    }
    // Executes one instruction and checks what must hold after each: in every condition pair the
    // first byte is 0 or 1 and the two add up to 1, and AC is at most 1. The returned value is the
    // executor's report of a halt, which callers compare or ignore.
    bool Step() {
        bool halted = ExecuteInstruction(m);
        for (int i = 0; i < 8; i += 2)
            EXPECT_TRUE(m.Cond[i] <= 1 && m.Cond[i] + m.Cond[i + 1] == 1)
                << "condition pair " << i << " holds " << int(m.Cond[i]) << ","
                << int(m.Cond[i + 1]);
        EXPECT_LE(m.AC, 1);
        return halted;
    }
};

// Adds a parameter to the fixture, so the cases of a table each get a fresh machine and their own
// guard and console checks.
template <class T> class CoreP : public Core, public ::testing::WithParamInterface<T> {};

// GoogleTest accepts only letters, digits and underscores in such a name and needs it to be unique
// within one instantiation. A new table entry must therefore have a Name without spaces or
// punctuation.
auto ByName = [](const auto& info) { return std::string(info.param.Name); };

// ---------------------------------------------------------------- machine state

using MachineState = Core;

// Every field gets a value that differs from its reset value before the call, so a field that is
// forgotten keeps its old content and shows up in the comparison.
TEST_F(MachineState, ResetClearsEverythingButTableAndWriteRecord) {
    std::ranges::fill(UsedMemory(m), 0xAB);
    std::fill(std::begin(m.Regs), std::end(m.Regs), 0xAB);
    std::fill(std::begin(m.Cond), std::end(m.Cond), 1);
    std::fill(std::begin(m.Ports), std::end(m.Ports), 0);
    m.SP = m.PC = m.AsmAddress = 0xABCD;
    m.AC = 1;
    m.WriteAddress = 0x1234;
    m.WriteKind = 5;
    m.Cycles = 123456789;
    // Copied before the reset, so the write record, the texts and the layout keep their old values
    // in the expected record, while the lines after the call overwrite only what a reset is meant
    // to change.
    TMachine want = m;

    ResetMachine(m);
    EXPECT_EQ(m.Cycles, 0u);

    std::ranges::fill(UsedMemory(want), 0);
    std::fill(std::begin(want.Regs), std::end(want.Regs), 0);
    // Each pair starts with the negative condition, so a reset machine has NZ, NC, PO and P true
    // and all five flags clear.
    const uint8_t cond[8] = {1, 0, 1, 0, 1, 0, 1, 0}; // NZ NC PO P
    std::copy(std::begin(cond), std::end(cond), want.Cond);
    std::fill(std::begin(want.Ports), std::end(want.Ports), 255);
    want.SP = 1024;
    want.PC = want.AsmAddress = 100;
    want.AC = 0;
    ExpectMachine(want, m);
    EXPECT_EQ(m.Mnemonics[0x3E].View(), "MVI A,*");
}

// The small layout has 1025 cells, 0 to 1024, so the last valid address is one past a full
// kibibyte. PC goes from 1023 to 1024 as usual and from 1024 to 0.
TEST_F(MachineState, FetchByteWrapsAfterAddress1024) {
    m.Memory[1023] = 0x11;
    m.Memory[1024] = 0x22;
    m.Memory[0] = 0x33;
    m.PC = 1023;
    EXPECT_EQ(FetchByte(m), 0x11);
    EXPECT_EQ(m.PC, 1024);
    EXPECT_EQ(FetchByte(m), 0x22);
    EXPECT_EQ(m.PC, 0);
    EXPECT_EQ(FetchByte(m), 0x33);
    EXPECT_EQ(m.PC, 1);
}

// The jump back to 0 belongs to address 1024 alone. A PC that is already above it keeps counting,
// 1025 to 1026 and 2000 to 2001, until the 16-bit value itself overflows at 65535.
TEST_F(MachineState, FetchByteAboveMemoryReadsZeroAndWrapsAt65535) {
    m.PC = 2000;
    EXPECT_EQ(FetchByte(m), 0);
    EXPECT_EQ(m.PC, 2001);
    m.PC = 1025;
    EXPECT_EQ(FetchByte(m), 0);
    EXPECT_EQ(m.PC, 1026);
    m.PC = 65535;
    EXPECT_EQ(FetchByte(m), 0);
    EXPECT_EQ(m.PC, 0);
}

// The reset derives SP from the layout, the highest address in either case: 1024 in the small one
// and 0xFFFF here. PC and AsmAddress start at 100 under both.
TEST_F(MachineState, NewUnder64KiBPutsSPAtFFFFAndKeepsTheLayout) {
    m.Layout = TMemoryLayout::Kit64K;
    std::ranges::fill(m.Memory, 0xAB);
    ResetMachine(m);
    EXPECT_EQ(m.Layout, TMemoryLayout::Kit64K);
    EXPECT_EQ(m.SP, 0xFFFF);
    EXPECT_EQ(m.PC, 100);
    EXPECT_EQ(m.AsmAddress, 100);
    EXPECT_TRUE(std::ranges::all_of(m.Memory, [](uint8_t b) { return b == 0; }));
}

// Address 2000 returns its stored byte here, whereas the small layout reads 0 there. There is no
// special step at 1024 either, and the only wrap is the 16-bit one.
TEST_F(MachineState, FetchByteUnder64KiBWrapsAfterFFFF) {
    m.Layout = TMemoryLayout::Kit64K;
    m.Memory[0xFFFF] = 0x22;
    m.Memory[0] = 0x33;
    m.Memory[2000] = 0x44;
    m.PC = 2000;
    EXPECT_EQ(FetchByte(m), 0x44);
    m.PC = 0xFFFF;
    EXPECT_EQ(FetchByte(m), 0x22);
    EXPECT_EQ(m.PC, 0);
    EXPECT_EQ(FetchByte(m), 0x33);
    EXPECT_EQ(m.PC, 1);
}

// Run to Cursor replays from such a copy, so nothing of the state may be
// missing from it: every field but the instruction texts, and the memory the
// layout uses.
TEST_F(MachineState, CopyMachineStateCopiesEverythingButTheTextsAndUnusedMemory) {
    for (TMemoryLayout layout : {TMemoryLayout::Classic, TMemoryLayout::Kit64K}) {
        m.Layout = layout;
        ResetMachine(m);
        Busy();
        // Every seventh byte gets a number that grows with its address, so a block copied to the
        // wrong offset or cut short differs from the original.
        for (int a = 0; a < MemorySizeOf(m); a += 7)
            m.Memory[a] = uint8_t(a / 7);
        m.SP = 0x1234, m.PC = 0x2345, m.AsmAddress = 0x3456, m.AC = 1;
        m.Cycles = 0x123456789A;
        auto copy = std::make_unique<TMachine>();
        // Fills the target with a pattern first, so a field that the copy skips holds 0x5A bytes
        // instead of a zero that might happen to match.
        std::memset(static_cast<void*>(copy.get()), 0x5A, sizeof *copy);
        CopyMachineState(m, *copy);
        // The texts and the memory beyond the layout are not part of what is copied. They are
        // filled in here so that ExpectMachine, which compares the entire record, can still be
        // used for the rest.
        std::memcpy(copy->Mnemonics, m.Mnemonics, sizeof m.Mnemonics);
        std::memcpy(copy->Memory + MemorySizeOf(m), m.Memory + MemorySizeOf(m),
                    size_t(MemoryCapacity - MemorySizeOf(m)));
        ExpectMachine(m, *copy);
        EXPECT_EQ(copy->Cycles, m.Cycles);
    }
}

// Splitting is checked against division by 256 for all 65536 words, and joining must undo it:
// 0x1234 splits into 0x12 and 0x34. The loop returns at the first wrong word.
TEST(Words, MakeWordAndSplitWord) {
    EXPECT_EQ(MakeWord(255, 255), 65535);
    EXPECT_EQ(MakeWord(1, 0), 256);
    EXPECT_EQ(MakeWord(0x12, 0x34), 0x1234);
    for (unsigned v = 0; v < 65536; ++v) {
        TWordBytes w = SplitWord(uint16_t(v));
        if (w.High != v / 256 || w.Low != v % 256 || MakeWord(w.High, w.Low) != v) {
            ADD_FAILURE() << "SplitWord(" << v << ") = " << int(w.High) << "," << int(w.Low);
            return;
        }
    }
}

TEST(Parity, TableMatchesBitCount) {
    for (unsigned v = 0; v < 256; ++v)
        EXPECT_EQ(ParityTable[v] != 0, SlowEvenParity(v)) << "byte " << v;
}

// ---------------------------------------------------------------- accumulator programs

// A tiny straight-line program run from 100 with A and the flags preset; only
// A, the flags and PC may change.
struct TAccCase {
    const char* Name;
    uint8_t A;
    // Five characters in the form ParseFlags reads, as is WantFlags below.
    const char* FlagsIn;
    // Must run straight through without HLT, a jump or a store: the test expects PC at 100 plus
    // the byte count, no halt from any step, and memory as it was loaded.
    std::vector<uint8_t> Program;
    uint8_t WantA;
    const char* WantFlags;
};

using Accumulator = CoreP<TAccCase>;

// The number of instructions is not stored in the case, so the loop steps until PC reaches the end
// of the bytes. The byte count limits it, since each instruction takes at least one byte. MVI, ADI
// and DAA, for instance, are five bytes but finish after three steps at 105.
TEST_P(Accumulator, Runs) {
    const TAccCase& c = GetParam();
    Busy();
    // Cleared before the expected copy is made, because none of these instructions stores to
    // memory and the record must read 0 afterwards.
    m.WriteKind = 0;
    m.Regs[RegA] = c.A;
    SetFlags(m, c.FlagsIn);
    Load(100, c.Program);
    TMachine want = m;
    want.PC = uint16_t(100 + c.Program.size());
    want.Regs[RegA] = c.WantA;
    SetFlags(want, c.WantFlags);

    for (size_t i = 0; i < c.Program.size() && m.PC != want.PC; ++i)
        EXPECT_FALSE(Step());

    // Compared first as text, so a wrong A or flag is shown together with the other flags and PC;
    // the full comparison then covers everything else.
    EXPECT_EQ(State(m), State(want));
    ExpectMachine(want, m);
}

// Subtraction takes AC from adding the two's complement of the operand's low nibble. For 0x2B -
// 0x0B that is 11 + 5 = 16, a carry, so AC is set; for 0x2A - 0x0B it is 10 + 5 = 15, so AC is
// clear. CY is the plain borrow and is set when the operand is larger than A.
INSTANTIATE_TEST_SUITE_P(
    Alu, Accumulator,
    ::testing::Values(
        TAccCase{"AddCarriesOutOfBit3", 0x0F, "-----", {0xC6, 0x01}, 0x10, "--A--"},
        TAccCase{"AddWrapsToZero", 0xFF, "-----", {0xC6, 0x01}, 0x00, "-ZAPC"},
        TAccCase{"Add9And9", 0x00, "-----", {0x3E, 0x09, 0xC6, 0x09}, 0x12, "--AP-"},
        TAccCase{"SubBorrowsBelowZero", 0x00, "-----", {0xD6, 0x01}, 0xFF, "S--PC"},
        TAccCase{"SubToZero", 0x05, "----C", {0xD6, 0x05}, 0x00, "-ZAP-"},
        // Deliberately not the silicon's borrow: an operand with low nibble 0
        // adds 0 to the low nibble, so AC is clear.
        TAccCase{"SubOperandLowNibbleZeroClearsAux", 0x25, "--A--", {0xD6, 0x10}, 0x15, "-----"},
        TAccCase{"SubAuxIsCarryOfTwosComplement", 0x2B, "-----", {0xD6, 0x0B}, 0x20, "--A--"},
        TAccCase{"SubAuxClearWhenNibbleSmaller", 0x2A, "--A--", {0xD6, 0x0B}, 0x1F, "-----"},
        TAccCase{"SuiZeroIgnoresCarry", 0x00, "----C", {0xD6, 0x00}, 0x00, "-Z-P-"},
        TAccCase{"SbiZeroWithCarryBorrows", 0x00, "----C", {0xDE, 0x00}, 0xFF, "S--PC"},
        TAccCase{"Adc255WithCarryKeepsA", 0x3C, "----C", {0xCE, 0xFF}, 0x3C, "---PC"},
        TAccCase{"Sbb255WithCarryKeepsA", 0x3C, "----C", {0xDE, 0xFF}, 0x3C, "---PC"},
        // The carry joins the operand first: 15 + 1 has low nibble 0, so no AC.
        TAccCase{"AdcCarryJoinsOperandBeforeAux", 0x01, "----C", {0xCE, 0x0F}, 0x11, "---P-"},
        TAccCase{"SbbCarryJoinsOperandBeforeAux", 0x10, "----C", {0xDE, 0x0F}, 0x00, "-Z-P-"},
        TAccCase{"CmpEqual", 0x05, "----C", {0xFE, 0x05}, 0x05, "-ZAP-"},
        TAccCase{"CmpLarger", 0x05, "-----", {0xFE, 0x06}, 0x05, "S--PC"},
        TAccCase{"XraAClears", 0x5A, "S-A-C", {0xAF}, 0x00, "-Z-P-"},
        TAccCase{"AnaAlwaysSetsAux", 0xF0, "----C", {0xE6, 0x0F}, 0x00, "-ZAP-"},
        TAccCase{"OraClearsCarryAndAux", 0x80, "--A-C", {0xF6, 0x01}, 0x81, "S--P-"},
        TAccCase{"XriOddParity", 0x0F, "---PC", {0xEE, 0x0E}, 0x01, "-----"}),
    ByName);

// DAA adds 6 for the low digit and then 0x60 for the high one. 0x99 + 0x99 leaves 0x32 with AC and
// CY set; adding 6 gives 0x38 and clears AC, and adding 0x60 because of CY gives 0x98 with CY
// kept. When neither digit needs a correction the flags stay as they were, even if they do not
// describe A.
INSTANTIATE_TEST_SUITE_P(
    DecimalAdjust, Accumulator,
    ::testing::Values(
        TAccCase{"After9Plus9", 0, "-----", {0x3E, 0x09, 0xC6, 0x09, 0x27}, 0x18, "---P-"},
        TAccCase{"After99Plus99", 0, "-----", {0x3E, 0x99, 0xC6, 0x99, 0x27}, 0x98, "S---C"},
        TAccCase{"After90Plus90", 0, "-----", {0x3E, 0x90, 0xC6, 0x90, 0x27}, 0x80, "S---C"},
        // The second step keeps the first step's AC.
        TAccCase{"BothDigits", 0x9A, "-----", {0x27}, 0x00, "-ZAPC"},
        TAccCase{"LowDigitOnly", 0x15, "--A--", {0x27}, 0x1B, "---P-"},
        TAccCase{"HighDigitOnly", 0xA0, "-----", {0x27}, 0x00, "-Z-PC"},
        TAccCase{"FirstStepCarrySetsCarry", 0xFA, "-----", {0x27}, 0x60, "--APC"},
        TAccCase{"CarryNeverCleared", 0x00, "----C", {0x27}, 0x60, "---PC"},
        TAccCase{"NeitherStepChangesNothing", 0x45, "SZ-P-", {0x27}, 0x45, "SZ-P-"}),
    ByName);

// Only CY may change, so the other flags are preset to values that do not fit the result. RLC and
// RRC turn the eight bits among themselves and copy the moved bit to CY, while RAL and RAR turn
// nine bits with CY as the ninth: 0x41 with CY set becomes 0x83, and CY takes the old bit 7, which
// is 0.
INSTANTIATE_TEST_SUITE_P(
    Rotate, Accumulator,
    ::testing::Values(TAccCase{"RlcBit7ToCarryAndBit0", 0x80, "SZAP-", {0x07}, 0x01, "SZAPC"},
                      TAccCase{"RlcClearsCarry", 0x41, "----C", {0x07}, 0x82, "-----"},
                      TAccCase{"RrcBit0ToCarryAndBit7", 0x01, "-----", {0x0F}, 0x80, "----C"},
                      TAccCase{"RrcClearsCarry", 0x82, "SZAPC", {0x0F}, 0x41, "SZAP-"},
                      TAccCase{"RalBit7OutCarryIn", 0x80, "-----", {0x17}, 0x00, "----C"},
                      TAccCase{"RalCarryIntoBit0", 0x41, "SZAPC", {0x17}, 0x83, "SZAP-"},
                      TAccCase{"RarCarryIntoBit7", 0x01, "----C", {0x1F}, 0x80, "----C"},
                      TAccCase{"RarClearCarryIn", 0x80, "-Z---", {0x1F}, 0x40, "-Z---"},
                      TAccCase{"RarClearsCarry", 0x02, "----C", {0x1F}, 0x81, "-----"},
                      TAccCase{"RarBit0OutClearCarryIn", 0x01, "-----", {0x1F}, 0x00, "----C"}),
    ByName);

// STC and CMC touch nothing but CY, and CMA inverts A without touching a flag: 0x5C becomes 0xA3
// although the preset S-A-C no longer matches its parity.
INSTANTIATE_TEST_SUITE_P(
    CarryOps, Accumulator,
    ::testing::Values(TAccCase{"StcSetsOnlyCarry", 0x12, "-Z-P-", {0x37}, 0x12, "-Z-PC"},
                      TAccCase{"StcKeepsCarry", 0x12, "S---C", {0x37}, 0x12, "S---C"},
                      TAccCase{"CmcSets", 0x12, "S----", {0x3F}, 0x12, "S---C"},
                      TAccCase{"CmcClears", 0x12, "--A-C", {0x3F}, 0x12, "--A--"},
                      TAccCase{"CmaInvertsWithoutFlags", 0x5C, "S-A-C", {0x2F}, 0xA3, "S-A-C"}),
    ByName);

// ACI then DAA is decimal addition for every pair of packed BCD bytes.
using Bcd = Core;

// Covers all 20000 combinations of two numbers from 0 to 99 and a carry. For 58 + 67 + 1, ACI
// gives 0xC0 with AC set, and DAA makes it 0xC6 and then 0x26 with CY, which is 126. Adding the
// carry to the operand first cannot lose AC here, because a decimal digit plus 1 is at most 10 and
// its nibble does not overflow.
TEST_F(Bcd, AdcThenDaaAddsDecimally) {
    auto bcd = [](int v) { return uint8_t(v / 10 * 16 + v % 10); };
    for (int carryIn = 0; carryIn < 2; ++carryIn)
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y) {
                // The reset is needed in each round: it brings PC back to 100 and removes the
                // carry and AC left by the previous sum.
                ResetMachine(m);
                SetFlagBits(m, carryIn ? FC : 0);
                m.Regs[RegA] = bcd(x);
                Load(100, {0xCE, bcd(y), 0x27}); // ACI y; DAA
                ExecuteInstruction(m);
                ExecuteInstruction(m);
                int sum = x + y + carryIn;
                if (m.Regs[RegA] != bcd(sum % 100) || m.Cond[CondC] != (sum >= 100)) {
                    ADD_FAILURE() << x << " + " << y << " + " << carryIn << " gives " << State(m);
                    return;
                }
            }
}

// ---------------------------------------------------------------- accumulator group

constexpr const char* OperationName[8] = {"ADD", "ADC", "SUB", "SBB", "ANA", "XRA", "ORA", "CMP"};

// The flag rules written out independently of the code under test.
struct TAluResult {
    // The accumulator afterwards, which for a comparison is the unchanged input.
    uint8_t A;
    int Flags;
};
// The operation numbers follow OperationName, which is also the order of the three-bit field in
// the opcode, so the same number can build the instruction and select the rule.
TAluResult AluModel(int operation, uint8_t a, uint8_t v, bool carryIn) {
    auto flags = [](uint8_t r, bool ac, bool cy) {
        return (r & 0x80 ? FS : 0) | (r == 0 ? FZ : 0) | (ac ? FA : 0) |
               (SlowEvenParity(r) ? FP : 0) | (cy ? FC : 0);
    };
    // Kept as an int because 255 plus the carry is 256. In eight bits it would become 0 and the
    // carry rule would fail: SBB of 255 with carry from 0x3C leaves 0x3C, yet 256 > 60 must report
    // a borrow.
    int o = v + ((operation == 1 || operation == 3) && carryIn);
    switch (operation) {
    case 0:
    case 1: {
        uint8_t r = uint8_t(a + o);
        // AC comes from the low nibbles after the carry has joined the operand. With a = 1, v = 15
        // and the carry set, o is 16, its low nibble is 0, and 1 + 0 gives no AC although the
        // result is 0x11.
        return {r, flags(r, (a & 15) + (o & 15) > 15, a + o > 255)};
    }
    case 2:
    case 3:
    case 7: {
        int k = o & 15; // AC: the low nibble of A is at least the operand's, which is not 0
        uint8_t r = uint8_t(a - o);
        // A comparison computes the same difference and flags as SUB but returns the old A. CY is
        // taken from the unreduced operand, so an operand of 256 counts as larger than every A.
        return {operation == 7 ? a : r, flags(r, k != 0 && (a & 15) >= k, o > a)};
    }
    // The logical operations clear CY. AC is where they differ: set by ANA, clear for XRA and ORA,
    // whatever the operands are.
    case 4: return {uint8_t(a & v), flags(uint8_t(a & v), true, false)};
    case 5: return {uint8_t(a ^ v), flags(uint8_t(a ^ v), false, false)};
    default: return {uint8_t(a | v), flags(uint8_t(a | v), false, false)};
    }
}

class AluOps : public CoreP<int> {};

// Tries each pair of bytes with both carries, 131072 rounds for each operation. PC is put back by
// hand instead of resetting the whole machine, since the instruction at 100 does not change.
TEST_P(AluOps, FollowsFlagRulesForEveryOperandAndCarry) {
    const int operation = GetParam();
    m.Memory[100] = uint8_t(0x80 | operation << 3); // op B
    for (int carryIn = 0; carryIn < 2; ++carryIn)
        for (int a = 0; a < 256; ++a)
            for (int v = 0; v < 256; ++v) {
                m.PC = 100;
                m.Regs[RegA] = uint8_t(a);
                m.Regs[RegB] = uint8_t(v);
                // The other flags are preset to the same value as the carry, so a flag that the
                // operation fails to write is caught in one of the two rounds.
                SetFlagBits(m, carryIn ? FS | FZ | FA | FP | FC : 0);
                ExecuteInstruction(m);
                TAluResult want = AluModel(operation, uint8_t(a), uint8_t(v), carryIn);
                // This loop calls the executor directly and not through Step, so the condition
                // pairs are checked here.
                bool pairsHold = m.Cond[CondNZ] != m.Cond[CondZ] &&
                                 m.Cond[CondNC] != m.Cond[CondC] &&
                                 m.Cond[CondPO] != m.Cond[CondPE] && m.Cond[CondP] != m.Cond[CondM];
                if (m.Regs[RegA] != want.A || FlagBits(m) != want.Flags || !pairsHold ||
                    m.Regs[RegB] != v || m.PC != 101) {
                    ADD_FAILURE() << "A=" << a << " op " << v << " carry " << carryIn << ": got "
                                  << State(m) << ", want A=" << int(want.A) << " "
                                  << FlagText(want.Flags);
                    return;
                }
            }
}

// The flag rules also work on the machine itself, not only on a run's copy
// of its registers: ADD B and INR B give what the executor gives.
TEST(AluOnTheMachine, AgreesWithTheExecutor) {
    // The steps of 3 and 5 thin out the pairs to 86 times 52 while still reaching both ends of
    // each range, 0 and 255.
    for (int a = 0; a < 256; a += 3)
        for (int v = 0; v < 256; v += 5) {
            // Both machines are zeroed and not reset, so PC is 0 and the two instructions go to
            // addresses 0 and 1.
            TMachine direct{}, run{};
            for (TMachine* x : {&direct, &run}) {
                x->Regs[RegA] = uint8_t(a);
                x->Regs[RegB] = uint8_t(v);
                x->Cond[CondC] = 1; // kept by INR
            }
            // ADD has to come before INR, as in the program, because INR changes the B that ADD
            // reads. The carry INR must keep is then the one ADD produced.
            AluAdd(direct, direct.Regs[RegB]);
            direct.Regs[RegB] = Increment(direct, direct.Regs[RegB]);
            run.Memory[0] = 0x80; // ADD B
            run.Memory[1] = 0x04; // INR B
            ExecuteInstruction(run);
            ExecuteInstruction(run);
            ASSERT_EQ(direct.Regs[RegA], run.Regs[RegA]) << a << " " << v;
            ASSERT_EQ(direct.Regs[RegB], run.Regs[RegB]) << a << " " << v;
            ASSERT_EQ(std::memcmp(direct.Cond, run.Cond, sizeof run.Cond), 0) << a << " " << v;
            ASSERT_EQ(direct.AC, run.AC) << a << " " << v;
        }
}

// The previous test fixes the arithmetic using B alone; this one checks that each of the eight
// source codes and the immediate form picks the right byte. The distinct values set by Busy make a
// wrong source give a different result or different flags.
TEST_P(AluOps, TakesOperandFromEveryRegisterMemoryAndImmediate) {
    const int operation = GetParam();
    for (int source = 0; source < 9; ++source) { // 8 is the immediate form
        SCOPED_TRACE(source < 8 ? RegName[source] : "immediate");
        ResetMachine(m);
        Busy();
        m.WriteKind = 0;
        // Read before the instruction runs, so the case where A is its own operand uses the old A.
        uint8_t value = source < 8 ? Reg(m, source) : 0xC6;
        if (source < 8)
            Load(100, {uint8_t(0x80 | operation << 3 | source)});
        else
            Load(100, {uint8_t(0xC6 | operation << 3), value});
        TMachine want = m;
        // The carry is passed as true because Busy sets the flags to S-A-C.
        TAluResult r = AluModel(operation, m.Regs[RegA], value, true);
        want.Regs[RegA] = r.A;
        SetFlagBits(want, r.Flags);
        want.PC = source < 8 ? 101 : 102;
        // Reading through HL leaves the byte in Regs[RegM] as well, and the expected record has to
        // show that side effect.
        if (source == CodeM) want.Regs[RegM] = value;

        Step();

        ExpectMachine(want, m);
    }
}

INSTANTIATE_TEST_SUITE_P(Alu, AluOps, ::testing::Range(0, 8),
                         [](const auto& info) { return std::string(OperationName[info.param]); });

// ---------------------------------------------------------------- INR, DCR, MOV, MVI

class RegisterCode : public CoreP<int> {};

// Runs every value through both instructions and both carry states for one register code.
// Everything is rebuilt in each round because the target can be H, L or the memory byte, and a
// leftover from the previous value would change where M points.
TEST_P(RegisterCode, IncrementAndDecrementEveryValue) {
    const int code = GetParam();
    for (int dec = 0; dec < 2; ++dec)
        for (int carry = 0; carry < 2; ++carry)
            for (int v = 0; v < 256; ++v) {
                ResetMachine(m);
                Busy();
                // Sets the four flags the instruction must rewrite to the opposite of the carry,
                // so between the two rounds each of them starts once set and once clear, while the
                // carry has to come through unchanged.
                SetFlagBits(m, carry ? FC : FS | FZ | FA | FP);
                Reg(m, code) = uint8_t(v);
                m.Memory[100] = uint8_t((dec ? 0x05 : 0x04) | code << 3);
                TMachine want = m;
                uint8_t r = uint8_t(dec ? v - 1 : v + 1);
                // INR sets AC when the low nibble overflows, as in 0x0F to 0x10. DCR sets it
                // unless the low nibble borrows: 0x11 to 0x10 sets it and 0x10 to 0x0F clears it.
                bool ac = dec ? (v & 15) != 0 : (v & 15) == 15;
                want.PC = 101;
                want.WriteKind = 0;
                Reg(want, code) = r;
                SetFlagBits(want, (r & 0x80 ? FS : 0) | (r == 0 ? FZ : 0) | (ac ? FA : 0) |
                                      (SlowEvenParity(r) ? FP : 0) | (carry ? FC : 0));
                if (code == CodeM) {
                    // The memory form writes back through HL, so besides the cell it refreshes
                    // Regs[RegM] and leaves a one-byte write record with the address.
                    want.Regs[RegM] = r;
                    want.WriteKind = WriteOneByte;
                    want.WriteAddress = HL(want);
                }
                SCOPED_TRACE((dec ? "DCR of " : "INR of ") + std::to_string(v));
                Step();
                ExpectMachine(want, m);
                // Ends the sweep at the first failing value, whose number and instruction are in
                // the trace text.
                if (HasFailure()) return;
            }
}

// The opcode is 06H with the register code in bits 3 to 5. With code 6 the byte goes to 0x271, the
// HL set by Busy, and the store is recorded; the register forms leave the record at 0.
TEST_P(RegisterCode, MviLoadsByte) {
    const int code = GetParam();
    Busy();
    Load(100, {uint8_t(0x06 | code << 3), 0xC3});
    TMachine want = m;
    want.PC = 102;
    want.WriteKind = 0;
    Reg(want, code) = 0xC3;
    if (code == CodeM) {
        want.Regs[RegM] = 0xC3;
        want.WriteKind = WriteOneByte;
        want.WriteAddress = 0x271;
    }
    EXPECT_FALSE(Step());
    ExpectMachine(want, m);
}

INSTANTIATE_TEST_SUITE_P(Registers, RegisterCode, ::testing::Range(0, 8),
                         [](const auto& info) { return std::string(RegName[info.param]); });

class Mov : public CoreP<int> {};

// Bits 3 to 5 name the destination and bits 0 to 2 the source, so 77H gives 6 and 7, MOV M,A.
// Flags must stay as they were, which the full comparison confirms.
TEST_P(Mov, CopiesSourceToDestinationOnly) {
    const int op = GetParam(), d = op >> 3 & 7, s = op & 7;
    Busy();
    m.Memory[100] = uint8_t(op);
    TMachine want = m;
    // Taken before the expected record is changed, so that a move such as MOV H,M is predicted
    // from the old HL.
    uint8_t value = Reg(m, s);
    want.PC = 101;
    want.WriteKind = 0;
    Reg(want, d) = value;
    // Regs[RegM] receives the byte in either direction, on a load through HL and on a store, but
    // only the store leaves a write record.
    if (s == CodeM || d == CodeM) want.Regs[RegM] = value;
    if (d == CodeM) {
        want.WriteKind = WriteOneByte;
        want.WriteAddress = 0x271;
    }
    EXPECT_FALSE(Step());
    ExpectMachine(want, m);
}

// The range 40H to 7FH holds all register pairs except 76H, the place of MOV M,M, which is HLT.
// That leaves 63 opcodes.
std::vector<int> MovOpcodes() {
    std::vector<int> ops;
    for (int op = 0x40; op < 0x80; ++op)
        if (op != 0x76) ops.push_back(op);
    return ops;
}
INSTANTIATE_TEST_SUITE_P(Transfer, Mov, ::testing::ValuesIn(MovOpcodes()), [](const auto& info) {
    return std::string("MOV_") + RegName[info.param >> 3 & 7] + "_" + RegName[info.param & 7];
});

// ---------------------------------------------------------------- instruction programs

// Bytes loaded at PC of a busy machine; Change turns a copy of the machine into
// what the steps must leave. PC defaults to just past the bytes, WriteKind to 0.
struct TProgram {
    const char* Name;
    // May be empty: Setup then places PC, and any bytes it needs, at an address of its own choice,
    // and Change has to state the final PC.
    std::vector<uint8_t> Bytes;
    // Runs after Busy and after the bytes are loaded, so it may override either. An empty function
    // is skipped.
    std::function<void(TMachine&)> Setup = {};
    // Receives the expected copy with PC and WriteKind already at their defaults and only has to
    // state the differences.
    std::function<void(TMachine&)> Change = {};
    int Steps = 1;
    // Compared with what the last step returned; results of earlier steps are not looked at.
    bool Halted = false;
    TMemoryLayout Layout = TMemoryLayout::Classic; // of the machine after New
};

using Program = CoreP<TProgram>;

TEST_P(Program, Runs) {
    const TProgram& c = GetParam();
    // The layout has to be set before the reset, because the reset chooses the initial SP from it
    // and clears the memory that layout uses.
    m.Layout = c.Layout;
    ResetMachine(m);
    Busy();
    Load(m.PC, c.Bytes);
    if (c.Setup) c.Setup(m);
    TMachine want = m;
    // Uses PC as Setup left it, so the default is right only when the bytes at PC run straight
    // through. Jumps, calls and cases that move PC set it again in Change.
    want.PC = uint16_t(m.PC + c.Bytes.size());
    want.WriteKind = 0;
    if (c.Change) c.Change(want);

    bool halted = false;
    for (int i = 0; i < c.Steps; ++i)
        halted = Step();

    EXPECT_EQ(halted, c.Halted);
    ExpectMachine(want, m);
}

// The first letter of a register pair holds the high byte, here and in the two helpers below:
// 0x1234 puts 0x12 in B and 0x34 in C.
void SetBC(TMachine& m, uint16_t v) {
    m.Regs[RegB] = SplitWord(v).High, m.Regs[RegC] = SplitWord(v).Low;
}
void SetDE(TMachine& m, uint16_t v) {
    m.Regs[RegD] = SplitWord(v).High, m.Regs[RegE] = SplitWord(v).Low;
}
void SetHL(TMachine& m, uint16_t v) {
    m.Regs[RegH] = SplitWord(v).High, m.Regs[RegL] = SplitWord(v).Low;
}
// Lays out a word the way a pop or a return expects it, low byte at sp and high byte above it. The
// second index is not reduced to 16 bits, so sp must be below 65535.
void StackWord(TMachine& m, uint16_t sp, uint16_t v) {
    m.SP = sp;
    m.Memory[sp] = SplitWord(v).Low;
    m.Memory[sp + 1] = SplitWord(v).High;
}

// Where Change does not mention flags they must still be the S-A-C of Busy, so these cases also
// show that moves, loads and 16-bit counting leave flags alone, even when INX goes from 0xFFFF to
// 0.
INSTANTIATE_TEST_SUITE_P(
    Transfer, Program,
    ::testing::Values(
        TProgram{"Nop", {0x00}},
        TProgram{"LxiB", {0x01, 0x34, 0x12}, {}, [](TMachine& w) { SetBC(w, 0x1234); }},
        TProgram{"LxiD", {0x11, 0x34, 0x12}, {}, [](TMachine& w) { SetDE(w, 0x1234); }},
        TProgram{"LxiH", {0x21, 0x34, 0x12}, {}, [](TMachine& w) { SetHL(w, 0x1234); }},
        TProgram{"LxiSp",
                 {0x31, 0x00, 0x04},
                 [](TMachine& m) { m.SP = 0; },
                 [](TMachine& w) { w.SP = 1024; }},
        TProgram{"Lda",
                 {0x3A, 0x00, 0x03},
                 [](TMachine& m) { m.Memory[0x300] = 0x5E; },
                 [](TMachine& w) { w.Regs[RegA] = 0x5E; }},
        TProgram{"Sta",
                 {0x32, 0x00, 0x03},
                 {},
                 [](TMachine& w) {
                     // The address in the instruction has its low byte first, so 00H 03H is 0x300.
                     // The stored 0x5D is A as set by Busy.
                     w.Memory[0x300] = 0x5D;
                     w.WriteKind = WriteOneByte;
                     w.WriteAddress = 0x300;
                 }},
        TProgram{"Lhld",
                 {0x2A, 0x00, 0x03},
                 [](TMachine& m) { m.Memory[0x300] = 0x5E, m.Memory[0x301] = 0x01; },
                 [](TMachine& w) { SetHL(w, 0x015E); }},
        TProgram{"Shld1000",
                 {0x22, 0xE8, 0x03},
                 {},
                 [](TMachine& w) {
                     // E8H 03H is 1000. L goes there and H to the next address, and the record
                     // names the lower of the two with the two-byte kind.
                     w.Memory[1000] = 0x71;
                     w.Memory[1001] = 0x02;
                     w.WriteKind = WriteTwoBytes;
                     w.WriteAddress = 1000;
                 }},
        TProgram{"LdaxB",
                 {0x0A},
                 [](TMachine& m) { SetBC(m, 0x310), m.Memory[0x310] = 0x77; },
                 [](TMachine& w) { w.Regs[RegA] = 0x77; }},
        TProgram{"LdaxD",
                 {0x1A},
                 [](TMachine& m) { SetDE(m, 0x320), m.Memory[0x320] = 0x66; },
                 [](TMachine& w) { w.Regs[RegA] = 0x66; }},
        TProgram{"StaxB",
                 {0x02},
                 [](TMachine& m) { SetBC(m, 0x310); },
                 [](TMachine& w) {
                     w.Memory[0x310] = 0x5D;
                     w.WriteKind = WriteOneByte;
                     w.WriteAddress = 0x310;
                 }},
        TProgram{"StaxD",
                 {0x12},
                 [](TMachine& m) { SetDE(m, 0x320); },
                 [](TMachine& w) {
                     w.Memory[0x320] = 0x5D;
                     w.WriteKind = WriteOneByte;
                     w.WriteAddress = 0x320;
                 }},
        TProgram{"MovAMReadsWithoutWriteRecord",
                 {0x7E},
                 {},
                 [](TMachine& w) { w.Regs[RegA] = w.Regs[RegM] = 0x3A; }},
        TProgram{"Xchg", {0xEB}, {}, [](TMachine& w) { SetDE(w, 0x0271), SetHL(w, 0x4BF0); }},
        TProgram{"XchgTwiceRestores", {0xEB, 0xEB}, {}, {}, 2},
        TProgram{"InxB",
                 {0x03},
                 [](TMachine& m) { SetBC(m, 0x00FF); },
                 [](TMachine& w) { SetBC(w, 0x0100); }},
        TProgram{"InxD",
                 {0x13},
                 [](TMachine& m) { SetDE(m, 0x12FF); },
                 [](TMachine& w) { SetDE(w, 0x1300); }},
        TProgram{"InxHWraps",
                 {0x23},
                 [](TMachine& m) { SetHL(m, 0xFFFF); },
                 [](TMachine& w) { SetHL(w, 0); }},
        TProgram{"InxSpWraps",
                 {0x33},
                 [](TMachine& m) { m.SP = 0xFFFF; },
                 [](TMachine& w) { w.SP = 0; }},
        TProgram{"DcxBWraps",
                 {0x0B},
                 [](TMachine& m) { SetBC(m, 0); },
                 [](TMachine& w) { SetBC(w, 0xFFFF); }},
        TProgram{"DcxD", {0x1B}, {}, [](TMachine& w) { SetDE(w, 0x4BEF); }},
        TProgram{"DcxH",
                 {0x2B},
                 [](TMachine& m) { SetHL(m, 0x0300); },
                 [](TMachine& w) { SetHL(w, 0x02FF); }},
        TProgram{"DcxSp", {0x3B}, {}, [](TMachine& w) { w.SP = 1023; }}),
    ByName);

// DAD changes CY and no other flag. 0x8000 doubled is 0x10000, so HL becomes 0 with CY set and Z
// stays clear. In the last case SP is 1024 after the reset, hence 0x0100 + 0x0400 = 0x0500, and
// the CY from Busy is cleared.
INSTANTIATE_TEST_SUITE_P(
    DoubleAdd, Program,
    ::testing::Values(
        TProgram{"DadHDoubles",
                 {0x29},
                 [](TMachine& m) { SetHL(m, 0x8000), SetFlags(m, "S-A--"); },
                 [](TMachine& w) { SetHL(w, 0), SetFlags(w, "S-A-C"); }},
        TProgram{"DadBClearsCarry",
                 {0x09},
                 [](TMachine& m) { SetHL(m, 0x1234), SetBC(m, 0x1111); },
                 [](TMachine& w) { SetHL(w, 0x2345), SetFlags(w, "S-A--"); }},
        TProgram{"DadDCarries",
                 {0x19},
                 [](TMachine& m) { SetHL(m, 0xFFFF), SetDE(m, 1), SetFlags(m, "-----"); },
                 [](TMachine& w) { SetHL(w, 0), SetFlags(w, "----C"); }},
        TProgram{"DadSpCarries",
                 {0x39},
                 [](TMachine& m) { SetHL(m, 0x8000), m.SP = 0x8001, SetFlags(m, "-Z-P-"); },
                 [](TMachine& w) { SetHL(w, 1), SetFlags(w, "-Z-PC"); }},
        TProgram{"DadSp",
                 {0x39},
                 [](TMachine& m) { SetHL(m, 0x0100); },
                 [](TMachine& w) { SetHL(w, 0x0500), SetFlags(w, "S-A--"); }}),
    ByName);

// The last three cases put an instruction at the end of the small memory, where the opcode or its
// operands continue at address 0.
INSTANTIATE_TEST_SUITE_P(
    Flow, Program,
    ::testing::Values(TProgram{"Jmp", {0xC3, 0x34, 0x02}, {}, [](TMachine& w) { w.PC = 0x234; }},
                      TProgram{"Pchl", {0xE9}, {}, [](TMachine& w) { w.PC = 0x271; }},
                      TProgram{"CallPushesReturnAddress",
                               {0xCD, 0x00, 0x02},
                               {},
                               [](TMachine& w) {
                                   // The return address is 100 + 3 = 103, with its high byte at SP
                                   // - 1 and its low byte at SP - 2. A call is recorded by its own
                                   // kind, and WriteAddress keeps its previous value, unlike after
                                   // a PUSH.
                                   w.PC = 0x200;
                                   w.SP = 1022;
                                   w.Memory[1023] = 0;
                                   w.Memory[1022] = 103;
                                   w.WriteKind = WriteCall;
                               }},
                      TProgram{"CallThenRet",
                               {0xCD, 0x00, 0x02},
                               [](TMachine& m) { m.Memory[0x200] = 0xC9; },
                               [](TMachine& w) { w.Memory[1023] = 0, w.Memory[1022] = 103; },
                               2},
                      TProgram{"Ret",
                               {0xC9},
                               [](TMachine& m) { StackWord(m, 1000, 0x0234); },
                               [](TMachine& w) { w.PC = 0x234, w.SP = 1002; }},
                      TProgram{"HltReportsHalt", {0x76}, {}, {}, 1, true},
                      TProgram{"NopAt1024WrapsToZero",
                               {},
                               [](TMachine& m) { m.PC = 1024; },
                               [](TMachine& w) { w.PC = 0; }},
                      TProgram{"OperandFetchWraps",
                               {},
                               [](TMachine& m) {
                                   // The opcode is fetched from 1024 and its operand from 0, so PC
                                   // ends at 1 and not at 1026.
                                   m.PC = 1024, m.Memory[1024] = 0x3E, m.Memory[0] = 0x42;
                               },
                               [](TMachine& w) { w.PC = 1, w.Regs[RegA] = 0x42; }},
                      TProgram{"JumpAddressAcrossWrap",
                               {},
                               [](TMachine& m) {
                                   // The opcode is at 1023, the low address byte at 1024 and the
                                   // high one at 0, which gives 0x0234.
                                   m.PC = 1023, m.Memory[1023] = 0xC3, m.Memory[1024] = 0x34,
                                   m.Memory[0] = 2;
                               },
                               [](TMachine& w) { w.PC = 0x234; }}),
    ByName);

// Each pushed word takes two bytes below SP with the high byte on top. Starting from 1024, the
// first push therefore fills 1023 and 1022 and leaves 1024 untouched.
INSTANTIATE_TEST_SUITE_P(
    Stack, Program,
    ::testing::Values(TProgram{"PushB",
                               {0xC5},
                               {},
                               [](TMachine& w) {
                                   // The record names the new SP, which is the lower address of
                                   // the two bytes.
                                   w.Memory[1023] = 0x9C, w.Memory[1022] = 0x25, w.SP = 1022;
                                   w.WriteKind = WriteTwoBytes, w.WriteAddress = 1022;
                               }},
                      TProgram{"PushD",
                               {0xD5},
                               {},
                               [](TMachine& w) {
                                   w.Memory[1023] = 0x4B, w.Memory[1022] = 0xF0, w.SP = 1022;
                                   w.WriteKind = WriteTwoBytes, w.WriteAddress = 1022;
                               }},
                      TProgram{"PushH",
                               {0xE5},
                               {},
                               [](TMachine& w) {
                                   w.Memory[1023] = 0x02, w.Memory[1022] = 0x71, w.SP = 1022;
                                   w.WriteKind = WriteTwoBytes, w.WriteAddress = 1022;
                               }},
                      TProgram{"PushPswPacksFlags",
                               {0xF5},
                               {},
                               [](TMachine& w) {
                                   // S is 0x80, AC 0x10 and CY 0x01, together 0x91. The composed
                                   // byte is also kept in Regs[RegF], so the expected record needs
                                   // it there too.
                                   w.Regs[RegF] = 0x91; // S, AC, CY
                                   w.Memory[1023] = 0x5D, w.Memory[1022] = 0x91, w.SP = 1022;
                                   w.WriteKind = WriteTwoBytes, w.WriteAddress = 1022;
                               }},
                      TProgram{"PopB",
                               {0xC1},
                               [](TMachine& m) { StackWord(m, 1000, 0x1234); },
                               [](TMachine& w) { SetBC(w, 0x1234), w.SP = 1002; }},
                      TProgram{"PopD",
                               {0xD1},
                               [](TMachine& m) { StackWord(m, 1000, 0x1234); },
                               [](TMachine& w) { SetDE(w, 0x1234), w.SP = 1002; }},
                      TProgram{"PopH",
                               {0xE1},
                               [](TMachine& m) { StackWord(m, 1000, 0x1234); },
                               [](TMachine& w) { SetHL(w, 0x1234), w.SP = 1002; }},
                      TProgram{"PopPswUnpacksFlags",
                               {0xF1},
                               [](TMachine& m) { StackWord(m, 1000, 0x1244); },
                               [](TMachine& w) {
                                   // The high byte of 0x1244 goes to A and the low one becomes the
                                   // flags: 0x40 is Z and 0x04 is P. The preset S, AC and CY have
                                   // to disappear.
                                   w.Regs[RegA] = 0x12, w.Regs[RegF] = 0x44, w.SP = 1002;
                                   SetFlags(w, "-Z-P-");
                               }},
                      TProgram{"PushBThenPopD",
                               {0xC5, 0xD1},
                               {},
                               [](TMachine& w) {
                                   // The second step stores nothing and so clears WriteKind, while
                                   // WriteAddress still holds the address of the push. SP is back
                                   // at 1024 and needs no change.
                                   SetDE(w, 0x9C25), w.Memory[1023] = 0x9C, w.Memory[1022] = 0x25;
                                   w.WriteAddress = 1022;
                               },
                               2},
                      TProgram{"Sphl", {0xF9}, {}, [](TMachine& w) { w.SP = 0x271; }}),
    ByName);

// Busy sets port p to 0x30 + p, so reading port 7 must give 0x37 and reading port 0 must give
// 0x30.
INSTANTIATE_TEST_SUITE_P(
    Io, Program,
    ::testing::Values(
        TProgram{"Out3",
                 {0xD3, 0x03},
                 [](TMachine& m) { m.Regs[RegA] = 15; },
                 [](TMachine& w) { w.Ports[3] = 15; }},
        TProgram{"Out0", {0xD3, 0x00}, {}, [](TMachine& w) { w.Ports[0] = 0x5D; }},
        TProgram{"In7", {0xDB, 0x07}, {}, [](TMachine& w) { w.Regs[RegA] = 0x37; }},
        TProgram{"In0", {0xDB, 0x00}, {}, [](TMachine& w) { w.Regs[RegA] = 0x30; }},
        // Only ports 0..7 exist: the others read 255 and drop writes.
        TProgram{"Out8Dropped", {0xD3, 0x08}}, TProgram{"Out255Dropped", {0xD3, 0xFF}},
        TProgram{"In8Reads255", {0xDB, 0x08}, {}, [](TMachine& w) { w.Regs[RegA] = 255; }},
        TProgram{"In9Reads255", {0xDB, 0x09}, {}, [](TMachine& w) { w.Regs[RegA] = 255; }},
        TProgram{"In255Reads255", {0xDB, 0xFF}, {}, [](TMachine& w) { w.Regs[RegA] = 255; }}),
    ByName);

// Only addresses 0..1024 exist: reads above give 0 and writes there are dropped,
// while the write record still names the address.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, Program,
    ::testing::Values(
        TProgram{"Lda1025",
                 {0x3A, 0x01, 0x04},
                 [](TMachine& m) { m.Memory[1024] = 0x11; },
                 [](TMachine& w) { w.Regs[RegA] = 0; }},
        TProgram{"LdaFFFF", {0x3A, 0xFF, 0xFF}, {}, [](TMachine& w) { w.Regs[RegA] = 0; }},
        TProgram{"Sta1024",
                 {0x32, 0x00, 0x04},
                 {},
                 [](TMachine& w) {
                     w.Memory[1024] = 0x5D, w.WriteKind = WriteOneByte, w.WriteAddress = 1024;
                 }},
        TProgram{"Sta1025",
                 {0x32, 0x01, 0x04},
                 {},
                 [](TMachine& w) { w.WriteKind = WriteOneByte, w.WriteAddress = 1025; }},
        TProgram{"StaFFFF",
                 {0x32, 0xFF, 0xFF},
                 {},
                 [](TMachine& w) { w.WriteKind = WriteOneByte, w.WriteAddress = 0xFFFF; }},
        TProgram{"MovMA",
                 {0x77},
                 [](TMachine& m) { SetHL(m, 0x0401); },
                 [](TMachine& w) {
                     // HL is 1025, one past the last cell. No memory changes, but Regs[RegM] still
                     // takes the byte.
                     w.Regs[RegM] = 0x5D, w.WriteKind = WriteOneByte, w.WriteAddress = 0x0401;
                 }},
        TProgram{"MovAM",
                 {0x7E},
                 [](TMachine& m) { SetHL(m, 0xFFFF); },
                 [](TMachine& w) { w.Regs[RegA] = w.Regs[RegM] = 0; }},
        TProgram{"AddM",
                 {0x86},
                 [](TMachine& m) { SetHL(m, 2000), SetFlags(m, "-Z-PC"); },
                 [](TMachine& w) { w.Regs[RegM] = 0, SetFlags(w, "-----"); }},
        TProgram{"InrM",
                 {0x34},
                 [](TMachine& m) { SetHL(m, 1025); },
                 [](TMachine& w) {
                     // The missing cell reads as 0, so the result is 1. One bit set means odd
                     // parity, which leaves P clear, and CY stays set from Busy.
                     w.Regs[RegM] = 1, w.WriteKind = WriteOneByte, w.WriteAddress = 1025;
                     SetFlags(w, "----C");
                 }},
        TProgram{"MviM",
                 {0x36, 0x05},
                 [](TMachine& m) { SetHL(m, 0x8000); },
                 [](TMachine& w) {
                     w.Regs[RegM] = 5, w.WriteKind = WriteOneByte, w.WriteAddress = 0x8000;
                 }},
        TProgram{"LdaxB",
                 {0x0A},
                 [](TMachine& m) { SetBC(m, 0x8000); },
                 [](TMachine& w) { w.Regs[RegA] = 0; }},
        TProgram{"StaxD",
                 {0x12},
                 [](TMachine& m) { SetDE(m, 0xFFFF); },
                 [](TMachine& w) { w.WriteKind = WriteOneByte, w.WriteAddress = 0xFFFF; }},
        TProgram{"Lhld1024",
                 {0x2A, 0x00, 0x04},
                 [](TMachine& m) { m.Memory[1024] = 0x11; },
                 [](TMachine& w) { SetHL(w, 0x0011); }},
        TProgram{"LhldFFFFWrapsToZero",
                 {0x2A, 0xFF, 0xFF},
                 [](TMachine& m) { m.Memory[0] = 0x22; },
                 [](TMachine& w) { SetHL(w, 0x2200); }},
        TProgram{"Shld1024",
                 {0x22, 0x00, 0x04},
                 {},
                 [](TMachine& w) {
                     // The low byte fits into the last cell. The high byte would go to 1025 and is
                     // dropped, since data addresses do not fold back at 1024 the way PC does.
                     w.Memory[1024] = 0x71, w.WriteKind = WriteTwoBytes, w.WriteAddress = 1024;
                 }},
        TProgram{"ShldFFFFWrapsToZero",
                 {0x22, 0xFF, 0xFF},
                 {},
                 [](TMachine& w) {
                     // The low byte at 65535 is dropped, but the next address wraps in 16 bits to
                     // 0, which exists, so the high byte is stored there.
                     w.Memory[0] = 0x02, w.WriteKind = WriteTwoBytes, w.WriteAddress = 0xFFFF;
                 }},
        TProgram{
            "PushAtSp0",
            {0xC5},
            [](TMachine& m) { m.SP = 0; },
            [](TMachine& w) { w.SP = 65534, w.WriteKind = WriteTwoBytes, w.WriteAddress = 65534; }},
        TProgram{"PushAtSp1",
                 {0xC5},
                 [](TMachine& m) { m.SP = 1; },
                 [](TMachine& w) {
                     // The high byte goes to address 0. SP then falls to 65535, where the low byte
                     // has no cell.
                     w.Memory[0] = 0x9C, w.SP = 65535;
                     w.WriteKind = WriteTwoBytes, w.WriteAddress = 65535;
                 }},
        TProgram{"PushAtSp1025ReachesTopByte",
                 {0xC5},
                 [](TMachine& m) { m.SP = 1025; },
                 [](TMachine& w) {
                     // An SP one above the memory is still usable: the first byte goes to 1024 and
                     // the second to 1023, so both are stored.
                     w.Memory[1024] = 0x9C, w.Memory[1023] = 0x25, w.SP = 1023;
                     w.WriteKind = WriteTwoBytes, w.WriteAddress = 1023;
                 }},
        TProgram{"PopAtSp1024",
                 {0xC1},
                 [](TMachine& m) { m.SP = 1024, m.Memory[1024] = 0x11; },
                 [](TMachine& w) { SetBC(w, 0x0011), w.SP = 1026; }},
        TProgram{"PopAtSpFFFF",
                 {0xC1},
                 [](TMachine& m) { m.SP = 0xFFFF, m.Memory[0] = 0x22; },
                 [](TMachine& w) { SetBC(w, 0x2200), w.SP = 1; }},
        TProgram{"CallAtSp0",
                 {0xCD, 0x00, 0x02},
                 [](TMachine& m) { m.SP = 0; },
                 [](TMachine& w) { w.PC = 0x200, w.SP = 65534, w.WriteKind = WriteCall; }},
        TProgram{"RetAtSp2000",
                 {0xC9},
                 [](TMachine& m) { m.SP = 2000; },
                 [](TMachine& w) { w.PC = 0, w.SP = 2002; }},
        TProgram{"RstAtSp1",
                 {0xFF},
                 [](TMachine& m) { m.SP = 1; },
                 [](TMachine& w) { w.PC = 56, w.SP = 65535; }},
        TProgram{"ExecuteAt2000",
                 {},
                 [](TMachine& m) { m.PC = 2000; },
                 [](TMachine& w) { w.PC = 2001; }},
        TProgram{"ExecuteAt65535",
                 {},
                 [](TMachine& m) { m.PC = 65535; },
                 [](TMachine& w) { w.PC = 0; }}),
    ByName);

// Under 64 KiB every address exists, and the ends of memory meet: a fetch,
// a word and the stack wrap from FFFFH to 0.
constexpr TMemoryLayout Kit = TMemoryLayout::Kit64K;
// The trailing values in each case are Steps, Halted and Layout in that order; they are spelled
// out because the layout is the last field. The reset puts SP at 0xFFFF and PC at 100 for cases
// that do not override them.
INSTANTIATE_TEST_SUITE_P(
    Kit64K, Program,
    ::testing::Values(
        TProgram{"ExecuteAtFFFF",
                 {},
                 [](TMachine& m) { m.PC = 0xFFFF; },
                 [](TMachine& w) { w.PC = 0; },
                 1,
                 false,
                 Kit},
        TProgram{"MviOperandAt0",
                 {},
                 [](TMachine& m) { m.PC = 0xFFFF, m.Memory[0xFFFF] = 0x3E, m.Memory[0] = 0x42; },
                 [](TMachine& w) { w.PC = 1, w.Regs[RegA] = 0x42; },
                 1,
                 false,
                 Kit},
        TProgram{"LxiAcrossTheTop",
                 {},
                 [](TMachine& m) {
                     // The opcode and low byte occupy the last two addresses and the high byte
                     // sits at 0, so BC gets 0x1234 and PC stops at 1.
                     m.PC = 0xFFFE, m.Memory[0xFFFE] = 0x01, m.Memory[0xFFFF] = 0x34;
                     m.Memory[0] = 0x12;
                 },
                 [](TMachine& w) { w.PC = 1, SetBC(w, 0x1234); },
                 1,
                 false,
                 Kit},
        TProgram{"FirstPushAfterNew",
                 {0xC5},
                 {},
                 [](TMachine& w) {
                     // SP is lowered before each byte is stored, so the first push after a reset
                     // uses 0xFFFE and 0xFFFD, and the cell at 0xFFFF stays free.
                     w.Memory[0xFFFE] = 0x9C, w.Memory[0xFFFD] = 0x25, w.SP = 0xFFFD;
                     w.WriteKind = WriteTwoBytes, w.WriteAddress = 0xFFFD;
                 },
                 1,
                 false,
                 Kit},
        TProgram{"PushAtSp0",
                 {0xC5},
                 [](TMachine& m) { m.SP = 0; },
                 [](TMachine& w) {
                     // The same push that loses both bytes in the small layout stores them at the
                     // top of memory here.
                     w.Memory[0xFFFF] = 0x9C, w.Memory[0xFFFE] = 0x25, w.SP = 0xFFFE;
                     w.WriteKind = WriteTwoBytes, w.WriteAddress = 0xFFFE;
                 },
                 1,
                 false,
                 Kit},
        TProgram{"PushAtSp1",
                 {0xC5},
                 [](TMachine& m) { m.SP = 1; },
                 [](TMachine& w) {
                     // The word is split across the ends: its high byte at 0 and its low byte at
                     // 0xFFFF.
                     w.Memory[0] = 0x9C, w.Memory[0xFFFF] = 0x25, w.SP = 0xFFFF;
                     w.WriteKind = WriteTwoBytes, w.WriteAddress = 0xFFFF;
                 },
                 1,
                 false,
                 Kit},
        TProgram{"PopAtSpFFFF",
                 {0xC1},
                 [](TMachine& m) { m.SP = 0xFFFF, m.Memory[0xFFFF] = 0x11, m.Memory[0] = 0x22; },
                 [](TMachine& w) { SetBC(w, 0x2211), w.SP = 1; },
                 1,
                 false,
                 Kit},
        TProgram{"CallAtSp0",
                 {0xCD, 0x00, 0x02},
                 [](TMachine& m) { m.SP = 0; },
                 [](TMachine& w) {
                     // The return address 103 has a high byte of 0, stored at 0xFFFF, with the low
                     // byte below it.
                     w.Memory[0xFFFF] = 0, w.Memory[0xFFFE] = 103, w.PC = 0x200, w.SP = 0xFFFE;
                     w.WriteKind = WriteCall;
                 },
                 1,
                 false,
                 Kit},
        TProgram{"RetAtSpFFFF",
                 {0xC9},
                 [](TMachine& m) { m.SP = 0xFFFF, m.Memory[0xFFFF] = 0x34, m.Memory[0] = 0x12; },
                 [](TMachine& w) { w.PC = 0x1234, w.SP = 1; },
                 1,
                 false,
                 Kit},
        TProgram{"LhldFFFFTakesItsHighByteAt0",
                 {0x2A, 0xFF, 0xFF},
                 [](TMachine& m) { m.Memory[0xFFFF] = 0x11, m.Memory[0] = 0x22; },
                 [](TMachine& w) { SetHL(w, 0x2211); },
                 1,
                 false,
                 Kit},
        TProgram{"ShldFFFFPutsItsHighByteAt0",
                 {0x22, 0xFF, 0xFF},
                 {},
                 [](TMachine& w) {
                     // L goes to the named address and H to the one after it, which wraps to 0.
                     w.Memory[0xFFFF] = 0x71, w.Memory[0] = 0x02;
                     w.WriteKind = WriteTwoBytes, w.WriteAddress = 0xFFFF;
                 },
                 1,
                 false,
                 Kit},
        TProgram{"Sta2050",
                 {0x32, 0x50, 0x20},
                 {},
                 [](TMachine& w) {
                     w.Memory[0x2050] = 0x5D, w.WriteKind = WriteOneByte, w.WriteAddress = 0x2050;
                 },
                 1,
                 false,
                 Kit},
        TProgram{"LdaF000",
                 {0x3A, 0x00, 0xF0},
                 [](TMachine& m) { m.Memory[0xF000] = 0x77; },
                 [](TMachine& w) { w.Regs[RegA] = 0x77; },
                 1,
                 false,
                 Kit},
        TProgram{"MovMAtFFFF",
                 {0x77},
                 [](TMachine& m) { SetHL(m, 0xFFFF); },
                 [](TMachine& w) {
                     w.Memory[0xFFFF] = w.Regs[RegM] = 0x5D;
                     w.WriteKind = WriteOneByte, w.WriteAddress = 0xFFFF;
                 },
                 1,
                 false,
                 Kit}),
    ByName);

// Under 64 KiB an RST 1 or RST 5 with no code at its vector (the byte there
// is 0) returns to the kit's monitor: it ends a run as HLT does, PC moves past
// it and nothing is pushed. With code there it is an ordinary RST, and the
// classic machine has no monitor.
void PushedReturn(TMachine& w, uint16_t target) {
    // Works on the expected copy, whose SP is still the value before the step, and moves SP last
    // because both stores are counted from the old one. The bytes 0 and 101 assume a one-byte
    // instruction at 100, so the helper fits no other address. The casts keep the indexes within
    // 16 bits.
    w.PC = target;
    w.Memory[uint16_t(w.SP - 1)] = 0;
    w.Memory[uint16_t(w.SP - 2)] = 101;
    w.SP = uint16_t(w.SP - 2);
}
// RST 1 and RST 5 go to 0x08 and 0x28, which are 0 after the reset unless Setup puts code there.
// The first two cases have no Change, so besides PC at 101 and the halt nothing may differ. RST 7
// shows that an empty vector alone does not end a run.
INSTANTIATE_TEST_SUITE_P(
    Monitor, Program,
    ::testing::Values(
        TProgram{"Rst1ReturnsToTheMonitor", {0xCF}, {}, {}, 1, true, Kit},
        TProgram{"Rst5ReturnsToTheMonitor", {0xEF}, {}, {}, 1, true, Kit},
        TProgram{"Rst1WithCodeAtItsVector",
                 {0xCF},
                 [](TMachine& m) { m.Memory[0x08] = 0xC9; },
                 [](TMachine& w) { PushedReturn(w, 0x08); },
                 1,
                 false,
                 Kit},
        TProgram{"Rst5WithCodeAtItsVector",
                 {0xEF},
                 [](TMachine& m) { m.Memory[0x28] = 0x3C; },
                 [](TMachine& w) { PushedReturn(w, 0x28); },
                 1,
                 false,
                 Kit},
        TProgram{"OtherRestartsHaveNoMonitor",
                 {0xFF},
                 {},
                 [](TMachine& w) { PushedReturn(w, 0x38); },
                 1,
                 false,
                 Kit},
        TProgram{"ClassicRst1Restarts", {0xCF}, {}, [](TMachine& w) { PushedReturn(w, 0x08); }},
        TProgram{"ClassicRst5Restarts", {0xEF}, {}, [](TMachine& w) { PushedReturn(w, 0x28); }}),
    ByName);

// ---------------------------------------------------------------- conditions and restarts

constexpr const char* ConditionName[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};

// Codes come in twos that test the same flag, the even one for clear and the odd one for set, in
// the order of ConditionName. With flags Z and CY, 8 + 1, the codes 1 and 3 hold and 0 and 2 do
// not.
bool ConditionHolds(int code, int flags) {
    switch (code) {
    case 0: return !(flags & FZ);
    case 1: return flags & FZ;
    case 2: return !(flags & FC);
    case 3: return flags & FC;
    case 4: return !(flags & FP);
    case 5: return flags & FP;
    case 6: return !(flags & FS);
    default: return flags & FS;
    }
}

class Condition : public CoreP<int> {};

// Goes through all 32 flag combinations, including ones no single result could produce such as S
// with Z, so a condition that looks at a wrong flag fails for some of them.
TEST_P(Condition, JumpCallReturnTakenExactlyWhenItHolds) {
    const int code = GetParam();
    for (int flags = 0; flags < 32; ++flags) {
        const bool holds = ConditionHolds(code, flags);
        for (const char* kind : {"jump", "call", "return"}) {
            SCOPED_TRACE(std::string(kind) + " with flags " + FlagText(flags));
            ResetMachine(m);
            SetFlagBits(m, flags);
            // Gives a taken return a target of 0x0234 that differs from both the next instruction
            // and the jump address.
            StackWord(m, 1000, 0x0234);
            m.WriteKind = 9;
            m.WriteAddress = 0xBEEF;
            // The low three bits choose the kind of instruction and the middle three the
            // condition: condition 3 as a call is C0H + 18H + 4 = DCH.
            const int low = kind[0] == 'j' ? 2 : kind[0] == 'c' ? 4 : 0;
            Load(100, {uint8_t(0xC0 | code << 3 | low), 0x00, 0x03});
            TMachine want = m;
            want.WriteKind = 0;
            // A jump or call that is not taken must still pass over its two address bytes, so PC
            // ends at 103. A return has no operand and ends at 101.
            want.PC = low ? 103 : 101;
            if (holds && low == 2) want.PC = 0x300;
            // A taken conditional call behaves like CALL. With SP at 1000 the return address 103
            // goes to 999 and 998. When it is not taken, neither the stack nor SP may change.
            if (holds && low == 4) {
                want.PC = 0x300;
                want.SP = 998;
                want.Memory[999] = 0;
                want.Memory[998] = 103;
                want.WriteKind = WriteCall;
            }
            if (holds && low == 0) want.PC = 0x234, want.SP = 1002;

            EXPECT_FALSE(Step());
            ExpectMachine(want, m);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Flow, Condition, ::testing::Range(0, 8),
                         [](const auto& info) { return std::string(ConditionName[info.param]); });

class Restart : public CoreP<int> {};

TEST_P(Restart, PushesReturnAddressWithoutWriteRecord) {
    const int n = GetParam();
    Busy();
    // Placed so that the return address is 0x01FF, whose two bytes differ and are not zero.
    // Swapped or missing bytes on the stack would then be noticed.
    m.PC = 0x01FE;
    m.Memory[0x01FE] = uint8_t(0xC7 | n << 3);
    TMachine want = m;
    want.PC = uint16_t(8 * n);
    want.SP = 1022;
    want.Memory[1023] = 0x01;
    want.Memory[1022] = 0xFF;
    // The two bytes pushed by a restart are not announced in the write record, in contrast to CALL
    // and PUSH, which set a kind.
    want.WriteKind = 0;
    EXPECT_FALSE(Step());
    ExpectMachine(want, m);
}

INSTANTIATE_TEST_SUITE_P(Flow, Restart, ::testing::Range(0, 8),
                         [](const auto& info) { return "RST" + std::to_string(info.param); });

// ---------------------------------------------------------------- flag byte

struct TFlagByte {
    const char* Name;
    const char* Flags;
    // S Z 0 AC 0 P 0 CY from bit 7 down to bit 0, which is a different arrangement from the
    // five-bit form used by FlagBits.
    uint8_t Byte;
};

class FlagBytePack : public CoreP<TFlagByte> {};

// After the reset SP is 1024, so A goes to 1023 and the flag byte to 1022. The same byte must also
// remain in Regs[RegF].
TEST_P(FlagBytePack, PushPswComposesFlagByte) {
    const TFlagByte& c = GetParam();
    m.Regs[RegA] = 0x5A;
    SetFlags(m, c.Flags);
    m.Memory[100] = 0xF5;
    Step();
    EXPECT_EQ(int(m.Memory[1022]), int(c.Byte));
    EXPECT_EQ(int(m.Regs[RegF]), int(c.Byte));
    EXPECT_EQ(int(m.Memory[1023]), 0x5A);
}

// Each flag is tried alone to fix its bit, and all together give 0x80 + 0x40 + 0x10 + 0x04 + 0x01
// = 0xD5, with bits 5, 3 and 1 clear.
INSTANTIATE_TEST_SUITE_P(
    FlagByte, FlagBytePack,
    ::testing::Values(TFlagByte{"All", "SZAPC", 0xD5}, TFlagByte{"None", "-----", 0x00},
                      TFlagByte{"Sign", "S----", 0x80}, TFlagByte{"Zero", "-Z---", 0x40},
                      TFlagByte{"AuxCarry", "--A--", 0x10}, TFlagByte{"Parity", "---P-", 0x04},
                      TFlagByte{"Carry", "----C", 0x01}),
    ByName);

class FlagByteUnpack : public CoreP<TFlagByte> {};

TEST_P(FlagByteUnpack, PopPswSetsFlagsFromTheirBits) {
    const TFlagByte& c = GetParam();
    // Presets the opposite of the expected flags. A flag that POP PSW forgets to write then stays
    // wrong instead of matching by chance.
    SetFlagBits(m, ParseFlags(c.Flags) ^ 31);
    StackWord(m, 1000, MakeWord(0x5A, c.Byte));
    m.Memory[100] = 0xF1;
    Step();
    EXPECT_EQ(FlagText(FlagBits(m)), c.Flags);
    EXPECT_EQ(int(m.Regs[RegF]), int(c.Byte));
    EXPECT_EQ(int(m.Regs[RegA]), 0x5A);
}

// 0x2A consists of bits 5, 3 and 1, which carry no flag, so it must clear all five. 0xFF and 0xD5
// must give the same flags, although Regs[RegF] keeps the popped byte as it was.
INSTANTIATE_TEST_SUITE_P(
    FlagByte, FlagByteUnpack,
    ::testing::Values(TFlagByte{"Zero", "-----", 0x00}, TFlagByte{"UnusedBitsOnly", "-----", 0x2A},
                      TFlagByte{"AllBits", "SZAPC", 0xFF}, TFlagByte{"FlagBitsOnly", "SZAPC", 0xD5},
                      TFlagByte{"Sign", "S----", 0x80}, TFlagByte{"ZeroFlag", "-Z---", 0x40},
                      TFlagByte{"AuxCarry", "--A--", 0x10}, TFlagByte{"Parity", "---P-", 0x04},
                      TFlagByte{"Carry", "----C", 0x01}),
    ByName);

using FlagByte = Core;

// The XRA A and STC between push and pop clear A and replace the flags by Z, P and CY, so the
// values found at the end must have come from the stack.
TEST_F(FlagByte, PushThenPopRestoresEveryFlag) {
    for (int flags = 0; flags < 32; ++flags) {
        ResetMachine(m);
        SetFlagBits(m, flags);
        Load(100, {0xF5, 0xAF, 0x37, 0xF1}); // PUSH PSW; XRA A; STC; POP PSW
        m.Regs[RegA] = 0x81;
        for (int i = 0; i < 4; ++i)
            Step();
        EXPECT_EQ(FlagText(FlagBits(m)), FlagText(flags));
        EXPECT_EQ(int(m.Regs[RegA]), 0x81);
    }
}

// Bits 5, 3 and 1 are always pushed as 0, even after popping them as 1.
TEST_F(FlagByte, UnusedBitsDoNotSurviveAPushAfterPop) {
    // The pop moves SP from 1000 to 1002 and the push brings it back, so the new flag byte
    // overwrites the popped 0xFF in the same cell. It is composed from the five flags and gives
    // 0xD5.
    StackWord(m, 1000, 0x00FF);
    Load(100, {0xF1, 0xF5}); // POP PSW; PUSH PSW
    Step();
    EXPECT_EQ(int(m.Regs[RegF]), 0xFF);
    Step();
    EXPECT_EQ(int(m.Memory[1000]), 0xD5);
    EXPECT_EQ(int(m.Regs[RegF]), 0xD5);
}

// ---------------------------------------------------------------- rejected opcodes

struct TRejected {
    uint8_t Opcode;
    // Compared character for character, capital letters included, so it has to equal the core's
    // output exactly.
    const char* Message;
};
// Serves as the parameter list of the next test and also tells the sweep over all opcodes which of
// them must print a line. An opcode that gains a meaning has to leave this table for both.
constexpr TRejected RejectedOpcodes[] = {
    {0x08, "Invalid intruction"},  {0x10, "Invalid intruction"},  {0x18, "Invalid intruction"},
    {0x20, "Invalid intruction"},  {0x28, "Invalid intruction"},  {0x30, "Invalid intruction"},
    {0x38, "Invalid intruction"},  {0xCB, "invalid instruction"}, {0xD9, "invalid instruction"},
    {0xE3, "invalid instruction"}, {0xF3, "invalid instruction"}, {0xFB, "invalid instruction"},
    {0xDD, "invalid OpCode"},      {0xED, "invalid OpCode"},      {0xFD, "invalid OpCode"},
};

class Rejected : public CoreP<TRejected> {};

TEST_P(Rejected, WritesOneLineAndOnlyMovesPastOpcode) {
    const TRejected& c = GetParam();
    Busy();
    // The word on the stack and the bytes after the opcode are bait: an opcode carried out as a
    // return, a jump, a call or one with an operand would move PC or SP away from the expected
    // place.
    StackWord(m, 1000, 0x0234);
    Load(100, {c.Opcode, 0x3E, 0x01});
    TMachine want = m;
    want.PC = 101;
    want.WriteKind = 0;

    EXPECT_FALSE(Step());

    ExpectMachine(want, m);
    // Checks that there is exactly one line with the right text, and empties the list so that
    // TearDown does not report it.
    EXPECT_EQ(TakeConsole(), std::vector<std::string>{c.Message});
}

INSTANTIATE_TEST_SUITE_P(Invalid, Rejected, ::testing::ValuesIn(RejectedOpcodes),
                         [](const auto& info) {
                             char s[8];
                             std::snprintf(s, sizeof s, "Op%02X", info.param.Opcode);
                             return std::string(s);
                         });

using RejectedRun = Core;

// Three rejected opcodes in a row give three lines in order of execution. The repeated message is
// not merged, and each opcode moves PC by one, from 100 to 103.
TEST_F(RejectedRun, EachExecutionWritesAnotherLine) {
    Load(100, {0xFB, 0xFB, 0xDD});
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(m.PC, 103);
    EXPECT_EQ(TakeConsole(), (std::vector<std::string>{"invalid instruction", "invalid instruction",
                                                       "invalid OpCode"}));
}

// ---------------------------------------------------------------- whole opcode space

// Instruction length from the encoding alone: MVI and the immediates take a
// byte, LXI, the direct loads and stores, jumps and calls take a word.
int EncodedLength(int op) {
    // Works from bit patterns and not from a table. The mask 0xCF matches LXI for all four
    // register pairs, 01H to 31H, and 0xE7 matches 22H, 2AH, 32H and 3AH. Rejected opcodes fall
    // through to a length of 1.
    if (op < 0x40) {
        if ((op & 7) == 6) return 2;                              // MVI
        if ((op & 0xCF) == 0x01 || (op & 0xE7) == 0x22) return 3; // LXI; SHLD LHLD STA LDA
        return 1;
    }
    if (op < 0xC0) return 1;
    if ((op & 7) == 2 || (op & 7) == 4) return 3; // conditional jump, call
    if ((op & 7) == 6) return 2;                  // immediate
    if (op == 0xC3 || op == 0xCD) return 3;
    if (op == 0xD3 || op == 0xDB) return 2;
    return 1;
}

using Opcodes = Core;

// Every transfer of control is aimed at the next instruction, so PC shows the
// length; RST shows it in the pushed return address.
TEST_F(Opcodes, EveryOpcodeAdvancesByItsEncodedLength) {
    // HL and the word on the stack hold 101, and the address operand is 103, so PCHL, a return and
    // a jump or call each land just behind themselves. It makes no difference whether a condition
    // holds, because taken and not taken lead to the same PC.
    for (int op = 0; op < 256; ++op) {
        SCOPED_TRACE("opcode " + std::to_string(op));
        ResetMachine(m);
        SetHL(m, 101);
        StackWord(m, 1000, 101);
        Load(100, {uint8_t(op), 103, 0});
        const int length = EncodedLength(op);
        const bool rejected = std::any_of(std::begin(RejectedOpcodes), std::end(RejectedOpcodes),
                                          [&](const TRejected& r) { return r.Opcode == op; });

        // HLT is the only opcode allowed to report a halt in the small layout.
        EXPECT_EQ(Step(), op == 0x76);

        // All eight restarts match this mask, and op & 0x38 is their target: EFH goes to 0x28. The
        // length is read back from the return address, which SP points at after the push.
        if ((op & 0xC7) == 0xC7) {
            EXPECT_EQ(m.PC, op & 0x38);
            EXPECT_EQ(MakeWord(m.Memory[m.SP + 1], m.Memory[m.SP]), 100 + length);
        } else {
            EXPECT_EQ(m.PC, 100 + length);
        }
        EXPECT_EQ(TakeConsole().size(), rejected ? 1u : 0u);
    }
}

using Halt = Core;

// The halt is only a return value of the step. PC stands behind the HLT, and stepping again goes
// on with INR A, which turns the 0x5D of Busy into 0x5E; a caller that wants to stop has to act on
// the result itself.
TEST_F(Halt, LeavesNoHaltedStateBehind) {
    Busy();
    m.PC = 200;
    Load(200, {0x76, 0x3C}); // HLT; INR A
    TMachine want = m;
    want.PC = 201;
    want.WriteKind = 0;
    EXPECT_TRUE(Step());
    ExpectMachine(want, m);
    EXPECT_FALSE(Step());
    EXPECT_EQ(m.PC, 202);
    EXPECT_EQ(int(m.Regs[RegA]), 0x5E);
}

} // namespace

// A condition byte other than 0 or 1 cannot come from the machine's own
// writers, but it must still not make ADC or SBB read outside the flag table.
TEST(Hardening, CarryByteOtherThanOneCountsAsSet) {
    // Set up without the fixture, so the reset is called here; it puts PC at 100, where the two
    // instructions are stored one after the other.
    TMachine m{};
    ResetMachine(m);
    m.Cond[CondC] = 255;
    m.Regs[RegA] = 10;
    m.Memory[100] = 0xCE; // ACI 0
    m.Memory[101] = 0;
    m.Memory[102] = 0xDE; // SBI 0
    m.Memory[103] = 0;
    ExecuteInstruction(m);
    EXPECT_EQ(m.Regs[RegA], 11);
    // The carry byte has to be set again, because ACI replaced it with its own result. SBI then
    // takes 1 from 11 and not 255, just as ACI added 1 to 10.
    m.Cond[CondC] = 255;
    ExecuteInstruction(m);
    EXPECT_EQ(m.Regs[RegA], 10);
}
