#include "intel_hex.h"

#include "files.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int DataRecord = 0, EndRecord = 1, SegmentBase = 2, SegmentStart = 3, LinearBase = 4,
              LinearStart = 5;
constexpr int RowSize = 16;
// A full image takes under 3 kB; far more than that is no program.
constexpr size_t FileLimit = 1 << 20;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Outside(const char* what, uint64_t address) {
    return std::string(what) + " " + std::to_string(address) + " is outside the memory (0.." +
           std::to_string(HexImageSize - 1) + ")";
}

// The bytes of one record line, or none when it is not ':' and pairs of
// hexadecimal digits.
std::optional<std::vector<uint8_t>> RecordBytes(std::string_view line) {
    if (line.empty() || line[0] != ':' || line.size() % 2 == 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 1; i < line.size(); i += 2) {
        int high = HexDigit(line[i]), low = HexDigit(line[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(uint8_t(high * 16 + low));
    }
    return bytes;
}

std::string_view Trimmed(std::string_view line) {
    size_t first = line.find_first_not_of(" \t\r");
    if (first == line.npos) return {};
    size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

} // namespace

std::optional<THexError> ReadIntelHex(std::string_view text, THexImage image) {
    std::fill(image.begin(), image.end(), uint8_t(0));
    uint64_t base = 0;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        auto fail = [&](std::string message) { return THexError{lineNumber, std::move(message)}; };

        std::optional<std::vector<uint8_t>> record = RecordBytes(line);
        if (!record || record->size() < 5 || record->size() != size_t((*record)[0]) + 5)
            return fail("bad record");
        const std::vector<uint8_t>& b = *record;
        uint8_t sum = 0;
        for (uint8_t byte : b)
            sum = uint8_t(sum + byte);
        if (sum != 0) return fail("bad checksum");

        size_t length = b[0];
        uint16_t offset = uint16_t(b[1] << 8 | b[2]);
        const uint8_t* data = b.data() + 4;
        uint64_t word = length >= 2 ? uint64_t(data[0] << 8 | data[1]) : 0;
        uint64_t wordPair = length == 4 ? word << 16 | uint64_t(data[2] << 8 | data[3]) : 0;
        switch (b[3]) {
        case DataRecord:
            for (size_t i = 0; i < length; ++i) {
                uint64_t address = base + offset + i;
                if (address >= HexImageSize) return fail(Outside("address", address));
                image[address] = data[i];
            }
            break;
        case EndRecord:
            if (length != 0) return fail("bad record");
            return std::nullopt;
        case SegmentBase:
        case LinearBase:
            if (length != 2) return fail("bad record");
            base = b[3] == SegmentBase ? word * 16 : word << 16;
            break;
        case SegmentStart:
        case LinearStart: {
            if (length != 4) return fail("bad record");
            // CS:IP for type 03, a linear address for type 05.
            uint64_t address =
                b[3] == SegmentStart ? (wordPair >> 16) * 16 + (wordPair & 0xFFFF) : wordPair;
            if (address >= HexImageSize) return fail(Outside("start address", address));
            break;
        }
        default: {
            static const char Digits[] = "0123456789ABCDEF";
            return fail(std::string("bad record type ") + Digits[b[3] >> 4] + Digits[b[3] & 15]);
        }
        }
    }
    return THexError{0, "no end-of-file record"};
}

std::string WriteIntelHex(TConstHexImage image) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string text;
    auto put = [&](uint8_t byte, uint8_t& sum) {
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
        sum = uint8_t(sum + byte);
    };
    for (int row = 0; row < HexImageSize; row += RowSize) {
        auto first = image.begin() + row, last = first + RowSize;
        if (std::all_of(first, last, [](uint8_t b) { return b == 0; })) continue;
        uint8_t sum = 0;
        text += ':';
        put(RowSize, sum);
        put(uint8_t(row >> 8), sum);
        put(uint8_t(row & 0xFF), sum);
        put(DataRecord, sum);
        for (auto it = first; it != last; ++it)
            put(*it, sum);
        uint8_t ignored = 0;
        put(uint8_t(-sum), ignored);
        text += '\n';
    }
    return text + ":00000001FF\n";
}

std::string HexErrorText(const std::filesystem::path& file, const THexError& error) {
    std::string where = file.string();
    if (error.Line > 0) where += ":" + std::to_string(error.Line);
    return where + ": " + error.Message;
}

std::optional<THexError> LoadHexImage(TMachine& m, const std::filesystem::path& file) {
    std::string text;
    if (!ReadFileUpTo(file, FileLimit, text))
        return THexError{0, "longer than " + std::to_string(FileLimit) + " bytes"};
    std::array<uint8_t, HexImageSize> image;
    if (std::optional<THexError> error = ReadIntelHex(text, image)) return error;
    std::copy(image.begin(), image.end(), m.Memory);
    return std::nullopt;
}

int SaveHexImage(const TMachine& m, const std::filesystem::path& file) {
    std::string text = WriteIntelHex(TConstHexImage(m.Memory, HexImageSize));
    return SaveFileBytes(file, text.data(), text.size());
}
