#pragma once

#include "export/page_model.h"
#include "picture/bitmap.h"
#include "picture/compose/composed_picture.h"
#include "picture/text/maketext.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"

#include <memory>
#include <vector>

namespace pagimar {

// The pictures of the modern pages: the title picture with only the page title (and the
// maker's mark) stamped in it, and each block title as a picture of its own that travels with
// its block. The classic pictures (EscreveImg) keep every title stamped.
struct ModernPictures {
    // Made in memory as ComposePictures makes them, the strip too when comfundo is checked.
    std::shared_ptr<const ComposedPicture> composed;
    // Each block title over its shadow, as TitleStamps stamps them, on a transparent ground and
    // at the pixels where they stood; none for an empty title or one wholly off the picture.
    BlockTitleImages titles;
    // The title picture at twice the pixels, its stamps at twice their size and place; null
    // when no such source was given. No strip.
    std::shared_ptr<const ComposedPicture> composed2x;
};

// `twice` (may be null or empty): the layout picture at twice the working picture's width,
// for the 2x title picture. Throws what ComposePictures and StampText throw.
[[nodiscard]] ModernPictures MakeModernPictures(const Bitmap& working,
                                                const TLayoutSettings& settings,
                                                const TStyleState& style,
                                                const Bitmap* twice = nullptr);

// The stamps as they fall on a picture `scale` times as wide: places and sizes multiplied.
[[nodiscard]] std::vector<TextStamp> ScaledStamps(std::vector<TextStamp> stamps, int scale);

} // namespace pagimar
