#pragma once

#include "analysis/contrast.h"
#include "picture/bitmap.h"
#include "picture/compose/composed_picture.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"

#include <memory>

namespace pagimar {

// The composed picture as a preview would write it, made in memory (without the strip, which
// no text stands on): its Shown() pixels are those a reader's browser shows.
[[nodiscard]] std::shared_ptr<const ComposedPicture>
ComposeInMemory(const Bitmap& working, const TLayoutSettings& settings, const TStyleState& style);

// The contrast of both blocks' texts over that picture, as `page` shows the blocks.
[[nodiscard]] ContrastReport CheckContrast(const Bitmap& working, const TLayoutSettings& settings,
                                           const TStyleState& style,
                                           PageKind page = PageKind::kClassic);

// The same for both kinds of page, over one composed picture (what --check prints).
[[nodiscard]] PageContrastReport CheckContrastOnBothPages(const Bitmap& working,
                                                          const TLayoutSettings& settings,
                                                          const TStyleState& style);

} // namespace pagimar
