#include "common/atomic_file_leftovers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pagimar {

namespace {

constexpr std::size_t kHexDigits = 16;
// A folder entry's name holds at most this many bytes (NAME_MAX on Linux).
constexpr std::size_t kMostNameBytes = 255;
// The longest process id in decimal (pid_t is 32 bits).
constexpr std::size_t kMostPidDigits = 10;

// The clock files are stamped with: the kernel's coarse one, so that a file made after this
// process started never looks older than it.
timespec FileClockNow() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) {
        return {}; // no clock: nothing counts as older than the process, nothing is removed
    }
    return now;
}

// Taken while the program starts, before any writer runs.
const timespec kProcessStart = FileClockNow();

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Whether the process may still be writing: only "no such process" says it is gone (a
// process of another user answers EPERM and counts as running).
bool ProcessRuns(pid_t pid) {
    return kill(pid, 0) == 0 || errno != ESRCH;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

} // namespace

std::string AtomicTempName(std::string_view targetName, pid_t pid, std::uint64_t bits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string tail(kAtomicTempMarker);
    tail += std::to_string(pid);
    tail += '-';
    for (int shift = 60; shift >= 0; shift -= 4) {
        tail += kDigits[(bits >> shift) & 0xF];
    }
    const std::size_t room = kMostNameBytes - 1 - tail.size();
    std::size_t keep = std::min(targetName.size(), room);
    // Not inside a character: a continuation byte of UTF-8 is 10xxxxxx.
    while (keep > 0 && keep < targetName.size() &&
           (static_cast<unsigned char>(targetName[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return "." + std::string(targetName.substr(0, keep)) + tail;
}

std::optional<pid_t> AtomicTempOwner(std::string_view name) {
    const std::size_t marker = name.rfind(kAtomicTempMarker);
    if (name.empty() || name[0] != '.' || marker == std::string_view::npos || marker < 1) {
        return std::nullopt;
    }
    std::string_view rest = name.substr(marker + kAtomicTempMarker.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > kMostPidDigits ||
        rest.size() != dash + 1 + kHexDigits) {
        return std::nullopt;
    }
    long long pid = 0;
    for (const char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        pid = pid * 10 + (c - '0');
    }
    for (const char c : rest.substr(dash + 1)) {
        if (!IsHexDigit(c)) {
            return std::nullopt;
        }
    }
    if (pid <= 0 || pid > 0x7FFFFFFF) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

std::size_t RemoveLeftoverTempFiles(const std::filesystem::path& folder) {
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    const std::unique_ptr<DIR, DirCloser> dir(opendir(where.c_str()));
    if (!dir) {
        return 0;
    }
    const int dirFd = dirfd(dir.get());
    if (dirFd < 0) {
        return 0;
    }
    std::size_t removed = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            break; // the end, or a failed read: what was seen is done
        }
        const std::optional<pid_t> owner = AtomicTempOwner(entry->d_name);
        if (!owner || *owner == getpid() || ProcessRuns(*owner)) {
            continue;
        }
        struct stat info {};
        if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || !Before(info.st_mtim, kProcessStart)) {
            continue;
        }
        // Gone already (another process cleaning the same folder) is as good as removed.
        if (unlinkat(dirFd, entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    return removed;
}

void RemoveLeftoverTempFilesOnce(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::set<std::filesystem::path> visited;
    std::error_code ec;
    std::filesystem::path key = std::filesystem::absolute(folder, ec);
    key = (ec ? folder : key).lexically_normal();
    {
        const std::lock_guard lock(mutex);
        if (!visited.insert(key).second) {
            return;
        }
    }
    RemoveLeftoverTempFiles(folder);
}

} // namespace pagimar
