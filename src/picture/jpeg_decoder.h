#pragma once

#include "picture/bitmap.h"
#include "picture/decode_limits.h"

#include <cstdint>
#include <span>

namespace pagimar {

// Decodes a JPEG held in memory with libjpeg's default decompression parameters (islow DCT,
// smooth chroma upsampling) into a 24-bit picture of the JPEG's own size. Greyscale, YCbCr,
// RGB, CMYK and YCCK files load; CMYK/YCCK is turned into RGB here (inverted when the file has
// an Adobe marker, as Adobe applications write it).
//
// Throws InvalidPicture with a short reason when the data is not a JPEG libjpeg can decode,
// when the header claims more than `maxPixels` pixels (refused before the pixels are
// allocated) or when the data fails while the rows are decoded. A file that merely ends early
// is libjpeg's warning, not an error: it loads as libjpeg decoded it (the missing part grey).
Bitmap DecodeJpeg(std::span<const std::uint8_t> data, std::uint64_t maxPixels = kMaxPicturePixels);

} // namespace pagimar
