/*
 * Evaluates an operand by recursive descent, reading the text once from left to right with At as
 * the shared position. Sum calls Product, Product calls Unary and Unary calls Primary, so the
 * deeper method binds tighter; a parenthesis leads from Primary back to Sum. A result without a
 * value travels up while Error or Missing keeps the cause. Parsing goes on after an undefined
 * name, so a fault further right still makes the whole expression Invalid, which outranks
 * Undefined.
 */
#include "expression.h"

#include "numbers.h"

#include <limits>

namespace {

// Deep enough for any real operand, shallow enough for the stack.
constexpr int DepthLimit = 100;
// Held in 64 bits so that the product of two 32-bit operands, at most 2 to the 62nd, can be
// computed first and range-checked afterwards.
constexpr int64_t Limit = std::numeric_limits<int32_t>::max();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    c = UpperCase(c);
    return IsDigit(c) || (c >= 'A' && c <= 'F');
}

class TParser {
  public:
    TParser(std::string_view text, int64_t here, const TNameLookup& lookup,
            const TNumberReading& reading)
        : Text(text), Here(here), Lookup(lookup), Reading(reading) {}

    TExpressionResult Evaluate() {
        TExpressionResult r;
        Blanks();
        // Sum runs on the empty text too and fails again, but Fail keeps the first message.
        if (At >= Text.size()) Fail("missing value");
        std::optional<int64_t> value = Sum(0);
        Blanks();
        if (At < Text.size()) Fail("bad expression '" + std::string(Text) + "'");
        if (!Error.empty()) {
            r.Status = TExpressionResult::Invalid;
            r.Message = Error;
        } else if (!Missing.empty()) {
            r.Status = TExpressionResult::Undefined;
            r.Name = Missing;
        } else {
            // With neither a message nor a missing name the value is present, since each step that
            // gives none records one of the two.
            r.Value = *value;
        }
        r.Hexadecimal = Hexadecimal;
        return r;
    }

  private:
    using TValue = std::optional<int64_t>; // none: undefined or wrong

    void Fail(const std::string& message) {
        if (Error.empty()) Error = message;
    }
    void Blanks() {
        while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t'))
            ++At;
    }
    bool Take(char c) {
        Blanks();
        if (At < Text.size() && Text[At] == c) return ++At, true;
        return false;
    }
    // Every result stays within 32 bits, so no operation can overflow.
    TValue Checked(int64_t v) {
        if (v > Limit || v < -Limit - 1) {
            Fail("value " + std::to_string(v) + " is out of range");
            return std::nullopt;
        }
        return v;
    }

    TValue Number(std::string_view word) {
        std::optional<TNumber> n = ReadNumber(word, Reading.Radix);
        if (!n) {
            Fail("bad number '" + std::string(word) + "'");
            return std::nullopt;
        }
        Hexadecimal = Hexadecimal || n->Hexadecimal;
        return n->Value;
    }

    TValue Sum(int depth) {
        TValue v = Product(depth);
        while (true) {
            if (Take('+')) {
                TValue r = Product(depth);
                v = v && r ? Checked(*v + *r) : std::nullopt;
            } else if (Take('-')) {
                TValue r = Product(depth);
                v = v && r ? Checked(*v - *r) : std::nullopt;
            } else {
                return v;
            }
        }
    }

    TValue Product(int depth) {
        TValue v = Unary(depth);
        while (true) {
            char op = 0;
            for (char c : {'*', '/', '%'})
                if (!op && Take(c)) op = c;
            if (!op) return v;
            TValue r = Unary(depth);
            if (!v || !r) {
                v = std::nullopt;
            } else if (op == '*') {
                v = Checked(*v * *r);
            } else if (*r == 0) {
                Fail("division by zero");
                v = std::nullopt;
            } else {
                // Division cuts toward zero: -7/2 is -3 and -7%2 is -1.
                v = Checked(op == '/' ? *v / *r : *v % *r);
            }
        }
    }

    TValue Unary(int depth) {
        // Signs and parentheses both raise depth, and each nested level passes through here, so
        // this one test bounds the recursion.
        if (depth > DepthLimit) {
            Fail("expression nested too deeply");
            return std::nullopt;
        }
        if (Take('-')) {
            TValue v = Unary(depth + 1);
            return v ? Checked(-*v) : std::nullopt;
        }
        if (Take('+')) return Unary(depth + 1);
        return Primary(depth);
    }

    TValue Primary(int depth) {
        Blanks();
        if (At >= Text.size()) {
            Fail("bad expression '" + std::string(Text) + "'");
            return std::nullopt;
        }
        char c = Text[At];
        if (c == '(') {
            ++At;
            TValue v = Sum(depth + 1);
            if (!Take(')')) Fail("missing ')' in '" + std::string(Text) + "'");
            return v;
        }
        // A $ before a hexadecimal digit starts a number, as in $1F; otherwise it is the
        // statement's address, as in $+3.
        if (c == '$' && !(At + 1 < Text.size() && IsHexDigit(Text[At + 1]))) {
            ++At;
            return Checked(Here); // far past the memory after a large DS
        }
        if (c == '\'' || c == '"') {
            size_t start = At;
            std::optional<std::string> s = ReadQuoted(Text, At);
            if (!s) {
                Fail("missing closing quote in '" + std::string(Text) + "'");
                // Skipping to the end stops the callers from reading operators out of the broken
                // rest.
                At = Text.size();
                return std::nullopt;
            }
            if (s->size() != 1) {
                Fail("a character constant holds one character: " +
                     std::string(Text.substr(start, At - start)));
                return std::nullopt;
            }
            // Through unsigned char, so a byte of E9H counts as 233 and not as -23 where char is
            // signed.
            return static_cast<unsigned char>((*s)[0]);
        }
        if (IsDigit(c) || c == '$') {
            size_t start = At++;
            while (At < Text.size() && (IsNameChar(Text[At])))
                ++At;
            return Number(Text.substr(start, At - start));
        }
        if (IsNameStart(c)) {
            size_t start = At;
            while (At < Text.size() && IsNameChar(Text[At]))
                ++At;
            std::string name(Text.substr(start, At - start));
            for (char& ch : name)
                ch = UpperCase(ch);
            if (name == "HIGH" || name == "LOW") {
                size_t after = At;
                if (Take('(')) {
                    TValue v = Sum(depth + 1);
                    if (!Take(')')) Fail("missing ')' in '" + std::string(Text) + "'");
                    if (!v) return std::nullopt;
                    // Kept modulo 65536: HIGH(-1) is 255 and LOW(1234H) is 34H.
                    uint16_t word = uint16_t(*v);
                    return name == "HIGH" ? word >> 8 : word & 0xFF;
                }
                // Take has passed the blanks even without finding a parenthesis; going back makes
                // the name end at its last character for the slice below.
                At = after;
            }
            // A defined name wins over a number of the same spelling. With Defines, a name whose
            // value is not known yet is reported as missing instead of being read as a number.
            bool defined = Reading.Defines ? Reading.Defines(name) : Lookup(name).has_value();
            if (!defined && IsNumberWord(name, Reading.Radix))
                return Number(Text.substr(start, At - start));
            std::optional<int64_t> v = Lookup(name);
            if (!v && Missing.empty()) Missing = name;
            return v ? Checked(*v) : v; // a label after a large DS lies far out
        }
        Fail("bad expression '" + std::string(Text) + "'");
        At = Text.size();
        return std::nullopt;
    }

    std::string_view Text;
    size_t At = 0;
    int64_t Here;
    // References to the caller's arguments, which last for the single call in which the parser
    // lives.
    const TNameLookup& Lookup;
    const TNumberReading& Reading;
    std::string Error, Missing;
    bool Hexadecimal = false;
};

} // namespace

TExpressionResult EvaluateExpression(std::string_view text, int64_t here, const TNameLookup& lookup,
                                     const TNumberReading& reading) {
    return TParser(text, here, lookup, reading).Evaluate();
}
