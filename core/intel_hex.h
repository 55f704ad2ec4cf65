// Program images as Intel HEX text: records ":LLAAAATT<data>CC".
#pragma once

#include "machine.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A HEX image holds addresses 0..1023, as a raw image of 1024 bytes does.
constexpr int HexImageSize = 1024;
using THexImage = std::span<uint8_t, HexImageSize>;
using TConstHexImage = std::span<const uint8_t, HexImageSize>;

struct THexError {
    int Line; // from 1; 0 when the fault is the file's as a whole
    std::string Message;
};

// Reads HEX text into image, every address no record names being 0. Blank
// lines and CR LF ends are accepted. Types: 00 data, 01 end of file (needed;
// what follows it is not read), 02 and 04 a base for the addresses that
// follow, 03 and 05 a start address, accepted and ignored within 0..1023.
// Every data byte must land in 0..1023. On an error image is unspecified.
std::optional<THexError> ReadIntelHex(std::string_view text, THexImage image);

// Type 00 records of 16 bytes for each 16-byte row of 0..1023 holding a
// byte other than 0, then ":00000001FF". Reading it back gives image.
std::string WriteIntelHex(TConstHexImage image);

// "prog.hex:3: bad checksum", or "prog.hex: ..." for the file as a whole.
std::string HexErrorText(const std::filesystem::path& file, const THexError& error);

// Memory 0..1023 from a HEX file, as a raw image of 1024 bytes would load
// it; byte 1024 is not touched. On an error memory is unchanged. A failure
// of the file system throws TFileError.
std::optional<THexError> LoadHexImage(TMachine& m, const std::filesystem::path& file);

// Memory 0..1023 to a HEX file through SaveFileBytes: 0, or 1 when the disk
// has too little free space.
int SaveHexImage(const TMachine& m, const std::filesystem::path& file);
