// The settings file on any content: every key the program reads, then one
// written back and the file read again. Input: one byte choosing the key
// (bits 0-2) and whether its name is written in lower case (bit 3), four
// bytes of value (low byte first), then the file.
#include "check.h"
#include "settings/ini_file.h"
#include "temp_dir.h"

#include <array>
#include <cctype>
#include <string>

namespace {

struct TKey {
    const char* Section;
    const char* Name;
    bool IsBool;
    int32_t Default;
};

// The keys and defaults of ReadSettings.
constexpr std::array<TKey, 6> Keys = {{
    {"DESKTOP", "LANGUAGE", false, 0},
    {"DESKTOP", "VIEWMODE", false, 1},
    {"DESKTOP", "SHOWCODE", true, 1},
    {"DESKTOP", "SHOWMEM", true, 1},
    {"DESKTOP", "SHOWSTACK", true, 1},
    {"SYSTEM", "RUNMODE", false, 1},
}};

int32_t Read(TIniFile& ini, const TKey& k) {
    if (k.IsBool) return ini.ReadBool(k.Section, k.Name, k.Default != 0);
    return ini.ReadInteger(k.Section, k.Name, k.Default);
}

std::array<int32_t, Keys.size()> ReadAll(TIniFile& ini) {
    std::array<int32_t, Keys.size()> values{};
    for (size_t i = 0; i < Keys.size(); ++i)
        values[i] = Read(ini, Keys[i]);
    return values;
}

std::string Lower(const char* s) {
    std::string t(s);
    for (char& c : t)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzTempDir("zeb-fuzz-settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    size_t which = (data[0] & 7) % Keys.size();
    bool lower = data[0] & 8;
    int32_t value = int32_t(uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 |
                            uint32_t(data[4]) << 24);
    std::string_view content(reinterpret_cast<const char*>(data + 5), size - 5);

    std::filesystem::path file = FuzzTempDir() / "Zeb.ini";
    WriteFuzzFile(file, content);

    TIniFile ini(file);
    std::array<int32_t, Keys.size()> before = ReadAll(ini);
    for (size_t i = 0; i < Keys.size(); ++i)
        if (Keys[i].IsBool) FUZZ_CHECK(before[i] == 0 || before[i] == 1);

    const TKey& k = Keys[which];
    std::string section = lower ? Lower(k.Section) : k.Section;
    std::string name = lower ? Lower(k.Name) : k.Name;
    if (k.IsBool) {
        value = value & 1;
        ini.WriteBool(section, name, value != 0);
    } else {
        ini.WriteInteger(section, name, value);
    }

    // What the writer holds and what the disk holds now read the same: the
    // new value for its key, and every other key as it was.
    std::array<int32_t, Keys.size()> expected = before;
    expected[which] = value;
    FUZZ_CHECK(ReadAll(ini) == expected);
    TIniFile again(file);
    FUZZ_CHECK(ReadAll(again) == expected);

    // The write replaced the file and left nothing else behind.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(FuzzTempDir())) {
        FUZZ_CHECK(e.path().filename() == "Zeb.ini");
        ++entries;
    }
    FUZZ_CHECK(entries == 1);
    return 0;
}
