/*
 * Turns the table of 256 instruction texts into entries grouped by mnemonic, and finds the entry
 * whose form a statement has. ReadSourceInstructions splits the texts once and notes where a value
 * may stand; MatchInstruction then compares a statement's operands with those entries and hands
 * back the text of the value, unevaluated. The statement is upper-cased and its blanks are dropped
 * for the comparison, so the fixed text in the table has to be upper case to match.
 */
#include "source_instructions.h"

#include "source_text.h"

#include <algorithm>

namespace {

// s without its first front and last back characters other than blanks,
// and the blanks among them: a placeholder's fixed text taken off.
std::string_view StripMarks(std::string_view s, size_t front, size_t back) {
    // The counts come from text without blanks, so only other characters are counted: "( 5 )" with
    // front 1 and back 1 gives "5". j stops at i, so an operand that is too short gives an empty
    // value.
    size_t i = 0;
    for (size_t n = 0; n < front && i < s.size(); ++i)
        if (s[i] != ' ' && s[i] != '\t') ++n;
    size_t j = s.size();
    for (size_t n = 0; n < back && j > i; --j)
        if (s[j - 1] != ' ' && s[j - 1] != '\t') ++n;
    return Trim(s.substr(i, j - i));
}

} // namespace

TSourceInstructions ReadSourceInstructions(const TMnemonic (&table)[256]) {
    TSourceInstructions entries;
    for (int op = 0; op < 256; ++op) {
        std::string_view text = Trim(table[op].View());
        if (text.empty()) continue;
        size_t blank = std::min(text.find_first_of(" \t"), text.size());
        std::string mnemonic(text.substr(0, blank)), rest;
        for (char c : text.substr(blank))
            if (c != ' ' && c != '\t') rest += c;
        // As the one-line assembler reads a text: "*" is the value when there
        // is one, else "+".
        char mark = text.find('*') != text.npos ? '*' : text.find('+') != text.npos ? '+' : 0;
        if (mark && mnemonic.find(mark) != mnemonic.npos) continue; // no statement writes it
        TSourceEntry e;
        e.Opcode = op;
        for (std::string_view part : SplitOperands(rest))
            e.Operands.emplace_back(part);
        // The first operand holding the mark becomes the placeholder. "MVI B,*" gives operands "B"
        // and "*", Placeholder 1, empty Prefix and Suffix, and ValueBytes 1.
        for (size_t i = 0; mark && i < e.Operands.size(); ++i) {
            size_t at = e.Operands[i].find(mark);
            if (at == std::string::npos) continue;
            e.Placeholder = int(i);
            e.Prefix = e.Operands[i].substr(0, at);
            e.Suffix = e.Operands[i].substr(at + 1);
            e.ValueBytes = mark == '*' ? 1 : 2;
            break;
        }
        entries[mnemonic].push_back(std::move(e));
    }
    return entries;
}

const TSourceEntry* MatchInstruction(const TSourceInstructions& instructions, std::string_view text,
                                     std::string& value) {
    size_t blank = std::min(text.find_first_of(" \t"), text.size());
    auto it = instructions.find(Upper(text.substr(0, blank)));
    if (it == instructions.end()) return nullptr;
    std::vector<std::string_view> operands = SplitOperands(text.substr(blank));
    for (const TSourceEntry& e : it->second) {
        if (e.Operands.size() != operands.size()) continue;
        bool same = true;
        for (size_t i = 0; same && i < operands.size(); ++i) {
            std::string given = Squeezed(operands[i]);
            // Placeholder is -1 in an entry without a value, which no index equals, so its
            // operands are all compared whole.
            if (int(i) != e.Placeholder) {
                same = given == e.Operands[i];
            } else {
                // The length test keeps prefix and suffix from overlapping and the subtraction
                // below from wrapping. An empty value still matches: "MVI A," has a second, empty
                // operand.
                size_t p = e.Prefix.size(), s = e.Suffix.size();
                same = given.size() >= p + s && given.compare(0, p, e.Prefix) == 0 &&
                       given.compare(given.size() - s, s, e.Suffix) == 0;
            }
        }
        if (!same) continue;
        // The value is cut from the operand as written, not from the squeezed copy, so a quoted
        // blank or a lower case letter in it survives.
        value = e.Placeholder < 0 ? std::string()
                                  : std::string(StripMarks(operands[e.Placeholder], e.Prefix.size(),
                                                           e.Suffix.size()));
        // Points into instructions, so the result lasts only while that map keeps the entry.
        return &e;
    }
    return nullptr;
}

// The mask 0xC7 drops the three condition bits: 0xCA and 0xDA both become 0xC2. LXI with another
// register pair gives false.
bool TakesAddress(int opcode) {
    // Jcc is 11ccc010, Ccc 11ccc100.
    if ((opcode & 0xC7) == 0xC2 || (opcode & 0xC7) == 0xC4) return true;
    switch (opcode) {
    case 0xC3: // JMP
    case 0xCD: // CALL
    case 0x3A: // LDA
    case 0x32: // STA
    case 0x2A: // LHLD
    case 0x22: // SHLD
    case 0x31: // LXI SP
        return true;
    default: return false;
    }
}
