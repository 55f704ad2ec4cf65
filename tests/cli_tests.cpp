#include "app/cli.h"

#include <gtest/gtest.h>
#include <sstream>

TEST(Cli, Help) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"--help"}, in, out, err), 0);
}
