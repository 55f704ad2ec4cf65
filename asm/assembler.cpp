#include "assembler.h"

#include "asm/numbers.h"

#include <string>

namespace {

std::string Normalise(std::string_view text, bool upper) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ') s += upper ? UpperCase(c) : c;
    return s;
}

// 1-based position of c in s, 0 when absent.
size_t Pos(std::string_view s, char c) {
    size_t p = s.find(c);
    return p == s.npos ? 0 : p + 1;
}

// How many leading characters of an entry (blanks removed) must agree with
// the line; 0 when the entry cannot match it at all.
size_t ComparedLength(std::string_view entry, std::string_view line) {
    size_t comma = Pos(entry, ',');
    if (comma != Pos(line, ',')) return 0;
    size_t n = entry.size();
    if (comma) n = comma + 1;
    if (size_t plus = Pos(entry, '+')) n = plus - 1;
    if (size_t star = Pos(entry, '*')) n = star - 1;
    if (line.substr(0, n) != entry.substr(0, n)) return 0;
    // An entry compared on nothing at all still matches; keep it above "none".
    return n + 1;
}

// The last address the assembler writes: 1023, or 65535 under 64 KiB.
uint16_t LastAsmAddress(const TMachine& m) {
    return uint16_t(ProgramEnd(m) - 1);
}

// Advances past a written byte; false at the last address the assembler writes.
bool Advance(TMachine& m) {
    if (m.AsmAddress == LastAsmAddress(m)) {
        m.AsmAddress = 0;
        return false;
    }
    ++m.AsmAddress;
    return true;
}

} // namespace

uint8_t AssembleLine(TMachine& m, std::string_view text) {
    std::string line = Normalise(text.substr(0, 255), true);

    // The entry whose compared part is longest wins, ties to the lower opcode,
    // so that "CPI" reaches CPI and not the shorter "CP".
    int opcode = -1;
    size_t best = 0;
    std::string entry;
    for (int i = 0; i < 256; ++i) {
        if (m.Mnemonics[i].Length == 0) continue;
        std::string candidate = Normalise(m.Mnemonics[i].View(), false);
        size_t n = ComparedLength(candidate, line);
        if (n > best) best = n, opcode = i, entry = std::move(candidate);
    }
    if (opcode < 0) return AsmNoMatch;
    if (m.AsmAddress > LastAsmAddress(m)) { // nothing may be written past it
        m.AsmAddress = 0;
        return AsmEndOfMemory;
    }

    uint16_t start = m.AsmAddress;
    uint8_t kept = m.Memory[start];
    m.Memory[start] = uint8_t(opcode);
    m.WriteAddress = start;
    m.WriteKind = 1;
    if (!Advance(m)) return AsmEndOfMemory;

    size_t plus = Pos(entry, '+'), star = Pos(entry, '*');
    if (!plus && !star) return AsmOk;
    bool isByte = star != 0;
    std::string_view operand = std::string_view(line).substr((isByte ? star : plus) - 1);
    int32_t value = 0;
    uint16_t result = ParseNumber(operand, value);

    auto reject = [&](uint8_t code) {
        m.AsmAddress = start;
        m.Memory[start] = kept;
        return code;
    };
    if (isByte) {
        if (result != 0 || value > 255 || value < -127) return reject(AsmBadByte);
        m.Memory[m.AsmAddress] = uint8_t(value);
        m.WriteKind = 2;
        return Advance(m) ? AsmOk : AsmEndOfMemory;
    }
    if (result != 0 || value > 65535 || value < -32767) return reject(AsmBadWord);
    TWordBytes bytes = SplitWord(uint16_t(value));
    m.Memory[m.AsmAddress] = bytes.Low;
    m.WriteKind = 3;
    if (!Advance(m)) return AsmEndOfMemory;
    m.Memory[m.AsmAddress] = bytes.High;
    return Advance(m) ? AsmOk : AsmEndOfMemory;
}
