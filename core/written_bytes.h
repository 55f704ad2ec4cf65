// The memory bytes a run has written and the memory view has not shown yet.
#pragma once

#include "machine.h"

#include <array>
#include <cstdint>
#include <span>

// Only writes that an instruction records (WriteKind 1 to 5) are kept; each
// byte as it was right after its latest such write, since that is what the
// view would show had it been refreshed after every instruction.
class TWrittenBytes {
  public:
    // Notes the bytes the last instruction recorded in WriteKind and
    // WriteAddress; other kinds, and addresses past memory, are ignored.
    void Note(const TMachine& m) {
        int count = RecordedCount(m.WriteKind);
        for (int k = 0; k < count; ++k) {
            unsigned a = m.WriteAddress + unsigned(k);
            if (a >= unsigned(MemorySize)) break;
            Bytes[a] = m.Memory[a];
            if (!Pending[a]) {
                Pending[a] = true;
                Order[Count++] = uint16_t(a);
            }
        }
    }
    // The noted addresses, each once, in the order of their first write.
    std::span<const uint16_t> Addresses() const { return {Order.data(), size_t(Count)}; }
    uint8_t Byte(uint16_t address) const { return Bytes[address]; }
    void Clear() {
        for (uint16_t a : Addresses())
            Pending[a] = false;
        Count = 0;
    }

    // How many bytes from WriteAddress on a write of this kind covers.
    static constexpr int RecordedCount(uint8_t kind) {
        switch (kind) {
        case 1:
        case WriteOneByte: return 1;
        case 2:
        case WriteTwoBytes: return 2;
        case 3: return 3;
        default: return 0;
        }
    }

  private:
    std::array<uint8_t, MemorySize> Bytes{};
    std::array<bool, MemorySize> Pending{};
    std::array<uint16_t, MemorySize> Order{};
    int Count = 0;
};
