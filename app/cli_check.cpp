// check: runs programs as run does and compares their final state with the
// values a teacher expects.
#include "asm/numbers.h"
#include "asm/table.h"
#include "cli_commands.h"
#include "cli_machine.h"
#include "core/files.h"

#include <ostream>
#include <sstream>

namespace {

struct TExpectation {
    enum TKind { Register, StackPointer, ProgramCounter, Flag, Memory, Port, Halted, Steps };
    std::string Name; // as failures show it: "a", "mem[200]", "port[3]"
    TKind Kind;
    int Index; // register, flag, address or port
    long Value;
};

long ExpectedNumber(const std::string& text, long low, long high, const std::string& what) {
    int32_t value = 0;
    if (text.empty() || ParseNumber(text, value) != 0 || value < low || value > high)
        throw TUsageError(what + " must be a number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ": " + text);
    return value;
}

TExpectation ParseExpectation(const std::string& text) {
    size_t eq = text.find('=');
    if (eq == text.npos) throw TUsageError("--expect takes NAME=VALUE: " + text);
    std::string name = text.substr(0, eq), value = text.substr(eq + 1);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    using K = TExpectation;
    struct TSimple {
        const char* Name;
        K::TKind Kind;
        int Index;
    };
    static const TSimple Simple[] = {
        {"a", K::Register, RegA}, {"b", K::Register, RegB},   {"c", K::Register, RegC},
        {"d", K::Register, RegD}, {"e", K::Register, RegE},   {"h", K::Register, RegH},
        {"l", K::Register, RegL}, {"sp", K::StackPointer, 0}, {"pc", K::ProgramCounter, 0},
        {"s", K::Flag, CondM},    {"z", K::Flag, CondZ},      {"ac", K::Flag, -1},
        {"p", K::Flag, CondPE},   {"cy", K::Flag, CondC},     {"halted", K::Halted, 0},
        {"steps", K::Steps, 0},
    };
    for (const TSimple& s : Simple) {
        if (name != s.Name) continue;
        long high = s.Kind == K::Register                                      ? 255
                    : s.Kind == K::StackPointer || s.Kind == K::ProgramCounter ? 65535
                    : s.Kind == K::Steps                                       ? 2147483647
                                                                               : 1;
        return {name, s.Kind, s.Index, ExpectedNumber(value, 0, high, name)};
    }
    // mem[ADDR] and port[P]
    for (auto [prefix, kind, high] : {std::tuple{"mem[", K::Memory, ClassicMemorySize - 1},
                                      std::tuple{"port[", K::Port, PortCount - 1}}) {
        std::string p = prefix;
        if (name.size() <= p.size() + 1 || name.compare(0, p.size(), p) != 0 || name.back() != ']')
            continue;
        std::string inner = text.substr(p.size(), name.size() - p.size() - 1);
        int index = int(ExpectedNumber(inner, 0, high, p + "...]"));
        std::string shown = p + std::to_string(index) + "]";
        return {shown, kind, index, ExpectedNumber(value, 0, 255, shown)};
    }
    throw TUsageError("--expect: unknown name " + text.substr(0, eq) +
                      " (a b c d e h l sp pc s z ac p cy mem[ADDR] port[P] halted steps)");
}

long Actual(const TExpectation& e, const TMachine& m, const TRunOutcome& run) {
    switch (e.Kind) {
    case TExpectation::Register: return m.Regs[e.Index];
    case TExpectation::StackPointer: return m.SP;
    case TExpectation::ProgramCounter: return m.PC;
    case TExpectation::Flag: return e.Index < 0 ? m.AC : m.Cond[e.Index];
    case TExpectation::Memory: return m.Memory[e.Index];
    case TExpectation::Port: return m.Ports[e.Index];
    case TExpectation::Halted: return run.Halted ? 1 : 0;
    case TExpectation::Steps: return run.Steps;
    }
    return 0;
}

// "a=4, expected 5; mem[200]=0, expected 5", or empty when all hold; a
// program that cannot be loaded gives why.
std::string CheckProgram(TMachine& m, const TMachine& base, const std::string& file,
                         const TOptions& o, const std::vector<TExpectation>& expected,
                         std::ostream& err) {
    m = base;
    std::ostringstream console;
    TRunOutcome run;
    try {
        if (std::optional<TImageFault> fault = LoadImage(m, file))
            return "cannot read " + (fault->NamesFile ? fault->Text : file + ": " + fault->Text);
        SetUpRun(m, o);
        TConsoleToStream capture(console);
        run = RunProgram(m, o.Steps);
    } catch (const TFileError& e) {
        return std::string("cannot read ") + e.what();
    }
    // With many programs at once, a message says whose it is.
    std::istringstream lines(console.str());
    for (std::string line; std::getline(lines, line);)
        err << file << ": " << line << '\n';
    std::string reasons;
    for (const TExpectation& e : expected) {
        long actual = Actual(e, m, run);
        if (actual == e.Value) continue;
        if (!reasons.empty()) reasons += "; ";
        reasons += e.Name + "=" + std::to_string(actual) + ", expected " + std::to_string(e.Value);
    }
    return reasons;
}

} // namespace

int CheckCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<TExpectation> expected;
    for (const std::string& text : o.Expect)
        expected.push_back(ParseExpectation(text));
    TMachine base{};
    if (!PrepareMachine(base, o, false, err)) return 1;

    if (o.Tap) out << "TAP version 13\n1.." << o.Positional.size() << '\n';
    bool allPassed = true;
    for (size_t i = 0; i < o.Positional.size(); ++i) {
        const std::string& file = o.Positional[i];
        std::string reasons = CheckProgram(m, base, file, o, expected, err);
        allPassed = allPassed && reasons.empty();
        if (o.Tap) {
            out << (reasons.empty() ? "ok " : "not ok ") << i + 1 << " - " << file << '\n';
            if (!reasons.empty()) out << "# " << reasons << '\n';
        } else if (reasons.empty()) {
            out << "ok  " << file << '\n';
        } else {
            out << "FAIL " << file << ": " << reasons << '\n';
        }
    }
    return allPassed ? 0 : 1;
}
