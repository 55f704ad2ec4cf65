#include "core/executor.h"

#include <gtest/gtest.h>

TEST(Machine, ResetState) {
    TMachine m{};
    ResetMachine(m);
    EXPECT_EQ(m.SP, 1024);
    EXPECT_EQ(m.PC, 100);
}
