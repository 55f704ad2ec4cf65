#include "ini_file.h"

#include "asm/numbers.h"
#include "core/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& file, int error) {
    throw TFileError("\"" + file.string() + "\": " + std::strerror(error));
}

// A CR counts as a blank: a line kept with a stray CR before its LF loses
// that CR when the file is rewritten, and must read the same either way.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperCase(a[i]) != UpperCase(b[i])) return false;
    return true;
}

// A section header gives its name; anything else gives nothing.
bool SectionName(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return false;
    line.remove_prefix(1);
    name = Trim(line.substr(0, line.find(']')));
    return true;
}

// A key line gives its key and value; comments and other lines give nothing.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') return false;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

} // namespace

bool ParseIniInteger(std::string_view text, int32_t& value) {
    text = Trim(text);
    std::string s;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        s += text.front();
        text.remove_prefix(1);
    }
    // DecToInt knows "$" for hexadecimal; "0x" means the same here.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        s += '$';
        text.remove_prefix(2);
    }
    s += text;
    int position = 0;
    int32_t v = DecToInt(s, position);
    if (position != 0) return false;
    value = v;
    return true;
}

std::optional<std::string> TIniFile::Value(std::string_view section, std::string_view key) {
    Load();
    bool inSection = false;
    for (const std::string& line : Lines) {
        std::string_view name, k, v;
        if (SectionName(line, name))
            inSection = SameText(name, section);
        else if (inSection && KeyValue(line, k, v) && SameText(k, key))
            return std::string(v);
    }
    return std::nullopt;
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                              int32_t defaultValue) {
    std::optional<std::string> v = Value(section, key);
    int32_t value;
    return v && ParseIniInteger(*v, value) ? value : defaultValue;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) {
    return Value(section, key).value_or(std::string(defaultValue));
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    SetValue(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    SetValue(section, key, value ? "1" : "0");
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    SetValue(section, key, std::string(value));
}

void TIniFile::SetValue(std::string_view section, std::string_view key, const std::string& value) {
    Load();
    bool inSection = false;
    size_t insertAt = 0; // after the last non-blank line of the first matching section
    bool sectionFound = false;
    for (size_t i = 0; i < Lines.size(); ++i) {
        std::string_view name, k, v;
        if (SectionName(Lines[i], name)) {
            inSection = SameText(name, section);
            if (inSection && !sectionFound)
                sectionFound = true, insertAt = i + 1;
            else if (!inSection && sectionFound)
                break;
            continue;
        }
        if (!inSection) continue;
        if (KeyValue(Lines[i], k, v) && SameText(k, key)) {
            // The key keeps the spelling the file gave it.
            Lines[i] = std::string(k) + "=" + value;
            Save();
            return;
        }
        if (!Trim(Lines[i]).empty()) insertAt = i + 1;
    }
    std::string line = std::string(key) + "=" + value;
    if (sectionFound) {
        Lines.insert(Lines.begin() + std::ptrdiff_t(insertAt), line);
    } else {
        if (!Lines.empty() && !Trim(Lines.back()).empty()) Lines.emplace_back();
        Lines.push_back("[" + std::string(section) + "]");
        Lines.push_back(line);
    }
    Save();
}

void TIniFile::Load() {
    if (Loaded) return;
    std::FILE* f = std::fopen(File.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) {
            Loaded = true;
            return;
        }
        Fail(File, errno);
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error) Fail(File, error);

    // A file written on Windows keeps its line ends when rewritten.
    size_t firstEnd = text.find('\n');
    if (firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r')
        Newline = "\r\n";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
        Lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    Loaded = true;
}

void TIniFile::Save() const {
    // A link is followed so that the file it names is the one replaced, or
    // made when it is not there yet.
    fs::path target;
    try {
        target = FollowLinks(File);
    } catch (const TFileError&) {
        Fail(File, ELOOP);
    }
    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) Fail(File, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
    // A settings file made read-only stays as it is, even for root.
    if (exists && (::access(target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
        Fail(File, EACCES);

    std::string text;
    for (const std::string& line : Lines)
        text += line + Newline;

    if (int error = ReplaceFile(target, text.data(), text.size(), exists ? &old : nullptr))
        Fail(File, error);
}
