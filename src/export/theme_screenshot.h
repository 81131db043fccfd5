#pragma once

#include "export/page_model.h"
#include "picture/bitmap.h"

#include <string>

namespace pagimar {

// The picture a theme list shows for a theme: 1200 x 900 pixels, 4:3.
constexpr int kScreenshotWidth = 1200;
constexpr int kScreenshotHeight = 900;

// `source` resized to `width` x `height` with a tent filter as wide as a source pixel or a
// target pixel, whichever is larger: smooth when enlarging, without aliasing when shrinking.
// An empty source or a size below 1 gives an empty picture.
[[nodiscard]] Bitmap ResizePicture(const Bitmap& source, int width, int height);

// The designed page seen through a 1200 x 900 window at its top-left corner, scaled so that
// the composed picture fills the width: the picture, below it the strip repeated down (`strip`
// may be empty) or the page's background, and both blocks as their own background and border
// at their opacity. Text is left out: at this size it could not be read anyway.
[[nodiscard]] Bitmap ThemeScreenshot(const PageModel& model, const Bitmap& picture,
                                     const Bitmap& strip);

// A 24-bit PNG of `picture`. Throws std::bad_alloc when memory runs out and std::runtime_error
// when libpng refuses the picture (an empty one, or one beyond its limits).
[[nodiscard]] std::string EncodePng(const Bitmap& picture);

} // namespace pagimar
