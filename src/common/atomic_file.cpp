#include "common/atomic_file.h"

#include "common/atomic_file_leftovers.h"
#include "common/errors.h"
#include "common/unique_fd.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <unistd.h>

namespace pagimar {

namespace {

// Names tried before giving up; with 64 random bits a clash is already most unlikely once.
constexpr int kNameAttempts = 100;

[[noreturn]] void Fail(const std::filesystem::path& target, int err) {
    throw FileError(FileAction::kWrite, target, err);
}

// 64 bits for a temporary name: the kernel's random bytes, or, should they be unavailable,
// the process, the clock and a counter, which still differ between every two calls.
std::uint64_t RandomBits() {
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) {
        return bits;
    }
    static std::atomic<std::uint64_t> counter{0};
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return now ^ (static_cast<std::uint64_t>(getpid()) << 40) ^
           (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
}

// The temporary file beside the target, removed unless it has been renamed over the target.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target) {
        const std::filesystem::path folder = target.parent_path();
        // What killed writers left here goes before this writer adds its own.
        RemoveLeftoverTempFilesOnce(folder);
        const std::string targetName = target.filename().string();
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string name = AtomicTempName(targetName, getpid(), RandomBits());
            path_ = folder.empty() ? std::filesystem::path(name) : folder / name;
            // Mode 0666 with the process's umask applied by the kernel: a page or picture is an
            // ordinary user file, and the umask is never touched (other threads may create
            // files at the same time).
            const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                fd_.Reset(fd);
                return;
            }
            // Someone else's file of that name is left alone; another name is tried.
            if (const int err = errno; err != EEXIST) {
                Fail(target, err);
            }
        }
        Fail(target, EEXIST);
    }
    ~TempFile() {
        if (!committed_) {
            static_cast<void>(fd_.Close());
            unlink(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Fd() const { return fd_.Get(); }
    const std::filesystem::path& Path() const { return path_; }
    // 0 or the errno of the failed close.
    int Close() { return fd_.Close(); }
    void Committed() { committed_ = true; }

private:
    std::filesystem::path path_;
    UniqueFd fd_;
    bool committed_ = false;
};

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& target) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(target, errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Forces the file's bytes to the disk. A file system that cannot sync (EINVAL) has nothing
// to force.
void Sync(int fd, const std::filesystem::path& target) {
    while (fsync(fd) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno == EINVAL) {
            return;
        }
        Fail(target, errno);
    }
}

// Makes the rename itself last: the folder's entry is on the disk once its folder is synced.
// Best effort: the new file is in place already, and a folder that cannot be opened or synced
// (no read permission, a file system without directory sync) does not make the write fail.
void SyncFolderOf(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path();
    const UniqueFd fd(
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) {
        static_cast<void>(fsync(fd.Get()));
    }
}

} // namespace

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    TempFile temp(target);
    WriteAll(temp.Fd(), bytes, target);
    // On the disk before the rename: after a power cut the target holds either the earlier
    // bytes or all of the new ones, never a file of the new name with missing content.
    Sync(temp.Fd(), target);
    if (const int err = temp.Close(); err != 0) {
        Fail(target, err);
    }
    if (std::rename(temp.Path().c_str(), target.c_str()) != 0) {
        Fail(target, errno);
    }
    temp.Committed();
    SyncFolderOf(target);
}

} // namespace pagimar
