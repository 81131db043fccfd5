#pragma once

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

} // namespace pagimar
