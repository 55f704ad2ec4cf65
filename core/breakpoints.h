// Breakpoints: the addresses before whose instruction a run stops. The
// window and zeb-cli keep one set each and hand it to the runs.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <vector>

class TBreakpoints {
  public:
    bool Has(uint16_t address) const { return Marks[address]; }
    bool Empty() const { return Sorted.empty(); }
    void Set(uint16_t address, bool on) {
        if (Marks[address] == on) return;
        Marks[address] = on;
        auto at = std::lower_bound(Sorted.begin(), Sorted.end(), address);
        if (on)
            Sorted.insert(at, address);
        else
            Sorted.erase(at);
    }
    void Toggle(uint16_t address) { Set(address, !Has(address)); }
    void Clear() {
        if (Sorted.empty()) return;
        Marks.reset();
        Sorted.clear();
    }
    // In ascending order.
    std::vector<uint16_t> Addresses() const { return Sorted; }
    // Whether both hold the same addresses: as cheap as they are few.
    bool SameAs(const TBreakpoints& other) const { return Sorted == other.Sorted; }

  private:
    std::bitset<65536> Marks;
    std::vector<uint16_t> Sorted; // the marked addresses, for the list and the compare
};
