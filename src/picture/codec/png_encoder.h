#pragma once

#include "picture/bitmap.h"

#include <string>

namespace pagimar {

// A 24-bit PNG of `picture`. Throws std::bad_alloc when memory runs out and std::runtime_error
// when libpng refuses the picture (an empty one, or one beyond its limits).
[[nodiscard]] std::string EncodePng(const Bitmap& picture);

} // namespace pagimar
