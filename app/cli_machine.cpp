/*
 * Takes a program from its file to its final state: sets up a fresh machine, loads an image or a
 * source into it, runs it, and writes the state as JSON or the memory back to a file. The order
 * matters: PrepareMachine resets before it loads, SetUpRun lays the options over the loaded
 * program, and RunProgram goes on from there. A refused program comes back as a list of errors,
 * while file system failures throw TFileError. The console stream is shared by the whole process
 * and is swapped through TConsoleToStream.
 */
#include "cli_machine.h"

#include "asm/program_file.h"
#include "asm/table.h"
#include "core/breakpoints.h"
#include "core/console.h"
#include "core/executor.h"
#include "core/files.h"
#include "core/intel_hex.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// WriteToConsoleStream is handed only the line, so it finds its stream here.
std::ostream* ConsoleStream = &std::cerr;

void WriteToConsoleStream(std::string_view line) {
    *ConsoleStream << line << '\n' << std::flush;
}

} // namespace

// The stream and sink in force are saved before they are replaced, so these objects nest: check
// captures a run's messages inside the redirection to err, and err is back when the inner one
// ends. They must end in reverse order.
TConsoleToStream::TConsoleToStream(std::ostream& stream)
    : PreviousStream(ConsoleStream), PreviousSink(ConsoleSink()) {
    ConsoleStream = &stream;
    SetConsoleSink(WriteToConsoleStream);
}

TConsoleToStream::~TConsoleToStream() {
    ConsoleStream = PreviousStream;
    SetConsoleSink(PreviousSink);
}

TImageKind ImageKind(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // Only ASCII letters are folded: "PROG.HEX" is Hex, and a name without an extension is Other.
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext == ".hex" ? TImageKind::Hex : ext == ".zeb" ? TImageKind::Raw : TImageKind::Other;
}

void SaveImage(const TMachine& m, const std::filesystem::path& file,
               std::optional<uint16_t> start) {
    std::span<const uint8_t> image(m.Memory, size_t(ProgramEnd(m)));
    // Any name but .hex is written raw, Other included.
    if (ImageKind(file) != TImageKind::Hex) return WriteFileBytes(file, image.data(), image.size());
    std::string text =
        WriteIntelHex(image, m.Layout == TMemoryLayout::Kit64K ? start : std::nullopt);
    WriteFileBytes(file, text.data(), text.size());
}

namespace {

void ReadTable(TMachine& m, const std::filesystem::path& file) {
    TPipeWait wait(file);
    std::string text;
    if (!ReadFileUpTo(file, TableFileLimit, text))
        throw TFileError(file.string() + ": longer than " + std::to_string(TableFileLimit) +
                         " bytes, too long for an instruction table");
    std::istringstream in(text);
    ReadInstructionTable(m, in);
    // Entry 0 is NOP whatever the table gave it, so this must follow the read.
    m.Mnemonics[0].Assign("NOP");
}

} // namespace

void NewMachine(TMachine& m, const TOptions& o, bool needTable) {
    if (o.Table || needTable) {
        std::filesystem::path table =
            o.Table ? std::filesystem::path(*o.Table) : FindDataFile("8085.tbl");
        if (table.empty())
            LoadInstructionTable(m); // says that 8085.tbl is not found
        else
            ReadTable(m, table);
    }
    // The layout is set first, so that the reset already finds the new one.
    m.Layout = o.Layout;
    ResetMachine(m);
}

TPipeWait::TPipeWait(const std::filesystem::path& file) {
    struct stat st {};
    // A file that cannot be examined is left to the later read to report; Fd stays -1 and the
    // destructor closes nothing.
    if (::stat(file.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return;
    // The open blocks until a writer comes, and a signal may interrupt that wait, so EINTR tries
    // again.
    do
        Fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    while (Fd < 0 && errno == EINTR);
}

TPipeWait::~TPipeWait() {
    if (Fd >= 0) ::close(Fd);
}

bool IsSource(const std::filesystem::path& file) {
    return ProgramKindOf(file) == TProgramKind::Source;
}

TLoaded LoadProgram(TMachine& m, const std::string& file, const TOptions& o, std::ostream& err) {
    TSourceOptions options{.Layout = o.Layout, .Radix = o.Radix, .Org = uint16_t(o.Org)};
    TPipeWait wait(file);
    TProgramLoad load = LoadProgramFile(m, file, options);
    for (const std::string& warning : load.Warnings)
        err << warning << '\n';
    return {std::move(load.Errors), load.Start};
}

bool PrepareMachine(TMachine& m, const TOptions& o, bool needTable, std::ostream& err,
                    std::optional<uint16_t>* start) {
    // An image that is a source needs the table to be assembled, even for a command that does not
    // ask for it.
    NewMachine(m, o, needTable || (o.Image && IsSource(*o.Image)));
    if (!o.Image) return true;
    TLoaded loaded = LoadProgram(m, *o.Image, o, err);
    for (const std::string& error : loaded.Errors)
        err << error << '\n';
    // Set even when the image was refused, so callers must look at the result first; without an
    // image it is left untouched.
    if (start) *start = loaded.Start;
    return loaded.Errors.empty();
}

void SetUpRun(TMachine& m, const TOptions& o, std::optional<uint16_t> start) {
    for (auto [port, value] : o.Ports)
        m.Ports[port] = uint8_t(value);
    // These go over the loaded program and may replace its bytes. A case's own settings are
    // applied later still, and so win over these.
    for (const TSetting& bytes : o.Memory)
        ApplySetting(m, bytes);
    if (o.Pc)
        m.PC = uint16_t(*o.Pc);
    else if (start)
        m.PC = *start;
}

TRunOutcome RunProgram(TMachine& m, const TOptions& o) {
    TBreakpoints breakpoints;
    for (uint16_t address : o.Breaks)
        breakpoints.Set(address, true);
    TRunOutcome outcome;
    // The machine's counter need not start at zero, so the run's cycles are taken as a difference.
    uint64_t cycles = m.Cycles;
    while (outcome.Steps < o.Steps && !Ended(outcome)) {
        // The step limit is a long but a batch is an int, so long runs go in pieces of at most
        // 1048576: a limit of 3000000 runs as 1048576, 1048576 and 902848.
        int batch = int(std::min<long>(o.Steps - outcome.Steps, 1 << 20));
        // The last value is true only while nothing has run, so a breakpoint at the start is
        // passed over but one met where a later batch begins still stops the run.
        TRunResult run = RunUntilHalt(m, batch, {&breakpoints, nullptr, outcome.Steps == 0});
        outcome.Steps += run.Executed;
        outcome.End = run.End;
        outcome.Halted = EndedByProgram(run.End);
    }
    outcome.Cycles = m.Cycles - cycles;
    return outcome;
}

const char* EndedName(const TRunOutcome& outcome) {
    switch (outcome.End) {
    case TRunEnd::Halt: return "hlt";
    case TRunEnd::Monitor: return "monitor";
    case TRunEnd::Break: return "break";
    // Also covers Count, the value End keeps when the limit is 0 and no batch runs.
    default: return "steps";
    }
}

void WriteRegistersJson(std::ostream& out, const TMachine& m) {
    const uint8_t* r = m.Regs;
    out << "\"a\":" << int(r[RegA]) << ",\"b\":" << int(r[RegB]) << ",\"c\":" << int(r[RegC])
        << ",\"d\":" << int(r[RegD]) << ",\"e\":" << int(r[RegE]) << ",\"h\":" << int(r[RegH])
        << ",\"l\":" << int(r[RegL]);
}

void WriteFlagsJson(std::ostream& out, const TMachine& m) {
    out << "\"flags\":{\"s\":" << int(m.Cond[CondM]) << ",\"z\":" << int(m.Cond[CondZ])
        << ",\"ac\":" << int(m.AC) << ",\"p\":" << int(m.Cond[CondPE])
        << ",\"cy\":" << int(m.Cond[CondC]) << "}";
}

void WriteState(std::ostream& out, const TMachine& m, const TRunOutcome& outcome, double clockHz) {
    static const char Hex[] = "0123456789abcdef";
    char seconds[32];
    // Nine decimals show nanoseconds: 4 cycles at 2000000 Hz give 0.000002000.
    std::snprintf(seconds, sizeof seconds, "%.9f", double(outcome.Cycles) / clockHz);
    out << "{\"halted\":" << (outcome.Halted ? "true" : "false") << ",\"ended\":\""
        << EndedName(outcome) << "\",\"steps\":" << outcome.Steps
        << ",\"cycles\":" << outcome.Cycles << ",\"seconds\":" << seconds << ",\"pc\":" << m.PC
        << ",\"sp\":" << m.SP << ",";
    WriteRegistersJson(out, m);
    out << ",";
    WriteFlagsJson(out, m);
    out << ",\"ports\":[";
    for (int p = 0; p < PortCount; ++p)
        out << (p ? "," : "") << int(m.Ports[p]);
    out << "],\"memory\":\"";
    // Two digits a byte, high half first, with no separators: 62 is written 3e.
    for (uint8_t b : UsedMemory(m))
        out << Hex[b >> 4] << Hex[b & 15];
    out << "\"}\n";
}

std::string JsonString(std::string_view text) {
    static const char Hex[] = "0123456789abcdef";
    std::string s = "\"";
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\')
            s += {'\\', char(c)};
        else if (c < 0x20 || c >= 0x7F)
            s += {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 15]};
        else
            s += char(c);
    }
    return s + "\"";
}
