// Watches: what the Inspectores window follows as a program runs. A
// register pair (BC, DE, HL, SP, PC, PSW), or the byte at an address or a
// label of the open source, or the word there with "W": "2050H",
// "2050H W", "count W", "HL".
#pragma once

#include "listing.h"          // TNumberDisplay
#include "source_assembler.h" // TSourceSymbol

#include "core/machine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TWatchPair : uint8_t { BC, DE, HL, SP, PC, PSW };

struct TWatch {
    std::string Name; // as the window lists it: "HL", "2050H W", "COUNT W"
    bool IsPair = false;
    TWatchPair Pair = TWatchPair::BC;
    // The address as typed, upper case; read again after every build when
    // it names a label, so the watch follows the label when code moves.
    std::string Expression;
    bool Named = false;
    bool Defined = true; // a named address: the last build defines its names
    uint16_t Address = 0;
    bool Word = false; // two bytes from Address, the low one first
};

struct TWatchParse {
    enum TStatus {
        Ok,
        Empty,    // nothing typed
        Unknown,  // no register, address or label; Detail: the name not defined, or the text
        Outside,  // Detail: the address, beyond the layout's memory
        PairWord, // "HL W": a pair is a word already
    } Status = Ok;
    TWatch Watch;
    std::string Detail;
};

// Reads a typed watch. Addresses are expressions of the source assembler:
// its numbers (2050H, 0x2050, $2050, 8272), the labels in symbols, + and -.
TWatchParse ParseWatch(std::string_view text, const std::vector<TSourceSymbol>& symbols,
                       const TMachine& m);

// After a build: a watch of a label takes the label's new address. A label
// the build no longer defines leaves the watch undefined, at its old address.
void ResolveWatch(TWatch& watch, const std::vector<TSourceSymbol>& symbols, const TMachine& m);

// The watch's value now: a pair, or the byte or the word (low byte first) in
// memory; PSW is A and the flag byte as PUSH PSW stores them.
unsigned WatchValue(const TMachine& m, const TWatch& watch);

// A value as the register edits show it: decimal, or "$0A" and "$2050".
std::string WatchValueText(unsigned value, bool word, TNumberDisplay numbers);
