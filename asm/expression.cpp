#include "expression.h"

#include "numbers.h"

#include <limits>

namespace {

// Deep enough for any real operand, shallow enough for the stack.
constexpr int DepthLimit = 100;
constexpr int64_t Limit = std::numeric_limits<int32_t>::max();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    c = UpperCase(c);
    return IsDigit(c) || (c >= 'A' && c <= 'F');
}

// A number token: the one-line assembler's literals (its radix suffixes,
// Q for octal too) and 0x hexadecimal. Leading zeros do not count against
// ParseNumber's length limits, so 0FFFFH is read; the digits must belong to
// the radix, which ParseNumber does not ask of B and H.
std::optional<int64_t> NumberValue(std::string token) {
    // 0xFF is read as 0FFH, with the same digits and limits.
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        token = "0" + token.substr(2) + "H";
    for (char& c : token)
        c = UpperCase(c);
    if (token.back() == 'Q') token.back() = 'O';
    size_t zeros = 0;
    while (zeros + 2 < token.size() && token[zeros] == '0')
        ++zeros;
    token.erase(0, zeros);
    std::string_view digits(token.data(), token.size() - 1);
    if (token.back() == 'H') {
        for (char c : digits)
            if (!IsHexDigit(c)) return std::nullopt;
    } else if (token.back() == 'B') {
        for (char c : digits)
            if (c != '0' && c != '1') return std::nullopt;
    }
    int32_t value = 0;
    if (ParseNumber(token, value) != 0) return std::nullopt;
    return value;
}

class TParser {
  public:
    TParser(std::string_view text, int64_t here, const TNameLookup& lookup)
        : Text(text), Here(here), Lookup(lookup) {}

    TExpressionResult Evaluate() {
        TExpressionResult r;
        Blanks();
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
            r.Value = *value;
        }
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
                v = Checked(op == '/' ? *v / *r : *v % *r);
            }
        }
    }

    TValue Unary(int depth) {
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
        if (c == '$') {
            ++At;
            return Checked(Here); // far past the memory after a large DS
        }
        if (c == '\'' || c == '"') {
            size_t start = At;
            std::optional<std::string> s = ReadQuoted(Text, At);
            if (!s) {
                Fail("missing closing quote in '" + std::string(Text) + "'");
                At = Text.size();
                return std::nullopt;
            }
            if (s->size() != 1) {
                Fail("a character constant holds one character: " +
                     std::string(Text.substr(start, At - start)));
                return std::nullopt;
            }
            return static_cast<unsigned char>((*s)[0]);
        }
        if (IsDigit(c)) {
            size_t start = At;
            while (At < Text.size() && (IsNameChar(Text[At])))
                ++At;
            std::string token(Text.substr(start, At - start));
            TValue v = NumberValue(token);
            if (!v) Fail("bad number '" + token + "'");
            return v ? Checked(*v) : v;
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
                    uint16_t word = uint16_t(*v);
                    return name == "HIGH" ? word >> 8 : word & 0xFF;
                }
                At = after;
            }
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
    const TNameLookup& Lookup;
    std::string Error, Missing;
};

} // namespace

TExpressionResult EvaluateExpression(std::string_view text, int64_t here,
                                     const TNameLookup& lookup) {
    return TParser(text, here, lookup).Evaluate();
}

bool IsNameStart(char c) {
    c = UpperCase(c);
    return (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(c);
}

bool IsName(std::string_view text) {
    if (text.empty() || !IsNameStart(text[0])) return false;
    for (char c : text)
        if (!IsNameChar(c)) return false;
    return true;
}

std::optional<std::string> ReadQuoted(std::string_view text, size_t& at) {
    char quote = text[at];
    std::string s;
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != quote) {
            s += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == quote) {
            s += quote;
            ++i;
        } else {
            at = i + 1;
            return s;
        }
    }
    return std::nullopt;
}
