/*
 * Reads the numbers, addresses, names and assignments that options and cases files hold, and puts
 * settings into a machine. CliNumber picks the radix and Digits does the arithmetic; NumberIn and
 * AddressIn add the bounds, and the parsers take their values through these two. ParseName turns a
 * written name into a TQuantity, whose kind then decides the range and form of the value. Bad text
 * ends in a TValueError, to which the caller can add the option or line it came from.
 */
#include "cli_values.h"

#include "asm/numbers.h"
#include "core/alu.h"

#include <algorithm>

namespace {

// Returns a view into the given text, not a copy, so it is valid only as long as that text. Text
// of nothing but blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The 99 lies above every radix used here, so the one test in Digits refuses both a digit too
// large for the radix and a character that is no digit. A minus sign falls under it too, so no
// number read here is negative.
int DigitValue(char c) {
    c = UpperCase(c);
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

std::optional<int64_t> Digits(std::string_view digits, int radix) {
    // Without this, a bare "H" or "$" would read as 0.
    if (digits.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        int d = DigitValue(c);
        if (d >= radix) return std::nullopt;
        value = value * radix + d;
        // Tested after every digit, so the value is at most FFFFFFFFH before the next
        // multiplication and cannot overflow 64 bits, however long the text is.
        if (value > 0xFFFFFFFFll) return std::nullopt;
    }
    return value;
}

std::string Range(TMemoryLayout layout) {
    return layout == TMemoryLayout::Kit64K ? "0 to FFFFH"
                                           : "0 to " + std::to_string(LayoutLastAddress(layout));
}

std::string Lower(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

struct TNamed {
    TQuantity What;
    std::string Name; // as written, lower case outside the brackets
};

// a b c d e h l sp pc s z ac p cy halted steps, mem[ADDR] and port[P].
TNamed ParseName(std::string_view written, TMemoryLayout layout) {
    using Q = TQuantity;
    // Index is the register's number or the flag's place in Cond. AC is kept outside that array,
    // which the -1 marks for ApplySetting.
    static const struct {
        const char* Name;
        Q::TKind Kind;
        int Index;
    } Simple[] = {
        {"a", Q::Register, RegA}, {"b", Q::Register, RegB},   {"c", Q::Register, RegC},
        {"d", Q::Register, RegD}, {"e", Q::Register, RegE},   {"h", Q::Register, RegH},
        {"l", Q::Register, RegL}, {"sp", Q::StackPointer, 0}, {"pc", Q::ProgramCounter, 0},
        {"s", Q::Flag, CondM},    {"z", Q::Flag, CondZ},      {"ac", Q::Flag, -1},
        {"p", Q::Flag, CondPE},   {"cy", Q::Flag, CondC},     {"halted", Q::Halted, 0},
        {"steps", Q::Steps, 0},
    };
    std::string name = Lower(written);
    for (const auto& s : Simple)
        if (name == s.Name) return {{s.Kind, s.Index}, name};
    size_t open = written.find('[');
    // The closing bracket is the last character and comes after the opening one, so the length
    // computed below is never negative. "mem[]" gives an empty address, which AddressIn refuses.
    if (open != written.npos && written.back() == ']') {
        std::string prefix = Lower(written.substr(0, open));
        std::string_view inner = written.substr(open + 1, written.size() - open - 2);
        std::string shown = prefix + "[" + std::string(inner) + "]";
        if (prefix == "mem") return {{Q::Memory, AddressIn(inner, layout, "address")}, shown};
        if (prefix == "port")
            return {{Q::Port, int(NumberIn(inner, 0, PortCount - 1, "port"))}, shown};
    }
    throw TValueError("unknown name '" + std::string(written) +
                      "' (a b c d e h l sp pc s z ac p cy mem[ADDR] port[P] halted steps)");
}

// The lowest value is 0 for every kind, so the callers pass only this upper bound.
long HighestValue(TQuantity::TKind kind) {
    switch (kind) {
    case TQuantity::Register:
    case TQuantity::Memory:
    case TQuantity::Port: return 255;
    case TQuantity::StackPointer:
    case TQuantity::ProgramCounter: return 65535;
    case TQuantity::Steps: return 2147483647;
    case TQuantity::Flag:
    case TQuantity::Halted: return 1;
    }
    return 0;
}

// Both views point into the text given to SplitAssignment and must not outlive it.
struct TAssignment {
    std::string_view Name, Value;
};

TAssignment SplitAssignment(std::string_view text) {
    text = Trimmed(text);
    size_t eq = text.find('=');
    if (eq == text.npos) throw TValueError("'" + std::string(text) + "' is not NAME=VALUE");
    return {Trimmed(text.substr(0, eq)), Trimmed(text.substr(eq + 1))};
}

// "1,2,3" from address on, every byte inside memory.
std::vector<uint8_t> Bytes(std::string_view values, uint16_t address, TMemoryLayout layout,
                           const std::string& what) {
    std::vector<uint8_t> bytes;
    size_t from = 0;
    while (true) {
        // The last value has no comma after it; the minimum turns "not found" into the end of the
        // text. For "5," the second round sees an empty piece, which is no number, so a trailing
        // comma is an error.
        size_t comma = std::min(values.find(',', from), values.size());
        bytes.push_back(uint8_t(NumberIn(values.substr(from, comma - from), 0, 255, what)));
        if (comma == values.size()) break;
        from = comma + 1;
    }
    // One byte at FFFFH under 64k gives 65536 and fits; two give 65537 and are refused instead of
    // wrapping to address 0.
    if (address + bytes.size() > size_t(LayoutSize(layout)))
        throw TValueError(what + ": " + std::to_string(bytes.size()) +
                          " bytes run past the end of the memory (" + Range(layout) + ")");
    return bytes;
}

} // namespace

std::optional<int64_t> CliNumber(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return std::nullopt;
    if (text[0] == '$') return Digits(text.substr(1), 16);
    // Must precede the suffixes: "0x1B" is 27, not a binary number ending in B.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return Digits(text.substr(2), 16);
    std::string_view body = text.substr(0, text.size() - 1);
    switch (UpperCase(text.back())) {
    case 'H': return Digits(body, 16);
    case 'B': return Digits(body, 2);
    case 'O':
    case 'Q': return Digits(body, 8);
    case 'D': return Digits(body, 10);
    default: return Digits(text, 10);
    }
}

long NumberIn(std::string_view text, long low, long high, const std::string& what) {
    std::optional<int64_t> value = CliNumber(text);
    if (!value || *value < low || *value > high)
        throw TValueError(what + " must be a number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ": " + std::string(text));
    return long(*value);
}

uint16_t AddressIn(std::string_view text, TMemoryLayout layout, const std::string& what) {
    std::optional<int64_t> value = CliNumber(text);
    std::string written(Trimmed(text));
    if (!value)
        throw TValueError(what + " must be an address from " + Range(layout) + ": " + written);
    // Only the upper bound needs a test, as CliNumber gives no negative values. Under classic,
    // 2050H is 8272, which fails here but fits 64 KiB, so the message adds the hint.
    if (*value <= LayoutLastAddress(layout)) return uint16_t(*value);
    std::string message = what + " " + written + " is outside the memory (" + Range(layout) + ")";
    if (*value <= 65535 && layout == TMemoryLayout::Classic)
        message += "; --memory 64k gives the kit's 64 KiB";
    throw TValueError(message);
}

// Keeps the value both as a number, to compare, and as written, to quote.
TExpectation ParseExpectation(std::string_view text, TMemoryLayout layout) {
    TAssignment a = SplitAssignment(text);
    TNamed named = ParseName(a.Name, layout);
    long value = NumberIn(a.Value, 0, HighestValue(named.What.Kind), named.Name);
    return {named.What, named.Name, std::string(a.Value), value};
}

TSetting ParseSetting(std::string_view text, TMemoryLayout layout) {
    TAssignment a = SplitAssignment(text);
    TNamed named = ParseName(a.Name, layout);
    switch (named.What.Kind) {
    case TQuantity::Halted:
    case TQuantity::Steps: throw TValueError(named.Name + " is how the run ends: it cannot be set");
    case TQuantity::Memory:
        return {named.What, 0, Bytes(a.Value, uint16_t(named.What.Index), layout, named.Name)};
    // PC must be an address of the layout, whereas SP, in the default case, takes 0 to 65535 under
    // either layout.
    case TQuantity::ProgramCounter: return {named.What, AddressIn(a.Value, layout, named.Name), {}};
    default:
        return {named.What, NumberIn(a.Value, 0, HighestValue(named.What.Kind), named.Name), {}};
    }
}

TSetting ParseMemoryOption(std::string_view text, TMemoryLayout layout) {
    size_t eq = text.find('=');
    if (eq == text.npos) throw TValueError("takes ADDR=V[,V...]: " + std::string(text));
    std::string what = "mem[" + std::string(Trimmed(text.substr(0, eq))) + "]";
    uint16_t address = AddressIn(text.substr(0, eq), layout, "address");
    return {{TQuantity::Memory, address}, 0, Bytes(text.substr(eq + 1), address, layout, what)};
}

void ApplySetting(TMachine& m, const TSetting& s) {
    int i = s.What.Index;
    switch (s.What.Kind) {
    case TQuantity::Register: m.Regs[i] = uint8_t(s.Value); break;
    case TQuantity::StackPointer: m.SP = uint16_t(s.Value); break;
    case TQuantity::ProgramCounter: m.PC = uint16_t(s.Value); break;
    case TQuantity::Flag:
        if (i < 0)
            m.AC = uint8_t(s.Value);
        else
            SetPair(m, i, s.Value != 0);
        break;
    // Copies without a bounds test: the bytes were measured against a layout when parsed, and the
    // machine must have that same layout.
    case TQuantity::Memory: std::ranges::copy(s.Bytes, m.Memory + i); break;
    case TQuantity::Port: m.Ports[i] = uint8_t(s.Value); break;
    case TQuantity::Halted:
    case TQuantity::Steps: break;
    }
}
