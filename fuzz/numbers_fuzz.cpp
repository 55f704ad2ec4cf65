// The number conversions on any bytes, against a plain model of what each
// one accepts.
#include "asm/numbers.h"
#include "check.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool IsDecimal(char c) {
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no digit, so callers need only test the sign.
int HexDigit(char c) {
    if (IsDecimal(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// DecToInt's rule: blanks, a sign, "$" for 32 bits of hexadecimal (no sign
// test, so $FFFFFFFF is -1), else a decimal value that fits in 32 bits.
bool ModelDecimal(std::string_view s, int32_t& value) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    // At most one sign is taken here; a second one fails as a digit below.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = i < s.size() && s[i] == '$';
    if (hex) ++i;
    // Blanks alone, a lone sign or a bare "$" leave no digits and are refused.
    if (i == s.size()) return false;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        int d = hex ? HexDigit(s[i]) : IsDecimal(s[i]) ? s[i] - '0' : -1;
        if (d < 0) return false;
        v = v * (hex ? 16 : 10) + uint64_t(d);
        // Testing after each digit keeps v within 32 bits before the next multiplication, so the
        // 64-bit sum cannot wrap however long the text is.
        if (v > 0xFFFFFFFFu) return false;
    }
    if (hex) {
        uint32_t u = uint32_t(v);
        // Negated as unsigned, where wrapping is defined: "-$1" becomes 0xFFFFFFFF, which is -1.
        value = int32_t(negative ? 0u - u : u);
        return true;
    }
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    if (v > (negative ? 2147483648u : 2147483647u)) return false;
    value = int32_t(negative ? -int64_t(v) : int64_t(v));
    return true;
}

void CheckDecToInt(std::string_view s) {
    int position = -1;
    int32_t v = DecToInt(s, position);
    int32_t expected = 0;
    bool accepted = ModelDecimal(s, expected);
    FUZZ_CHECK((position == 0) == accepted);
    if (accepted) {
        FUZZ_CHECK(v == expected);
    } else {
        // Positions count from 1; size + 1 means the text ended where a digit was still due.
        FUZZ_CHECK(position >= 1 && size_t(position) <= s.size() + 1);
        FUZZ_CHECK(v == 0);
    }
}

void CheckBinToInt(std::string_view s) {
    int code = -1;
    uint16_t v = BinToInt(s, code);
    // The code names the first character that is no decimal digit.
    size_t first = 0;
    while (first < s.size() && IsDecimal(s[first]))
        ++first;
    FUZZ_CHECK(code == (first == s.size() ? 0 : int(first) + 1));
    // Every digit counts with its face value times its power of two.
    uint32_t total = 0, weight = 1;
    for (size_t i = s.size(); i-- > 0;) {
        // A skipped character does not use up a power of two: "1x2" gives 2 * 1 + 1 * 2 = 4, with
        // code 2.
        if (!IsDecimal(s[i])) continue;
        total += uint32_t(s[i] - '0') * weight;
        // Past 32 digits the weight wraps to 0, which leaves the low 16 bits compared below
        // correct.
        weight *= 2;
    }
    FUZZ_CHECK(v == uint16_t(total));
}

void CheckHexToInt(std::string_view s) {
    int32_t v = HexToInt(s);
    // Only one to eight hexadecimal digits have their value compared; other text still runs
    // through HexToInt, its result ignored.
    bool allHex = !s.empty() && s.size() <= 8;
    for (char c : s)
        allHex = allHex && HexDigit(c) >= 0;
    if (allHex) FUZZ_CHECK(uint32_t(v) == std::strtoul(std::string(s).c_str(), nullptr, 16));
}

void CheckParseNumber(std::string_view s) {
    int32_t value = 0;
    uint16_t result = ParseNumber(s, value);
    // Must come before s.back(), which is undefined on an empty view.
    if (s.empty()) {
        FUZZ_CHECK(result == 5);
        return;
    }
    char last = UpperCase(s.back());
    std::string_view body = s.substr(0, s.size() - 1);
    switch (last) {
    case 'B':
    case 'O':
        FUZZ_CHECK(result == 0 || result == 2);
        if (result == 0) FUZZ_CHECK(value >= 0 && value <= 65535);
        break;
    case 'H':
        // Four characters may precede the H: "1234H" gives 0, "12345H" gives 2.
        FUZZ_CHECK(result == (s.size() > 5 ? 2 : 0));
        if (result == 0) FUZZ_CHECK(value == HexToInt(std::string(body)));
        break;
    case 'D':
    default: {
        // The last character alone decides: "$FF" ends in F and gives 5, while "$1D" loses its D
        // as a suffix and reads as "$1".
        if (last != 'D' && !IsDecimal(last)) {
            FUZZ_CHECK(result == 5);
            break;
        }
        std::string text(last == 'D' ? body : s);
        for (char& c : text)
            c = UpperCase(c);
        int32_t expected = 0;
        bool accepted = ModelDecimal(text, expected);
        FUZZ_CHECK((result == 0) == accepted);
        if (accepted)
            FUZZ_CHECK(value == expected);
        else
            FUZZ_CHECK(result >= 1 && result <= text.size() + 1);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view s(reinterpret_cast<const char*>(data), size);
    CheckDecToInt(s);
    CheckBinToInt(s);
    CheckHexToInt(s);
    CheckParseNumber(s);
    return 0;
}
