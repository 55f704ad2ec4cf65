/*
 * Breaks source text down step by step: into lines, then code without comments, then the label,
 * word and rest of a statement, then operands. SourceCode and SplitOperands both step over quoted
 * text with ReadQuoted, so a semicolon or comma inside quotes stays text. The number and name
 * tests work on single words. Trim and SplitOperands return views into the caller's text, which
 * must outlive them.
 */
#include "source_text.h"

#include "numbers.h"

#include <algorithm>
#include <limits>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// c upper case.
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F');
}

// An empty text is refused, so IsNumberWord does not take a lone "H" for a number.
bool AllHexDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), IsHexDigit);
}

// Digits of the base, upper case; none past 31 bits, as a decimal number
// stops there.
std::optional<int64_t> Digits(std::string_view s, int base) {
    if (s.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : s) {
        // A character that is no digit counts as base itself, so the next test refuses it together
        // with digits too large for the base.
        int digit = IsDigit(c) ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : base;
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
        // Tested after each digit, so value stays far from overflowing 64 bits: 7FFFFFFF passes,
        // 80000000 gives none.
        if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
    return value;
}

std::optional<TNumber> Number(std::optional<int64_t> value, bool hexadecimal) {
    if (!value) return std::nullopt;
    return TNumber{*value, hexadecimal};
}

} // namespace

std::vector<std::string> SourceLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        // CR LF is one line end, a lone CR or LF is one too. "a\r\n\nb" gives "a", "" and "b"; a
        // line end closing the text adds no empty line.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

TSourceCode SourceCode(const std::vector<std::string>& lines) {
    TSourceCode code;
    code.Lines.reserve(lines.size());
    // Kept across lines, since a comment may span several. Lines inside it still give an output
    // line, so index n remains line n + 1.
    bool inComment = false;
    int opened = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        std::string out;
        for (size_t i = 0; i < line.size(); ++i) {
            if (inComment) {
                if (line.substr(i, 2) == "*/") {
                    inComment = false;
                    ++i;
                }
                continue;
            }
            char c = line[i];
            if (c == ';' || line.substr(i, 2) == "//") break;
            if (line.substr(i, 2) == "/*") {
                inComment = true;
                opened = int(n) + 1;
                out += ' ';
                ++i;
            } else if (c == '\'' || c == '"') {
                size_t at = i;
                if (!ReadQuoted(line, at)) { // the operand reports it
                    out += line.substr(i);
                    break;
                }
                out += line.substr(i, at - i);
                // at is just past the closing quote, and the loop's own step brings i there.
                i = at - 1;
            } else {
                out += c;
            }
        }
        code.Lines.push_back(std::move(out));
    }
    if (inComment) code.OpenComment = opened;
    return code;
}

TStatementWords SplitStatement(std::string_view code) {
    TStatementWords w;
    std::string_view text = Trim(code);
    // A label's colon must be the first thing after the first word, blanks aside: "LOOP : NOP" has
    // the label LOOP, while in "DB 'a:b'" a quote follows the word, so there is none.
    size_t end = std::min(text.find_first_of(" \t:;,'\"()"), text.size());
    size_t colon = text.find_first_not_of(" \t", end);
    if (colon != text.npos && text[colon] == ':') {
        w.LabelKind = TStatementWords::ColonLabel;
        w.Label = text.substr(0, end);
        text = Trim(text.substr(colon + 1));
    }
    if (!text.empty() && text[0] == '#') {
        w.Hash = true;
        text = Trim(text.substr(1));
    }
    size_t blank = std::min(text.find_first_of(" \t"), text.size());
    std::string_view word = text.substr(0, blank), rest = Trim(text.substr(blank));
    // "name EQU value": the name stands where a mnemonic would.
    size_t second = std::min(rest.find_first_of(" \t"), rest.size());
    // "X EQU 5" first splits into word "X" and rest "EQU 5"; here X becomes the label, EQU the
    // word and "5" the rest. After a colon label EQU already stands as the word, so this is
    // skipped.
    if (!w.Hash && w.LabelKind == TStatementWords::NoLabel && !word.empty() &&
        Upper(rest.substr(0, second)) == "EQU") {
        w.LabelKind = TStatementWords::EquName;
        w.Label = word;
        text = rest;
        word = rest.substr(0, second);
        rest = Trim(rest.substr(second));
    }
    w.Word = Upper(word);
    w.Text = text;
    w.Rest = rest;
    return w;
}

// The order of the tests settles words that could be read two ways. Prefixes and the suffixes H, O
// and Q come before the radix, but B and D after it, for they are hexadecimal digits: "1B" is 27
// under radix 16 and binary 1 under radix 10.
std::optional<TNumber> ReadNumber(std::string_view word, int radix) {
    std::string s = Upper(word);
    if (s.size() > 2 && s[0] == '0' && s[1] == 'X') return Number(Digits(s.substr(2), 16), true);
    if (!s.empty() && s[0] == '$') return Number(Digits(s.substr(1), 16), true);
    if (s.empty()) return std::nullopt;
    std::string_view body(s.data(), s.size() - 1);
    switch (s.back()) {
    case 'H': return Number(Digits(body, 16), true);
    case 'O':
    case 'Q': return Number(Digits(body, 8), false);
    default: break;
    }
    if (radix == 16) return Number(Digits(s, 16), true);
    switch (s.back()) {
    case 'B': return Number(Digits(body, 2), false);
    case 'D': return Number(Digits(body, 10), false);
    default: return Number(Digits(s, 10), false);
    }
}

// Tells words that could be names but also read as hexadecimal: "FFH" under either radix, "FF"
// only under 16. A word starting with a digit gives false, as it can't be a name.
bool IsNumberWord(std::string_view word, int radix) {
    std::string s = Upper(word);
    if (s.empty() || !IsNameStart(s[0])) return false;
    if (s.back() == 'H' && AllHexDigits(std::string_view(s).substr(0, s.size() - 1))) return true;
    return radix == 16 && AllHexDigits(s);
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
    return std::all_of(text.begin(), text.end(), IsNameChar);
}

// text[at] must be the opening quote. A doubled quote stands for one, so 'it''s' gives it's. On
// success at moves just past the closing quote; without one it stays where it was.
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

std::string_view Trim(std::string_view s) {
    size_t first = s.find_first_not_of(" \t\r");
    // Blank text has no last character to find, so it returns before the length is worked out.
    if (first == s.npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        c = UpperCase(c);
    return u;
}

// Blanks inside quotes go too, so the result serves for comparing forms, not for reading a value.
std::string Squeezed(std::string_view s) {
    std::string u;
    for (char c : s)
        if (c != ' ' && c != '\t') u += UpperCase(c);
    return u;
}

std::vector<std::string_view> SplitOperands(std::string_view text) {
    std::vector<std::string_view> parts;
    // Blank text has no operands, whereas "A," has two, the second empty.
    if (Trim(text).empty()) return parts;
    // Commas inside parentheses don't split: "(1,2),3" gives "(1,2)" and "3". A stray ")" takes
    // depth below 0, where commas still split.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\'' || c == '"') {
            size_t at = i;
            // Without a closing quote the rest, commas included, becomes the last operand.
            if (!ReadQuoted(text, at)) break; // the operand reports it
            i = at - 1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth <= 0) {
            parts.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    parts.push_back(Trim(text.substr(start)));
    return parts;
}
