// The Intel HEX reader on any text: it never reads or writes outside the
// image, an error names a line of the text, and what it accepts the writer
// gives back as the same image.
#include "check.h"
#include "core/intel_hex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

struct alignas(64) TGuardedImage {
    uint8_t Before[64];
    std::array<uint8_t, HexImageSize> Image;
    uint8_t After[64];
};

TGuardedImage Read, Back;

void Guard(TGuardedImage& g) {
    std::memset(g.Before, 0xA5, sizeof g.Before);
    std::memset(g.After, 0xA5, sizeof g.After);
    g.Image.fill(0x5A);
}

void CheckGuards(const TGuardedImage& g) {
    for (uint8_t b : g.Before)
        FUZZ_CHECK(b == 0xA5);
    for (uint8_t b : g.After)
        FUZZ_CHECK(b == 0xA5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Guard(Read);
    std::optional<THexError> error = ReadIntelHex(text, Read.Image);
    CheckGuards(Read);
    if (error) {
        size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
        FUZZ_CHECK(error->Line >= 0 && size_t(error->Line) <= lines);
        FUZZ_CHECK(!error->Message.empty());
        return 0;
    }
    std::string written = WriteIntelHex(Read.Image);
    Guard(Back);
    FUZZ_CHECK(!ReadIntelHex(written, Back.Image).has_value());
    CheckGuards(Back);
    FUZZ_CHECK(Back.Image == Read.Image);
    return 0;
}
