#include "files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& file, int error) {
    throw TFileError("\"" + file.string() + "\": " + std::strerror(error));
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

fs::path FindIn(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::path exact = dir / name;
    if (fs::is_regular_file(exact, ec)) return exact;
    std::string wanted = Lower(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (Lower(it->path().filename().string()) == wanted && it->is_regular_file(ec))
            return it->path();
    }
    return {};
}

fs::path ExecutableDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

std::optional<std::vector<fs::path>>& DataDirectoriesOverride() {
    static std::optional<std::vector<fs::path>> dirs;
    return dirs;
}

} // namespace

std::vector<fs::path> ProgramDataDirectories() {
    if (DataDirectoriesOverride()) return *DataDirectoriesOverride();
    fs::path exeDir = ExecutableDirectory();
    if (exeDir.empty()) return {};
    return {exeDir, exeDir.parent_path() / "share" / "zeb"};
}

void SetProgramDataDirectories(std::vector<fs::path> dirs) {
    DataDirectoriesOverride() = std::move(dirs);
}

// The working directory first, so a file the user puts there wins; then
// beside the program and ../share/zeb from there, so the build tree and an
// installed copy both find their own. Letter case is ignored: the names are
// spelt in more than one way.
fs::path FindDataFile(const std::string& name) {
    std::error_code ec;
    std::vector<fs::path> dirs = {fs::current_path(ec)};
    for (fs::path& dir : ProgramDataDirectories())
        dirs.push_back(std::move(dir));
    for (const fs::path& dir : dirs) {
        if (dir.empty()) continue;
        fs::path found = FindIn(dir, name);
        if (!found.empty()) return found;
    }
    return {};
}

bool ReadFileUpTo(const fs::path& file, size_t limit, std::string& bytes) {
    // Opened without waiting: a named pipe that nobody writes to would
    // block the open for good. Without a writer it then reads as empty.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Fail(file, errno);
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        int error = errno;
        ::close(fd);
        Fail(file, error);
    }
    // One byte more than the limit tells a file that is too long without
    // trusting its reported size (devices and pipes have none).
    bytes.clear();
    char buffer[4096];
    while (bytes.size() <= limit) {
        size_t want = std::min(sizeof buffer, limit + 1 - bytes.size());
        size_t n = std::fread(buffer, 1, want, f);
        bytes.append(buffer, n);
        if (n < want) break;
    }
    int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error) Fail(file, error);
    return bytes.size() <= limit;
}

int LoadProgramImage(TMachine& m, const fs::path& file) {
    std::string bytes;
    if (!ReadFileUpTo(file, size_t(ProgramEnd(m)), bytes)) return 1;
    std::copy(bytes.begin(), bytes.end(), m.Memory);
    return 0;
}

int ReplaceFile(const fs::path& target, const void* data, size_t size, const struct stat* old) {
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return errno;
    mode_t mode = old ? old->st_mode & 07777 : 0666;
    if (!old) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    int error = 0;
    if (::fchmod(fd, mode) != 0) error = errno;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (!error && left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0)
            error = w < 0 ? errno : ENOSPC;
        else
            p += w, left -= size_t(w);
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error) ::unlink(temp.c_str());
    return error;
}

int SaveFileBytes(const fs::path& file, const void* data, size_t size) {
    // A target that is a link is replaced where it points; a device or other
    // special file is written in place, never renamed over.
    std::error_code ec;
    fs::path target = file;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        target = fs::weakly_canonical(file, ec);
        if (ec) Fail(file, ec.value());
    }
    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) Fail(file, EISDIR);
    // Root may write anything; a file nobody may write is still refused.
    if (exists && S_ISREG(old.st_mode) &&
        (::access(target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
        Fail(file, EACCES);

    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(dir, ec)) Fail(file, ENOENT);
    fs::space_info space = fs::space(dir, ec);
    if (ec || size > space.available) return 1;

    if (exists && !S_ISREG(old.st_mode)) {
        std::FILE* f = std::fopen(target.c_str(), "wb");
        if (!f) Fail(file, errno);
        bool ok = std::fwrite(data, 1, size, f) == size;
        int error = errno;
        if (std::fclose(f) != 0 && ok) ok = false, error = errno;
        if (!ok) Fail(file, error);
        return 0;
    }

    if (int error = ReplaceFile(target, data, size, exists ? &old : nullptr)) Fail(file, error);
    return 0;
}

int SaveProgramImage(const TMachine& m, const fs::path& file, int quantity) {
    if (quantity < 1 || quantity > MemorySizeOf(m)) return 2;
    return SaveFileBytes(file, m.Memory, size_t(quantity));
}
