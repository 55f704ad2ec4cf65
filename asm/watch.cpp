/*
 * Turns typed text into a watch, keeps its address current and reads and formats its value.
 * ParseWatch tries the register pairs first and then evaluates the text as an address expression
 * against the source's symbols. ResolveWatch evaluates the stored expression again with a new
 * symbol list, and WatchValue reads registers or memory afresh on each call, so a watch holds no
 * value of its own.
 */
#include "watch.h"

#include "expression.h"
#include "source_text.h"

#include "core/alu.h"

#include <cstdio>

namespace {

struct TPairName {
    const char* Name;
    TWatchPair Pair;
};
constexpr TPairName PairNames[] = {{"BC", TWatchPair::BC}, {"DE", TWatchPair::DE},
                                   {"HL", TWatchPair::HL}, {"SP", TWatchPair::SP},
                                   {"PC", TWatchPair::PC}, {"PSW", TWatchPair::PSW}};

TWatchParse Failed(TWatchParse::TStatus status, std::string detail = {}) {
    TWatchParse p;
    p.Status = status;
    p.Detail = std::move(detail);
    return p;
}

TExpressionResult Evaluate(const std::string& expression, const std::vector<TSourceSymbol>& symbols,
                           const TMachine& m) {
    // Only the symbol's side is upper-cased here, so the name looked up must already be upper
    // case; ParseWatch ensures this by passing upper-case text. With duplicate names the first
    // symbol wins.
    TNameLookup lookup = [&symbols](const std::string& name) -> std::optional<int64_t> {
        for (const TSourceSymbol& s : symbols)
            if (Upper(s.Name) == name) return s.Value;
        return std::nullopt;
    };
    // A name that looks like a number is one unless the source defines it.
    TNumberReading reading;
    // Searches the same list as lookup, so a name reported as defined here also has a value there.
    reading.Defines = [&symbols](const std::string& name) {
        for (const TSourceSymbol& s : symbols)
            if (Upper(s.Name) == name) return true;
        return false;
    };
    return EvaluateExpression(expression, m.PC, lookup, reading);
}

} // namespace

TWatchParse ParseWatch(std::string_view text, const std::vector<TSourceSymbol>& symbols,
                       const TMachine& m) {
    std::string_view s = Trim(text);
    if (s.empty()) return Failed(TWatchParse::Empty);
    bool word = false;
    // The W counts only as a separate last word: "count W" becomes "count" with word set, while a
    // lone "W" has no blank before it and is evaluated as an expression.
    if (size_t blank = s.find_last_of(" \t"); blank != std::string_view::npos) {
        std::string_view tail = s.substr(blank + 1);
        if (tail == "W" || tail == "w") {
            word = true;
            s = Trim(s.substr(0, blank));
        }
    }
    const std::string upper = Upper(s);
    // Pairs are matched before any symbol, so a label called HL cannot be watched by that name.
    for (const TPairName& p : PairNames) {
        if (upper != p.Name) continue;
        if (word) return Failed(TWatchParse::PairWord, p.Name);
        TWatchParse r;
        r.Watch.Name = p.Name;
        r.Watch.IsPair = true;
        r.Watch.Pair = p.Pair;
        r.Watch.Word = true;
        return r;
    }
    TExpressionResult value = Evaluate(upper, symbols, m);
    if (value.Status == TExpressionResult::Undefined)
        return Failed(TWatchParse::Unknown, value.Name);
    if (value.Status != TExpressionResult::Ok) return Failed(TWatchParse::Unknown, std::string(s));
    // Must come before the narrowing to 16 bits below, which would turn 65536 into address 0.
    if (value.Value < 0 || value.Value > LastAddress(m))
        return Failed(TWatchParse::Outside, std::string(s));
    TWatchParse r;
    r.Watch.Name = word ? upper + " W" : upper;
    // Kept without the W, so that ResolveWatch can evaluate it as it stands.
    r.Watch.Expression = upper;
    // It names a label when it means nothing without the source.
    r.Watch.Named = Evaluate(upper, {}, m).Status != TExpressionResult::Ok;
    r.Watch.Address = uint16_t(value.Value);
    r.Watch.Word = word;
    return r;
}

void ResolveWatch(TWatch& watch, const std::vector<TSourceSymbol>& symbols, const TMachine& m) {
    // A pair has no address, and an expression that evaluates without symbols does not depend on
    // the build.
    if (watch.IsPair || !watch.Named) return;
    TExpressionResult value = Evaluate(watch.Expression, symbols, m);
    watch.Defined =
        value.Status == TExpressionResult::Ok && value.Value >= 0 && value.Value <= LastAddress(m);
    if (watch.Defined) watch.Address = uint16_t(value.Value);
}

unsigned WatchValue(const TMachine& m, const TWatch& watch) {
    const uint8_t* r = m.Regs;
    if (watch.IsPair) {
        switch (watch.Pair) {
        case TWatchPair::BC: return MakeWord(r[RegB], r[RegC]);
        case TWatchPair::DE: return MakeWord(r[RegD], r[RegE]);
        case TWatchPair::HL: return MakeWord(r[RegH], r[RegL]);
        case TWatchPair::SP: return m.SP;
        case TWatchPair::PC: return m.PC;
        case TWatchPair::PSW: return MakeWord(r[RegA], PackFlags(m));
        }
    }
    uint8_t low = ReadMemory(m, watch.Address);
    if (!watch.Word) return low;
    // The cast wraps the second byte's address: a word at FFFFH takes its high byte from address
    // 0.
    return MakeWord(ReadMemory(m, uint16_t(watch.Address + 1)), low);
}

std::string WatchValueText(unsigned value, bool word, TNumberDisplay numbers) {
    if (numbers == TNumberDisplay::Decimal) return std::to_string(value);
    char s[8];
    // The widths are minimums, so 10 gives "$0A" as a byte and "$000A" as a word. The mask limits
    // the text to four digits, which with "$" and the terminator fit the buffer.
    std::snprintf(s, sizeof s, word ? "$%04X" : "$%02X", value & 0xFFFF);
    return s;
}
