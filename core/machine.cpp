#include "machine.h"

#include <algorithm>
#include <cstring>

TMachine Machine{};

void TMnemonic::Assign(std::string_view text) {
    Length = uint8_t(std::min<size_t>(text.size(), MnemonicCapacity));
    std::memcpy(Text, text.data(), Length);
}

void ResetMachine(TMachine& m) {
    // The whole record, so a classic machine never keeps bytes from 64 KiB.
    std::fill(std::begin(m.Memory), std::end(m.Memory), 0);
    std::fill(std::begin(m.Ports), std::end(m.Ports), 255);
    std::fill(std::begin(m.Regs), std::end(m.Regs), 0);
    m.SP = LastAddress(m);
    m.PC = 100;
    m.AsmAddress = 100;
    const uint8_t flagsClear[8] = {1, 0, 1, 0, 1, 0, 1, 0};
    std::copy(std::begin(flagsClear), std::end(flagsClear), m.Cond);
    m.AC = 0;
}
