// The source assembler on any text, under both layouts and both radixes,
// chosen by the low bits of the first byte (which stays part of the text).
// Errors and warnings name lines of the text, in line order; only the classic
// layout warns. A build without errors maps every byte it placed, each inside
// the layout and in the image, and the image holds nothing else; under the
// classic layout its listing shows the same bytes at the same addresses; the
// start lies inside the layout.
#include "asm/source_assembler.h"
#include "asm/table.h"
#include "check.h"

#include <algorithm>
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

// "f.asm:N: kind..." with N in 1..lines, never falling.
void CheckMessages(const std::vector<std::string>& messages, size_t lines, std::string_view kind) {
    int lastLine = 0;
    for (const std::string& message : messages) {
        FUZZ_CHECK(message.compare(0, 6, "f.asm:") == 0);
        size_t colon = message.find(':', 6);
        FUZZ_CHECK(colon != message.npos && colon > 6 && colon + 2 < message.size());
        FUZZ_CHECK(message.compare(colon + 2, kind.size(), kind) == 0);
        int line = std::atoi(message.substr(6, colon - 6).c_str());
        FUZZ_CHECK(line >= lastLine && line >= 1 && size_t(line) <= lines);
        lastLine = line;
    }
}

// The address map against the image: inside the layout, no byte twice, in
// line order, and nothing in the image that it does not name.
void CheckMap(const TSourceAssembly& a, size_t lines) {
    std::vector<bool> placed(a.Image.size());
    int lastLine = 0;
    for (const TSourceBytes& b : a.Placed) {
        FUZZ_CHECK(b.Size >= 1 && size_t(b.Address) + size_t(b.Size) <= a.Image.size());
        FUZZ_CHECK(b.Line >= lastLine && size_t(b.Line) <= lines);
        lastLine = b.Line;
        for (int i = 0; i < b.Size; ++i) {
            FUZZ_CHECK(!placed[b.Address + i]);
            placed[b.Address + i] = true;
        }
    }
    for (size_t i = 0; i < a.Image.size(); ++i)
        FUZZ_CHECK(placed[i] || a.Image[i] == 0);
    if (a.Start) FUZZ_CHECK(*a.Start < a.Image.size());
}

// A statement's line: address (4 columns), 2 blanks, up to four bytes (11
// columns), 2 blanks, the line number (5 columns), 2 blanks, the source. A
// line of bytes that did not fit: address, 2 blanks, bytes; at most 17
// characters, so shorter than any statement's line.
void CheckListing(const TSourceAssembly& a, size_t lines) {
    std::vector<bool> listed(a.Image.size());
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
        size_t start = size_t(std::atoi(std::string(address).c_str()));
        FUZZ_CHECK(start + bytes.size() <= a.Image.size());
        for (size_t i = 0; i < bytes.size(); ++i) {
            FUZZ_CHECK(!listed[start + i]);
            listed[start + i] = true;
            FUZZ_CHECK(a.Image[start + i] == bytes[i]);
        }
    }
    for (size_t i = 0; i < a.Image.size(); ++i)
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
    TSourceOptions options{.Org = 100};
    if (size > 0 && (data[0] & 1)) options.Layout = TMemoryLayout::Kit64K;
    if (size > 0 && (data[0] & 2)) options.Radix = 16;
    std::vector<std::string> lines = SourceLines(text);
    TSourceAssembly a = AssembleSource(lines, "f.asm", options, Instructions);

    FUZZ_CHECK(a.Image.size() == size_t(LayoutProgramEnd(options.Layout)));
    CheckMessages(a.Errors, lines.size(), "");
    CheckMessages(a.Warnings, lines.size(), "warning: address ");
    if (options.Layout != TMemoryLayout::Classic) FUZZ_CHECK(a.Warnings.empty());
    if (a.Errors.empty()) {
        CheckMap(a, lines.size());
        if (options.Layout == TMemoryLayout::Classic) CheckListing(a, lines.size());
    }
    std::string listing = ListingText(a);
    FUZZ_CHECK(listing.size() >= a.Listing.size());
    return 0;
}
