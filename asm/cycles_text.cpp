/*
 * Puts a cycle count, the time it takes and the clock into one text, with the digits in groups of
 * three and the time in a fitting unit.
 */
#include "cycles_text.h"

#include <cstdio>

std::string GroupedCount(uint64_t count) {
    std::string digits = std::to_string(count);
    std::string text;
    for (size_t k = 0; k < digits.size(); ++k) {
        // For 1234 the space falls at k = 1, where three digits remain.
        if (k > 0 && (digits.size() - k) % 3 == 0) text += ' ';
        text += digits[k];
    }
    return text;
}

std::string DurationText(double seconds) {
    struct TUnit {
        double Scale;
        const char* Name;
    };
    static constexpr TUnit Units[] = {{1, "s"}, {1e3, "ms"}, {1e6, "us"}, {1e9, "ns"}};
    // Nanoseconds stay when no unit reaches 0.1, so 0 gives "0.00 ns".
    const TUnit* unit = &Units[3];
    for (const TUnit& u : Units)
        if (seconds * u.Scale >= 0.1) {
            unit = &u;
            break;
        }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %s", seconds * unit->Scale, unit->Name);
    return text;
}

std::string CyclesText(uint64_t cycles, double clockHz) {
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.10g", clockHz / 1e6);
    return GroupedCount(cycles) + " (" + DurationText(double(cycles) / clockHz) + " at " + clock +
           " MHz)";
}
