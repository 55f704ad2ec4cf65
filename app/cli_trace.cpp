// trace: runs as run does and reports every instruction it executes.
#include "asm/cycles_text.h"
#include "asm/listing.h"
#include "cli_commands.h"
#include "cli_machine.h"
#include "core/breakpoints.h"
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
    uint64_t Cycles = 0; // its own T-states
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

// One instruction as a run of one, which ends as a longer run would: at a
// HLT, a return to the kit's monitor, or (none executed) at a breakpoint.
TTraceStep ExecuteTraced(TMachine& m, long number, TNumberDisplay numbers,
                         std::ostringstream& console, const TRunStops& stops, TRunResult& run) {
    TTraceStep step{number, m.PC, {}, {}, {}, -1, {}, 0};
    TInstructionText t = InstructionText(m, m.PC, numbers);
    step.Text = t.Text.substr(0, t.Text.find_last_not_of(' ') + 1);
    uint16_t a = m.PC;
    for (int i = 0; i < t.Length; ++i, a = NextAddress(m, a))
        step.Bytes.push_back(ReadMemory(m, a));
    uint8_t opcode = ReadMemory(m, m.PC);
    uint8_t port = ReadMemory(m, NextAddress(m, m.PC));

    console.str("");
    uint64_t cycles = m.Cycles;
    run = RunUntilHalt(m, 1, stops);
    step.Cycles = m.Cycles - cycles;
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
    out << ",\"sp\":" << m.SP << ",\"pc\":" << m.PC << ",\"cycles\":" << s.Cycles << ",";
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

// In decimal, as the classic window shows them: addresses, SP and PC in
// decimal as the listing writes them, bytes and registers in hexadecimal as
// the memory view does. In hexadecimal every number but the bytes carries
// its mark, so it can be typed back.
void WriteText(std::ostream& out, const TTraceStep& s, const TMachine& m, TNumberDisplay numbers) {
    bool hex = numbers == TNumberDisplay::Hexadecimal;
    auto word = [&](unsigned v) {
        char text[16];
        std::snprintf(text, sizeof text, hex ? "%04XH" : "%04u", v);
        return std::string(text);
    };
    auto byte = [&](unsigned v) {
        char text[8];
        std::snprintf(text, sizeof text, hex ? "%02XH" : "%02X", v);
        return std::string(text);
    };
    std::string bytes;
    for (uint8_t b : s.Bytes) {
        char text[8];
        std::snprintf(text, sizeof text, "%s%02X", bytes.empty() ? "" : " ", unsigned(b));
        bytes += text;
    }
    const uint8_t* r = m.Regs;
    char buffer[200];
    std::snprintf(buffer, sizeof buffer,
                  "%7ld  %s  %-8s  %-12s  A=%s B=%s C=%s D=%s E=%s H=%s L=%s SP=%s PC=%s  %s %s "
                  "%s %s %s  T=%2u",
                  s.Number, word(s.Address).c_str(), bytes.c_str(), s.Text.c_str(),
                  byte(r[RegA]).c_str(), byte(r[RegB]).c_str(), byte(r[RegC]).c_str(),
                  byte(r[RegD]).c_str(), byte(r[RegE]).c_str(), byte(r[RegH]).c_str(),
                  byte(r[RegL]).c_str(), word(m.SP).c_str(), word(m.PC).c_str(),
                  m.Cond[CondM] ? "S" : "-", m.Cond[CondZ] ? "Z" : "-", m.AC ? "AC" : "--",
                  m.Cond[CondPE] ? "P" : "-", m.Cond[CondC] ? "CY" : "--", unsigned(s.Cycles));
    std::string line = buffer;
    for (size_t i = 0; i < s.Writes.size(); ++i)
        line += std::string(i ? " " : "  ") + "mem[" + NumberText(s.Writes[i].Address, numbers, 4) +
                "]=" + byte(s.Writes[i].Value);
    if (s.OutPort >= 0)
        line += "  port[" + std::to_string(s.OutPort) + "]=" + byte(m.Ports[s.OutPort]);
    if (!s.Console.empty()) line += "  " + s.Console;
    out << line << '\n';
}

} // namespace

int TraceCommand(TMachine& m, const TOptions& o, std::ostream& out, std::ostream& err) {
    std::optional<uint16_t> start;
    if (!PrepareMachine(m, o, true, err, &start)) return 1;
    SetUpRun(m, o, start);
    // A rejected opcode's message belongs to its step, not to stderr.
    std::ostringstream console;
    TConsoleToStream capture(console);
    TBreakpoints breakpoints;
    for (uint16_t address : o.Breaks)
        breakpoints.Set(address, true);
    TRunOutcome outcome;
    while (outcome.Steps < o.Steps && !outcome.Halted) {
        TRunResult run;
        // One on the first instruction is passed, as run passes it.
        TRunStops stops{&breakpoints, nullptr, outcome.Steps == 0};
        TTraceStep step = ExecuteTraced(m, outcome.Steps + 1, o.Numbers, console, stops, run);
        outcome.End = run.End;
        outcome.Halted = EndedByProgram(run.End);
        if (run.Executed == 0) break;
        ++outcome.Steps;
        outcome.Cycles += step.Cycles;
        if (o.TextFormat)
            WriteText(out, step, m, o.Numbers);
        else
            WriteJson(out, step, m);
        if (!out) break;
    }
    if (o.TextFormat) out << "T-states: " << CyclesText(outcome.Cycles, o.ClockHz) << '\n';
    WriteState(out, m, outcome, o.ClockHz);
    return 0;
}
