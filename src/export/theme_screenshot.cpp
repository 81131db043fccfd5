/*
 * Paints the page in layers, each over the last: the background colour, the top of the composed
 * picture, the strip repeated below it, then the posts block and the profile block, which covers
 * the posts where they overlap. One scale, the window's width over the picture's, sizes pictures
 * and blocks alike, so they keep their places relative to each other. Without a picture there is
 * no scale, and the plain background is returned.
 */
#include "export/theme_screenshot.h"

#include "picture/resize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace pagimar {

namespace {

std::uint8_t Channel(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// The model's colours are always "#RRGGBB".
Rgb ParseColor(const std::string& text) {
    const auto hex = [&](std::size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16); };
    if (text.size() != 7 || text[0] != '#') {
        // Any other form gives black, and keeps the pairs read below inside the text.
        return {};
    }
    return {hex(1), hex(3), hex(5)};
}

// Pixels lie in blue, green, red order. At alpha 0.5 a channel of 200 under a colour of 100
// becomes 150.
void Blend(std::uint8_t* bgr, Rgb color, double alpha) {
    bgr[0] = Channel(bgr[0] * (1 - alpha) + color.blue * alpha);
    bgr[1] = Channel(bgr[1] * (1 - alpha) + color.green * alpha);
    bgr[2] = Channel(bgr[2] * (1 - alpha) + color.red * alpha);
}

// A block as the page shows it: its background inside at its opacity over what lies below,
// its border around, opaque.
void DrawBlock(Bitmap& canvas, const PageBlock& block, double scale) {
    const auto at = [&](int value) { return static_cast<int>(std::lround(value * scale)); };
    const int left = at(block.left);
    const int top = at(block.top);
    // The far edge is scaled, not the width, so blocks that touch on the page still touch: at
    // scale 1.25, left 10 and width 10 end at 25, where a block starting at 20 begins.
    const int right = at(block.left + block.width);
    // A block without a height runs to the window's bottom, its lower border on the last rows.
    const int bottom = block.height ? at(block.top + *block.height) : canvas.Height();
    const bool bordered = block.borderStyle != "none" && block.borderStyle != "hidden";
    // Three page pixels, but at least one here: at scale 0.1 they would round to none.
    const int border = bordered ? std::max(1, at(3)) : 0;
    const Rgb inside = ParseColor(block.background);
    const Rgb edge = ParseColor(block.borderColor);
    const double alpha = block.opacityPercent / 100.0;
    // Just the loops are clipped; the edges keep their values, so a border outside the window is
    // not drawn at its rim.
    for (int y = std::max(top, 0); y < std::min(bottom, canvas.Height()); ++y) {
        std::uint8_t* row = canvas.Row(y);
        for (int x = std::max(left, 0); x < std::min(right, canvas.Width()); ++x) {
            const bool onEdge = x < left + border || x >= right - border || y < top + border ||
                                y >= bottom - border;
            if (onEdge) {
                Blend(row + 3 * x, edge, 1.0);
            } else {
                Blend(row + 3 * x, inside, alpha);
            }
        }
    }
}

} // namespace

Bitmap ThemeScreenshot(const PageModel& model, const Bitmap& picture, const Bitmap& strip) {
    Bitmap canvas(kScreenshotWidth, kScreenshotHeight);
    const Rgb background = ParseColor(model.colors.background);
    for (int y = 0; y < canvas.Height(); ++y) {
        std::uint8_t* row = canvas.Row(y);
        for (int x = 0; x < canvas.Width(); ++x) {
            Blend(row + 3 * x, background, 1.0);
        }
    }
    if (picture.Empty() || picture.Width() < 1) {
        return canvas;
    }
    const double scale = static_cast<double>(kScreenshotWidth) / picture.Width();
    const int scaledHeight = std::max(1, static_cast<int>(std::lround(picture.Height() * scale)));
    // Only the rows the window shows are worth scaling.
    const int shownRows = std::min(scaledHeight, kScreenshotHeight);
    // A 2400 x 4000 picture has scale 0.5: 900 shown rows need 1800 of the source, plus two to
    // spare, and 1802 scale to 901.
    const int sourceRows =
        std::min(picture.Height(), static_cast<int>(std::ceil(shownRows / scale)) + 2);
    Bitmap top(picture.Width(), sourceRows);
    // One copy is enough because equal widths give both bitmaps equal rows.
    std::copy(picture.Row(0), picture.Row(0) + top.RowBytes() * sourceRows, top.Row(0));
    const Bitmap scaled = ResizePicture(
        top, kScreenshotWidth, std::max(1, static_cast<int>(std::lround(sourceRows * scale))));
    for (int y = 0; y < shownRows && y < scaled.Height(); ++y) {
        std::copy(scaled.Row(y), scaled.Row(y) + scaled.RowBytes(), canvas.Row(y));
    }
    if (!strip.Empty() && strip.Width() > 0) {
        const Bitmap band =
            ResizePicture(strip, kScreenshotWidth,
                          std::max(1, static_cast<int>(std::lround(strip.Height() * scale))));
        for (int y = shownRows; y < kScreenshotHeight; ++y) {
            // Counted from the picture's end: with a band of 40 rows, the first and the 41st row
            // below the picture are both its row 0.
            const std::uint8_t* from = band.Row((y - shownRows) % band.Height());
            std::copy(from, from + band.RowBytes(), canvas.Row(y));
        }
    }
    DrawBlock(canvas, model.posts, scale);
    DrawBlock(canvas, model.profile, scale);
    return canvas;
}

} // namespace pagimar
