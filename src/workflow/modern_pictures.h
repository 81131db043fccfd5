#pragma once

#include "export/page_model.h"
#include "picture/bitmap.h"
#include "picture/compose/composed_picture.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"

#include <memory>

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
};

// Throws what ComposePictures and StampText throw.
[[nodiscard]] ModernPictures MakeModernPictures(const Bitmap& working,
                                                const TLayoutSettings& settings,
                                                const TStyleState& style);

} // namespace pagimar
