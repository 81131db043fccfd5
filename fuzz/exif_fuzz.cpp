// libFuzzer target: any bytes as the payload of an APP1 segment through the Exif orientation
// reader, and the turn it asks for applied to a small picture. The reader must stay within the
// bytes and give 1 to 8; the turn must keep every pixel.

#include "picture/codec/exif_orientation.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int orientation = pagimar::ExifOrientation(std::span<const std::uint8_t>(data, size));
    if (orientation < 1 || orientation > 8) {
        std::abort();
    }
    pagimar::Bitmap picture(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 15; ++x) {
            picture.Row(y)[x] = static_cast<std::uint8_t>(y * 15 + x);
        }
    }
    const pagimar::Bitmap turned = pagimar::TurnUpright(picture, orientation);
    const bool swapped = orientation >= 5;
    if (turned.Width() != (swapped ? 3 : 5) || turned.Height() != (swapped ? 5 : 3)) {
        std::abort();
    }
    // Every stored pixel shows up exactly once.
    int seen[15] = {};
    for (int y = 0; y < turned.Height(); ++y) {
        for (int x = 0; x < turned.Width(); ++x) {
            ++seen[turned.Row(y)[3 * x] / 3];
        }
    }
    for (int count : seen) {
        if (count != 1) {
            std::abort();
        }
    }
    return 0;
}
