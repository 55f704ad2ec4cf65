// check's cases file reader on any text, under both layouts: it never
// fails in another way than with a message that names the file and a line
// of the text; what it accepts has unique names in line order, and every
// setting and expectation stays inside the layout's memory.
#include "app/cli_cases.h"
#include "check.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

namespace {

void CheckCases(std::string_view text, TMemoryLayout layout) {
    TCasesFile file = ReadCases(text, "c.txt", layout);
    if (!file.Error.empty()) {
        FUZZ_CHECK(file.Cases.empty());
        FUZZ_CHECK(file.Error.starts_with("c.txt:"));
        if (file.Error != "c.txt: holds no case") {
            size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
            long line = std::stol(file.Error.substr(6));
            FUZZ_CHECK(line >= 1 && size_t(line) <= lines);
        }
        return;
    }
    FUZZ_CHECK(!file.Cases.empty());
    std::set<std::string> names;
    int last = 0;
    int size = LayoutSize(layout);
    for (const TCase& c : file.Cases) {
        FUZZ_CHECK(!c.Name.empty() && names.insert(c.Name).second);
        FUZZ_CHECK(c.Line > last);
        last = c.Line;
        for (const TSetting& s : c.Settings) {
            FUZZ_CHECK(s.What.Kind != TQuantity::Halted && s.What.Kind != TQuantity::Steps);
            if (s.What.Kind == TQuantity::Memory)
                FUZZ_CHECK(!s.Bytes.empty() && s.What.Index + int(s.Bytes.size()) <= size);
            if (s.What.Kind == TQuantity::ProgramCounter) FUZZ_CHECK(s.Value < size);
            if (s.What.Kind == TQuantity::Port) FUZZ_CHECK(s.What.Index < PortCount);
        }
        for (const TExpectation& e : c.Expected) {
            FUZZ_CHECK(e.Value >= 0);
            if (e.What.Kind == TQuantity::Memory) FUZZ_CHECK(e.What.Index < size && e.Value < 256);
        }
    }
    // A machine takes every setting without leaving its memory.
    static TMachine m;
    m.Layout = layout;
    for (const TCase& c : file.Cases)
        for (const TSetting& s : c.Settings)
            ApplySetting(m, s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckCases(text, TMemoryLayout::Classic);
    CheckCases(text, TMemoryLayout::Kit64K);
    return 0;
}
