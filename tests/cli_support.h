// What the tests of zeb-cli share: a temporary directory per test, whole
// command lines through RunCli, program images in files.
#pragma once

#include "app/cli.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct TResult {
    int Code;
    std::string Out, Err;
};

// Runs a command inside the test process on string streams of its own, so no output of one call
// reaches the next. Without input a command that reads standard input meets its end at once.
inline TResult Cli(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    int code = RunCli(args, in, out, err);
    return {code, out.str(), err.str()};
}

using TBytes = std::vector<uint8_t>;

// Binary mode and stream buffer iterators keep every byte, blanks and line ends too. A missing
// file gives an empty vector, just as an empty one does.
inline TBytes ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held; the stream closes on return, so a command run next sees all the
// bytes.
inline void WriteBytes(const fs::path& file, const TBytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// size bytes of zeros with program at address at.
inline TBytes Image(uint16_t at, const TBytes& program, size_t size = 1024) {
    // The program must fit: at plus its length may not exceed size, as the copy does not check.
    TBytes image(size, 0);
    std::copy(program.begin(), program.end(), image.begin() + at);
    return image;
}

// The run command's JSON: head is everything before the memory key.
inline std::string StateJson(const std::string& head, TBytes memory) {
    static const char Digits[] = "0123456789abcdef";
    // The state covers addresses 0 to 1024, one more than a 1024-byte image file, so a shorter
    // image is filled with zeros here.
    memory.resize(1025, 0);
    std::string json = head + ",\"memory\":\"";
    for (uint8_t b : memory)
        json += {Digits[b >> 4], Digits[b & 15]};
    return json + "\"}\n";
}

// A final line end adds no empty line: "a\n" is one line, and an empty text has none.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != text.npos;
}

// What the eight ports show when neither --port nor an OUT has set them.
inline const std::string AllPortsIdle = "\"ports\":[255,255,255,255,255,255,255,255]";

class CliTest : public testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so no test sees the files of another.
    TTempDir Dir{"zeb-cli"};
};

struct TCommandCase {
    const char* Name;
    std::vector<std::string> Args; // "<dir>" stands for the test's directory
};

inline std::vector<std::string> InDir(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> result;
    for (std::string a : args) {
        // Replaces the first placeholder of each argument, 5 being its length; other marks such as
        // "<image>" pass unchanged.
        if (size_t at = a.find("<dir>"); at != a.npos) a.replace(at, 5, dir.string());
        result.push_back(a);
    }
    return result;
}

inline void PrintTo(const TCommandCase& c, std::ostream* os) {
    *os << c.Name;
}

// GoogleTest needs these names to be unique within a suite and made of letters, digits and
// underscores.
inline std::string CaseName(const testing::TestParamInfo<TCommandCase>& info) {
    return info.param.Name;
}
