/*
 * Builds a memory image, symbols and a listing from source lines in two passes. Prescan first
 * collects the names and settles the radix of the whole source. ReadLine then gives each statement
 * an address and a size, moving Location on, and BuildStatement evaluates operands and writes
 * bytes once the labels are known. The two passes must agree on sizes, or bytes would land away
 * from their labels. Faults are collected and the build goes on, so one run can report several,
 * sorted by line at the end.
 */
#include "source_assembler.h"

#include "listing.h"
#include "source_listing.h"
#include "source_symbols.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// One operand of DB or DW. A string takes as many bytes as it has, an expression one or two.
struct TItem {
    bool IsString;
    std::string Text; // the string's bytes, or an expression
};

// What pass 1 hands to pass 2. Source points into the lines given to Assemble, which must stay
// alive and unmoved until the listing is written.
struct TStatement {
    enum TKind {
        Empty,
        Instruction,
        Bytes,
        Words,
        Reserve,
        Origin,
        Equate,
        Begin,
        End
    } Kind = Empty;
    int Line = 0;
    const std::string* Source = nullptr;
    // Wider than uint16_t and signed, because a faulty ORG or a large DS can lead outside memory
    // and addressing goes on from there.
    int64_t Address = 0;
    bool Located = false; // the listing shows its address
    const TSourceEntry* Entry = nullptr;
    std::string Value; // the instruction's value or the directive's operand
    std::vector<TItem> Items;
};

// The directives the simulator dialect writes after a "#"; BEGIN is only
// written so.
bool IsHashDirective(const std::string& word) {
    for (const char* directive : {"ORG", "BEGIN", "DB", "DW", "DS", "END"})
        if (word == directive) return true;
    return false;
}

// A value as the assembler reads hexadecimal back: "10000H", "0FFH", "-100H".
std::string HexValue(int64_t value) {
    char s[24];
    std::snprintf(s, sizeof s, "%llX", static_cast<unsigned long long>(value < 0 ? -value : value));
    // A leading letter gets a 0 in front, since FFH alone could be a name.
    std::string text = s[0] > '9' ? "0" + std::string(s) : s;
    return (value < 0 ? "-" : "") + text + "H";
}

// A value out of a byte's or a word's range, in the radix it was written in.
std::string DoesNotFit(int64_t value, int bytes, bool hexadecimal) {
    std::string what = bytes == 1 ? "byte" : "word";
    if (!hexadecimal) return "value " + std::to_string(value) + " does not fit a " + what;
    return "value " + HexValue(value) + " does not fit a " + what +
           (bytes == 1 ? " (0..0FFH)" : " (0..0FFFFH)");
}

class TAssembler {
  public:
    // Members are initialized in the order of their declaration, not of this list, so ImageSize
    // must stay declared before Owner, whose size it sets.
    TAssembler(std::string_view fileName, const TSourceOptions& options,
               const TSourceInstructions& instructions)
        : FileName(fileName), Instructions(instructions), Layout(options.Layout),
          Radix(options.Radix), Location(options.Org), ImageSize(LayoutProgramEnd(options.Layout)),
          Owner(size_t(ImageSize), 0), Symbols(Errors) {
        Result.Image.assign(size_t(ImageSize), 0);
    }

    // Works once per object: Result is moved out at the end and Statements stays filled.
    TSourceAssembly Assemble(const std::vector<std::string>& lines) {
        TSourceCode code = SourceCode(lines);
        std::vector<TStatementWords> words = Prescan(code.Lines);
        // words ends with the END statement, so lines after it are neither read nor listed.
        for (size_t i = 0; i < words.size(); ++i)
            ReadLine(int(i) + 1, lines[i], words[i]);
        // Ended is known only after the loop. A comment left open behind END is not reported, as
        // that text is not assembled.
        if (code.OpenComment && !Ended) Error(code.OpenComment, "comment '/*' is not closed");
        // Comes after the last label and EQU has been read and before pass 2 asks for values.
        Symbols.Settle();
        for (const TStatement& st : Statements)
            BuildStatement(st);
        // END's operand goes before BEGIN's: with #BEGIN 100H and END 200H the start is 200H. With
        // neither, it is the first instruction inside memory.
        Result.Start = EndStart ? EndStart : BeginStart ? BeginStart : FirstInstruction;
        for (const auto& [name, value] : Symbols.Defined())
            Result.Symbols.push_back({name, value});
        Result.Errors = Messages(Errors, "");
        Result.Warnings = Messages(Warnings, "warning: ");
        return std::move(Result);
    }

  private:
    void Error(int line, const std::string& message) { Errors.emplace_back(line, message); }

    // Pass 2 adds its errors behind those of pass 1, hence the sort; it is stable so that one
    // line's messages keep the order they were found in.
    std::vector<std::string> Messages(TSourceErrors& list, const std::string& kind) const {
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> messages;
        for (const auto& [line, message] : list)
            messages.push_back(FileName + ":" + std::to_string(line) + ": " + kind + message);
        return messages;
    }

    // Also records that the 64 KiB layout would hold the address, so building the message has an
    // effect beyond its text.
    std::string Outside(int64_t address) {
        if (Layout == TMemoryLayout::Classic && address >= ImageSize && address <= 0xFFFF)
            Result.FitsTheKit = true;
        return "address " + std::to_string(address) + " is outside the memory (0.." +
               std::to_string(ImageSize - 1) + ")";
    }

    // --- before pass 1: the words of every line up to END, the names they
    // define and the radix; a source with "#" directives is of the
    // simulator dialect, whose numbers are hexadecimal.

    std::vector<TStatementWords> Prescan(const std::vector<std::string>& code) {
        std::vector<TStatementWords> words;
        std::set<std::string> names;
        bool hash = false;
        for (const std::string& line : code) {
            const TStatementWords& w = words.emplace_back(SplitStatement(line));
            // Collected ahead of pass 1, so a label spelled like a number is taken as a name even
            // on lines above its definition.
            if (w.LabelKind != TStatementWords::NoLabel && IsName(w.Label))
                names.insert(Upper(w.Label));
            // One # anywhere up to END makes 16 the radix of the whole source, lines above it
            // included.
            hash = hash || w.Hash;
            if (w.Word == "END") break;
        }
        Symbols.Read(hash || Radix == 16 ? 16 : 10, std::move(names));
        return words;
    }

    // --- pass 1: addresses, sizes and labels

    void ReadLine(int line, const std::string& source, const TStatementWords& w) {
        TStatement st;
        st.Line = line;
        st.Source = &source;
        st.Address = Location;
        std::string label = w.Label;
        if (w.LabelKind != TStatementWords::NoLabel && !IsName(label)) {
            bool colon = w.LabelKind == TStatementWords::ColonLabel;
            Error(line, (colon ? "bad label '" : "bad name '") + label + "'");
            // Dropped after the report, but the statement is still read, so that later addresses
            // do not shift.
            label.clear();
        }
        // Taken before labels, as the name gets the operand's value and not Location.
        if (w.Word == "EQU" && !w.Hash) {
            st.Kind = TStatement::Equate;
            if (label.empty())
                Error(line, "EQU needs a name");
            else
                Symbols.Equate(line, label, std::string(w.Rest), Location);
        } else {
            if (!label.empty()) {
                // Defined before the statement is read, so a label on an ORG line keeps the
                // address from before the ORG.
                Symbols.Define(line, label, Location);
                st.Located = true;
            }
            // A # without a word has to get through as well, to be reported as an unknown
            // directive.
            if (!w.Word.empty() || w.Hash) ReadStatement(st, w);
        }
        Statements.push_back(std::move(st));
    }

    void ReadStatement(TStatement& st, const TStatementWords& w) {
        int line = st.Line;
        const std::string& directive = w.Word;
        std::string_view rest = w.Rest;
        st.Value = rest;
        st.Located = true;
        if (w.Hash && !IsHashDirective(directive)) {
            Error(line, "unknown directive '#" + directive + "'");
        } else if (directive == "ORG") {
            st.Kind = TStatement::Origin;
            if (std::optional<int64_t> v = EarlyValue(line, rest, "ORG")) {
                Location = *v;
                // An ORG inside memory lets CheckInside report again; one outside has just been
                // reported and silences it.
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
                    // DS claims no bytes in Owner, so a later ORG may put code into the reserved
                    // room without an overlap.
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
                // Only a string that fills the whole operand counts as one; 'A'+1 goes on as an
                // expression, and so does every DW operand.
                if (s && at == part.size()) {
                    size += int64_t(s->size());
                    st.Items.push_back({true, *s});
                } else {
                    size += st.Kind == TStatement::Bytes ? 1 : 2;
                    st.Items.push_back({false, std::string(part)});
                }
            }
            Place(st, size);
        } else if (directive == "END" || (w.Hash && directive == "BEGIN")) {
            // Their operand is the start, taken in pass 2.
            st.Kind = directive == "END" ? TStatement::End : TStatement::Begin;
            st.Located = false;
            Ended = Ended || st.Kind == TStatement::End;
            if (st.Kind == TStatement::Begin && rest.empty()) Error(line, "BEGIN needs a value");
        } else if (directive == "CPU" || directive == "HOF") {
            // A kit cross-assembler's target and output format.
            st.Located = false;
        } else {
            st.Kind = TStatement::Instruction;
            st.Entry = MatchInstruction(Instructions, w.Text, st.Value);
            if (!st.Entry) {
                // No entry means no size either: Location stays, and pass 2 puts out no bytes for
                // the statement.
                Error(line, "unknown instruction '" + std::string(w.Text) + "'");
                return;
            }
            Place(st, 1 + st.Entry->ValueBytes);
        }
    }

    // ORG and DS need their value in the first pass: what they use must come
    // before them.
    std::optional<int64_t> EarlyValue(int line, std::string_view text, const char* directive) {
        if (Trim(text).empty()) {
            Error(line, std::string(directive) + " needs a value");
            return std::nullopt;
        }
        return Symbols.EarlyValue(line, text, Location);
    }

    void CheckInside(int line, int64_t start, int64_t size) {
        if (OutsideReported) return;
        if (start < 0 || start + size > ImageSize) {
            // Names the first address outside: three bytes from ImageSize - 1 report ImageSize.
            Error(line, Outside(start < 0 ? start : std::max<int64_t>(start, ImageSize)));
            OutsideReported = true;
        }
    }

    void Place(TStatement& st, int64_t size) {
        CheckInside(st.Line, Location, size);
        // Clipped to memory, because Owner has no entry for addresses outside.
        for (int64_t a = std::max<int64_t>(Location, 0);
             a < std::min<int64_t>(Location + size, ImageSize); ++a) {
            // 0 can mean free because line numbers start at 1.
            if (Owner[a] == 0) {
                Owner[a] = st.Line;
            } else {
                Error(st.Line, "code overlaps at " + ListedAddress(a));
                // One overlap is enough for a statement; the rest of its bytes stay unclaimed.
                break;
            }
        }
        // Moves on even after an error, so later labels keep the addresses they would otherwise
        // have.
        Location += size;
    }

    // --- pass 2: values and bytes

    // A byte in -128..255 or a word in -32768..65535, kept modulo 256 or
    // 65536 (so -1 is FF); the value, none after an error.
    std::optional<int64_t> PutValue(const TStatement& st, const std::string& text, int bytes,
                                    std::vector<uint8_t>& out) {
        // st.Address makes $ the start of the statement: in DB 1,2,$ it is the address of the 1.
        TExpressionResult r = Symbols.Value(st.Line, text, st.Address);
        std::optional<int64_t> v;
        if (r.Status == TExpressionResult::Ok) v = r.Value;
        int64_t low = bytes == 1 ? -128 : -32768, high = bytes == 1 ? 255 : 65535;
        if (v && (*v < low || *v > high)) {
            Error(st.Line, DoesNotFit(*v, bytes, r.Hexadecimal));
            v.reset();
        }
        // After an error 0 is put out instead, so the bytes that follow stay where pass 1 placed
        // them.
        uint16_t word = uint16_t(v.value_or(0));
        // Low byte first: 1234H goes out as 34H, 12H.
        out.push_back(uint8_t(word & 0xFF));
        if (bytes == 2) out.push_back(uint8_t(word >> 8));
        return v;
    }

    // Kit programs load, store and jump far above the classic memory: they
    // build, and the warning tells why they do not work there.
    void WarnOutside(int line, uint16_t address) {
        const uint16_t last = LayoutLastAddress(TMemoryLayout::Classic);
        if (Layout != TMemoryLayout::Classic || address <= last) return;
        Result.FitsTheKit = true;
        Warnings.emplace_back(line, "address " +
                                        NumberText(address, TNumberDisplay::Hexadecimal, 4) +
                                        " is outside the memory (0.." + std::to_string(last) +
                                        "); --memory 64k gives the kit's 64 KiB");
    }

    void TakeStart(const TStatement& st) {
        // END may stand alone, and an empty BEGIN was reported in pass 1.
        if (st.Value.empty()) return;
        TExpressionResult r = Symbols.Value(st.Line, st.Value, st.Address);
        if (r.Status != TExpressionResult::Ok) return;
        if (r.Value < 0 || r.Value >= ImageSize) {
            Error(st.Line, Outside(r.Value));
        } else if (st.Kind == TStatement::End) {
            EndStart = uint16_t(r.Value);
        } else if (BeginLine) {
            Error(st.Line, "the start is given on line " + std::to_string(BeginLine) + " already");
        } else {
            BeginStart = uint16_t(r.Value);
            // The first BEGIN stays in force; its line also marks that one was seen, 0 meaning
            // none.
            BeginLine = st.Line;
        }
    }

    void BuildStatement(const TStatement& st) {
        std::vector<uint8_t> bytes;
        switch (st.Kind) {
        case TStatement::Instruction:
            if (!st.Entry) break;
            bytes.push_back(uint8_t(st.Entry->Opcode));
            if (st.Entry->ValueBytes) {
                std::optional<int64_t> v = PutValue(st, st.Value, st.Entry->ValueBytes, bytes);
                if (v && TakesAddress(st.Entry->Opcode)) WarnOutside(st.Line, uint16_t(*v));
            }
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
        case TStatement::Begin:
        case TStatement::End: TakeStart(st); break;
        default: break;
        }
        for (size_t i = 0; i < bytes.size(); ++i) {
            int64_t a = st.Address + int64_t(i);
            // Bytes outside memory are left out of the image but are still passed to the listing.
            if (a >= 0 && a < ImageSize) Result.Image[size_t(a)] = bytes[i];
        }
        if (!bytes.empty() && st.Address >= 0 && st.Address < ImageSize) {
            // The size is the statement's full one, even where its end runs past memory.
            Result.Placed.push_back({uint16_t(st.Address), int(bytes.size()), st.Line});
            // Goes by source order: code at 200H written above code at 100H gives 200H.
            if (st.Kind == TStatement::Instruction && !FirstInstruction)
                FirstInstruction = uint16_t(st.Address);
        }
        // Called for statements without bytes too, so empty and faulty lines reach the listing.
        ListStatement(Result.Listing, st.Address, st.Located, st.Line, *st.Source, bytes);
    }

    std::string FileName;
    const TSourceInstructions& Instructions;
    const TMemoryLayout Layout;
    const int Radix;
    int64_t Location;
    const int ImageSize; // the program may use addresses 0..ImageSize-1
    bool OutsideReported = false, Ended = false;
    std::vector<TStatement> Statements;
    std::vector<int> Owner; // the line that placed each byte
    TSourceErrors Errors, Warnings;
    TSourceSymbols Symbols;
    std::optional<uint16_t> EndStart, BeginStart, FirstInstruction;
    int BeginLine = 0;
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
    // The table read here lives until the call returns, as long as the assembler's reference to
    // it.
    return AssembleSource(lines, fileName, options, ReadSourceInstructions(table));
}
