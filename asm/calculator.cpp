/*
 * Evaluates an expression or converts a single number, then writes the value out in every radix.
 * Calculate relies on EvaluateExpression and ConvertNumber on ReadNumber, so the calculator reads
 * text by the assembler's own rules. Both end either in Failed, with a status and detail, or in
 * Calculated, which fills the forms through ValueForms. Nothing is kept between calls.
 */
#include "calculator.h"

#include "expression.h"
#include "listing.h" // NumberText
#include "numbers.h" // UpperCase
#include "source_text.h"

#include <algorithm>

namespace {

// value in base, at least width digits.
std::string Digits(uint64_t value, int base, int width) {
    // Digits come out lowest first, so the padding is appended before the reversal puts it in
    // front: 10 in base 2 at width 8 goes "0101", "01010000", "00001010". The loop runs once even
    // for 0, giving "0".
    std::string s;
    do {
        s += "0123456789ABCDEF"[value % unsigned(base)];
        value /= unsigned(base);
    } while (value != 0);
    if (int(s.size()) < width) s.append(size_t(width) - s.size(), '0');
    std::reverse(s.begin(), s.end());
    return s;
}

// A character that is no digit gets the value base, which fails the comparison under whichever
// base is asked.
bool IsDigitOf(char c, int base) {
    c = UpperCase(c);
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : base;
    return digit < base;
}

// The assembler's marks of a radix: a suffix, or 0x or $ in front.
bool IsMarked(std::string_view s) {
    // Only the ends are looked at, and s must not be empty; whether the number is valid is left to
    // ReadNumber.
    if (s.starts_with('$') || s.starts_with("0x") || s.starts_with("0X")) return true;
    char last = UpperCase(s.back());
    return last == 'H' || last == 'B' || last == 'O' || last == 'Q' || last == 'D';
}

// Passing both ends makes names of different lengths unequal instead of reading past the shorter.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return UpperCase(x) == UpperCase(y); });
}

TCalculation Failed(TCalculation::TStatus status, std::string detail = {}) {
    TCalculation c;
    c.Status = status;
    c.Detail = std::move(detail);
    return c;
}

TCalculation Calculated(int64_t value) {
    TCalculation c;
    c.Value = value;
    c.Forms = ValueForms(value);
    return c;
}

} // namespace

TValueForms ValueForms(int64_t value) {
    TValueForms f;
    f.Decimal = std::to_string(value);
    f.FitsWord = value >= -32768 && value <= 0xFFFF;
    if (f.FitsWord) {
        uint16_t word = uint16_t(value);
        // A negative value is never taken as a byte, so -1 is written with four digits, not as
        // FFH.
        bool byte = value >= 0 && value <= 0xFF;
        f.Hexadecimal = NumberText(word, TNumberDisplay::Hexadecimal, byte ? 2 : 4);
        f.Binary = Digits(word, 2, byte ? 8 : 16) + 'B';
        f.Octal = Digits(word, 8, 1) + 'O';
        f.SignedWord = int16_t(word);
    } else {
        // Beyond a word the magnitude is written after the sign: 65536 is "200000O" in octal.
        // SignedWord stays empty.
        uint64_t size = value < 0 ? uint64_t(-value) : uint64_t(value);
        std::string sign = value < 0 ? "-" : "";
        f.Hexadecimal = sign + NumberText(unsigned(size), TNumberDisplay::Hexadecimal, 4);
        f.Binary = sign + Digits(size, 2, 1) + 'B';
        f.Octal = sign + Digits(size, 8, 1) + 'O';
    }
    // 200 reads as -56 and -1 stays -1; 300 leaves SignedByte empty.
    if (value >= -128 && value <= 0xFF) f.SignedByte = int8_t(uint8_t(value));
    if (value >= ' ' && value <= '~') {
        char c = char(value);
        f.Character = c == '\'' ? "''''" : std::string{'\'', c, '\''};
    }
    return f;
}

TCalculation Calculate(std::string_view expression, const std::vector<TSourceSymbol>& symbols,
                       int64_t here) {
    if (Trim(expression).empty()) return Failed(TCalculation::Empty);
    // The first symbol that matches wins when names differ only in letter case.
    TNameLookup lookup = [&symbols](const std::string& name) -> std::optional<int64_t> {
        for (const TSourceSymbol& s : symbols)
            if (SameName(s.Name, name)) return s.Value;
        return std::nullopt;
    };
    TExpressionResult r = EvaluateExpression(expression, here, lookup);
    switch (r.Status) {
    case TExpressionResult::Undefined: return Failed(TCalculation::Undefined, r.Name);
    case TExpressionResult::Invalid: return Failed(TCalculation::Invalid, r.Message);
    case TExpressionResult::Ok: break;
    }
    return Calculated(r.Value);
}

TCalculation ConvertNumber(std::string_view text, int base) {
    static constexpr std::pair<int, char> Suffixes[] = {{2, 'B'}, {8, 'O'}, {10, 'D'}, {16, 'H'}};
    const auto* suffix = std::find_if(std::begin(Suffixes), std::end(Suffixes),
                                      [base](const auto& s) { return s.first == base; });
    if (suffix == std::end(Suffixes))
        return Failed(TCalculation::Invalid, "no base " + std::to_string(base));
    std::string_view s = Trim(text);
    if (s.empty()) return Failed(TCalculation::Empty);
    // The sign comes off before the digits are checked, and blanks may follow it. A sign alone is
    // a BadNumber.
    bool negative = s[0] == '-';
    if (negative || s[0] == '+') s = Trim(s.substr(1));
    if (s.empty()) return Failed(TCalculation::BadNumber, std::string(Trim(text)));

    // Plain digits are tried before marks, so "1B" is 27 under base 16. Under base 10, "1010B"
    // stops at B but is marked and reads as binary 10, while "12A" is a BadDigit.
    auto bad = std::find_if(s.begin(), s.end(), [base](char c) { return !IsDigitOf(c, base); });
    std::optional<TNumber> n;
    if (bad == s.end()) {
        // The assembler's reading of the digits with the base's suffix.
        n = ReadNumber(std::string(s) + suffix->second, 10);
        if (!n) return Failed(TCalculation::TooLarge);
    } else if (IsMarked(s)) {
        n = ReadNumber(s, 10);
        if (!n) return Failed(TCalculation::BadNumber, std::string(s));
    } else {
        return Failed(TCalculation::BadDigit, std::string(1, *bad));
    }
    // The sign is applied last: "-10" in base 2 is -2, shown as FFFEH.
    return Calculated(negative ? -n->Value : n->Value);
}
