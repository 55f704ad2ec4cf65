// The language file on any bytes: split directly, and read as the program
// reads it, from a file found in the current directory. Both are compared
// with a plain model: strict UTF-8 (a leading byte order mark dropped), else
// Latin-1; lines end at CR, LF or CR LF.
#include "check.h"
#include "core/files.h"
#include "settings/language_file.h"
#include "temp_dir.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// UTF-16 of strict UTF-8: no overlong forms, no surrogates, at most U+10FFFF.
bool DecodeUtf8(std::string_view s, std::u16string& out) {
    size_t i = 0;
    if (s.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t c, least;
        if (b < 0x80)
            extra = 0, c = b, least = 0;
        else if ((b & 0xE0) == 0xC0)
            extra = 1, c = b & 0x1F, least = 0x80;
        else if ((b & 0xF0) == 0xE0)
            extra = 2, c = b & 0x0F, least = 0x800;
        else if ((b & 0xF8) == 0xF0)
            extra = 3, c = b & 0x07, least = 0x10000;
        else
            return false;
        if (i + size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((t & 0xC0) != 0x80) return false;
            c = c << 6 | (t & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += size_t(extra) + 1;
    }
    return true;
}

std::vector<std::u16string> Model(std::string_view bytes) {
    std::u16string text;
    if (!DecodeUtf8(bytes, text)) {
        text.clear();
        for (char b : bytes)
            text += char16_t(static_cast<unsigned char>(b));
    }
    std::vector<std::u16string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        lines.push_back(text.substr(start, end - start));
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    return lines;
}

void CheckLines(const QStringList& got, const std::vector<std::u16string>& expected) {
    FUZZ_CHECK(size_t(got.size()) == expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const QString& line = got[qsizetype(i)];
        FUZZ_CHECK(line.size() == qsizetype(expected[i].size()));
        FUZZ_CHECK(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()),
                                       size_t(line.size())) == expected[i]);
    }
}

} // namespace

namespace {
int StartDirectory = -1;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The file is found in the current directory only: the reader runs in
    // the private one, and the fuzzer's own paths stay relative to the start.
    MakeFuzzTempDir("zeb-fuzz-language");
    StartDirectory = ::open(".", O_RDONLY | O_DIRECTORY);
    FUZZ_CHECK(StartDirectory >= 0);
    SetProgramDataDirectories({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::u16string> expected = Model(bytes);

    QByteArray array(bytes.data(), qsizetype(bytes.size()));
    CheckLines(SplitLanguageLines(array), expected);

    WriteFuzzFile(FuzzTempDir() / "Portugue.txt", bytes);
    FUZZ_CHECK(::chdir(FuzzTempDir().c_str()) == 0);
    TLanguageFile read = ReadLanguageFile();
    FUZZ_CHECK(::fchdir(StartDirectory) == 0);
    FUZZ_CHECK(read.File.filename() == "Portugue.txt");
    CheckLines(read.Lines, expected);
    return 0;
}
