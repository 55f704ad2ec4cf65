#include "core/console.h"
#include "core/cycles.h"
#include "core/executor.h"
#include "shipped_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The data sheet's T-states by the written instruction, for the shipped
// table's texts: the table and the opcode groups are compared, so a wrong
// group in either shows up.
TCycleCost DataSheetCost(const std::string& text) {
    std::string mnemonic = text.substr(0, text.find(' '));
    std::string operands = text.find(' ') == text.npos ? "" : text.substr(text.find(' ') + 1);
    auto same = [](int t) { return TCycleCost{uint8_t(t), uint8_t(t)}; };
    bool memory = operands.find('M') != std::string::npos && mnemonic != "LXI";
    static const std::set<std::string> Alu = {"ADD", "ADC", "SUB", "SBB",
                                              "ANA", "XRA", "ORA", "CMP"};
    static const std::set<std::string> Immediate = {"ADI", "ACI", "SUI", "SBI",
                                                    "ANI", "XRI", "ORI", "CPI"};
    static const std::set<std::string> Jumps = {"JNZ", "JZ", "JNC", "JC", "JPO", "JPE", "JP", "JM"};
    static const std::set<std::string> Calls = {"CNZ", "CZ", "CNC", "CC", "CPO", "CPE", "CP", "CM"};
    static const std::set<std::string> Returns = {"RNZ", "RZ",  "RNC", "RC",
                                                  "RPO", "RPE", "RP",  "RM"};
    if (mnemonic == "MOV") return same(memory ? 7 : 4);
    if (mnemonic == "MVI") return same(memory ? 10 : 7);
    if (mnemonic == "INR" || mnemonic == "DCR") return same(memory ? 10 : 4);
    if (Alu.count(mnemonic)) return same(memory ? 7 : 4);
    if (Immediate.count(mnemonic)) return same(7);
    if (Jumps.count(mnemonic)) return {7, 10};
    if (Calls.count(mnemonic)) return {9, 18};
    if (Returns.count(mnemonic)) return {6, 12};
    static const std::pair<const char*, int> Fixed[] = {
        {"LXI", 10},
        {"LDA", 13},
        {"STA", 13},
        {"LHLD", 16},
        {"SHLD", 16},
        {"LDAX", 7},
        {"STAX", 7},
        {"XCHG", 4},
        {"INX", 6},
        {"DCX", 6},
        {"DAD", 10},
        {"DAA", 4},
        {"CMA", 4},
        {"STC", 4},
        {"CMC", 4},
        {"RLC", 4},
        {"RRC", 4},
        {"RAL", 4},
        {"RAR", 4},
        {"NOP", 4},
        {"JMP", 10},
        {"CALL", 18},
        {"RET", 10},
        {"RST", 12},
        {"PCHL", 6},
        {"SPHL", 6},
        {"PUSH", 12},
        {"POP", 10},
        {"IN", 10},
        {"OUT", 10},
        {"HLT", 5},
        // not executed here: rejected, at the cost of a fetch
        {"RIM", 4},
        {"SIM", 4},
        {"EI", 4},
        {"DI", 4},
        {"XTHL", 4},
        {"", 4}};
    for (auto [name, t] : Fixed)
        if (mnemonic == name) return same(t);
    ADD_FAILURE() << "no data sheet figure for '" << text << "'";
    return {};
}

TEST(Cycles, EveryOpcodeTakesTheDataSheetsTStates) {
    const TMachine& m = ShippedMachine();
    for (int op = 0; op < 256; ++op) {
        std::string text(m.Mnemonics[op].View());
        text = text.substr(0, text.find_last_not_of(' ') + 1);
        TCycleCost want = DataSheetCost(text);
        EXPECT_EQ(CycleCosts[op].NotTaken, want.NotTaken) << std::hex << op << " " << text;
        EXPECT_EQ(CycleCosts[op].Taken, want.Taken) << std::hex << op << " " << text;
    }
}

// The figures the course notes quote.
TEST(Cycles, QuotedFigures) {
    struct {
        uint8_t Op;
        int NotTaken, Taken;
    } cases[] = {{0x78, 4, 4},  {0x7E, 7, 7},   {0x36, 10, 10}, {0x3A, 13, 13}, {0x2A, 16, 16},
                 {0x23, 6, 6},  {0xC5, 12, 12}, {0xCD, 18, 18}, {0xC9, 10, 10}, {0xC2, 7, 10},
                 {0xC4, 9, 18}, {0xC0, 6, 12},  {0x76, 5, 5},   {0xFF, 12, 12}, {0xDD, 4, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(CycleCosts[c.Op].NotTaken, c.NotTaken) << std::hex << int(c.Op);
        EXPECT_EQ(CycleCosts[c.Op].Taken, c.Taken) << std::hex << int(c.Op);
    }
}

// Conditional jumps, calls and returns, whose cost depends on their
// condition.
bool IsConditional(uint8_t op) {
    uint8_t group = op & 0xC7;
    return group == 0xC0 || group == 0xC2 || group == 0xC4;
}

// A machine with op at 100 and a HLT wherever op may send PC: after it, at
// its address operand 200, at the return address 300 on the stack, at HL's
// 500 and at every restart vector. op's condition holds when taken.
std::unique_ptr<TMachine> OneInstruction(TMemoryLayout layout, uint8_t op, bool taken) {
    auto m = std::make_unique<TMachine>();
    m->Layout = layout;
    ResetMachine(*m);
    for (uint16_t a : {200, 300, 500})
        m->Memory[a] = 0x76;
    for (int n = 0; n < 8; ++n)
        m->Memory[8 * n] = 0x76;
    int length = InstructionLength(op);
    m->Memory[100] = op;
    if (length == 3) m->Memory[101] = 200;
    m->Memory[100 + length] = 0x76;
    m->SP = 1000;
    m->Memory[1000] = SplitWord(300).Low;
    m->Memory[1001] = SplitWord(300).High;
    m->Regs[RegH] = SplitWord(500).High;
    m->Regs[RegL] = SplitWord(500).Low;
    int condition = op >> 3 & 7;
    m->Cond[condition] = taken;
    m->Cond[condition ^ 1] = !taken;
    return m;
}

class CyclesOfEveryOpcode : public testing::TestWithParam<TMemoryLayout> {
  protected:
    void SetUp() override {
        SetConsoleSink([](std::string_view) {});
    }
    void TearDown() override { SetConsoleSink(nullptr); }
};

// Every opcode, taken and not, alone and inside a decoded block that a run
// enters (then with the 5 of the HLT it reaches).
TEST_P(CyclesOfEveryOpcode, CountsTheTableFigure) {
    for (int op = 0; op < 256; ++op) {
        for (bool taken : {false, true}) {
            if (taken && !IsConditional(uint8_t(op))) continue;
            SCOPED_TRACE(testing::Message()
                         << "opcode " << std::hex << op << (taken ? " taken" : ""));
            unsigned cost = taken ? CycleCosts[op].Taken : CycleCosts[op].NotTaken;
            auto alone = OneInstruction(GetParam(), uint8_t(op), taken);
            alone->Cycles = 1000;
            ExecuteInstruction(*alone);
            EXPECT_EQ(alone->Cycles, 1000 + cost);
            auto run = OneInstruction(GetParam(), uint8_t(op), taken);
            TRunResult r = RunUntilHalt(*run, 100);
            EXPECT_EQ(r.End, TRunEnd::Halt);
            EXPECT_EQ(run->Cycles, op == 0x76 ? 5 : cost + 5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CyclesOfEveryOpcode,
                         testing::Values(TMemoryLayout::Classic, TMemoryLayout::Kit64K),
                         [](const auto& info) {
                             return std::string(info.param == TMemoryLayout::Kit64K ? "Kit"
                                                                                    : "Classic");
                         });

// A return to the kit's monitor is an RST: it takes an RST's 12.
TEST(Cycles, AReturnToTheMonitorTakesAnRst) {
    auto m = std::make_unique<TMachine>();
    m->Layout = TMemoryLayout::Kit64K;
    ResetMachine(*m);
    m->Memory[100] = 0xCF; // RST 1, with 0 at 8
    EXPECT_EQ(RunUntilHalt(*m, 100).End, TRunEnd::Monitor);
    EXPECT_EQ(m->Cycles, 12u);
}

struct TTimedProgram {
    const char* Name;
    std::vector<uint8_t> Bytes;   // at 100
    std::vector<uint8_t> Routine; // at 200
    uint64_t Cycles;
};

void PrintTo(const TTimedProgram& p, std::ostream* os) {
    *os << p.Name;
}

// Whole programs, as a course computes them: one instruction at a time and
// in one run of decoded blocks, under both layouts.
class ProgramCycles : public testing::TestWithParam<TTimedProgram> {};

TEST_P(ProgramCycles, AddUpAsTheDataSheetSays) {
    for (TMemoryLayout layout : {TMemoryLayout::Classic, TMemoryLayout::Kit64K}) {
        auto single = std::make_unique<TMachine>();
        single->Layout = layout;
        ResetMachine(*single);
        std::memcpy(single->Memory + 100, GetParam().Bytes.data(), GetParam().Bytes.size());
        if (!GetParam().Routine.empty()) // an empty one has no data to copy from
            std::memcpy(single->Memory + 200, GetParam().Routine.data(), GetParam().Routine.size());
        auto batched = std::make_unique<TMachine>(*single);
        while (!ExecuteInstruction(*single)) {
        }
        EXPECT_EQ(RunUntilHalt(*batched, 100000).End, TRunEnd::Halt);
        EXPECT_EQ(single->Cycles, GetParam().Cycles);
        EXPECT_EQ(batched->Cycles, GetParam().Cycles);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramCycles,
    testing::Values(
        // MVI B,10; DCR B; JNZ 102; HLT: 7 + 10 x 4 + 9 x 10 + 7 + 5.
        TTimedProgram{"DelayLoop", {0x06, 10, 0x05, 0xC2, 102, 0, 0x76}, {}, 149},
        // MVI C,5; MVI B,10; DCR B; JNZ 104; DCR C; JNZ 102; HLT:
        // 7 + 5 x (7 + 10 x 4 + 9 x 10 + 7 + 4) + 4 x 10 + 7 + 5.
        TTimedProgram{"NestedDelayLoops",
                      {0x0E, 5, 0x06, 10, 0x05, 0xC2, 104, 0, 0x0D, 0xC2, 102, 0, 0x76},
                      {},
                      799},
        // LXI SP,1000; CALL 200; CZ 200 (not taken); HLT; at 200 MVI A,1;
        // RNZ (taken): 10 + 18 + 7 + 12 + 9 + 5.
        TTimedProgram{"CallsAndReturns",
                      {0x31, 0xE8, 0x03, 0xCD, 200, 0, 0xCC, 200, 0, 0x76},
                      {0x3E, 1, 0xC0},
                      61},
        // A thousand passes of sixteen NOPs and a JNZ on a count in DE,
        // longer than any block: DCX D (6), MOV A,D (4), ORA E (4), JNZ.
        TTimedProgram{"LongBlocks",
                      {0x11, 0xE8, 0x03, 0, 0, 0, 0,    0,    0,    0,    0,   0, 0,
                       0,    0,    0,    0, 0, 0, 0x1B, 0x7A, 0xB3, 0xC2, 103, 0, 0x76},
                      {},
                      10 + 1000 * (16 * 4 + 6 + 4 + 4) + 999 * 10 + 7 + 5}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
