/*
 * Keeps the placed statements twice, sorted by line and by address, and answers queries by binary
 * search in the order that suits them.
 */
#include "source_map.h"

#include <algorithm>

TSourceMap::TSourceMap(std::vector<TSourceBytes> placed) : ByLine(std::move(placed)) {
    // Stable, so statements sharing a line keep the order they came in and StatementFrom finds the
    // first of them.
    std::ranges::stable_sort(ByLine, {}, &TSourceBytes::Line);
    ByAddress = ByLine;
    std::ranges::sort(ByAddress, {}, &TSourceBytes::Address);
}

// Takes the last statement starting at or below address, then checks its end: 3 bytes at 100 cover
// 100 to 102.
int TSourceMap::LineAt(uint16_t address) const {
    auto after = std::ranges::upper_bound(ByAddress, address, {}, &TSourceBytes::Address);
    if (after == ByAddress.begin()) return 0;
    const TSourceBytes& s = *(after - 1);
    return address < int(s.Address) + s.Size ? s.Line : 0;
}

std::optional<TSourceBytes> TSourceMap::StatementAt(uint16_t address) const {
    auto at = std::ranges::lower_bound(ByAddress, address, {}, &TSourceBytes::Address);
    if (at == ByAddress.end() || at->Address != address) return std::nullopt;
    return *at;
}

std::optional<TSourceBytes> TSourceMap::StatementFrom(int line) const {
    auto at = std::ranges::lower_bound(ByLine, line, {}, &TSourceBytes::Line);
    if (at == ByLine.end()) return std::nullopt;
    return *at;
}
