// A tiny file system of a test's own, to fill up. Mounting needs root (or
// the right capability); where that is refused, Mounted() is false and the
// test skips.
#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class TSmallFileSystem {
  public:
    // options as for mount -t tmpfs -o, e.g. "size=4k" or "nr_inodes=2".
    explicit TSmallFileSystem(const std::string& options) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zeb-fs-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error(std::strerror(errno));
        Path = pattern;
        IsMounted =
            ::mount("tmpfs", Path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!IsMounted) Why = std::strerror(errno);
    }
    ~TSmallFileSystem() {
        if (IsMounted) ::umount2(Path.c_str(), MNT_DETACH);
        ::rmdir(Path.c_str());
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

    bool Mounted() const { return IsMounted; }
    // Why the mount was refused.
    const std::string& Reason() const { return Why; }

    std::filesystem::path Path;

  private:
    bool IsMounted = false;
    std::string Why;
};
