#include "cli_machine.h"

#include "asm/table.h"
#include "core/console.h"
#include "core/executor.h"
#include "core/files.h"
#include "core/intel_hex.h"

#include <algorithm>
#include <iostream>

namespace {

std::ostream* ConsoleStream = &std::cerr;

void WriteToConsoleStream(std::string_view line) {
    *ConsoleStream << line << '\n' << std::flush;
}

} // namespace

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
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext == ".hex" ? TImageKind::Hex : ext == ".zeb" ? TImageKind::Raw : TImageKind::Other;
}

std::optional<TImageFault> LoadImage(TMachine& m, const std::filesystem::path& file) {
    if (ImageKind(file) == TImageKind::Hex) {
        if (std::optional<THexError> error = LoadHexImage(m, file))
            return TImageFault{HexErrorText(file, *error), true};
        return std::nullopt;
    }
    if (int code = LoadProgramImage(m, file))
        return TImageFault{"Error " + std::to_string(code), false};
    return std::nullopt;
}

int SaveImage(const TMachine& m, const std::filesystem::path& file) {
    return ImageKind(file) == TImageKind::Hex ? SaveHexImage(m, file)
                                              : SaveProgramImage(m, file, 1024);
}

bool PrepareMachine(TMachine& m, const TOptions& o, bool needTable, std::ostream& err) {
    if (o.Table)
        LoadInstructionTable(m, *o.Table);
    else if (needTable)
        LoadInstructionTable(m);
    ResetMachine(m);
    if (o.Image) {
        if (std::optional<TImageFault> fault = LoadImage(m, *o.Image)) {
            err << fault->Text << '\n';
            return false;
        }
    }
    return true;
}

void SetUpRun(TMachine& m, const TOptions& o) {
    for (auto [port, value] : o.Ports)
        m.Ports[port] = uint8_t(value);
    m.PC = uint16_t(o.Pc);
}

TRunOutcome RunProgram(TMachine& m, long steps) {
    TRunOutcome outcome;
    while (outcome.Steps < steps && !outcome.Halted) {
        int batch = int(std::min<long>(steps - outcome.Steps, 1 << 20));
        TRunResult run = RunUntilHalt(m, batch);
        outcome.Steps += run.Executed;
        outcome.Halted = run.End == TRunEnd::Halt;
    }
    return outcome;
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

void WriteState(std::ostream& out, const TMachine& m, const TRunOutcome& outcome) {
    static const char Hex[] = "0123456789abcdef";
    out << "{\"halted\":" << (outcome.Halted ? "true" : "false") << ",\"steps\":" << outcome.Steps
        << ",\"pc\":" << m.PC << ",\"sp\":" << m.SP << ",";
    WriteRegistersJson(out, m);
    out << ",";
    WriteFlagsJson(out, m);
    out << ",\"ports\":[";
    for (int p = 0; p < PortCount; ++p)
        out << (p ? "," : "") << int(m.Ports[p]);
    out << "],\"memory\":\"";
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
