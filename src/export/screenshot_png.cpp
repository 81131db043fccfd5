/*
 * Encodes a screenshot as PNG, stepping down in quality until the result fits the byte limit.
 * ScreenshotPng tries full colour, then hands the picture to PalettePng, first at its own size and
 * then reduced. PalettePng picks the palette, maps each pixel to an index and encodes the indices.
 */
#include "export/screenshot_png.h"

#include "analysis/palette.h"
#include "picture/codec/png_encoder.h"
#include "picture/resize.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace pagimar {

namespace {

// Colours fall together on a grid of 64 levels a channel before they are matched: the nearest
// palette colour of each grid cell is found once.
constexpr int kCellBits = 6;

// `picture` with at most `colors` colours, as a palette PNG.
std::string PalettePng(const Bitmap& picture, int colors) {
    const std::vector<TColor> palette = DominantColors(picture, colors);
    constexpr std::uint16_t kUnknown = std::numeric_limits<std::uint16_t>::max();
    // One entry per cell, 2^18 = 262144 in all. The marker 65535 cannot be mistaken for an index,
    // as palettes here have at most 256 colours.
    std::vector<std::uint16_t> nearest(std::size_t{1} << (3 * kCellBits), kUnknown);
    const auto match = [&](int red, int green, int blue) {
        const std::size_t cell =
            (static_cast<std::size_t>(red >> (8 - kCellBits)) << (2 * kCellBits)) |
            (static_cast<std::size_t>(green >> (8 - kCellBits)) << kCellBits) |
            static_cast<std::size_t>(blue >> (8 - kCellBits));
        // The first pixel met in a cell decides for the whole cell, so later pixels cost one
        // lookup. Red 200, green 100, blue 50 fall in cell (50, 25, 12).
        if (nearest[cell] == kUnknown) {
            int best = 0;
            int bestDistance = std::numeric_limits<int>::max();
            for (std::size_t i = 0; i < palette.size(); ++i) {
                const int dr = RedOf(palette[i]) - red;
                const int dg = GreenOf(palette[i]) - green;
                const int db = BlueOf(palette[i]) - blue;
                // At most 9 * 255 * 255 = 585225, well within an int.
                const int distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db; // eyes weigh green
                if (distance < bestDistance) {
                    best = static_cast<int>(i);
                    bestDistance = distance;
                }
            }
            nearest[cell] = static_cast<std::uint16_t>(best);
        }
        // The narrowing loses nothing only while `colors` is at most 256.
        return static_cast<std::uint8_t>(nearest[cell]);
    };
    std::vector<std::uint8_t> indices;
    indices.reserve(static_cast<std::size_t>(picture.Width()) *
                    static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y) {
        // Rows hold three bytes a pixel in the order blue, green, red, hence the reversed indices
        // below.
        const std::uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            indices.push_back(match(p[2], p[1], p[0]));
        }
    }
    return EncodePngPalette(picture.Width(), picture.Height(), palette, indices);
}

} // namespace

std::string ScreenshotPng(const Bitmap& screenshot) {
    std::string png = EncodePng(screenshot);
    if (png.size() <= kMostScreenshotBytes) {
        return png;
    }
    png = PalettePng(screenshot, 256);
    if (png.size() <= kMostScreenshotBytes) {
        return png;
    }
    const Bitmap small = ResizePicture(screenshot, kSmallScreenshotWidth, kSmallScreenshotHeight);
    png = PalettePng(small, 256);
    if (png.size() <= kMostScreenshotBytes) {
        return png;
    }
    // Returned without a size check: 880 x 660 pixels at four bits are 290400 bytes before
    // compression, below the limit of 500000.
    return PalettePng(small, 16);
}

} // namespace pagimar
