#include "common/unique_fd.h"

#include <cerrno>
#include <unistd.h>

namespace pagimar {

void UniqueFd::Reset(int fd) noexcept {
    if (fd_ >= 0 && fd_ != fd) {
        ::close(fd_);
    }
    fd_ = fd;
}

int UniqueFd::Close() noexcept {
    if (fd_ < 0) {
        return 0;
    }
    const int rc = ::close(fd_);
    fd_ = -1;
    // EINTR: the descriptor is released all the same, and retrying could close another
    // thread's newly opened file. Writers that must know their data is kept sync first.
    return rc == 0 || errno == EINTR ? 0 : errno;
}

} // namespace pagimar
