/*
 * Converts typed digits to integers. ParseNumber upper-cases the text and lets its last character
 * choose the converter, turning the outcome into one code where 0 means accepted. HexToInt and
 * BinToInt work from the last digit with a growing weight, while DecToInt reads forward and stops
 * at the first character it cannot take.
 */
#include "numbers.h"

#include <string>

char UpperCase(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

int32_t HexToInt(std::string_view text) {
    uint32_t total = 0, weight = 1;
    for (size_t i = text.size(); i-- > 0;) {
        int code = static_cast<unsigned char>(UpperCase(text[i]));
        // '0' is 48, and the letters lie 7 further on, so 'A' (65) gives 10.
        int digit = code - 48 - (code > 57 ? 7 : 0);
        total += uint32_t(digit) * weight;
        weight *= 16;
    }
    return int32_t(total);
}

uint16_t BinToInt(std::string_view text, int& code) {
    uint16_t total = 0, weight = 1;
    code = 0;
    for (size_t i = text.size(); i-- > 0;) {
        char c = text[i];
        if (c < '0' || c > '9') {
            // The scan runs leftwards and carries on, so code ends as the leftmost bad position;
            // the weight stays, and "1x1" gives 3 with code 2.
            code = int(i) + 1;
            continue;
        }
        total = uint16_t(total + (c - '0') * weight);
        weight = uint16_t(weight * 2);
    }
    return total;
}

int32_t DecToInt(std::string_view text, int& position) {
    size_t i = 0, n = text.size();
    auto fail = [&](size_t at) {
        position = int(at) + 1;
        return 0;
    };
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool hex = i < n && text[i] == '$';
    if (hex) ++i;
    if (i >= n) return fail(n);

    uint64_t value = 0;
    for (; i < n; ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return fail(i);
        // Below 2 to the 28th, times 16 plus 15 still fits 32 bits. Decimal values that pass this
        // can exceed the signed range and are caught after the loop.
        if (value >= 268435456) return fail(i); // one digit more would not fit
        value = value * (hex ? 16 : 10) + uint64_t(digit);
    }
    if (hex) { // 32 bits, not tested for sign: $FFFFFFFF is -1
        int32_t v = int32_t(uint32_t(value));
        position = 0;
        // Negated unsigned, as -2147483648 has no positive int32_t.
        return negative ? int32_t(0u - uint32_t(v)) : v;
    }
    if (value > (negative ? 2147483648u : 2147483647u)) return fail(n);
    position = 0;
    return negative ? int32_t(-int64_t(value)) : int32_t(value);
}

// 5 means empty text or an unknown last character, 2 a bad or overlong literal; a decimal's code
// is a position and may take the same numbers.
uint16_t ParseNumber(std::string_view text, int32_t& value) {
    if (text.empty()) return 5;
    std::string s(text);
    for (char& c : s)
        c = UpperCase(c);
    std::string_view body(s.data(), s.size() - 1);
    int position = 0;
    switch (char last = s.back()) {
    case 'B': {
        if (s.size() > 17) return 2;
        int code;
        value = BinToInt(body, code);
        return code != 0 ? 2 : 0;
    }
    case 'H':
        if (s.size() > 5) return 2;
        value = HexToInt(body);
        return 0;
    case 'O': { // octal, wrapping to 16 bits like a base-2 literal
        if (s.size() > 7) return 2;
        uint16_t total = 0;
        for (char c : body) {
            if (c < '0' || c > '7') return 2;
            total = uint16_t(total * 8 + (c - '0'));
        }
        value = total;
        return 0;
    }
    case 'D': value = DecToInt(body, position); return uint16_t(position);
    default:
        if (last < '0' || last > '9') return 5;
        value = DecToInt(s, position);
        return uint16_t(position);
    }
}
