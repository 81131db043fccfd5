#pragma once

#include "picture/bitmap.h"
#include "picture/text/maketext.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pagimar {

// Stamps made on nothing: the pixels a group of stamps (a title over its shadow) would change
// on a picture, as a picture of their own with a transparent ground, to be laid over the page
// where they would have stood.

// The alpha and colour of pixels drawn the same way once over black and once over white:
// alpha = 255 - (white - black), the mean of the three channels, and colour = black / alpha,
// rounded. A solid pixel (the same on both) comes out opaque in its own colour, an untouched
// one (black on one, white on the other) fully transparent, and a blended one (a colour glyph's
// edge) in the colour and coverage it was blended with. Both pictures are the same size; the
// result is packed rows of red, green, blue, alpha. Throws std::invalid_argument when the sizes
// differ.
[[nodiscard]] std::vector<std::uint8_t> RgbaFromBlackAndWhite(const Bitmap& overBlack,
                                                              const Bitmap& overWhite);

struct TransparentStamps {
    std::string png; // RGBA, EncodePngRgba
    int left = 0;    // where the image's top-left pixel stood on the picture
    int top = 0;
    int width = 0;
    int height = 0;
};

// The stamps, made in order as StampText makes them on a `pictureWidth` x `pictureHeight`
// picture, as an RGBA PNG of the union of their boxes as placed and cut there (StampRows'
// rows; the text plus one space wide). Each pixel is the stamps' own, so the image laid at
// (left, top) over the unstamped picture shows what stamping it showed. Nothing when no stamp
// changes a pixel of the picture (empty texts, boxes beyond the edges). The stamps must be
// unturned (rotate clear or angle 0); throws std::invalid_argument otherwise, and what
// StampText throws.
[[nodiscard]] std::optional<TransparentStamps>
StampTransparent(std::span<const TextStamp> stamps, int pictureWidth, int pictureHeight);

} // namespace pagimar
