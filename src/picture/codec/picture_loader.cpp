#include "picture/codec/picture_loader.h"

#include "common/errors.h"
#include "common/unique_fd.h"
#include "picture/codec/decode_limits.h"
#include "picture/codec/picture_formats.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pagimar {

namespace {

[[noreturn]] void FailRead(const std::filesystem::path& file, int err) {
    throw FileError(FileAction::kRead, file, err);
}

// Reads from the current position to the end of the file, appending to `bytes`.
void ReadToEnd(const std::filesystem::path& file, int fd, PixelBytes& bytes) {
    std::size_t used = bytes.size();
    for (;;) {
        if (used == bytes.size()) {
            // The first growth fills the capacity reserved from the file's size.
            bytes.resize(std::max({bytes.capacity(), bytes.size() * 2, std::size_t{65536}}));
        }
        ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailRead(file, errno);
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
}

} // namespace

Bitmap LoadPicture(const std::filesystem::path& file) {
    return LoadPictureChecked(file).picture;
}

LoadedPicture LoadPictureChecked(const std::filesystem::path& file, DecodeObserver* observer,
                                 TColor backdrop) {
    const UniqueFd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        FailRead(file, errno);
    }
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0) {
        FailRead(file, errno);
    }
    // The first bytes tell the kind; any other file is refused without reading the rest of it.
    // The bytes live in picture storage: a photo's file is megabytes, and huge pages spare the
    // thousands of page faults that the read would take in small pages.
    PixelBytes bytes;
    bytes.reserve(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 65536);
    bytes.resize(kSniffBytes);
    std::size_t head = 0;
    while (head < bytes.size()) {
        ssize_t n = read(fd.Get(), bytes.data() + head, bytes.size() - head);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            FailRead(file, errno);
        }
        if (n == 0) {
            break;
        }
        head += static_cast<std::size_t>(n);
    }
    bytes.resize(head);
    // The content decides, never the name: "LOGO.GIF" and a JPEG saved as "x.gif" both load.
    const PictureFormat* format = SniffPictureFormat(bytes);
    if (format == nullptr) {
        throw InvalidPicture(InvalidPicture(PictureFault::kNotAPicture, ""), file);
    }
    ReadToEnd(file, fd.Get(), bytes);
    try {
        return format->decode(bytes, kMaxPicturePixels, observer, backdrop);
    } catch (const InvalidPicture& e) {
        throw InvalidPicture(e, file);
    }
}

} // namespace pagimar
