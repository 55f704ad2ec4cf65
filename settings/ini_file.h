// An INI file of sections and key=value lines, read and written in place.
// Our own rather than QSettings: that one reorders keys, writes booleans as
// true/false and drops comments, while this file is also edited by hand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniFile {
  public:
    // Nothing is read until the first question; a missing file is empty.
    explicit TIniFile(std::filesystem::path file) : File(std::move(file)) {}

    const std::filesystem::path& FileName() const { return File; }

    // Sections and keys are found regardless of letter case. A value may be
    // decimal or, after "0x" or "$", hexadecimal; a missing key or a value
    // that is no whole number gives the default. Throws TFileError when the
    // file exists but cannot be read.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue);
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue);
    // The value as written, blanks around it aside; the default when the
    // key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue);

    // Each write reaches the disk before it returns, so a later failure
    // leaves the earlier values in the file. Lines the writer does not know
    // stay as they were. Throws TFileError.
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // value is one word: no line end, no blanks around it.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

  private:
    // The value of the key, if the file has it.
    std::optional<std::string> Value(std::string_view section, std::string_view key);
    void Load();
    void Save() const;
    void SetValue(std::string_view section, std::string_view key, const std::string& value);

    std::filesystem::path File;
    std::vector<std::string> Lines;
    std::string Newline = "\n";
    bool Loaded = false;
};

// The integer of an INI value, if it is one.
bool ParseIniInteger(std::string_view text, int32_t& value);
