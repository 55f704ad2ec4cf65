// trace: runs as run does and reports every instruction it executes.
#include "asm/listing.h"
#include "cli_commands.h"
#include "cli_machine.h"
#include "core/executor.h"

#include <cstdio>
#include <ostream>
#include <sstream>
#include <vector>

namespace {

constexpr uint8_t OutOpcode = 0xD3;

struct TWrite {
    uint16_t Address;
    uint8_t Value;
};

struct TTraceStep {
    long Number;
    uint16_t Address;
    std::vector<uint8_t> Bytes;
    std::string Text;
    std::vector<TWrite> Writes;
    int OutPort = -1; // none
    std::string Console;
};

// The executor records its own stores; the return address that CALL and RST
// push it records without an address, or not at all, so those two bytes are
// found at SP afterwards.
std::vector<uint16_t> WrittenAddresses(const TMachine& m, uint8_t opcode) {
    bool restart = (opcode & 0xC7) == 0xC7;
    switch (m.WriteKind) {
    case WriteOneByte: return {m.WriteAddress};
    case WriteTwoBytes: return {m.WriteAddress, uint16_t(m.WriteAddress + 1)};
    case WriteCall: return {m.SP, uint16_t(m.SP + 1)};
    default: break;
    }
    if (restart) return {m.SP, uint16_t(m.SP + 1)};
    return {};
}

TTraceStep ExecuteTraced(TMachine& m, long number, std::ostringstream& console, bool& halted) {
    TTraceStep step{number, m.PC, {}, {}, {}, -1, {}};
    TInstructionText t = InstructionText(m, m.PC);
    step.Text = t.Text.substr(0, t.Text.find_last_not_of(' ') + 1);
    uint16_t a = m.PC;
    for (int i = 0; i < t.Length; ++i, a = NextAddress(m, a))
        step.Bytes.push_back(ReadMemory(m, a));
    uint8_t opcode = ReadMemory(m, m.PC);
    uint8_t port = ReadMemory(m, NextAddress(m, m.PC));

    console.str("");
    halted = ExecuteInstruction(m);
    step.Console = console.str();
    if (!step.Console.empty() && step.Console.back() == '\n') step.Console.pop_back();
    // Stores beyond memory and ports above 7 do not exist: nothing happened.
    for (uint16_t address : WrittenAddresses(m, opcode))
        if (address < MemorySizeOf(m)) step.Writes.push_back({address, m.Memory[address]});
    if (opcode == OutOpcode && port < PortCount) step.OutPort = port;
    return step;
}

void WriteJson(std::ostream& out, const TTraceStep& s, const TMachine& m) {
    out << "{\"step\":" << s.Number << ",\"address\":" << s.Address << ",\"bytes\":[";
    for (size_t i = 0; i < s.Bytes.size(); ++i)
        out << (i ? "," : "") << int(s.Bytes[i]);
    out << "],\"text\":" << JsonString(s.Text) << ",";
    WriteRegistersJson(out, m);
    out << ",\"sp\":" << m.SP << ",\"pc\":" << m.PC << ",";
    WriteFlagsJson(out, m);
    out << ",\"writes\":[";
    for (size_t i = 0; i < s.Writes.size(); ++i)
        out << (i ? "," : "") << "{\"address\":" << s.Writes[i].Address
            << ",\"value\":" << int(s.Writes[i].Value) << "}";
    out << "],\"out\":";
    if (s.OutPort >= 0)
        out << "{\"port\":" << s.OutPort << ",\"value\":" << int(m.Ports[s.OutPort]) << "}";
    else
        out << "null";
    out << ",\"console\":" << (s.Console.empty() ? "null" : JsonString(s.Console)) << "}\n";
}

// Addresses in decimal as the listing writes them, bytes in hexadecimal as
// the memory view does.
void WriteText(std::ostream& out, const TTraceStep& s, const TMachine& m) {
    char buffer[160];
    std::string bytes;
    for (uint8_t b : s.Bytes) {
        std::snprintf(buffer, sizeof buffer, "%s%02X", bytes.empty() ? "" : " ", unsigned(b));
        bytes += buffer;
    }
    const uint8_t* r = m.Regs;
    std::snprintf(buffer, sizeof buffer,
                  "%7ld  %04u  %-8s  %-12s  A=%02X B=%02X C=%02X D=%02X E=%02X H=%02X L=%02X "
                  "SP=%04u PC=%04u  %s %s %s %s %s",
                  s.Number, unsigned(s.Address), bytes.c_str(), s.Text.c_str(), r[RegA], r[RegB],
                  r[RegC], r[RegD], r[RegE], r[RegH], r[RegL], unsigned(m.SP), unsigned(m.PC),
                  m.Cond[CondM] ? "S" : "-", m.Cond[CondZ] ? "Z" : "-", m.AC ? "AC" : "--",
                  m.Cond[CondPE] ? "P" : "-", m.Cond[CondC] ? "CY" : "--");
    std::string line = buffer;
    for (size_t i = 0; i < s.Writes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%smem[%u]=%02X", i ? " " : "  ",
                      unsigned(s.Writes[i].Address), unsigned(s.Writes[i].Value));
        line += buffer;
    }
    if (s.OutPort >= 0) {
        std::snprintf(buffer, sizeof buffer, "  port[%d]=%02X", s.OutPort,
                      unsigned(m.Ports[s.OutPort]));
        line += buffer;
    }
    if (!s.Console.empty()) line += "  " + s.Console;
    out << line << '\n';
}

} // namespace

int TraceCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err) {
    if (!PrepareMachine(m, o, true, err)) return 1;
    SetUpRun(m, o);
    // A rejected opcode's message belongs to its step, not to stderr.
    std::ostringstream console;
    TConsoleToStream capture(console);
    TRunOutcome outcome;
    while (outcome.Steps < o.Steps && !outcome.Halted) {
        TTraceStep step = ExecuteTraced(m, outcome.Steps + 1, console, outcome.Halted);
        ++outcome.Steps;
        if (o.TextFormat)
            WriteText(out, step, m);
        else
            WriteJson(out, step, m);
        if (!out) break;
    }
    WriteState(out, m, outcome);
    return 0;
}
