#include "picture/codec/picture_formats.h"

#include "picture/codec/gif_decoder.h"
#include "picture/codec/jpeg_decoder.h"
#include "picture/codec/png_decoder.h"
#include "picture/codec/webp_decoder.h"

#include <utility>

namespace pagimar {

namespace {

// A picture decoded in one piece, told to the observer when it is done.
LoadedPicture Whole(Bitmap picture, DecodeObserver* observer) {
    if (observer != nullptr) {
        observer->Begin(picture);
        observer->RowsReady(picture.Height());
    }
    return {std::move(picture), false};
}

// A JPEG has no transparency.
LoadedPicture DecodeJpegFile(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                             DecodeObserver* observer, TColor) {
    return DecodeJpegChecked(data, maxPixels, observer);
}

LoadedPicture DecodePngFile(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                            DecodeObserver* observer, TColor backdrop) {
    // A PNG is whole or refused.
    LoadedPicture loaded;
    loaded.picture = DecodePng(data, maxPixels, observer, backdrop, &loaded.transparent);
    return loaded;
}

LoadedPicture DecodeGifFile(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                            DecodeObserver* observer, TColor backdrop) {
    bool animated = false;
    bool transparent = false;
    LoadedPicture loaded =
        Whole(DecodeGif(data, maxPixels, &animated, backdrop, &transparent), observer);
    loaded.animated = animated;
    loaded.transparent = transparent;
    return loaded;
}

LoadedPicture DecodeWebpFile(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                             DecodeObserver* observer, TColor backdrop) {
    bool transparent = false;
    LoadedPicture loaded = Whole(DecodeWebp(data, maxPixels, backdrop, &transparent), observer);
    loaded.transparent = transparent;
    return loaded;
}

constexpr std::string_view kJpegExtensions[] = {"jpg", "jpeg", "jpe", "jfif"};
constexpr std::string_view kPngExtensions[] = {"png"};
constexpr std::string_view kGifExtensions[] = {"gif"};
constexpr std::string_view kWebpExtensions[] = {"webp"};

// One row a line, starting with its name: the build reads the names from these lines (the fuzz
// targets are made per row).
constexpr PictureFormat kFormats[] = {
    {"JPEG", kJpegExtensions, &IsJpeg, &DecodeJpegFile},
    {"PNG", kPngExtensions, &IsPng, &DecodePngFile},
    {"GIF", kGifExtensions, &IsGif, &DecodeGifFile},
    {"WebP", kWebpExtensions, &IsWebp, &DecodeWebpFile},
};

} // namespace

std::span<const PictureFormat> PictureFormats() {
    return kFormats;
}

const PictureFormat* SniffPictureFormat(std::span<const std::uint8_t> head) {
    for (const PictureFormat& format : kFormats) {
        if (format.sniff(head)) {
            return &format;
        }
    }
    return nullptr;
}

} // namespace pagimar
