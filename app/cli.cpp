#include "cli.h"

#include "asm/assembler.h"
#include "asm/listing.h"
#include "cli_commands.h"
#include "cli_machine.h"
#include "core/files.h"

#include <algorithm>

int RunCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err) {
    std::optional<uint16_t> start;
    if (!PrepareMachine(m, o, false, err, &start)) return 1;
    SetUpRun(m, o, start);
    WriteState(out, m, RunProgram(m, o.Steps));
    return 0;
}

int AssembleCommand(TMachine& m, const TOptions& o, std::istream& in, std::ostream& err) {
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
    if (int code = SaveImage(m, *o.Out); code != 0) {
        err << "Erro " << code << '\n';
        return 1;
    }
    return 0;
}

int ListCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err) {
    if (!PrepareMachine(m, o, true, err)) return 1;
    for (const std::string& line : ListingLines(m, o.Numbers))
        out << line << '\n';
    return 0;
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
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
    // Output lost to a full disk must not look like success to a script.
    if (!out.flush()) {
        err << "zeb-cli: the output could not be written\n";
        return 1;
    }
    return code;
}
