// Operand expressions of the source assembler: numbers in the one-line
// assembler's forms plus 0x and $ hexadecimal (source_text.h), character
// constants, names, $, + - * / %, unary minus and plus, parentheses, HIGH(x)
// and LOW(x).
#pragma once

#include "source_text.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct TExpressionResult {
    enum TStatus { Ok, Undefined, Invalid } Status = Ok;
    int64_t Value = 0;
    std::string Name;         // Undefined: the first name that is not defined
    std::string Message;      // Invalid: what is wrong
    bool Hexadecimal = false; // a number in it is written in hexadecimal
};

// The value of a name, given upper-cased; none when it is not defined.
using TNameLookup = std::function<std::optional<int64_t>(const std::string& name)>;

// How words are read: the radix of bare numbers, and the names the source
// defines, which stay names where they look like numbers ("FFH", "C050").
// Without Defines, the names the lookup knows are the defined ones.
struct TNumberReading {
    int Radix = 10; // or 16
    std::function<bool(const std::string& name)> Defines;
};

// here is the value of $, the address of the statement.
TExpressionResult EvaluateExpression(std::string_view text, int64_t here, const TNameLookup& lookup,
                                     const TNumberReading& reading = {});
