#pragma once

#include "picture/bitmap.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"

#include <filesystem>
#include <functional>

namespace pagimar {

// Writes the composed pictures into `imagesFolder`: "1image_fnd.jpg" (the bottom two rows of
// the working picture, quality 90, only when comfundo is checked) and then "1image.jpg" (a
// fresh copy of the working picture with the mark, the block titles and the page title
// stamped, quality 75). Each file is replaced atomically. Throws FileError.
// `processEvents` (may be empty) runs once, after the strip is written.
void EscreveImg(const Bitmap& working, const TLayoutSettings& settings, const TStyleState& style,
                const std::filesystem::path& imagesFolder,
                const std::function<void()>& processEvents = {});

} // namespace pagimar
