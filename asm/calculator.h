// The calculator of the tools menu: an expression in the source assembler's
// syntax, or one number in a chosen base, and the forms of its value.
#pragma once

#include "source_assembler.h" // TSourceSymbol

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A value as the assemblers write it back. Within a word (-32768..65535) the
// hexadecimal, binary and octal forms are the bytes the assembler stores: a
// byte (0..255) in two hexadecimal and eight binary digits, else a word in
// four and sixteen, negative values as their two's complement ("FFFFH" for
// -1). Beyond a word they are the value itself with its sign ("10000H",
// "-9C40H").
struct TValueForms {
    std::string Decimal;     // "-1", "8302"
    std::string Hexadecimal; // "0AH", "206EH", "C000H", as NumberText writes it
    std::string Binary;      // "00001010B"
    std::string Octal;       // "12O"
    bool FitsWord = false;   // -32768..65535
    // The byte (-128..255) or the word read as signed; none when it does not fit.
    std::optional<int> SignedByte, SignedWord;
    // Printable ASCII (32..126) as a character constant: "'A'", "''''".
    std::optional<std::string> Character;
};

TValueForms ValueForms(int64_t value);

struct TCalculation {
    enum TStatus {
        Ok,
        Empty,     // nothing typed
        BadDigit,  // Detail: the first character that is no digit of the base
        BadNumber, // Detail: a marked number ("12B", "0x") that does not read
        TooLarge,  // the number is above 2147483647, as the assembler's are
        Undefined, // Detail: the name, upper case
        Invalid    // Detail: what the assembler says is wrong
    } Status = Ok;
    std::string Detail;
    int64_t Value = 0;
    TValueForms Forms; // when Ok
};

// An operand expression of the source assembler (numbers of every form,
// character constants, names, + - * / %, HIGH and LOW); the names are the
// symbols, in any letter case. A calculator stands at no statement, so $
// alone is here: the debugger gives it PC.
TCalculation Calculate(std::string_view expression, const std::vector<TSourceSymbol>& symbols,
                       int64_t here);

// One number, with an optional sign, in base 2, 8, 10 or 16: digits of the
// base alone, or any marked form the assembler reads ("0AH", "1010B", "17O",
// "0x1F", "$1F"). Under base 16, B and D are digits, as in a radix 16 source.
TCalculation ConvertNumber(std::string_view text, int base);
