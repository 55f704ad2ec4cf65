#include "source_assembler.h"

#include "expression.h"
#include "numbers.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace {

constexpr size_t ListedBytes = 4; // per listing line; more go on lines of their own

std::string_view Trim(std::string_view s) {
    size_t first = s.find_first_not_of(" \t\r");
    if (first == s.npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        c = UpperCase(c);
    return u;
}

// Upper case without blanks: how fixed operand texts are compared, as the
// one-line assembler compares lines.
std::string Squeezed(std::string_view s) {
    std::string u;
    for (char c : s)
        if (c != ' ' && c != '\t') u += UpperCase(c);
    return u;
}

// Splits at the commas outside quotes and parentheses.
std::vector<std::string_view> SplitOperands(std::string_view text) {
    std::vector<std::string_view> parts;
    if (Trim(text).empty()) return parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\'' || c == '"') {
            size_t at = i;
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

// The line up to its comment: a ";" outside quotes.
std::string_view WithoutComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ';') return line.substr(0, i);
        if (line[i] == '\'' || line[i] == '"') {
            size_t at = i;
            if (!ReadQuoted(line, at)) return line;
            i = at - 1;
        }
    }
    return line;
}

// s without its first front and last back characters other than blanks,
// and the blanks among them: a placeholder's fixed text taken off.
std::string_view StripMarks(std::string_view s, size_t front, size_t back) {
    size_t i = 0;
    for (size_t n = 0; n < front && i < s.size(); ++i)
        if (s[i] != ' ' && s[i] != '\t') ++n;
    size_t j = s.size();
    for (size_t n = 0; n < back && j > i; --j)
        if (s[j - 1] != ' ' && s[j - 1] != '\t') ++n;
    return Trim(s.substr(i, j - i));
}

} // namespace

TSourceInstructions ReadSourceInstructions(const TMnemonic (&table)[256]) {
    TSourceInstructions entries;
    for (int op = 0; op < 256; ++op) {
        std::string_view text = Trim(table[op].View());
        if (text.empty()) continue;
        size_t blank = std::min(text.find_first_of(" \t"), text.size());
        std::string mnemonic(text.substr(0, blank)), rest;
        for (char c : text.substr(blank))
            if (c != ' ' && c != '\t') rest += c;
        // As the one-line assembler reads a text: "*" is the value when there
        // is one, else "+".
        char mark = text.find('*') != text.npos ? '*' : text.find('+') != text.npos ? '+' : 0;
        if (mark && mnemonic.find(mark) != mnemonic.npos) continue; // no statement writes it
        TSourceEntry e;
        e.Opcode = op;
        for (std::string_view part : SplitOperands(rest))
            e.Operands.emplace_back(part);
        for (size_t i = 0; mark && i < e.Operands.size(); ++i) {
            size_t at = e.Operands[i].find(mark);
            if (at == std::string::npos) continue;
            e.Placeholder = int(i);
            e.Prefix = e.Operands[i].substr(0, at);
            e.Suffix = e.Operands[i].substr(at + 1);
            e.ValueBytes = mark == '*' ? 1 : 2;
            break;
        }
        entries[mnemonic].push_back(std::move(e));
    }
    return entries;
}

namespace {

struct TItem {
    bool IsString;
    std::string Text; // the string's bytes, or an expression
};

struct TStatement {
    enum TKind { Empty, Instruction, Bytes, Words, Reserve, Origin, Equate, End } Kind = Empty;
    int Line = 0;
    const std::string* Source = nullptr;
    int64_t Address = 0;
    bool Located = false; // the listing shows its address
    const TSourceEntry* Entry = nullptr;
    std::string Value; // the instruction's value or the directive's operand
    std::vector<TItem> Items;
};

struct TSymbol {
    enum TState { Pending, Defined, Failed } State = Pending;
    int64_t Value = 0;
    int Line = 0;
    // A pending EQU: its expression and the address it stands at.
    std::string Text;
    int64_t Here = 0;
    bool Settling = false;  // on the chain being settled now
    std::string WaitingFor; // a name not defined yet that it needs
};

// An address as the listings write it: decimal, at least four digits.
std::string ListedAddress(int64_t address) {
    std::string text = std::to_string(address);
    if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
    return text;
}

std::string Hex(unsigned value, int digits) {
    char s[16];
    std::snprintf(s, sizeof s, "%0*X", digits, value);
    return s;
}

class TAssembler {
  public:
    TAssembler(std::string_view fileName, const TSourceOptions& options,
               const TSourceInstructions& instructions)
        : FileName(fileName), Instructions(instructions), Location(options.Org),
          ImageSize(LayoutProgramEnd(options.Layout)), Owner(size_t(ImageSize), 0) {
        Result.Image.assign(size_t(ImageSize), 0);
    }

    TSourceAssembly Assemble(const std::vector<std::string>& lines) {
        for (size_t i = 0; i < lines.size() && !Ended; ++i)
            ReadLine(int(i) + 1, lines[i]);
        for (const std::string& name : Equates)
            Settle(name, true);
        for (const auto& [line, name] : EarlyUses) {
            auto it = Symbols.find(name);
            if (it == Symbols.end())
                Error(line, Undefined(name));
            else if (it->second.State != TSymbol::Defined)
                continue; // an EQU with an error of its own
            else if (it->second.Line > line)
                Error(line, "label '" + name + "' is used before it is defined");
            else
                Error(line, "'" + name + "' uses a label defined after this line");
        }
        for (const TStatement& st : Statements)
            BuildStatement(st);
        for (const auto& [name, symbol] : Symbols)
            if (symbol.State == TSymbol::Defined) Result.Symbols.push_back({name, symbol.Value});
        std::stable_sort(Errors.begin(), Errors.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [line, message] : Errors)
            Result.Errors.push_back(FileName + ":" + std::to_string(line) + ": " + message);
        return std::move(Result);
    }

  private:
    void Error(int line, const std::string& message) { Errors.emplace_back(line, message); }

    std::string Outside(int64_t address) const {
        return "address " + std::to_string(address) + " is outside the memory (0.." +
               std::to_string(ImageSize - 1) + ")";
    }

    static std::string Undefined(const std::string& name) {
        std::string message = "undefined label '" + name + "'";
        bool hex = name.size() > 1 && name.back() == 'H' &&
                   std::all_of(name.begin(), name.end() - 1, [](char c) {
                       return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
                   });
        if (hex) message += " (a number starts with a digit: 0" + name + ")";
        return message;
    }

    // --- pass 1: addresses, sizes and labels

    void ReadLine(int line, const std::string& source) {
        TStatement st;
        st.Line = line;
        st.Source = &source;
        st.Address = Location;
        std::string_view text = Trim(WithoutComment(source));

        std::string label;
        size_t end = std::min(text.find_first_of(" \t:;,'\"()"), text.size());
        size_t colon = text.find_first_not_of(" \t", end);
        if (colon != text.npos && text[colon] == ':') {
            label = text.substr(0, end);
            text = Trim(text.substr(colon + 1));
            if (!IsName(label)) {
                Error(line, "bad label '" + label + "'");
                label.clear();
            }
        }
        size_t blank = std::min(text.find_first_of(" \t"), text.size());
        std::string word(text.substr(0, blank));
        std::string_view rest = Trim(text.substr(blank));
        // "name EQU value": the name stands where a mnemonic would.
        size_t second = std::min(rest.find_first_of(" \t"), rest.size());
        if (label.empty() && !word.empty() && Upper(rest.substr(0, second)) == "EQU") {
            label = word;
            word = rest.substr(0, second);
            rest = Trim(rest.substr(second));
            if (!IsName(label)) {
                Error(line, "bad name '" + label + "'");
                label = "";
            }
        }
        std::string directive = Upper(word);
        if (directive == "EQU") {
            st.Kind = TStatement::Equate;
            if (label.empty())
                Error(line, "EQU needs a name");
            else
                Equate(line, label, std::string(rest));
        } else {
            if (!label.empty()) {
                Define(line, label, Location);
                st.Located = true;
            }
            if (!word.empty()) ReadStatement(st, directive, text, rest);
        }
        Statements.push_back(std::move(st));
    }

    void ReadStatement(TStatement& st, const std::string& directive, std::string_view text,
                       std::string_view rest) {
        int line = st.Line;
        st.Value = rest;
        st.Located = true;
        if (directive == "ORG") {
            st.Kind = TStatement::Origin;
            if (std::optional<int64_t> v = EarlyValue(line, rest, "ORG")) {
                Location = *v;
                OutsideReported = *v < 0 || *v >= ImageSize;
                if (OutsideReported) Error(line, Outside(*v));
            }
            st.Address = Location;
        } else if (directive == "DS") {
            st.Kind = TStatement::Reserve;
            if (std::optional<int64_t> n = EarlyValue(line, rest, "DS")) {
                if (*n < 0) {
                    Error(line, "DS needs a count of 0 or more, not " + std::to_string(*n));
                } else {
                    if (*n > 0) CheckInside(line, Location, *n);
                    Location += *n;
                }
            }
        } else if (directive == "DB" || directive == "DW") {
            st.Kind = directive == "DB" ? TStatement::Bytes : TStatement::Words;
            std::vector<std::string_view> parts = SplitOperands(rest);
            if (parts.empty()) Error(line, directive + " needs a value");
            int64_t size = 0;
            for (std::string_view part : parts) {
                size_t at = 0;
                std::optional<std::string> s;
                if (st.Kind == TStatement::Bytes && !part.empty() &&
                    (part[0] == '\'' || part[0] == '"'))
                    s = ReadQuoted(part, at);
                if (s && at == part.size()) {
                    size += int64_t(s->size());
                    st.Items.push_back({true, *s});
                } else {
                    size += st.Kind == TStatement::Bytes ? 1 : 2;
                    st.Items.push_back({false, std::string(part)});
                }
            }
            Place(st, size);
        } else if (directive == "END") {
            st.Kind = TStatement::End;
            st.Located = false;
            Ended = true;
        } else {
            st.Kind = TStatement::Instruction;
            st.Entry = Match(text, st.Value);
            if (!st.Entry) {
                Error(line, "unknown instruction '" + std::string(text) + "'");
                return;
            }
            Place(st, 1 + st.Entry->ValueBytes);
        }
    }

    // The entry whose fixed text the statement carries, and the text of its
    // value; the first in opcode order, as the one-line assembler chooses.
    const TSourceEntry* Match(std::string_view text, std::string& value) const {
        size_t blank = std::min(text.find_first_of(" \t"), text.size());
        auto it = Instructions.find(Upper(text.substr(0, blank)));
        if (it == Instructions.end()) return nullptr;
        std::vector<std::string_view> operands = SplitOperands(text.substr(blank));
        for (const TSourceEntry& e : it->second) {
            if (e.Operands.size() != operands.size()) continue;
            bool same = true;
            for (size_t i = 0; same && i < operands.size(); ++i) {
                std::string given = Squeezed(operands[i]);
                if (int(i) != e.Placeholder) {
                    same = given == e.Operands[i];
                } else {
                    size_t p = e.Prefix.size(), s = e.Suffix.size();
                    same = given.size() >= p + s && given.compare(0, p, e.Prefix) == 0 &&
                           given.compare(given.size() - s, s, e.Suffix) == 0;
                }
            }
            if (!same) continue;
            value = e.Placeholder < 0 ? std::string()
                                      : std::string(StripMarks(operands[e.Placeholder],
                                                               e.Prefix.size(), e.Suffix.size()));
            return &e;
        }
        return nullptr;
    }

    void Define(int line, const std::string& label, int64_t value) {
        std::string name = Upper(label);
        if (Symbols.count(name)) {
            Error(line, "duplicate label '" + name + "'");
            return;
        }
        TSymbol& symbol = Symbols[name];
        symbol.State = TSymbol::Defined;
        symbol.Value = value;
        symbol.Line = line;
    }

    std::optional<int64_t> Known(const std::string& name) const {
        auto it = Symbols.find(name);
        if (it == Symbols.end() || it->second.State == TSymbol::Pending) return std::nullopt;
        return it->second.Value; // a failed one counts as 0: its error is told already
    }

    // The value of a name as far as the lines read so far give it.
    std::optional<int64_t> KnownNow(const std::string& name) {
        auto it = Symbols.find(name);
        if (it != Symbols.end() && it->second.State == TSymbol::Pending) Settle(name, false);
        return Known(name);
    }

    // ORG and DS need their value in the first pass: what they use must come
    // before them.
    std::optional<int64_t> EarlyValue(int line, std::string_view text, const char* directive) {
        if (Trim(text).empty()) {
            Error(line, std::string(directive) + " needs a value");
            return std::nullopt;
        }
        TExpressionResult r =
            EvaluateExpression(text, Location, [&](const std::string& n) { return KnownNow(n); });
        if (r.Status == TExpressionResult::Undefined) EarlyUses.emplace_back(line, r.Name);
        if (r.Status == TExpressionResult::Invalid) Error(line, r.Message);
        if (r.Status != TExpressionResult::Ok) return std::nullopt;
        return r.Value;
    }

    void Equate(int line, const std::string& label, std::string text) {
        std::string name = Upper(label);
        if (Symbols.count(name)) {
            Error(line, "duplicate label '" + name + "'");
            return;
        }
        TSymbol& symbol = Symbols[name];
        symbol.Line = line;
        symbol.Text = std::move(text);
        symbol.Here = Location;
        Equates.push_back(name);
    }

    // Settles a pending EQU, after the pending EQUs it uses, with a chain of
    // its own instead of recursion, for a chain of EQUs may be long. Before
    // the end (final false), a name not defined yet leaves the chain pending
    // until that name is defined; at the end it is an error. A chain that
    // comes round is an error on the EQU where it does.
    void Settle(const std::string& first, bool final) {
        std::vector<std::string> chain{first};
        while (!chain.empty()) {
            TSymbol& symbol = Symbols.at(chain.back());
            if (symbol.State != TSymbol::Pending) {
                chain.pop_back();
                continue;
            }
            if (!final && !symbol.WaitingFor.empty() && !Symbols.count(symbol.WaitingFor)) {
                Wait(chain, symbol.WaitingFor);
                return;
            }
            symbol.Settling = true;
            TExpressionResult r = EvaluateExpression(
                symbol.Text, symbol.Here, [&](const std::string& n) { return Known(n); });
            if (r.Status == TExpressionResult::Ok) {
                symbol.State = TSymbol::Defined;
                symbol.Value = r.Value;
            } else if (r.Status == TExpressionResult::Invalid) {
                Fail(symbol, r.Message);
            } else if (auto used = Symbols.find(r.Name); used == Symbols.end()) {
                if (!final) {
                    Wait(chain, r.Name);
                    return;
                }
                Fail(symbol, Undefined(r.Name));
            } else if (used->second.Settling) {
                // It is taken as 0 from now on, so the chain can be settled.
                Fail(used->second, "circular definition of '" + r.Name + "'");
                continue;
            } else {
                chain.push_back(r.Name);
                continue;
            }
            chain.pop_back();
        }
    }

    void Wait(const std::vector<std::string>& chain, const std::string& name) {
        for (const std::string& n : chain) {
            Symbols.at(n).Settling = false;
            Symbols.at(n).WaitingFor = name;
        }
    }

    void Fail(TSymbol& symbol, const std::string& message) {
        Error(symbol.Line, message);
        symbol.State = TSymbol::Failed;
        symbol.Value = 0;
    }

    void CheckInside(int line, int64_t start, int64_t size) {
        if (OutsideReported) return;
        if (start < 0 || start + size > ImageSize) {
            Error(line, Outside(start < 0 ? start : std::max<int64_t>(start, ImageSize)));
            OutsideReported = true;
        }
    }

    void Place(TStatement& st, int64_t size) {
        CheckInside(st.Line, Location, size);
        for (int64_t a = std::max<int64_t>(Location, 0);
             a < std::min<int64_t>(Location + size, ImageSize); ++a) {
            if (Owner[a] == 0) {
                Owner[a] = st.Line;
            } else {
                Error(st.Line, "code overlaps at " + ListedAddress(a));
                break;
            }
        }
        Location += size;
    }

    // --- pass 2: values and bytes

    std::optional<int64_t> Value(const TStatement& st, const std::string& text) {
        TExpressionResult r = EvaluateExpression(
            text, st.Address, [&](const std::string& n) -> std::optional<int64_t> {
                auto it = Symbols.find(n);
                if (it == Symbols.end()) return std::nullopt;
                return it->second.Value;
            });
        if (r.Status == TExpressionResult::Ok) return r.Value;
        Error(st.Line, r.Status == TExpressionResult::Invalid ? r.Message : Undefined(r.Name));
        return std::nullopt;
    }

    // A byte in -128..255 or a word in -32768..65535, kept modulo 256 or
    // 65536 (so -1 is FF).
    void PutValue(const TStatement& st, const std::string& text, int bytes,
                  std::vector<uint8_t>& out) {
        std::optional<int64_t> v = Value(st, text);
        int64_t low = bytes == 1 ? -128 : -32768, high = bytes == 1 ? 255 : 65535;
        if (v && (*v < low || *v > high)) {
            Error(st.Line, "value " + std::to_string(*v) + " does not fit a " +
                               (bytes == 1 ? "byte" : "word"));
            v.reset();
        }
        uint16_t word = uint16_t(v.value_or(0));
        out.push_back(uint8_t(word & 0xFF));
        if (bytes == 2) out.push_back(uint8_t(word >> 8));
    }

    void BuildStatement(const TStatement& st) {
        std::vector<uint8_t> bytes;
        switch (st.Kind) {
        case TStatement::Instruction:
            if (!st.Entry) break;
            bytes.push_back(uint8_t(st.Entry->Opcode));
            if (st.Entry->ValueBytes) PutValue(st, st.Value, st.Entry->ValueBytes, bytes);
            break;
        case TStatement::Bytes:
        case TStatement::Words:
            for (const TItem& item : st.Items) {
                if (item.IsString)
                    bytes.insert(bytes.end(), item.Text.begin(), item.Text.end());
                else if (item.Text.empty())
                    Error(st.Line, "missing value");
                else
                    PutValue(st, item.Text, st.Kind == TStatement::Bytes ? 1 : 2, bytes);
            }
            break;
        default: break;
        }
        for (size_t i = 0; i < bytes.size(); ++i) {
            int64_t a = st.Address + int64_t(i);
            if (a >= 0 && a < ImageSize) Result.Image[size_t(a)] = bytes[i];
        }
        if (!bytes.empty() && st.Address >= 0 && st.Address < ImageSize) {
            Result.Placed.push_back({uint16_t(st.Address), int(bytes.size()), st.Line});
            if (st.Kind == TStatement::Instruction && !Result.Start)
                Result.Start = uint16_t(st.Address);
        }
        ListStatement(st, bytes);
    }

    void ListStatement(const TStatement& st, const std::vector<uint8_t>& bytes) {
        auto line = [&](int64_t address, bool located, size_t from, int number,
                        std::string_view source) {
            char head[64];
            std::string hex;
            for (size_t i = from; i < bytes.size() && i < from + ListedBytes; ++i)
                hex += (hex.empty() ? "" : " ") + Hex(bytes[i], 2);
            std::string where = located ? ListedAddress(address) : "";
            if (number > 0)
                std::snprintf(head, sizeof head, "%-4s  %-11s  %5d  ", where.c_str(), hex.c_str(),
                              number);
            else
                std::snprintf(head, sizeof head, "%-4s  %s", where.c_str(), hex.c_str());
            std::string text = head + std::string(source);
            Result.Listing.push_back(text.substr(0, text.find_last_not_of(" \t\r") + 1));
        };
        std::string_view source = *st.Source;
        line(st.Address, st.Located, 0, st.Line, source);
        for (size_t from = ListedBytes; from < bytes.size(); from += ListedBytes)
            line(st.Address + int64_t(from), true, from, 0, {});
    }

    std::string FileName;
    const TSourceInstructions& Instructions;
    int64_t Location;
    const int ImageSize; // the program may use addresses 0..ImageSize-1
    bool OutsideReported = false, Ended = false;
    std::map<std::string, TSymbol> Symbols;
    std::vector<std::string> Equates; // in line order
    std::vector<std::pair<int, std::string>> EarlyUses;
    std::vector<TStatement> Statements;
    std::vector<int> Owner; // the line that placed each byte
    std::vector<std::pair<int, std::string>> Errors;
    TSourceAssembly Result;
};

} // namespace

TSourceAssembly AssembleSource(const std::vector<std::string>& lines, std::string_view fileName,
                               const TSourceOptions& options,
                               const TSourceInstructions& instructions) {
    return TAssembler(fileName, options, instructions).Assemble(lines);
}

TSourceAssembly AssembleSource(const std::vector<std::string>& lines, std::string_view fileName,
                               const TSourceOptions& options, const TMnemonic (&table)[256]) {
    return AssembleSource(lines, fileName, options, ReadSourceInstructions(table));
}

std::vector<std::string> SourceLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

std::string ListingText(const TSourceAssembly& assembly) {
    std::string text;
    for (const std::string& line : assembly.Listing)
        text += line + "\n";
    text += "\nSymbols:\n";
    for (const TSourceSymbol& s : assembly.Symbols) {
        char line[64];
        std::snprintf(line, sizeof line, " %6lld  %04XH", static_cast<long long>(s.Value),
                      unsigned(uint32_t(s.Value)));
        std::string name = s.Name;
        if (name.size() < 16) name.resize(16, ' ');
        text += name + line + "\n";
    }
    return text;
}
