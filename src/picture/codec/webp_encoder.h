#pragma once

#include "picture/bitmap.h"

#include <string>

namespace pagimar {

// A lossy WebP of `picture` at `quality` (0 to 100, as libwebp's own scale; clamped), with
// libwebp's preset for photographs and its default method. Throws std::bad_alloc when memory
// runs out and std::runtime_error when libwebp refuses the picture (an empty one, one wider or
// higher than WebP holds) or was built for another interface version.
[[nodiscard]] std::string EncodeWebp(const Bitmap& picture, int quality);

} // namespace pagimar
