/*
 * Turns a program's memory image into Intel HEX text and back. Reading goes a line at a time: a
 * line is trimmed, decoded to bytes and checked for length and checksum before its type is acted
 * on, while the base address and the start address carry over between records. The first fault
 * ends the read with a message and its line; success comes only from an end record. Loading reads
 * into a temporary image and copies it to the machine once the whole text is accepted. Saving
 * formats the machine's program addresses and hands the finished text to the file writer.
 */
#include "intel_hex.h"

#include "files.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int DataRecord = 0, EndRecord = 1, SegmentBase = 2, SegmentStart = 3, LinearBase = 4,
              LinearStart = 5;
constexpr int RowSize = 16;
// A full 64 KiB image takes under 200 kB, even in records of one byte under
// 1 MB; far more than that is no program.
constexpr size_t FileLimit = 4 << 20;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decimal as the classic layout writes addresses, or hexadecimal with its
// mark as the kit's notes write them.
std::string AddressText(uint64_t address, bool hex) {
    if (!hex) return std::to_string(address);
    static const char Digits[] = "0123456789ABCDEF";
    std::string text;
    // Runs at least once, so address 0 still yields a digit, then is padded to 0000H. Longer
    // addresses keep their digits: 65536 becomes 10000H.
    do {
        text.insert(text.begin(), Digits[address & 15]);
        address >>= 4;
    } while (address != 0);
    while (text.size() < 4)
        text.insert(text.begin(), '0');
    return text + "H";
}

// The size alone picks the notation for both numbers: address 1024 in 1024 bytes reports 0..1023,
// address 65536 in 65536 bytes reports 10000H and 0000H's range end as FFFFH.
std::string Outside(const char* what, uint64_t address, size_t size) {
    bool hex = size > size_t(HexImageSize);
    return std::string(what) + " " + AddressText(address, hex) + " is outside the memory (0.." +
           AddressText(size - 1, hex) + ")";
}

// The bytes of one record line, or none when it is not ':' and pairs of
// hexadecimal digits.
std::optional<std::vector<uint8_t>> RecordBytes(std::string_view line) {
    // The colon and whole pairs make an odd length, so the loop below can read line[i + 1] without
    // passing the end.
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

std::optional<THexError> ReadIntelHex(std::string_view text, std::span<uint8_t> image,
                                      std::optional<uint16_t>& start) {
    std::fill(image.begin(), image.end(), uint8_t(0));
    start.reset();
    // The line that gave each address, so that a second record naming it is
    // refused with both lines instead of silently winning.
    std::vector<int> writer(image.size(), 0);
    bool hex = image.size() > size_t(HexImageSize);
    int startLine = 0;
    uint64_t base = 0;
    int lineNumber = 0;
    size_t from = 0;
    while (from < text.size()) {
        // A last line without a newline ends at the text's size; from then moves one past it,
        // which ends the loop.
        size_t end = std::min(text.find('\n', from), text.size());
        std::string_view line = Trimmed(text.substr(from, end - from));
        from = end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        auto fail = [&](std::string message) { return THexError{lineNumber, std::move(message)}; };

        std::optional<std::vector<uint8_t>> record = RecordBytes(line);
        // Five bytes surround the data: count, two of address, type and checksum. Testing this
        // first makes the fixed indexes below valid.
        if (!record || record->size() < 5 || record->size() != size_t((*record)[0]) + 5)
            return fail("bad record");
        const std::vector<uint8_t>& b = *record;
        uint8_t sum = 0;
        for (uint8_t byte : b)
            sum = uint8_t(sum + byte);
        // The checksum byte is part of the sum, so a good record adds up to 0 modulo 256: in
        // :00000001FF, 1 + 255 = 256.
        if (sum != 0) return fail("bad checksum");

        size_t length = b[0];
        uint16_t offset = uint16_t(b[1] << 8 | b[2]);
        const uint8_t* data = b.data() + 4;
        // With fewer than two data bytes, data[0] or data[1] would be the checksum or lie past the
        // record, so word stays 0. The types that use these values check the length themselves.
        uint64_t word = length >= 2 ? uint64_t(data[0] << 8 | data[1]) : 0;
        uint64_t wordPair = length == 4 ? word << 16 | uint64_t(data[2] << 8 | data[3]) : 0;
        switch (b[3]) {
        case DataRecord:
            for (size_t i = 0; i < length; ++i) {
                // Summed in 64 bits, so an address never wraps to 0: offset FFFFH with two data
                // bytes reaches 65536 and is refused.
                uint64_t address = base + offset + i;
                if (address >= image.size()) return fail(Outside("address", address, image.size()));
                // Lines count from 1, so 0 in writer means that no record has named the address
                // yet.
                if (int earlier = writer[address])
                    return fail("overlaps line " + std::to_string(earlier) + " at address " +
                                AddressText(address, hex));
                writer[address] = lineNumber;
                image[address] = data[i];
            }
            break;
        case EndRecord:
            if (length != 0) return fail("bad record");
            return std::nullopt;
        case SegmentBase:
        case LinearBase:
            if (length != 2) return fail("bad record");
            // Word 0010H gives base 256 in type 02 and 1048576 in type 04. Either type replaces
            // the base before it, and the base holds until the next one.
            base = b[3] == SegmentBase ? word * 16 : word << 16;
            break;
        case SegmentStart:
        case LinearStart: {
            if (length != 4) return fail("bad record");
            // CS:IP for type 03, a linear address for type 05.
            uint64_t address =
                b[3] == SegmentStart ? (wordPair >> 16) * 16 + (wordPair & 0xFFFF) : wordPair;
            // Checked before the cast to 16 bits, which would otherwise fold a large address into
            // range. CS 0010H with IP 0005H gives 261.
            if (address >= image.size())
                return fail(Outside("start address", address, image.size()));
            if (startLine != 0)
                return fail("a second start address (line " + std::to_string(startLine) +
                            " gave one)");
            startLine = lineNumber;
            start = uint16_t(address);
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

std::optional<THexError> ReadIntelHex(std::string_view text, std::span<uint8_t> image) {
    std::optional<uint16_t> start;
    return ReadIntelHex(text, image, start);
}

std::string WriteIntelHex(std::span<const uint8_t> image, std::optional<uint16_t> start) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string text;
    auto put = [&](uint8_t byte, uint8_t& sum) {
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
        sum = uint8_t(sum + byte);
    };
    auto record = [&](uint16_t address, int type, std::span<const uint8_t> data) {
        uint8_t sum = 0;
        text += ':';
        put(uint8_t(data.size()), sum);
        put(uint8_t(address >> 8), sum);
        put(uint8_t(address & 0xFF), sum);
        put(uint8_t(type), sum);
        for (uint8_t byte : data)
            put(byte, sum);
        uint8_t ignored = 0;
        // The negated sum brings the record's total to 0: a start of 2050H sums to 77H, so its
        // checksum is 89H. put needs a sum to add to, and this one is dropped.
        put(uint8_t(-sum), ignored);
        text += '\n';
    };
    // Only full rows are written, so the image size must be a multiple of 16, as 1024 and 65536
    // are.
    for (size_t row = 0; row + RowSize <= image.size(); row += RowSize) {
        std::span<const uint8_t> bytes = image.subspan(row, RowSize);
        // A row of zeros can be left out because the reader fills the image with 0 first.
        if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; })) continue;
        record(uint16_t(row), DataRecord, bytes);
    }
    if (start) {
        const uint8_t csIp[] = {0, 0, uint8_t(*start >> 8), uint8_t(*start & 0xFF)};
        record(0, SegmentStart, csIp);
    }
    return text + ":00000001FF\n";
}

std::string HexErrorText(const std::filesystem::path& file, const THexError& error) {
    std::string where = file.string();
    if (error.Line > 0) where += ":" + std::to_string(error.Line);
    return where + ": " + error.Message;
}

std::optional<THexError> LoadHexImage(TMachine& m, const std::filesystem::path& file,
                                      std::optional<uint16_t>& start) {
    std::string text;
    if (!ReadFileUpTo(file, FileLimit, text))
        return THexError{0, "longer than " + std::to_string(FileLimit) + " bytes"};
    std::vector<uint8_t> image(size_t(ProgramEnd(m)));
    // Kept apart from start, so that a failed load leaves the caller's value alone. PC is not set
    // here; the caller gets the address.
    std::optional<uint16_t> given;
    if (std::optional<THexError> error = ReadIntelHex(text, image, given)) return error;
    std::copy(image.begin(), image.end(), m.Memory);
    start = given;
    return std::nullopt;
}

std::optional<THexError> LoadHexImage(TMachine& m, const std::filesystem::path& file) {
    std::optional<uint16_t> start;
    return LoadHexImage(m, file, start);
}

int SaveHexImage(const TMachine& m, const std::filesystem::path& file,
                 std::optional<uint16_t> start) {
    std::string text =
        WriteIntelHex(std::span<const uint8_t>(m.Memory, size_t(ProgramEnd(m))), start);
    return SaveFileBytes(file, text.data(), text.size());
}
