#include "asm/numbers.h"

#include <gtest/gtest.h>

TEST(Numbers, Hex) { EXPECT_EQ(HexToInt("1A"), 26); }
