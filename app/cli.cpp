#include "cli.h"

#include "asm/assembler.h"
#include "asm/listing.h"
#include "asm/numbers.h"
#include "asm/table.h"
#include "core/console.h"
#include "core/executor.h"
#include "core/files.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace {

const char* const Usage = R"(usage:
  zeb-cli run IMAGE [--pc N] [--steps N] [--port P=V]... [--table PATH]
      Loads IMAGE into a new machine, sets PC (default 100) and the input
      ports P (0..7) to V (0..255), and executes until HLT or N steps
      (default 1000000). Prints the final state as one line of JSON.
  zeb-cli asm [--at N] [--image IN] --out OUT [--table PATH]
      Assembles the lines on standard input one after another from address
      N (default 100) into a new memory (or IN), and saves 1024 bytes to OUT.
      Each failing line is reported as "line K: Error E"; then nothing is
      written and OUT stays as it was.
  zeb-cli list IMAGE [--table PATH]
      Prints the program listing of IMAGE.
  zeb-cli --version
      Prints the version.
  --table PATH replaces the instruction table file 8085.tbl.
)";

struct TUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TOptions {
    std::string Command;
    std::vector<std::string> Positional;
    std::optional<std::string> Table, Image, Out;
    long Pc = 100, Steps = 1000000, At = 100;
    std::vector<std::pair<int, int>> Ports;
};

long Number(const std::string& text, long low, long high, const std::string& what) {
    int position = 0;
    int32_t v = DecToInt(text, position);
    if (position != 0 || v < low || v > high)
        throw TUsageError(what + " must be a number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ": " + text);
    return v;
}

TOptions ParseArgs(const std::vector<std::string>& args) {
    TOptions o;
    if (args.empty()) throw TUsageError("no command");
    o.Command = args[0];
    if (o.Command != "run" && o.Command != "asm" && o.Command != "list")
        throw TUsageError("unknown command: " + o.Command);
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw TUsageError(a + " needs a value");
            return args[++i];
        };
        bool run = o.Command == "run", assemble = o.Command == "asm";
        if (a == "--table")
            o.Table = value();
        else if (run && a == "--pc")
            o.Pc = Number(value(), 0, 65535, "--pc");
        else if (run && a == "--steps")
            o.Steps = Number(value(), 0, 2147483647, "--steps");
        else if (run && a == "--port") {
            const std::string& pv = value();
            size_t eq = pv.find('=');
            if (eq == pv.npos) throw TUsageError("--port takes P=V: " + pv);
            o.Ports.emplace_back(Number(pv.substr(0, eq), 0, 7, "port"),
                                 Number(pv.substr(eq + 1), 0, 255, "port value"));
        } else if (assemble && a == "--at")
            o.At = Number(value(), 0, 1023, "--at");
        else if (assemble && a == "--image")
            o.Image = value();
        else if (assemble && a == "--out")
            o.Out = value();
        else if (a.size() > 1 && a[0] == '-')
            throw TUsageError("unknown option: " + a);
        else
            o.Positional.push_back(a);
    }
    size_t wanted = o.Command == "asm" ? 0 : 1;
    if (o.Positional.size() != wanted)
        throw TUsageError(wanted ? "one IMAGE file is needed" : "asm takes no file argument");
    if (o.Command == "asm" && !o.Out) throw TUsageError("asm needs --out OUT");
    if (!o.Command.empty() && o.Command != "asm") o.Image = o.Positional[0];
    return o;
}

std::ostream* ErrorStream = &std::cerr;
void WriteToErrorStream(std::string_view line) {
    *ErrorStream << line << '\n' << std::flush;
}

// The console sink is process-wide and the caller's stream may not outlive
// the call, so the sink goes back to standard output on every way out.
class TConsoleToStream {
  public:
    explicit TConsoleToStream(std::ostream& err) {
        ErrorStream = &err;
        SetConsoleSink(WriteToErrorStream);
    }
    ~TConsoleToStream() {
        SetConsoleSink(nullptr);
        ErrorStream = &std::cerr;
    }
    TConsoleToStream(const TConsoleToStream&) = delete;
    TConsoleToStream& operator=(const TConsoleToStream&) = delete;
};

// A machine as after New; false when the image is too long ("Error 1").
bool PrepareMachine(TMachine& m, const TOptions& o, bool needTable, std::ostream& err) {
    if (o.Table)
        LoadInstructionTable(m, *o.Table);
    else if (needTable)
        LoadInstructionTable(m);
    ResetMachine(m);
    if (o.Image) {
        int code = LoadProgramImage(m, *o.Image);
        if (code != 0) {
            err << "Error " << code << '\n';
            return false;
        }
    }
    return true;
}

void WriteState(std::ostream& out, const TMachine& m, bool halted, long steps) {
    static const char Hex[] = "0123456789abcdef";
    const uint8_t* r = m.Regs;
    out << "{\"halted\":" << (halted ? "true" : "false") << ",\"steps\":" << steps
        << ",\"pc\":" << m.PC << ",\"sp\":" << m.SP << ",\"a\":" << int(r[RegA])
        << ",\"b\":" << int(r[RegB]) << ",\"c\":" << int(r[RegC]) << ",\"d\":" << int(r[RegD])
        << ",\"e\":" << int(r[RegE]) << ",\"h\":" << int(r[RegH]) << ",\"l\":" << int(r[RegL])
        << ",\"flags\":{\"s\":" << int(m.Cond[CondM]) << ",\"z\":" << int(m.Cond[CondZ])
        << ",\"ac\":" << int(m.AC) << ",\"p\":" << int(m.Cond[CondPE])
        << ",\"cy\":" << int(m.Cond[CondC]) << "},\"ports\":[";
    for (int p = 0; p < PortCount; ++p)
        out << (p ? "," : "") << int(m.Ports[p]);
    out << "],\"memory\":\"";
    for (uint8_t b : m.Memory)
        out << Hex[b >> 4] << Hex[b & 15];
    out << "\"}\n";
}

int Run(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err) {
    if (!PrepareMachine(m, o, false, err)) return 1;
    for (auto [port, value] : o.Ports)
        m.Ports[port] = uint8_t(value);
    m.PC = uint16_t(o.Pc);
    bool halted = false;
    long steps = 0;
    while (steps < o.Steps && !halted) {
        int batch = int(std::min<long>(o.Steps - steps, 1 << 20));
        TRunResult run = RunUntilHalt(m, batch);
        steps += run.Executed;
        halted = run.End == TRunEnd::Halt;
    }
    WriteState(out, m, halted, steps);
    return 0;
}

int Assemble(TMachine& m, const TOptions& o, std::istream& in, std::ostream& err) {
    if (!PrepareMachine(m, o, true, err)) return 1;
    uint16_t address = uint16_t(o.At);
    bool allOk = true;
    std::string line;
    for (long k = 1; std::getline(in, line); ++k) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == line.npos) continue;
        m.AsmAddress = address;
        uint8_t code = AssembleLine(m, line);
        if (code == AsmOk) {
            address = m.AsmAddress;
        } else {
            err << "line " << k << ": Error " << int(code) << '\n';
            allOk = false;
        }
    }
    // Like a compiler: a program with any failing line is not written, so
    // the file named by --out stays as it was.
    if (!allOk) return 1;
    if (int code = SaveProgramImage(m, *o.Out, 1024); code != 0) {
        err << "Erro " << code << '\n';
        return 1;
    }
    return 0;
}

int List(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err) {
    if (!PrepareMachine(m, o, true, err)) return 1;
    for (const std::string& line : ListingLines(m))
        out << line << '\n';
    return 0;
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    bool help = !args.empty() && args[0] == "help";
    for (const std::string& a : args)
        help = help || a == "--help" || a == "-h";
    if (help) {
        out << Usage;
        return 0;
    }
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
        out << "zeb-cli " ZEB_VERSION "\n";
        return 0;
    }
    TOptions o;
    try {
        o = ParseArgs(args);
    } catch (const TUsageError& e) {
        err << "zeb-cli: " << e.what() << "\n" << Usage;
        return 2;
    }
    TConsoleToStream console(err);
    TMachine& m = Machine;
    m = TMachine{};
    int code;
    try {
        if (o.Command == "run")
            code = Run(m, o, out, err);
        else if (o.Command == "asm")
            code = Assemble(m, o, in, err);
        else
            code = List(m, o, out, err);
    } catch (const TFileError& e) {
        err << "zeb-cli: " << e.what() << '\n';
        return 1;
    }
    // Output lost to a full disk must not look like success to a script.
    if (!out.flush()) {
        err << "zeb-cli: the output could not be written\n";
        return 1;
    }
    return code;
}
