// AssembleLine on any line at any address. The first two bytes give
// AsmAddress (low byte first), the rest is the line.
#include "asm/assembler.h"
#include "asm/table.h"
#include "check.h"

#include <cstring>
#include <string_view>

namespace {

TMachine Base{};
TMachine M{};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ResetMachine(Base);
    LoadInstructionTable(Base, ZEB_TABLE_FILE);
    // A pattern, so that a byte put back after a rejected line is told from
    // a byte left as the assembler wrote it.
    for (int i = 0; i < ClassicMemorySize; ++i)
        Base.Memory[i] = uint8_t(i * 7 + 3);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::memcpy(&M, &Base, sizeof M);
    uint16_t start = uint16_t(data[0] | data[1] << 8);
    M.AsmAddress = start;
    std::string_view line(reinterpret_cast<const char*>(data + 2), size - 2);

    uint8_t code = AssembleLine(M, line);

    FUZZ_CHECK(code <= AsmEndOfMemory);
    FUZZ_CHECK(M.Memory[ClassicMemorySize - 1] == Base.Memory[ClassicMemorySize - 1]);
    FUZZ_CHECK(std::memcmp(M.Mnemonics, Base.Mnemonics, sizeof M.Mnemonics) == 0);
    FUZZ_CHECK(M.PC == Base.PC && M.SP == Base.SP);
    FUZZ_CHECK(std::memcmp(M.Regs, Base.Regs, sizeof M.Regs) == 0);

    // The bytes written, if any, form one run from the start address on.
    int first = ClassicMemorySize, last = -1;
    for (int i = 0; i < ClassicMemorySize; ++i)
        if (M.Memory[i] != Base.Memory[i]) {
            if (first == ClassicMemorySize) first = i;
            last = i;
        }
    switch (code) {
    case AsmNoMatch:
    case AsmBadByte:
    case AsmBadWord:
        FUZZ_CHECK(last < 0);
        FUZZ_CHECK(M.AsmAddress == start);
        break;
    case AsmOk: {
        FUZZ_CHECK(start <= 1023);
        int length = M.AsmAddress - start;
        FUZZ_CHECK(length >= 1 && length <= 3);
        FUZZ_CHECK(M.AsmAddress <= 1023);
        // The opcode written stands for as many bytes as were written.
        uint8_t opcode = M.Memory[start];
        FUZZ_CHECK(M.Mnemonics[opcode].Length > 0);
        FUZZ_CHECK(InstructionLength(M.Mnemonics[opcode].View()) == length);
        FUZZ_CHECK(last < 0 || (first >= start && last < start + length));
        break;
    }
    case AsmEndOfMemory:
        FUZZ_CHECK(M.AsmAddress == 0);
        FUZZ_CHECK(last < 0 || (first >= start && last <= 1023));
        break;
    }
    return 0;
}
