// check: runs programs as run does and compares their final state with the
// values a teacher expects, given on the command line or as cases in a file.
#include "asm/listing.h"
#include "cli_cases.h"
#include "cli_commands.h"
#include "cli_machine.h"
#include "core/files.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace {

// A cases file is a few hundred lines; far more is no cases file.
constexpr size_t CasesFileLimit = 1 << 20;

long Actual(const TQuantity& q, const TMachine& m, const TRunOutcome& run) {
    switch (q.Kind) {
    case TQuantity::Register: return m.Regs[q.Index];
    case TQuantity::StackPointer: return m.SP;
    case TQuantity::ProgramCounter: return m.PC;
    case TQuantity::Flag: return q.Index < 0 ? m.AC : m.Cond[q.Index];
    case TQuantity::Memory: return m.Memory[q.Index];
    case TQuantity::Port: return m.Ports[q.Index];
    case TQuantity::Halted: return run.Halted ? 1 : 0;
    case TQuantity::Steps: return run.Steps;
    }
    return 0;
}

// A value as the display shows it: bytes and words in decimal or with their
// hexadecimal mark; flags, halted and steps are counts, always decimal.
std::string Shown(const TQuantity& q, long value, TNumberDisplay numbers) {
    switch (q.Kind) {
    case TQuantity::Register:
    case TQuantity::Memory:
    case TQuantity::Port: return NumberText(unsigned(value), numbers, 2);
    case TQuantity::StackPointer:
    case TQuantity::ProgramCounter: return NumberText(unsigned(value), numbers, 4);
    default: return std::to_string(value);
    }
}

// --expect's name as the display writes it: "mem[201]", "mem[00C9H]".
std::string ShownName(const TExpectation& e, TNumberDisplay numbers) {
    if (e.What.Kind == TQuantity::Memory)
        return "mem[" + NumberText(unsigned(e.What.Index), numbers, 4) + "]";
    if (e.What.Kind == TQuantity::Port) return "port[" + std::to_string(e.What.Index) + "]";
    return e.Name;
}

// "a=4, expected 5; mem[200]=0, expected 5", or empty when all hold. With
// asWritten, names and expected values are shown as the expectation wrote
// them; else both in the display.
std::string Differences(const std::vector<TExpectation>& expected, const TMachine& m,
                        const TRunOutcome& run, TNumberDisplay numbers, bool asWritten) {
    std::string reasons;
    for (const TExpectation& e : expected) {
        long actual = Actual(e.What, m, run);
        if (actual == e.Value) continue;
        if (!reasons.empty()) reasons += "; ";
        reasons += (asWritten ? e.Name : ShownName(e, numbers)) + "=" +
                   Shown(e.What, actual, numbers) + ", expected " +
                   (asWritten ? e.ValueText : Shown(e.What, e.Value, numbers));
    }
    return reasons;
}

// A program loaded and set up for its runs, or why it cannot run.
struct TProgram {
    TMachine Machine;
    std::string Fault;
};

// The program as run would start it; a source's warnings go to err at once.
void LoadForCheck(TProgram& p, const TMachine& base, const std::string& file, const TOptions& o,
                  std::ostream& err) {
    p.Machine = base;
    p.Fault.clear();
    try {
        TLoaded loaded = LoadProgram(p.Machine, file, o, err);
        if (!loaded.Errors.empty()) {
            if (IsSource(file)) {
                for (const std::string& error : loaded.Errors)
                    err << error << '\n';
                p.Fault = loaded.Errors[0];
            } else {
                const std::string& e = loaded.Errors[0];
                p.Fault = "cannot read " + (e.starts_with(file) ? e : file + ": " + e);
            }
            return;
        }
        SetUpRun(p.Machine, o, loaded.Start);
    } catch (const TFileError& e) {
        p.Fault = std::string("cannot read ") + e.what();
    }
}

// Runs m; a rejected opcode's message goes to err after whose it is.
TRunOutcome RunChecked(TMachine& m, const TOptions& o, const std::string& whose,
                       std::ostream& err) {
    std::ostringstream console;
    TRunOutcome run;
    {
        TConsoleToStream capture(console);
        run = RunProgram(m, o);
    }
    std::istringstream lines(console.str());
    for (std::string line; std::getline(lines, line);)
        err << whose << ": " << line << '\n';
    return run;
}

class TReport {
  public:
    TReport(std::ostream& out, bool tap, size_t count) : Out(out), Tap(tap) {
        if (Tap) Out << "TAP version 13\n1.." << count << '\n';
    }

    void Line(const std::string& what, const std::string& reasons) {
        ++Number;
        (reasons.empty() ? Passed : Failed) += 1;
        if (Tap) {
            Out << (reasons.empty() ? "ok " : "not ok ") << Number << " - " << what << '\n';
            if (!reasons.empty()) Out << "# " << reasons << '\n';
        } else if (reasons.empty()) {
            Out << "ok  " << what << '\n';
        } else {
            Out << "FAIL " << what << ": " << reasons << '\n';
        }
    }

    void Summary() { Out << (Tap ? "# " : "") << Passed << " passed, " << Failed << " failed\n"; }

    bool AllPassed() const { return Failed == 0; }

  private:
    std::ostream& Out;
    bool Tap;
    long Number = 0, Passed = 0, Failed = 0;
};

std::vector<TExpectation> CommandLineExpectations(const TOptions& o) {
    std::vector<TExpectation> expected;
    for (const std::string& text : o.Expect) {
        try {
            expected.push_back(ParseExpectation(text, o.Layout));
        } catch (const TValueError& e) {
            throw TUsageError("--expect " + text + ": " + e.what());
        }
    }
    return expected;
}

// Every program against every case: one line each, then the summary.
int CheckCases(TMachine& m, const TOptions& o, const TMachine& base,
               const std::vector<TCase>& cases, std::ostream& out, std::ostream& err) {
    TReport report(out, o.Tap, o.Positional.size() * cases.size());
    TProgram program;
    for (const std::string& file : o.Positional) {
        LoadForCheck(program, base, file, o, err);
        for (const TCase& c : cases) {
            std::string what = file + " [" + c.Name + "]";
            if (!program.Fault.empty()) {
                report.Line(what, program.Fault);
                continue;
            }
            m = program.Machine;
            for (const TSetting& setting : c.Settings)
                ApplySetting(m, setting);
            TRunOutcome run = RunChecked(m, o, what, err);
            // A program that runs on past the limit has no final state to
            // speak of, unless the case asks about just that; a breakpoint
            // ends it as a HLT does.
            if (!Ended(run) && !AsksHowItEnds(c))
                report.Line(what, "did not halt within " + std::to_string(o.Steps) + " steps");
            else
                report.Line(what, Differences(c.Expected, m, run, o.Numbers, true));
        }
    }
    report.Summary();
    return report.AllPassed() ? 0 : 1;
}

} // namespace

int CheckCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<TExpectation> expected = CommandLineExpectations(o);
    bool sources =
        std::ranges::any_of(o.Positional, [](const std::string& f) { return IsSource(f); });
    TMachine base{};
    NewMachine(base, o, sources);

    if (o.Cases) {
        std::string text;
        TPipeWait wait(*o.Cases);
        if (!ReadFileUpTo(*o.Cases, CasesFileLimit, text)) {
            err << *o.Cases << ": longer than " << CasesFileLimit << " bytes\n";
            return 1;
        }
        TCasesFile cases = ReadCases(text, *o.Cases, o.Layout);
        if (!cases.Error.empty()) {
            err << cases.Error << '\n';
            return 1;
        }
        return CheckCases(m, o, base, cases.Cases, out, err);
    }

    TReport report(out, o.Tap, o.Positional.size());
    TProgram program;
    for (const std::string& file : o.Positional) {
        LoadForCheck(program, base, file, o, err);
        if (!program.Fault.empty()) {
            report.Line(file, program.Fault);
            continue;
        }
        m = program.Machine;
        TRunOutcome run = RunChecked(m, o, file, err);
        report.Line(file, Differences(expected, m, run, o.Numbers, false));
    }
    return report.AllPassed() ? 0 : 1;
}
