#pragma once

#include "picture/bitmap.h"
#include "picture/codec/decode_limits.h"
#include "picture/codec/decode_observer.h"
#include "picture/codec/loaded_picture.h"

#include <cstdint>
#include <span>

namespace pagimar {

// Decodes a JPEG held in memory with libjpeg's default decompression parameters (islow DCT,
// smooth chroma upsampling) into a 24-bit picture of the JPEG's own size. Greyscale, YCbCr,
// RGB, CMYK and YCCK files load; CMYK/YCCK is turned into RGB here (inverted when the file has
// an Adobe marker, as Adobe applications write it).
//
// Throws InvalidPicture: kNotAPicture when the data does not start as a JPEG; kUnsupported for
// a valid variant libjpeg does not decode here (12-bit samples, lossless or hierarchical JPEG,
// a colour space without an RGB conversion, more than 500 progressive scans), with the
// variant in Portuguese as the detail; kTooLarge when the header claims more than `maxPixels`
// pixels (refused before the pixels are allocated) or a side beyond libjpeg's limit; kDamaged
// when the data is broken, before or while the rows are decoded. std::bad_alloc when libjpeg
// runs out of memory. A file that merely ends early, or whose compressed data is corrupt in
// places, is libjpeg's warning, not an error: it loads as libjpeg decoded it (the missing
// part grey).
//
// The picture comes out upright: the orientation of the file's Exif data (exif_orientation.h)
// is applied after the decode. A missing, broken or unknown orientation leaves it as stored.
[[nodiscard]] Bitmap DecodeJpeg(std::span<const std::uint8_t> data,
                                std::uint64_t maxPixels = kMaxPicturePixels);

// The same decode, telling also whether libjpeg had to go on past missing or corrupt data.
// `observer` (may be null) sees the rows as libjpeg finishes them; a picture that is turned
// upright shows all its rows at once, after the turn.
[[nodiscard]] LoadedPicture DecodeJpegChecked(std::span<const std::uint8_t> data,
                                              std::uint64_t maxPixels = kMaxPicturePixels,
                                              DecodeObserver* observer = nullptr);

// Whether the data starts with the JPEG start-of-image marker. libjpeg asks for no more before
// it reads the markers that follow.
[[nodiscard]] bool IsJpeg(std::span<const std::uint8_t> data);

} // namespace pagimar
