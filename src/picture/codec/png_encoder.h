#pragma once

#include "common/color.h"
#include "picture/bitmap.h"

#include <cstdint>
#include <span>
#include <string>

namespace pagimar {

// A 24-bit PNG of `picture`. Throws std::bad_alloc when memory runs out and std::runtime_error
// when libpng refuses the picture (an empty one, or one beyond its limits).
[[nodiscard]] std::string EncodePng(const Bitmap& picture);

// A 32-bit PNG (8-bit red, green, blue and straight, unpremultiplied alpha) of a `width` x
// `height` picture whose rows are packed in `rgba`, four bytes a pixel in that order. Throws
// std::invalid_argument when `rgba` does not hold exactly width x height pixels, and otherwise
// as EncodePng does.
[[nodiscard]] std::string EncodePngRgba(int width, int height, std::span<const std::uint8_t> rgba);

// A palette PNG of a `width` x `height` picture: `indices` holds one palette index a pixel,
// rows packed top-down; `palette` 1 to 256 colours. The file takes the fewest bits a pixel
// the palette needs (1, 2, 4 or 8). Throws std::invalid_argument when `indices` does not hold
// exactly width x height pixels, the palette is empty or longer than 256, or an index is past
// its end; otherwise as EncodePng does.
[[nodiscard]] std::string EncodePngPalette(int width, int height, std::span<const TColor> palette,
                                           std::span<const std::uint8_t> indices);

} // namespace pagimar
