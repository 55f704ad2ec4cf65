// Typed watches, as the Inspectores window reads them: any text, under
// either layout, with a few labels defined. A watch that is read names an
// address inside memory (or a pair), keeps it when the same build resolves
// it again, and shows a value the register edits read back.
#include "asm/numbers.h"
#include "asm/watch.h"
#include "check.h"

#include <string_view>

namespace {

const std::vector<TSourceSymbol> Symbols = {
    {"COUNT", 0x2050}, {"START", 100}, {"TOP", 0xFFFF}, {"FFH", 7}, {"HL2", 300}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static TMachine m{};
    m.Layout = data[0] & 1 ? TMemoryLayout::Kit64K : TMemoryLayout::Classic;
    ResetMachine(m);
    for (int a = 0; a < MemorySizeOf(m); ++a)
        m.Memory[a] = uint8_t(a * 13 + 5);
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    TWatchParse parse = ParseWatch(text, Symbols, m);
    if (parse.Status != TWatchParse::Ok) return 0;
    const TWatch& w = parse.Watch;
    FUZZ_CHECK(!w.Name.empty());
    if (!w.IsPair) FUZZ_CHECK(w.Address < MemorySizeOf(m));

    TWatch again = w;
    ResolveWatch(again, Symbols, m);
    FUZZ_CHECK(again.Address == w.Address && again.Defined == w.Defined);

    bool word = w.IsPair || w.Word;
    unsigned value = WatchValue(m, w);
    FUZZ_CHECK(value <= (word ? 0xFFFFu : 0xFFu));
    for (TNumberDisplay numbers : {TNumberDisplay::Decimal, TNumberDisplay::Hexadecimal}) {
        std::string shown = WatchValueText(value, word, numbers);
        int position = 0;
        FUZZ_CHECK(DecToInt(shown, position) == int32_t(value) && position == 0);
    }
    return 0;
}
