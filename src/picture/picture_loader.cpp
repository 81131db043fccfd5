#include "picture/picture_loader.h"

#include "common/errors.h"
#include "common/unique_fd.h"
#include "picture/gif_decoder.h"
#include "picture/jpeg_decoder.h"
#include "picture/png_decoder.h"
#include "picture/webp_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pagimar {

namespace {

[[noreturn]] void FailRead(const std::filesystem::path& file, int err) {
    throw FileError(FileAction::kRead, file, err);
}

enum class Kind { kJpeg, kPng, kGif, kWebp, kOther };

// The longest signature we look at: "RIFF", the RIFF size, "WEBP".
constexpr std::size_t kHeadSize = 12;

// The content decides, never the name: "LOGO.GIF" and a JPEG saved as "x.gif" both load.
Kind KindOf(std::span<const std::uint8_t> head) {
    if (IsPng(head)) {
        return Kind::kPng;
    }
    if (IsWebp(head)) {
        return Kind::kWebp;
    }
    if (head.size() >= 6 && (std::memcmp(head.data(), "GIF87a", 6) == 0 ||
                             std::memcmp(head.data(), "GIF89a", 6) == 0)) {
        return Kind::kGif;
    }
    if (head.size() >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
        return Kind::kJpeg;
    }
    return Kind::kOther;
}

// Tells the observer of a picture decoded in one piece.
LoadedPicture Whole(Bitmap picture, DecodeObserver* observer) {
    if (observer != nullptr) {
        observer->Begin(picture);
        observer->RowsReady(picture.Height());
    }
    return {std::move(picture), false};
}

LoadedPicture Decode(Kind kind, std::span<const std::uint8_t> bytes, DecodeObserver* observer) {
    switch (kind) {
    case Kind::kJpeg:
        return DecodeJpegChecked(bytes, kMaxPicturePixels, observer);
    case Kind::kPng:
        return {DecodePng(bytes, kMaxPicturePixels, observer), false};
    case Kind::kGif:
        return Whole(DecodeGif(bytes), observer);
    case Kind::kWebp:
        return Whole(DecodeWebp(bytes), observer);
    case Kind::kOther:
        break;
    }
    throw InvalidPicture(PictureFault::kNotAPicture, "");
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

LoadedPicture LoadPictureChecked(const std::filesystem::path& file, DecodeObserver* observer) {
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
    bytes.resize(kHeadSize);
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
    const Kind kind = KindOf(bytes);
    if (kind == Kind::kOther) {
        throw InvalidPicture(InvalidPicture(PictureFault::kNotAPicture, ""), file);
    }
    ReadToEnd(file, fd.Get(), bytes);
    try {
        return Decode(kind, bytes, observer);
    } catch (const InvalidPicture& e) {
        throw InvalidPicture(e, file);
    }
}

} // namespace pagimar
