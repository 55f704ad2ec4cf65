/*
 * Passes the arguments and standard streams to RunCli.
 */
#include "cli.h"

#include <iostream>

int main(int argc, char** argv) {
    // Must come before any standard stream input or output.
    std::ios::sync_with_stdio(false);
    return RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
