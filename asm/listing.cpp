#include "listing.h"

#include <cstdio>

namespace {

constexpr size_t TextLimit = 12;

// Replaces the first c by the decimal value; true when there was one.
bool InsertOperand(std::string& text, char c, unsigned value) {
    size_t at = text.find(c);
    if (at == text.npos) return false;
    text.replace(at, 1, std::to_string(value));
    if (text.size() > TextLimit) text.resize(TextLimit);
    return true;
}

} // namespace

TInstructionText InstructionText(const TMachine& m, uint16_t address) {
    TInstructionText t{std::string(m.Mnemonics[ReadMemory(m, address)].View()), 1, false};
    if (t.Text.size() > TextLimit) t.Text.resize(TextLimit);
    uint16_t next = uint16_t(address + 1);
    if (InsertOperand(t.Text, '*', ReadMemory(m, next))) {
        t.Length += 1;
        next = uint16_t(next + 1);
    }
    uint16_t word = MakeWord(ReadMemory(m, uint16_t(next + 1)), ReadMemory(m, next));
    if (InsertOperand(t.Text, '+', word)) {
        t.Length += 2;
        t.HasWord = true;
    }
    return t;
}

std::optional<std::string> FormatListingLine(const TMachine& m, uint16_t& listAddress) {
    uint16_t a = listAddress;
    if (a >= ProgramEnd(m)) return std::nullopt;
    TInstructionText t = InstructionText(m, a);
    if (a + t.Length > MemorySizeOf(m)) return std::nullopt; // a word at 1023
    listAddress = uint16_t(a + t.Length);                    // 0 after the last byte of 64 KiB
    char head[8];
    std::snprintf(head, sizeof head, "%04u: ", unsigned(a));
    return head + t.Text;
}

std::vector<std::string> ListingLines(const TMachine& m) {
    std::vector<std::string> lines;
    uint16_t a = 0;
    do {
        std::optional<std::string> line = FormatListingLine(m, a);
        if (!line) break;
        lines.push_back(*line);
    } while (a != 0); // under 64 KiB the address wraps to 0 after the last instruction
    return lines;
}

std::string MemoryViewLine(const TMachine& m, uint16_t address) {
    char s[16];
    std::snprintf(s, sizeof s, "%04X:%02X", unsigned(address), unsigned(ReadMemory(m, address)));
    return s;
}
