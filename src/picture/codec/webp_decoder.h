#pragma once

#include "picture/bitmap.h"
#include "picture/codec/decode_limits.h"
#include "picture/codec/over_backdrop.h"

#include <cstdint>
#include <span>

namespace pagimar {

// Decodes a WebP held in memory into a 24-bit picture of its own size: lossy or lossless, with
// libwebp's default decoding (fancy upsampling), the same pixels as `dwebp`. Pixels with alpha
// are composed over `backdrop` (over_backdrop.h), white unless the caller names another colour.
// An animated WebP gives its first frame, placed at its offset on the animation's canvas; the
// canvas around it is the backdrop. `transparent` (may be null) is told whether any pixel shows
// the backdrop, wholly or in part.
//
// Throws InvalidPicture: kNotAPicture when the data does not start with "RIFF" and, at byte 8,
// "WEBP"; kTooLarge when the picture (or the first frame) claims more than `maxPixels` pixels,
// refused before any pixels are allocated; kUnsupported for a feature libwebp does not decode;
// kDamaged when the data is broken or cut short (a WebP is whole or refused). std::bad_alloc
// when memory runs out.
[[nodiscard]] Bitmap DecodeWebp(std::span<const std::uint8_t> data,
                                std::uint64_t maxPixels = kMaxPicturePixels,
                                TColor backdrop = kWhiteBackdrop, bool* transparent = nullptr);

// Whether the data starts as a WebP file: "RIFF", four bytes of size, "WEBP".
[[nodiscard]] bool IsWebp(std::span<const std::uint8_t> data);

} // namespace pagimar
