#pragma once

#include "picture/bitmap.h"
#include "picture/codec/decode_limits.h"
#include "picture/codec/over_backdrop.h"

#include <cstdint>
#include <span>

namespace pagimar {

// Decodes a GIF held in memory into a 24-bit picture of its logical screen size, with the
// first frame drawn at its offset: the frame's local colour map if it has one, else the
// global one; interlaced rows in their right places; the part of the frame beyond the screen
// cut off. Pixels of the transparent index, pixels with an index beyond the colour map, and
// the pixels the first frame does not cover show `backdrop` (over_backdrop.h), white unless
// the caller names another colour; `transparent` (may be null) is told whether any does.
// An animated GIF gives its first frame; after it, only the records up to the next frame are
// read, to tell `animated` (when given) whether one follows. Whatever comes after the first
// frame, broken or not, never makes the decode fail.
//
// Throws InvalidPicture: kNotAPicture when the data does not start with "GIF87a" or "GIF89a";
// kDamaged when giflib cannot read it, the data ends or breaks before the first frame is
// complete, there is no frame or the logical screen is empty; kUnsupported when there is no
// colour map at all; kTooLarge when the screen or the frame claims more than `maxPixels`
// pixels (refused before the pixels are allocated). std::bad_alloc when giflib runs out of
// memory.
[[nodiscard]] Bitmap DecodeGif(std::span<const std::uint8_t> data,
                               std::uint64_t maxPixels = kMaxPicturePixels,
                               bool* animated = nullptr, TColor backdrop = kWhiteBackdrop,
                               bool* transparent = nullptr);

// Whether the data starts with "GIF87a" or "GIF89a".
[[nodiscard]] bool IsGif(std::span<const std::uint8_t> data);

} // namespace pagimar
