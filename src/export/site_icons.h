#pragma once

#include "picture/bitmap.h"

#include <string>
#include <vector>

namespace pagimar {

// One of the standards page's icons: a square PNG and its name in the images folder.
struct SiteIcon {
    int size = 0;
    std::string name;
    std::string png;
};

// The page's icons, made from the title picture as the page shows it: its top-left square (as
// high as the picture, or as wide when it is narrower) shrunk to 32 pixels for the browser's
// tab ("favicon-32.png") and to 180 for a phone's home screen ("apple-touch-icon.png"), in that
// order. Throws std::invalid_argument for an empty picture, and as EncodePng does.
[[nodiscard]] std::vector<SiteIcon> MakeSiteIcons(const Bitmap& shown);

} // namespace pagimar
