#include "picture/export.h"

#include "common/atomic_file.h"
#include "picture/jpeg_encoder.h"

#include <cstring>

namespace pagimar {

namespace {

constexpr int kComposedQuality = 75;
constexpr int kStripQuality = 90;

// The bottom two rows of the picture. A picture one row high gives that row twice (the
// strip's top row has no source row; repeating the bottom row keeps the background seamless).
Bitmap BottomStrip(const Bitmap& picture) {
    Bitmap strip(picture.Width(), 2);
    const int height = picture.Height();
    for (int y = 0; y < 2; ++y) {
        int source = height - 2 + y;
        if (source < 0) {
            source = height - 1;
        }
        if (source >= 0) {
            std::memcpy(strip.Row(y), picture.Row(source), picture.RowBytes());
        }
    }
    return strip;
}

} // namespace

std::vector<std::filesystem::path>
WriteComposedPictures(const Bitmap& working, std::span<const TextStamp> stamps, bool writeStrip,
                      const std::filesystem::path& imagesFolder,
                      const std::function<void()>& processEvents) {
    std::vector<std::filesystem::path> written;
    // Both copies are taken before the pending events run: a handler that runs there may
    // change or empty the working picture, and this run keeps working on what it started with.
    Bitmap composed(working);

    if (writeStrip) {
        const std::filesystem::path strip = imagesFolder / kStripPictureName;
        WriteFileAtomically(strip, EncodeJpeg(BottomStrip(working), kStripQuality));
        written.push_back(strip);
    }

    if (processEvents) {
        processEvents();
    }

    for (const TextStamp& stamp : stamps) {
        StampText(composed, stamp);
    }
    const std::filesystem::path picture = imagesFolder / kComposedPictureName;
    WriteFileAtomically(picture, EncodeJpeg(composed, kComposedQuality));
    written.push_back(picture);
    return written;
}

} // namespace pagimar
