#include "common/atomic_file.h"

#include "common/errors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pagimar {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& target, int err) {
    throw FileError(FileAction::kWrite, target, err);
}

// Owns the temporary file until it has been renamed over the target.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target) {
        std::filesystem::path folder = target.parent_path();
        std::string name = "." + target.filename().string() + ".XXXXXX";
        path_ = (folder.empty() ? std::filesystem::path(name) : folder / name).string();
        fd_ = mkstemp(path_.data());
        if (fd_ < 0) {
            Fail(target, errno);
        }
    }
    ~TempFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
        if (!committed_) {
            unlink(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int Close() {
        int rc = close(fd_);
        fd_ = -1;
        return rc;
    }
    void Committed() { committed_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    TempFile temp(target);
    // mkstemp creates the file 0600; a page or picture is an ordinary user file.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(temp.fd(), 0666 & ~mask);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(temp.fd(), data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(target, errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (temp.Close() != 0) {
        Fail(target, errno);
    }
    if (std::rename(temp.path().c_str(), target.c_str()) != 0) {
        Fail(target, errno);
    }
    temp.Committed();
}

} // namespace pagimar
