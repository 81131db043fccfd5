#pragma once

#include "analysis/contrast.h"
#include "picture/bitmap.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"

namespace pagimar {

// The composed picture as a preview would write it, made in memory: the titles stamped where
// the layout puts them, then encoded and decoded as images/1image.jpg would be, so that the
// measure sees the very pixels a reader's browser shows.
[[nodiscard]] Bitmap ComposeInMemory(const Bitmap& working, const TLayoutSettings& settings,
                                     const TStyleState& style);

// The contrast of both blocks' texts over that picture.
[[nodiscard]] ContrastReport CheckContrast(const Bitmap& working, const TLayoutSettings& settings,
                                           const TStyleState& style);

} // namespace pagimar
