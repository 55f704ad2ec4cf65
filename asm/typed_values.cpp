#include "typed_values.h"

#include "numbers.h"

namespace {

int32_t TypedDecimal(std::string_view text) {
    int position = 0; // a text that is no number gives 0, which is all that matters here
    return DecToInt(text, position);
}

} // namespace

void WriteTypedRegister(TMachine& m, TPanelRegister r, std::string_view text) {
    static constexpr int Regs[7] = {RegB, RegC, RegD, RegE, RegH, RegL, RegA};
    int32_t value = TypedDecimal(text);
    switch (r) {
    case TPanelRegister::M: return;
    case TPanelRegister::PC: m.PC = uint16_t(value); return;
    case TPanelRegister::SP: m.SP = uint16_t(value); return;
    default: m.Regs[Regs[int(r)]] = uint8_t(value); return;
    }
}

void WriteTypedPort(TMachine& m, int port, std::string_view text) {
    if (port < 0 || port >= PortCount) return;
    m.Ports[port] = uint8_t(TypedDecimal(text)); // 300 keeps 44, -1 gives 255
}

uint16_t WriteTypedMemoryByte(TMachine& m, int address, std::string_view text) {
    int32_t value = 0;
    uint16_t code = ParseNumber(text, value);
    if (code != 0) return code;
    // No range check on the value: 256 stores 0, 300 stores 44, -1 stores 255.
    if (address >= 0 && address < MemorySizeOf(m)) m.Memory[address] = uint8_t(value);
    return 0;
}
