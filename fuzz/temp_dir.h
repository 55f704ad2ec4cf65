// One private directory per fuzzing process for the files a reader needs;
// removed at exit.
#pragma once

#include "check.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

inline std::filesystem::path& FuzzTempDir() {
    static std::filesystem::path dir;
    return dir;
}

inline void RemoveFuzzTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FuzzTempDir(), ec);
}

// Memory-backed when there is /dev/shm: the settings file is synced on
// every write.
inline void MakeFuzzTempDir(const char* name) {
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
    std::string dir = (base / (std::string(name) + "-XXXXXX")).string();
    FUZZ_CHECK(::mkdtemp(dir.data()) != nullptr);
    FuzzTempDir() = dir;
    std::atexit(RemoveFuzzTempDir);
}

inline void WriteFuzzFile(const std::filesystem::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    out.close();
    FUZZ_CHECK(!out.fail());
}
