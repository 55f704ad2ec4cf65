// zeb-cli: a headless front end over the engine.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs one command line (without the program name); returns the exit code.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);
