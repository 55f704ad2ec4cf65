#include "core/cycles.h"
#include "shipped_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

} // namespace
