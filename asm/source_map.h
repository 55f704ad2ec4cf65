// The build's map between memory and the lines of a source: which line an
// address belongs to (the PC line of the source window) and which address a
// line stops at (its breakpoints).
#pragma once

#include "source_assembler.h" // TSourceBytes

#include <cstdint>
#include <optional>
#include <vector>

class TSourceMap {
  public:
    TSourceMap() = default;
    // The statements a build placed, in any order; none overlap.
    explicit TSourceMap(std::vector<TSourceBytes> placed);

    bool Empty() const { return ByAddress.empty(); }
    // The line whose bytes hold address, so an address inside an
    // instruction is its line; 0 when no statement placed it.
    int LineAt(uint16_t address) const;
    // The statement whose bytes begin at address.
    std::optional<TSourceBytes> StatementAt(uint16_t address) const;
    // The first statement that placed bytes on line or after it: a line of
    // a comment or a label alone stops at the instruction after it. None
    // past the last statement.
    std::optional<TSourceBytes> StatementFrom(int line) const;

  private:
    std::vector<TSourceBytes> ByAddress;
    std::vector<TSourceBytes> ByLine;
};
