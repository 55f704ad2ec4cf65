// check's cases file: one case a line, "NAME: SETTING... => EXPECTATION...".
#pragma once

#include "cli_values.h"

#include <string>
#include <string_view>
#include <vector>

struct TCase {
    std::string Name;
    int Line; // from 1
    std::vector<TSetting> Settings;
    std::vector<TExpectation> Expected;
};

// True when the case asks how the run ends (halted or steps), so a run that
// meets the step limit may pass it.
bool AsksHowItEnds(const TCase& c);

struct TCasesFile {
    std::vector<TCase> Cases;
    std::string Error; // "cases.txt:3: ...", or empty
};

// The cases of a file's text. Blank lines and lines whose first character
// other than a blank is '#' are skipped; settings and expectations are
// separated by blanks, and blanks around the commas of a byte list are
// allowed. Names are unique. Addresses belong to the layout.
TCasesFile ReadCases(std::string_view text, std::string_view fileName, TMemoryLayout layout);
