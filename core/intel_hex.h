// Program images as Intel HEX text: records ":LLAAAATT<data>CC".
#pragma once

#include "machine.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A classic HEX image holds addresses 0..1023, as a raw image of 1024 bytes
// does; under 64 KiB it holds every address.
constexpr int HexImageSize = 1024;
using THexImage = std::span<uint8_t, HexImageSize>; // the classic image
using TConstHexImage = std::span<const uint8_t, HexImageSize>;

struct THexError {
    int Line; // from 1; 0 when the fault is the file's as a whole
    std::string Message;
};

// Reads HEX text into image, every address no record names being 0; the
// image's size is how many addresses there are (1024, or 65536 under
// 64 KiB). Blank lines and CR LF ends are accepted. Types: 00 data, 01 end of
// file (needed; what follows it is not read), 02 and 04 a base for the
// addresses that follow, 03 and 05 the start address, which goes to start
// (once; none when no record gives it). Every data byte must land inside the
// image, and no two records may name the same address. Addresses in messages
// are decimal for the classic 1024 bytes, hexadecimal ("2050H") for more. On
// an error image and start are unspecified.
std::optional<THexError> ReadIntelHex(std::string_view text, std::span<uint8_t> image,
                                      std::optional<uint16_t>& start);
std::optional<THexError> ReadIntelHex(std::string_view text, std::span<uint8_t> image);

// Type 00 records of 16 bytes for each 16-byte row of the image holding a
// byte other than 0 (16-bit addresses reach all of 64 KiB, so no base
// record is needed), a type 03 record (CS 0, IP start) when the start is
// given, then ":00000001FF". Reading it back gives image and start.
std::string WriteIntelHex(std::span<const uint8_t> image,
                          std::optional<uint16_t> start = std::nullopt);

// "prog.hex:3: bad checksum", or "prog.hex: ..." for the file as a whole.
std::string HexErrorText(const std::filesystem::path& file, const THexError& error);

// The program's addresses (0..1023, or all of 64 KiB) from a HEX file, as a
// raw image of that size would load them; under the classic layout byte 1024
// is not touched. On an error memory is unchanged. A failure of the file
// system throws TFileError.
std::optional<THexError> LoadHexImage(TMachine& m, const std::filesystem::path& file,
                                      std::optional<uint16_t>& start);
std::optional<THexError> LoadHexImage(TMachine& m, const std::filesystem::path& file);

// The program's addresses to a HEX file through SaveFileBytes, with a start
// record when start is given: 0, or 1 when the disk has too little free
// space.
int SaveHexImage(const TMachine& m, const std::filesystem::path& file,
                 std::optional<uint16_t> start = std::nullopt);
