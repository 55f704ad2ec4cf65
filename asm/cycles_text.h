// T-states as the windows and zeb-cli write them: "1 234 (0.41 ms at 3 MHz)".
#pragma once

#include <cstdint>
#include <string>

// The count in groups of three separated by a space ("1 234 567").
std::string GroupedCount(uint64_t count);

// The time at a clock in the largest unit that gives at least 0.1, with two
// decimals: "0.41 ms", "33.33 us", "1.50 s"; ns below that.
std::string DurationText(double seconds);

// "1 234 (0.41 ms at 3 MHz)": the count and the time it takes at clockHz,
// the clock in MHz as short as it is exact ("6.144 MHz").
std::string CyclesText(uint64_t cycles, double clockHz);
