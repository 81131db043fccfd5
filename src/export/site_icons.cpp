/*
 * Cuts one square from the picture and scales that same square to each icon size, so the icons
 * differ in sharpness but not in what they show.
 */
#include "export/site_icons.h"

#include "picture/codec/png_encoder.h"
#include "picture/resize.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace pagimar {

namespace {

Bitmap TopLeftSquare(const Bitmap& picture) {
    const int side = std::min(picture.Width(), picture.Height());
    Bitmap square;
    square.ResizeForOverwrite(side, side);
    for (int y = 0; y < side; ++y) {
        // The square's row length, not the picture's: a 1200 x 300 picture gives 300 x 300, each
        // copy taking a row's first 300 pixels.
        std::memcpy(square.Row(y), picture.Row(y), square.RowBytes());
    }
    return square;
}

} // namespace

std::vector<SiteIcon> MakeSiteIcons(const Bitmap& shown) {
    if (shown.Empty() || shown.Width() < 1) {
        throw std::invalid_argument("MakeSiteIcons: empty picture");
    }
    const Bitmap square = TopLeftSquare(shown);
    std::vector<SiteIcon> icons;
    for (const auto& [size, name] :
         {std::pair{32, "favicon-32.png"}, {180, "apple-touch-icon.png"}}) {
        icons.push_back({size, name, EncodePng(ResizePicture(square, size, size))});
    }
    return icons;
}

} // namespace pagimar
