/*
 * Checks that a set of 16-bit addresses stays sorted and free of duplicates through Set, Toggle
 * and Clear, both ends of the range included.
 */
#include "core/breakpoints.h"

#include <gtest/gtest.h>

namespace {

TEST(Breakpoints, SetToggleAndClear) {
    TBreakpoints b;
    EXPECT_TRUE(b.Empty());
    b.Toggle(0x2050);
    b.Set(0xFFFF, true);
    b.Set(0, true);
    b.Set(0, true); // no change
    EXPECT_EQ(b.Addresses(), (std::vector<uint16_t>{0, 0x2050, 0xFFFF}));
    EXPECT_TRUE(b.Has(0x2050));
    b.Toggle(0x2050);
    EXPECT_FALSE(b.Has(0x2050));
    b.Clear();
    EXPECT_TRUE(b.Empty());
    EXPECT_TRUE(b.Addresses().empty());
}

} // namespace
