#include "cli.h"

#include "asm/assembler.h"
#include "asm/listing.h"
#include "asm/program_file.h"
#include "cli_commands.h"
#include "cli_machine.h"
#include "core/files.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>
#include <system_error>

int RunCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err) {
    std::optional<uint16_t> start;
    if (!PrepareMachine(m, o, false, err, &start)) return 1;
    SetUpRun(m, o, start);
    WriteState(out, m, RunProgram(m, o), o.ClockHz);
    return 0;
}

namespace {

// All of in, at most limit bytes (false beyond). A failed read throws
// TFileError naming the input and, when the stream gives it, the cause: it
// never passes for the end of the input.
bool ReadStreamUpTo(std::istream& in, size_t limit, std::string& bytes, const std::string& name) {
    bytes.clear();
    char buffer[16384];
    std::ios::iostate mask = in.exceptions();
    std::string cause;
    try {
        // The stream's own exception carries the cause; a quiet badbit none.
        in.exceptions(std::ios::badbit);
        while (in && bytes.size() <= limit) {
            in.read(buffer, std::streamsize(std::min(sizeof buffer, limit + 1 - bytes.size())));
            bytes.append(buffer, size_t(in.gcount()));
        }
    } catch (const std::system_error& e) {
        const std::error_category& c = e.code().category();
        bool system = c == std::system_category() || c == std::generic_category();
        cause = system ? std::strerror(e.code().value()) : "read error";
    } catch (...) {
        cause = "read error";
    }
    in.exceptions(mask);
    if (!cause.empty()) throw TFileError(name + ": " + cause);
    return bytes.size() <= limit;
}

} // namespace

int AssembleCommand(TMachine& m, const TOptions& o, std::istream& in, std::ostream& err) {
    if (!PrepareMachine(m, o, true, err)) return 1;
    // Capped as build caps a source: an endless input is refused, not
    // gathered until memory runs out.
    std::string text;
    if (!ReadStreamUpTo(in, SourceFileLimit, text, "standard input")) {
        err << "standard input: longer than " << SourceFileLimit << " bytes\n";
        return 1;
    }
    uint16_t address = uint16_t(o.At);
    bool allOk = true;
    size_t from = 0;
    for (long k = 1; from < text.size(); ++k) {
        size_t end = std::min(text.find('\n', from), text.size());
        std::string line = text.substr(from, end - from);
        from = end + 1;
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
    SaveImage(m, *o.Out);
    return 0;
}

int ListCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err) {
    if (!PrepareMachine(m, o, true, err)) return 1;
    for (const std::string& line : ListingLines(m, o.Numbers))
        out << line << '\n';
    return 0;
}

namespace {

int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    bool help = !args.empty() && args[0] == "help";
    for (const std::string& a : args)
        help = help || a == "--help" || a == "-h";
    if (help) {
        out << HelpText;
        return 0;
    }
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
        out << "zeb-cli " ZEB_VERSION "\n";
        return 0;
    }
    TConsoleToStream console(err);
    TMachine& m = Machine;
    m = TMachine{};
    int code;
    try {
        TOptions o = ParseArgs(args);
        if (o.Command == "run")
            code = RunCommand(m, o, out, err);
        else if (o.Command == "trace")
            code = TraceCommand(m, o, out, err);
        else if (o.Command == "check")
            code = CheckCommand(m, o, out, err);
        else if (o.Command == "asm")
            code = AssembleCommand(m, o, in, err);
        else if (o.Command == "build")
            code = BuildCommand(m, o, err);
        else if (o.Command == "convert")
            code = ConvertCommand(m, o, err);
        else
            code = ListCommand(m, o, out, err);
    } catch (const TUsageError& e) {
        err << "zeb-cli: " << e.what() << "\n" << SynopsisText;
        return 2;
    } catch (const TFileError& e) {
        err << "zeb-cli: " << e.what() << '\n';
        return 1;
    }
    return code;
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    int code = RunCommandLine(args, in, out, err);
    // Output lost to a full disk must not look like success to a script,
    // whatever the command printed: the help too.
    if (!out.flush()) {
        err << "zeb-cli: the output could not be written\n";
        return code == 0 ? 1 : code;
    }
    return code;
}
