// Conversions of typed number texts.
#pragma once

#include <cstdint>
#include <string_view>

// Hexadecimal digits from the last character on; never fails (other
// characters count on from their codes: G is 16, a blank is -16).
int32_t HexToInt(std::string_view text);

// Digits in base 2, each counted with its face value (12 gives 4); code is
// not 0 when a character is not a decimal digit.
uint16_t BinToInt(std::string_view text, int& code);

// A typed integer: blanks, a sign, "$" for hexadecimal, else decimal.
// position is 0 when accepted, else where the conversion failed (from 1);
// the value is then 0.
int32_t DecToInt(std::string_view text, int& position);

// A literal whose last character gives the radix (B, H, O, D, or a digit for
// decimal). Result 0 means accepted; value is of no use otherwise.
uint16_t ParseNumber(std::string_view text, int32_t& value);

char UpperCase(char c);
