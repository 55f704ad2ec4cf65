// zeb-cli's command line: the help text and the options of each command.
#pragma once

#include "asm/listing.h"
#include "cli_values.h"
#include "core/machine.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A command line that cannot run; exit code 2.
struct TUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

extern const char* const HelpText;     // everything: commands, options, formats
extern const char* const SynopsisText; // one line a command, after a usage error

struct TOptions {
    std::string Command;
    std::vector<std::string> Positional;
    std::optional<std::string> Table, Image, Out, Listing, Cases;
    std::optional<long> Pc; // else the program's start, else 100 as after New
    long Steps = 1000000, At = 100, Org = 100;
    std::vector<std::pair<int, int>> Ports;
    std::vector<TSetting> Memory; // --mem, in the order given
    std::vector<std::string> Expect;
    std::vector<uint16_t> Breaks; // --break, in the order given
    double ClockHz = 3e6;         // --clock, for the time the T-states take
    TMemoryLayout Layout = TMemoryLayout::Classic;
    TNumberDisplay Numbers = TNumberDisplay::Decimal; // hexadecimal by default under 64 KiB
    int Radix = 10;
    bool Tap = false;
    bool TextFormat = false;
};

// Throws TUsageError for an unknown command or option, a missing or bad
// value, or the wrong number of files.
TOptions ParseArgs(const std::vector<std::string>& args);

// A number in the assembler's forms (or "$" hexadecimal) in low..high, else
// TUsageError naming what.
long OptionNumber(const std::string& text, long low, long high, const std::string& what);
