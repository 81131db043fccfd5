#include "picture/codec/decode_limits.h"

#include "common/errors.h"

#include <string>

namespace pagimar {

void CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels) {
    // Both factors come from 16- or 32-bit header fields, so the product cannot overflow.
    if (width * height > maxPixels) {
        throw InvalidPicture(PictureFault::kTooLarge,
                             std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels; o limite é " + std::to_string(maxPixels / 1'000'000) +
                                 " megapixels");
    }
}

} // namespace pagimar
