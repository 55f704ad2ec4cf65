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

[[noreturn]] void Fail(const fs::path& file, const std::string& cause) {
    throw TFileError("\"" + file.string() + "\": " + cause);
}

[[noreturn]] void Fail(const fs::path& file, int error) {
    Fail(file, std::string(std::strerror(error)));
}

fs::path Directory(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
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
    // Opened without waiting: a named pipe that nobody writes to would block
    // the open, and the window with it, for good. Without a writer it then
    // ends at once, which is refused below.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Fail(file, errno);
    struct stat st {};
    int error = ::fstat(fd, &st) != 0 ? errno : 0;
    int flags = error ? -1 : ::fcntl(fd, F_GETFL);
    if (!error && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) error = errno;
    // One byte more than the limit tells a file that is too long without
    // trusting its reported size (devices and pipes have none). A failed
    // read is an error, never the end of the file.
    bytes.clear();
    char buffer[16384];
    while (!error && bytes.size() <= limit) {
        size_t want = std::min(sizeof buffer, limit + 1 - bytes.size());
        ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    if (error) Fail(file, error);
    // An empty program made of a pipe nobody wrote to would replace a real one.
    if (S_ISFIFO(st.st_mode) && bytes.empty()) Fail(file, "a pipe with nothing written to it");
    return bytes.size() <= limit;
}

int LoadProgramImage(TMachine& m, const fs::path& file) {
    std::string bytes;
    if (!ReadFileUpTo(file, size_t(ProgramEnd(m)), bytes)) return 1;
    std::copy(bytes.begin(), bytes.end(), m.Memory);
    return 0;
}

namespace {

enum class TReplaceStep { Create, Write, Rename };

int ReplaceFileAt(const fs::path& target, const void* data, size_t size, const struct stat* old,
                  TReplaceStep& step) {
    std::string temp =
        (Directory(target) / ("." + target.filename().string() + ".XXXXXX")).string();
    step = TReplaceStep::Create;
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return errno;
    step = TReplaceStep::Write;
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
    if (!error) {
        step = TReplaceStep::Rename;
        if (::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    }
    if (error) ::unlink(temp.c_str());
    return error;
}

// A target checked before anything is written: where the bytes go and what
// is there now.
struct TTarget {
    fs::path Path;
    bool Exists = false;
    struct stat Old {};
};

TTarget CheckedTarget(const fs::path& file) {
    TTarget t{FollowLinks(file)};
    t.Exists = ::stat(t.Path.c_str(), &t.Old) == 0;
    if (t.Exists && S_ISDIR(t.Old.st_mode)) Fail(file, EISDIR);
    // Root may write anything; a file nobody may write is still refused.
    if (t.Exists && S_ISREG(t.Old.st_mode) &&
        (::access(t.Path.c_str(), W_OK) != 0 || (t.Old.st_mode & 0222) == 0))
        Fail(file, EACCES);
    std::error_code ec;
    if (!fs::is_directory(Directory(t.Path), ec)) Fail(file, ENOENT);
    return t;
}

// A device or other special file is written in place, never renamed over.
void WriteTarget(const fs::path& file, const TTarget& t, const void* data, size_t size) {
    if (t.Exists && !S_ISREG(t.Old.st_mode)) {
        std::FILE* f = std::fopen(t.Path.c_str(), "wb");
        if (!f) Fail(file, errno);
        bool ok = std::fwrite(data, 1, size, f) == size;
        int error = errno;
        if (std::fclose(f) != 0 && ok) ok = false, error = errno;
        if (!ok) Fail(file, error);
        return;
    }
    TReplaceStep step;
    int error = ReplaceFileAt(t.Path, data, size, t.Exists ? &t.Old : nullptr, step);
    if (!error) return;
    std::string cause = std::strerror(error);
    if (step == TReplaceStep::Create)
        cause = "no file can be created in \"" + Directory(t.Path).string() + "\": " + cause;
    else if (step == TReplaceStep::Rename)
        cause = "cannot be replaced: " + cause;
    Fail(file, cause);
}

} // namespace

int ReplaceFile(const fs::path& target, const void* data, size_t size, const struct stat* old) {
    TReplaceStep step;
    return ReplaceFileAt(target, data, size, old, step);
}

fs::path FollowLinks(const fs::path& file) {
    fs::path path = file;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        if (hops == 40) Fail(file, ELOOP); // as the system counts a loop
        fs::path to = fs::read_symlink(path, ec);
        if (ec) Fail(file, ec.value());
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
}

void WriteFileBytes(const fs::path& file, const void* data, size_t size) {
    WriteTarget(file, CheckedTarget(file), data, size);
}

int SaveFileBytes(const fs::path& file, const void* data, size_t size) {
    TTarget target = CheckedTarget(file);
    std::error_code ec;
    fs::space_info space = fs::space(Directory(target.Path), ec);
    if (ec || size > space.available) return 1;
    WriteTarget(file, target, data, size);
    return 0;
}

int SaveProgramImage(const TMachine& m, const fs::path& file, int quantity) {
    if (quantity < 1 || quantity > MemorySizeOf(m)) return 2;
    return SaveFileBytes(file, m.Memory, size_t(quantity));
}
