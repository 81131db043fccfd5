// The standards page's icons: the picture's top-left square, shrunk to 32 and 180 pixels, as
// PNGs that libpng reads back at their sizes.

#include "export/site_icons.h"
#include "picture/codec/png_decoder.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <stdexcept>
#include <utility>

namespace pagimar {
namespace {

// A picture whose top-left square (side = the shorter side) is one colour and the rest another.
Bitmap SquareAndRest(int width, int height) {
    const int side = std::min(width, height);
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Row(y) + 3 * x;
            const bool inSquare = x < side && y < side;
            p[0] = inSquare ? 30 : 250; // blue
            p[1] = inSquare ? 140 : 10; // green
            p[2] = inSquare ? 220 : 10; // red
        }
    }
    return picture;
}

Bitmap Decode(const std::string& png) {
    return DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
}

TEST(SiteIcons, TheTopLeftSquareAtBothSizes) {
    // Wide, high and square pictures: the square is as high, as wide, or the whole picture.
    for (const auto& [width, height] : {std::pair{800, 500}, {300, 700}, {64, 64}, {2000, 40}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::vector<SiteIcon> icons = MakeSiteIcons(SquareAndRest(width, height));
        ASSERT_EQ(icons.size(), 2u);
        EXPECT_EQ(icons[0].name, "favicon-32.png");
        EXPECT_EQ(icons[1].name, "apple-touch-icon.png");
        for (const SiteIcon& icon : icons) {
            ASSERT_EQ(icon.png.substr(0, 8), "\x89PNG\r\n\x1A\n");
            const Bitmap shown = Decode(icon.png);
            ASSERT_EQ(shown.Width(), icon.size);
            ASSERT_EQ(shown.Height(), icon.size);
            // Nothing of the rest of the picture bleeds in: every pixel is the square's colour.
            for (int y = 0; y < icon.size; ++y) {
                for (int x = 0; x < icon.size; ++x) {
                    const std::uint8_t* p = shown.Row(y) + 3 * x;
                    ASSERT_EQ(p[0], 30) << x << "," << y;
                    ASSERT_EQ(p[1], 140) << x << "," << y;
                    ASSERT_EQ(p[2], 220) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(icons[0].size, 32);
        EXPECT_EQ(icons[1].size, 180);
    }
}

TEST(SiteIcons, EmptyPictureIsRefused) {
    EXPECT_THROW((void)MakeSiteIcons(Bitmap()), std::invalid_argument);
}

} // namespace
} // namespace pagimar
