// Breakpoints: the addresses before whose instruction a run stops. The
// window and zeb-cli keep one set each and hand it to the runs.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

class TBreakpoints {
  public:
    bool Has(uint16_t address) const { return Marks[address]; }
    bool Empty() const { return Count == 0; }
    void Set(uint16_t address, bool on) {
        if (Marks[address] == on) return;
        Marks[address] = on;
        Count += on ? 1 : -1;
        ++Changes;
    }
    void Toggle(uint16_t address) { Set(address, !Has(address)); }
    void Clear() {
        if (Count == 0) return;
        Marks.reset();
        Count = 0;
        ++Changes;
    }
    // In ascending order.
    std::vector<uint16_t> Addresses() const {
        std::vector<uint16_t> list;
        for (unsigned a = 0; a < Marks.size() && list.size() < size_t(Count); ++a)
            if (Marks[a]) list.push_back(uint16_t(a));
        return list;
    }
    // Whether both hold the same addresses.
    bool SameAs(const TBreakpoints& other) const { return Marks == other.Marks; }
    // Grows with every change, so that what was decoded around the old set
    // can tell it is out of date.
    uint32_t Generation() const { return Changes; }

  private:
    std::bitset<65536> Marks;
    int Count = 0;
    uint32_t Changes = 0;
};
