/*
 * Formats the listing of a built program. ListStatement appends the lines of one statement, so the
 * order of its calls is the order of the listing; ListingText later joins the lines gathered in
 * the assembly and puts the symbol table after them.
 */
#include "source_listing.h"

#include "source_assembler.h"

#include <cstdio>

namespace {

constexpr size_t ListedBytes = 4; // per listing line; more go on lines of their own

std::string Hex(unsigned value, int digits) {
    char s[16];
    std::snprintf(s, sizeof s, "%0*X", digits, value);
    return s;
}

} // namespace

std::string ListedAddress(int64_t address) {
    std::string text = std::to_string(address);
    if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
    return text;
}

void ListStatement(std::vector<std::string>& listing, int64_t address, bool located, int number,
                   std::string_view source, const std::vector<uint8_t>& bytes) {
    // n is 0 on a continuation line, which then has neither number nor source text. The 11 columns
    // for bytes are four pairs of digits with three blanks between.
    auto line = [&](int64_t at, bool shown, size_t from, int n, std::string_view text) {
        char head[64];
        std::string hex;
        for (size_t i = from; i < bytes.size() && i < from + ListedBytes; ++i)
            hex += (hex.empty() ? "" : " ") + Hex(bytes[i], 2);
        std::string where = shown ? ListedAddress(at) : "";
        if (n > 0)
            std::snprintf(head, sizeof head, "%-4s  %-11s  %5d  ", where.c_str(), hex.c_str(), n);
        else
            std::snprintf(head, sizeof head, "%-4s  %s", where.c_str(), hex.c_str());
        std::string full = head + std::string(text);
        // For a line of blanks alone find_last_not_of gives npos, and npos + 1 is 0, so an empty
        // line is stored.
        listing.push_back(full.substr(0, full.find_last_not_of(" \t\r") + 1));
    };
    line(address, located, 0, number, source);
    // Ten bytes at 100 make lines at 0100, 0104 and 0108.
    for (size_t from = ListedBytes; from < bytes.size(); from += ListedBytes)
        line(address + int64_t(from), true, from, 0, {});
}

std::string ListingText(const TSourceAssembly& assembly) {
    std::string text;
    for (const std::string& line : assembly.Listing)
        text += line + "\n";
    text += "\nSymbols:\n";
    for (const TSourceSymbol& s : assembly.Symbols) {
        char line[64];
        // The hexadecimal column shows the low 32 bits, so -1 prints as FFFFFFFFH.
        std::snprintf(line, sizeof line, " %6lld  %04XH", static_cast<long long>(s.Value),
                      unsigned(uint32_t(s.Value)));
        std::string name = s.Name;
        if (name.size() < 16) name.resize(16, ' ');
        text += name + line + "\n";
    }
    return text;
}
