// The numbers a user types into the windows, through the functions the
// windows call: a register edit, a port's input value, a memory byte. Each
// may change its own target and nothing else. Input: which path, a 16-bit
// target (register, port or address; any value, low byte first), then the
// typed text.
#include "asm/numbers.h"
#include "asm/typed_values.h"
#include "check.h"
#include "guarded.h"

#include <cstring>
#include <string_view>

namespace {

TGuardedMachine G;
TMachine Expected;

void Fill(TMachine& m) {
    for (size_t i = 0; i < sizeof m; ++i)
        reinterpret_cast<uint8_t*>(&m)[i] = uint8_t(i * 7 + 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int path = data[0] % 3;
    const int target = int16_t(uint16_t(data[1] | data[2] << 8));
    std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    TMachine& m = G.M;
    Fill(m);
    Fill(Expected);
    int position = 0;
    const int32_t decimal = DecToInt(text, position);

    G.Arm();
    if (path == 0) {
        auto r = TPanelRegister(unsigned(target) % 10);
        WriteTypedRegister(m, r, text);
        static constexpr int Regs[7] = {RegB, RegC, RegD, RegE, RegH, RegL, RegA};
        if (r == TPanelRegister::PC)
            Expected.PC = uint16_t(decimal);
        else if (r == TPanelRegister::SP)
            Expected.SP = uint16_t(decimal);
        else if (r != TPanelRegister::M)
            Expected.Regs[Regs[int(r)]] = uint8_t(decimal);
    } else if (path == 1) {
        WriteTypedPort(m, target, text);
        if (target >= 0 && target < PortCount) Expected.Ports[target] = uint8_t(decimal);
    } else {
        uint16_t code = WriteTypedMemoryByte(m, target, text);
        int32_t value = 0;
        FUZZ_CHECK(code == ParseNumber(text, value));
        if (code == 0 && target >= 0 && target < ClassicMemorySize)
            Expected.Memory[target] = uint8_t(value);
    }
    G.Disarm();
    FUZZ_CHECK(std::memcmp(&m, &Expected, sizeof m) == 0);
    return 0;
}
