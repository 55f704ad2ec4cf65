// The source assembler on any text. Errors name lines of the text, in line
// order; a build without errors lists every byte it placed, each inside
// 0..1023 and in the image at its address, and the image holds nothing else.
#include "asm/source_assembler.h"
#include "asm/table.h"
#include "check.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

TSourceInstructions Instructions;

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The bytes of a listing field of "XX XX ..." pairs.
std::vector<uint8_t> ListedBytes(std::string_view field) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < field.size(); i += 3) {
        FUZZ_CHECK(IsHex(field[i]) && IsHex(field[i + 1]));
        FUZZ_CHECK(i + 2 == field.size() || field[i + 2] == ' ');
        bytes.push_back(
            uint8_t(std::strtoul(std::string(field.substr(i, 2)).c_str(), nullptr, 16)));
    }
    return bytes;
}

// A statement's line: address (4 columns), 2 blanks, up to four bytes (11
// columns), 2 blanks, the line number (5 columns), 2 blanks, the source. A
// line of bytes that did not fit: address, 2 blanks, bytes; at most 17
// characters, so shorter than any statement's line.
constexpr int ClassicProgramEnd = LayoutProgramEnd(TMemoryLayout::Classic);

void CheckListing(const TSourceAssembly& a, size_t lines) {
    std::array<bool, ClassicProgramEnd> listed{};
    int lastNumber = 0;
    for (const std::string& line : a.Listing) {
        bool more = line.size() <= 17;
        FUZZ_CHECK(line.size() >= (more ? 8 : 24));
        std::string_view address = std::string_view(line).substr(0, 4);
        std::string_view field = std::string_view(line).substr(6, more ? line.npos : 11);
        field = field.substr(0, field.find_last_not_of(' ') + 1);
        if (!more) {
            int number = std::atoi(line.substr(19, 5).c_str());
            FUZZ_CHECK(number > lastNumber && size_t(number) <= lines);
            lastNumber = number;
        }
        std::vector<uint8_t> bytes = ListedBytes(field);
        if (bytes.empty()) continue;
        FUZZ_CHECK(std::all_of(address.begin(), address.end(),
                               [](char c) { return c >= '0' && c <= '9'; }));
        int start = std::atoi(std::string(address).c_str());
        FUZZ_CHECK(start + int(bytes.size()) <= ClassicProgramEnd);
        for (size_t i = 0; i < bytes.size(); ++i) {
            FUZZ_CHECK(!listed[start + i]);
            listed[start + i] = true;
            FUZZ_CHECK(a.Image[start + i] == bytes[i]);
        }
    }
    for (int i = 0; i < ClassicProgramEnd; ++i)
        FUZZ_CHECK(listed[i] || a.Image[i] == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TMachine table{};
    LoadInstructionTable(table, ZEB_TABLE_FILE);
    Instructions = ReadSourceInstructions(table.Mnemonics);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = SourceLines(text);
    TSourceAssembly a = AssembleSource(lines, "f.asm", {.Org = 100}, Instructions);

    int lastLine = 0;
    for (const std::string& error : a.Errors) {
        FUZZ_CHECK(error.compare(0, 6, "f.asm:") == 0);
        size_t colon = error.find(':', 6);
        FUZZ_CHECK(colon != error.npos && colon > 6 && colon + 2 < error.size());
        int line = std::atoi(error.substr(6, colon - 6).c_str());
        FUZZ_CHECK(line >= lastLine && line >= 1 && size_t(line) <= lines.size());
        lastLine = line;
    }
    if (a.Errors.empty()) CheckListing(a, lines.size());
    std::string listing = ListingText(a);
    FUZZ_CHECK(listing.size() >= a.Listing.size());
    return 0;
}
