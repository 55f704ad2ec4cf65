/*
 * Holds the process's one machine and the operations that reset or copy a machine's state. Both
 * work by the machine's layout, which a reset keeps and a copy carries over.
 */
#include "machine.h"

#include <algorithm>
#include <cstring>

TMachine Machine{};

void TMnemonic::Assign(std::string_view text) {
    // Text past ten characters is cut off. Bytes beyond Length keep their old contents, which View
    // never shows.
    Length = uint8_t(std::min<size_t>(text.size(), MnemonicCapacity));
    std::memcpy(Text, text.data(), Length);
}

void ResetMachine(TMachine& m) {
    // The whole record, so a classic machine never keeps bytes from 64 KiB.
    std::fill(std::begin(m.Memory), std::end(m.Memory), 0);
    std::fill(std::begin(m.Ports), std::end(m.Ports), 255);
    std::fill(std::begin(m.Regs), std::end(m.Regs), 0);
    // Depends on the layout already in m: 1024 under the classic one, 65535 under 64 KiB.
    m.SP = LastAddress(m);
    m.PC = 100;
    m.AsmAddress = 100;
    // Each pair holds a condition and its opposite, exactly one of them 1: here NZ, NC, PO and P.
    const uint8_t flagsClear[8] = {1, 0, 1, 0, 1, 0, 1, 0};
    std::copy(std::begin(flagsClear), std::end(flagsClear), m.Cond);
    m.AC = 0;
    m.Cycles = 0;
}

void CopyMachineState(const TMachine& from, TMachine& to) {
    to.SP = from.SP;
    to.PC = from.PC;
    to.AsmAddress = from.AsmAddress;
    to.WriteAddress = from.WriteAddress;
    // memcpy: the ranges' copy moves a byte at a time here.
    std::memcpy(to.Memory, from.Memory, size_t(MemorySizeOf(from)));
    std::memcpy(to.Regs, from.Regs, sizeof to.Regs);
    std::memcpy(to.Cond, from.Cond, sizeof to.Cond);
    std::memcpy(to.Ports, from.Ports, sizeof to.Ports);
    to.WriteKind = from.WriteKind;
    to.AC = from.AC;
    to.Layout = from.Layout;
    to.Cycles = from.Cycles;
}
