// The names of a source: labels, defined where they stand, and EQUs,
// settled once what they use is known, in any order.
#pragma once

#include "expression.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Messages by line: (line, text).
using TSourceErrors = std::vector<std::pair<int, std::string>>;

class TSourceSymbols {
  public:
    explicit TSourceSymbols(TSourceErrors& errors) : Errors(errors) {}
    TSourceSymbols(const TSourceSymbols&) = delete; // its reading refers to it
    TSourceSymbols& operator=(const TSourceSymbols&) = delete;

    // Before the first pass: the radix, and every name the source defines
    // (upper case), which stays a name where it looks like a number.
    void Read(int radix, std::set<std::string> names);
    const TNumberReading& Reading() const { return NumberReading; }

    // First pass.
    void Define(int line, const std::string& label, int64_t value);
    void Equate(int line, const std::string& label, std::string text, int64_t here);
    // An ORG's or a DS's value, from the names of the lines above; none after
    // an error, which is told now or, for a name defined later, by Settle.
    std::optional<int64_t> EarlyValue(int line, std::string_view text, int64_t here);
    // Settles every EQU; tells the early values that used later names.
    void Settle();

    // Second pass: every name has its value; a fault is told on line.
    TExpressionResult Value(int line, std::string_view text, int64_t here);

    // The defined names and their values, sorted by name.
    std::vector<std::pair<std::string, int64_t>> Defined() const;

  private:
    struct TSymbol {
        enum TState { Pending, Defined, Failed } State = Pending;
        int64_t Value = 0;
        int Line = 0;
        // A pending EQU: its expression and the address it stands at.
        std::string Text;
        int64_t Here = 0;
        bool Settling = false;  // on the chain being settled now
        std::string WaitingFor; // a name not defined yet that it needs
    };

    bool Fresh(int line, const std::string& name);
    std::optional<int64_t> Known(const std::string& name) const;
    std::optional<int64_t> KnownNow(const std::string& name);
    void Settle(const std::string& first, bool final);
    void Wait(const std::vector<std::string>& chain, const std::string& name);
    void Fail(TSymbol& symbol, const std::string& message);

    TSourceErrors& Errors;
    TNumberReading NumberReading;
    std::set<std::string> Names;
    std::map<std::string, TSymbol> Symbols;
    std::vector<std::string> Equates; // in line order
    std::vector<std::pair<int, std::string>> EarlyUses;
};

std::string UndefinedLabel(const std::string& name);
