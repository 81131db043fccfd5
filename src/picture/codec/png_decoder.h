#pragma once

#include "picture/bitmap.h"
#include "picture/codec/decode_limits.h"
#include "picture/codec/decode_observer.h"
#include "picture/codec/over_backdrop.h"

#include <cstdint>
#include <span>

namespace pagimar {

// Decodes a PNG held in memory into a 24-bit picture of its own size. Every colour type and bit
// depth loads: palette, grey, grey with alpha, RGB and RGBA at 1, 2, 4, 8 and 16 bits, plain or
// interlaced (Adam7), with tRNS transparency. 16-bit samples are rounded to 8 bits
// (v * 255 + 32767) / 65535. Pixels with alpha are composed over `backdrop` (over_backdrop.h),
// white unless the caller names another colour; with 16-bit alpha the composing is done at 16
// bits and rounded after. `transparent` (may be null) is told whether any pixel was not opaque.
// Gamma, colour-profile and text chunks are not read: the samples are taken as they are stored.
//
// Throws InvalidPicture: kNotAPicture when the data does not start with the PNG signature;
// kTooLarge when the header claims more than `maxPixels` pixels (refused before the pixels are
// allocated); kDamaged when libpng finds the data broken, cut short or inconsistent anywhere
// up to the last row (a PNG is whole or refused). std::bad_alloc when memory runs out.
// `observer` (may be null) sees the rows as they are done; an interlaced file finishes every
// row with its last pass, so its rows come all at once.
[[nodiscard]] Bitmap DecodePng(std::span<const std::uint8_t> data,
                               std::uint64_t maxPixels = kMaxPicturePixels,
                               DecodeObserver* observer = nullptr, TColor backdrop = kWhiteBackdrop,
                               bool* transparent = nullptr);

// Whether the data starts with the PNG signature.
[[nodiscard]] bool IsPng(std::span<const std::uint8_t> data);

} // namespace pagimar
