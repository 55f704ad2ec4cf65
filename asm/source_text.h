// The text of a source as the source assembler reads it: its lines, its
// comments, the words of a statement and the numbers of each radix. The
// dialects of kit courses meet here: "//" and "/* */" comments, "#"
// directives, hexadecimal without a suffix.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text. A UTF-8 byte-order mark at its start is skipped; LF,
// CR LF and a lone CR each end a line.
std::vector<std::string> SourceLines(std::string_view text);

// The code of each line with its comments taken off: ";" and "//" to the
// end of the line, "/* ... */" across lines too; none inside quotes. A
// comment between words stands for a blank.
struct TSourceCode {
    std::vector<std::string> Lines;
    int OpenComment = 0; // the line (from 1) of a "/*" never closed, else 0
};
TSourceCode SourceCode(const std::vector<std::string>& lines);

// The words of one line of code: "label: WORD rest", "name EQU value",
// "#WORD rest" or "# WORD rest" (the simulator dialect's directives).
struct TStatementWords {
    enum TLabelKind { NoLabel, ColonLabel, EquName } LabelKind = NoLabel;
    std::string Label;     // as written; not always a good name
    bool Hash = false;     // a "#" before the word
    std::string Word;      // upper case; empty on a line with a label alone
    std::string_view Text; // the statement from its word on
    std::string_view Rest; // after the word
};
// The views point into code.
TStatementWords SplitStatement(std::string_view code);

// A number as written. Under radix 10: decimal digits, or digits with a
// suffix B, O or Q, D, H. Under radix 16: hexadecimal digits (B and D are
// digits), with an H or without, or octal digits with O or Q. In both, 0x or
// $ before hexadecimal digits. None when the word is no number of the radix
// or its value is above 2147483647.
struct TNumber {
    int64_t Value;
    bool Hexadecimal;
};
std::optional<TNumber> ReadNumber(std::string_view word, int radix);

// Whether a word that starts with a letter is a number where no label or
// EQU has its name: hexadecimal digits and an H ("FFH", "C000H") in any
// radix, hexadecimal digits alone ("F0", "C050") under radix 16.
bool IsNumberWord(std::string_view word, int radix);

// Names are letters, digits and _, not starting with a digit.
bool IsNameStart(char c);
bool IsNameChar(char c);
bool IsName(std::string_view text);

// The text of the quoted string that starts at text[at] (' or "), a doubled
// quote standing for one; at moves past it. None when it is not closed.
std::optional<std::string> ReadQuoted(std::string_view text, size_t& at);

// Without blanks and tabs (and CRs) at either end.
std::string_view Trim(std::string_view s);
std::string Upper(std::string_view s);
// Upper case without blanks: how fixed operand texts are compared, as the
// one-line assembler compares lines.
std::string Squeezed(std::string_view s);
// Splits at the commas outside quotes and parentheses; no parts for a text
// of blanks.
std::vector<std::string_view> SplitOperands(std::string_view text);
