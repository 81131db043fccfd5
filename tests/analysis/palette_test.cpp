// The picture's dominant colours by median cut.

#include "analysis/palette.h"
#include "picture/bitmap.h"
#include "test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace pagimar {
namespace {

using test::FillRect;

// Small pictures are read whole; a large one on a sampling grid, which must not shift a flat
// area's colour or the order of the shares.
TEST(DominantColors, FlatColorsComeBackExactlyMostCommonFirst) {
    const TColor sky = RgbColor(20, 120, 221);
    const TColor grass = RgbColor(61, 170, 40);
    const TColor sand = RgbColor(250, 238, 199);
    for (int scale : {1, 40}) {
        SCOPED_TRACE(scale);
        const int w = 30 * scale;
        const int h = 20 * scale;
        Bitmap picture(w, h);
        FillRect(picture, 0, 0, w, h / 2, sky);          // 3/6
        FillRect(picture, 0, h / 2, w, h, grass);        // 2/6 after the sand
        FillRect(picture, w * 2 / 3, h / 2, w, h, sand); // 1/6
        EXPECT_EQ(DominantColors(picture), (std::vector<TColor>{sky, grass, sand}));
        EXPECT_EQ(DominantColors(picture, 2).size(), 2u);
    }
}

// Two colours one grid step apart stay apart; colours within one grid cell merge into their
// pixel-weighted mean.
TEST(DominantColors, GridCellsAndMeans) {
    Bitmap picture(4, 1);
    FillRect(picture, 0, 0, 1, 1, RgbColor(8, 0, 0));
    FillRect(picture, 1, 0, 2, 1, RgbColor(16, 0, 0));
    FillRect(picture, 2, 0, 4, 1, RgbColor(17, 0, 0));
    EXPECT_EQ(DominantColors(picture),
              (std::vector<TColor>{RgbColor(17, 0, 0), RgbColor(8, 0, 0)}));
}

TEST(DominantColors, ManyColorsGiveTheCountAsked) {
    Bitmap picture(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            FillRect(picture, x, y, x + 1, y + 1, RgbColor(x * 4, y * 4, (x + y) * 2));
        }
    }
    for (int count : {1, 6, 9}) {
        const std::vector<TColor> colors = DominantColors(picture, count);
        EXPECT_EQ(colors.size(), static_cast<std::size_t>(count));
        std::vector<TColor> sorted = colors;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << count;
    }
}

TEST(DominantColors, NothingForAnEmptyPictureOrNoCount) {
    EXPECT_TRUE(DominantColors(Bitmap()).empty());
    EXPECT_TRUE(DominantColors(Bitmap(3, 3), 0).empty());
    EXPECT_EQ(DominantColors(Bitmap(3, 3)), std::vector<TColor>{RgbColor(255, 255, 255)});
}

} // namespace
} // namespace pagimar
