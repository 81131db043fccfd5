#pragma once

#include "export/page_model.h"
#include "picture/bitmap.h"

namespace pagimar {

// The picture a theme list shows for a theme: 1200 x 900 pixels, 4:3.
constexpr int kScreenshotWidth = 1200;
constexpr int kScreenshotHeight = 900;

// The designed page seen through a 1200 x 900 window at its top-left corner, scaled so that
// the composed picture fills the width: the picture, below it the strip repeated down (`strip`
// may be empty) or the page's background, and both blocks as their own background at their
// opacity inside an opaque border. Text is left out: at this size it could not be read anyway.
[[nodiscard]] Bitmap ThemeScreenshot(const PageModel& model, const Bitmap& picture,
                                     const Bitmap& strip);

} // namespace pagimar
