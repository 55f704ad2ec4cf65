// The Intel HEX reader on any text, into the classic 1024 bytes and into
// the kit's 64 KiB: it never reads or writes outside the image, an error
// names a line of the text, and what it accepts the writer gives back as the
// same image and start.
#include "check.h"
#include "core/intel_hex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

template <size_t Size> struct alignas(64) TGuardedImage {
    uint8_t Before[64];
    std::array<uint8_t, Size> Image;
    uint8_t After[64];
};

template <size_t Size> void Guard(TGuardedImage<Size>& g) {
    std::memset(g.Before, 0xA5, sizeof g.Before);
    std::memset(g.After, 0xA5, sizeof g.After);
    g.Image.fill(0x5A);
}

template <size_t Size> void CheckGuards(const TGuardedImage<Size>& g) {
    for (uint8_t b : g.Before)
        FUZZ_CHECK(b == 0xA5);
    for (uint8_t b : g.After)
        FUZZ_CHECK(b == 0xA5);
}

template <size_t Size> void ReadAndWriteBack(std::string_view text) {
    static TGuardedImage<Size> read, back;
    Guard(read);
    std::optional<uint16_t> start;
    std::optional<THexError> error = ReadIntelHex(text, read.Image, start);
    CheckGuards(read);
    if (error) {
        size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
        FUZZ_CHECK(error->Line >= 0 && size_t(error->Line) <= lines);
        FUZZ_CHECK(!error->Message.empty());
        return;
    }
    FUZZ_CHECK(!start || *start < Size);
    std::string written = WriteIntelHex(read.Image, start);
    Guard(back);
    std::optional<uint16_t> again;
    FUZZ_CHECK(!ReadIntelHex(written, back.Image, again).has_value());
    CheckGuards(back);
    FUZZ_CHECK(back.Image == read.Image);
    FUZZ_CHECK(again == start);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadAndWriteBack<HexImageSize>(text);
    ReadAndWriteBack<size_t(KitMemorySize)>(text);
    return 0;
}
