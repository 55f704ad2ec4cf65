/*
 * Turns memory into listing text. The mnemonic table gives each opcode's text, in which '*' stands
 * for a byte operand and '+' for a word; InstructionText fills these in and derives the length
 * from them. FormatListingLine puts the address in front and moves listAddress on by that length,
 * and ListingLines calls it until the program's end, a cut-off instruction or the wrap to 0.
 */
#include "listing.h"

#include <cstdio>

namespace {

constexpr size_t TextLimit = 12;

// Replaces the first c by the value; true when there was one.
bool InsertOperand(std::string& text, char c, unsigned value, TNumberDisplay numbers, int digits) {
    size_t at = text.find(c);
    if (at == text.npos) return false;
    text.replace(at, 1, NumberText(value, numbers, digits));
    // Cut after the operand is in, since it can be longer than its placeholder: a word such as
    // 2050H adds four characters.
    if (text.size() > TextLimit) text.resize(TextLimit);
    return true;
}

} // namespace

std::string NumberText(unsigned value, TNumberDisplay numbers, int digits) {
    if (numbers == TNumberDisplay::Decimal) return std::to_string(value);
    char s[16];
    std::snprintf(s, sizeof s, "%0*X", digits, value);
    return std::string(s) + 'H';
}

std::string ListingAddressText(uint16_t address, TNumberDisplay numbers) {
    char s[8];
    if (numbers == TNumberDisplay::Hexadecimal)
        std::snprintf(s, sizeof s, "%04XH", unsigned(address));
    else
        std::snprintf(s, sizeof s, "%04u", unsigned(address));
    return s;
}

TInstructionText InstructionText(const TMachine& m, uint16_t address, TNumberDisplay numbers) {
    // Length starts with the opcode alone and grows with each placeholder found.
    TInstructionText t{std::string(m.Mnemonics[ReadMemory(m, address)].View()), 1, false};
    if (t.Text.size() > TextLimit) t.Text.resize(TextLimit);
    // uint16_t arithmetic: under 64 KiB an operand past FFFFH is at 0, as
    // the fetch finds it.
    uint16_t next = uint16_t(address + 1);
    if (InsertOperand(t.Text, '*', ReadMemory(m, next), numbers, 2)) {
        t.Length += 1;
        next = uint16_t(next + 1);
    }
    // Read before it is known whether the text has a '+'; without one the word is dropped.
    uint16_t word = MakeWord(ReadMemory(m, uint16_t(next + 1)), ReadMemory(m, next));
    if (InsertOperand(t.Text, '+', word, numbers, 4)) {
        t.Length += 2;
        t.HasWord = true;
    }
    return t;
}

std::optional<std::string> FormatListingLine(const TMachine& m, uint16_t& listAddress,
                                             TNumberDisplay numbers) {
    uint16_t a = listAddress;
    if (a >= ProgramEnd(m)) return std::nullopt;
    TInstructionText t = InstructionText(m, a, numbers);
    if (a + t.Length > MemorySizeOf(m)) return std::nullopt; // a word at 1023
    listAddress = uint16_t(a + t.Length);                    // 0 after the last byte of 64 KiB
    return ListingAddressText(a, numbers) + ": " + t.Text;
}

std::vector<std::string> ListingLines(const TMachine& m, TNumberDisplay numbers) {
    std::vector<std::string> lines;
    // The loop tests a only after a line, because 0 is the start as well as the mark of the wrap.
    uint16_t a = 0;
    do {
        std::optional<std::string> line = FormatListingLine(m, a, numbers);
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
