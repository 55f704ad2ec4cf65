// Operand expressions of the source assembler: numbers in the one-line
// assembler's forms plus 0x hexadecimal, character constants, names, $,
// + - * / %, unary minus and plus, parentheses, HIGH(x) and LOW(x).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct TExpressionResult {
    enum TStatus { Ok, Undefined, Invalid } Status = Ok;
    int64_t Value = 0;
    std::string Name;    // Undefined: the first name that is not defined
    std::string Message; // Invalid: what is wrong
};

// The value of a name, given upper-cased; none when it is not defined.
using TNameLookup = std::function<std::optional<int64_t>(const std::string& name)>;

// here is the value of $, the address of the statement.
TExpressionResult EvaluateExpression(std::string_view text, int64_t here,
                                     const TNameLookup& lookup);

// Names are letters, digits and _, not starting with a digit.
bool IsNameStart(char c);
bool IsNameChar(char c);
bool IsName(std::string_view text);

// The text of the quoted string that starts at text[at] (' or "), a doubled
// quote standing for one; at moves past it. None when it is not closed.
std::optional<std::string> ReadQuoted(std::string_view text, size_t& at);
