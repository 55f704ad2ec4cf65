// The listing of a built source: a line a statement with its address, up to
// four of its bytes, its line number and its text; further bytes on lines of
// their own. ListingText (source_assembler.h) adds the symbols.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An address as the listings write it: decimal, at least four digits.
std::string ListedAddress(int64_t address);

// Appends the lines of the statement on line number; located: its first
// line shows its address.
void ListStatement(std::vector<std::string>& listing, int64_t address, bool located, int number,
                   std::string_view source, const std::vector<uint8_t>& bytes);
