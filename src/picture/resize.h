#pragma once

#include "picture/bitmap.h"

namespace pagimar {

// `source` resized to `width` x `height` with a tent filter as wide as a source pixel or a
// target pixel, whichever is larger: smooth when enlarging, without aliasing when shrinking.
// An empty source or a size below 1 gives an empty picture.
[[nodiscard]] Bitmap ResizePicture(const Bitmap& source, int width, int height);

} // namespace pagimar
