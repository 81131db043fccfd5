// Reducing a large picture for the web: the result against ImageMagick's own Lanczos resize, the
// sizes of the web widths, the edges, fine detail, thin and odd pictures, and the pictures left
// as they are.

#include "picture/reduce.h"
#include "picture_test_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace pagimar {
namespace {

using test::Quote;
using test::RunTool;

// A picture with what a photo has: smooth gradients (a sky), a band of fine texture (grass),
// grain, a sharp vertical edge between a dark and a bright part, and a bright disc with a hard
// rim. The three channels differ everywhere, so that a swap of blue and red shows.
Bitmap MakePhoto(int width, int height) {
    std::vector<double> across(static_cast<std::size_t>(width));
    std::vector<double> fine(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        across[static_cast<std::size_t>(x)] = 40.0 * std::sin(x * 0.013);
        fine[static_cast<std::size_t>(x)] = 45.0 * std::sin(x * 0.9) + 25.0 * std::sin(x * 2.3);
    }
    const double cx = width * 0.7;
    const double cy = height * 0.3;
    const double radius = std::min(width, height) * 0.15;
    std::uint32_t noise = 2463534242u;
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        const double down = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
        const bool grass = down > 0.6;
        const double wave = 30.0 * std::sin(y * 0.021);
        std::uint8_t* p = picture.Row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const double grain = static_cast<double>(noise % 21) - 10.0;
            double b = 200.0 - 120.0 * down + across[static_cast<std::size_t>(x)] + grain;
            double g = 90.0 + 80.0 * down + wave + grain;
            double r = 60.0 + 0.02 * x + 0.5 * across[static_cast<std::size_t>(x)] + grain;
            if (grass) {
                g += fine[static_cast<std::size_t>(x)];
                r += 0.5 * fine[static_cast<std::size_t>(x)];
            }
            if (x < width * 37 / 100) {
                b *= 0.3;
                g *= 0.3;
                r *= 0.3;
            }
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius) {
                b = 235.0;
                g = 245.0;
                r = 250.0;
            }
            p[0] = static_cast<std::uint8_t>(std::clamp(std::lround(b), 0L, 255L));
            p[1] = static_cast<std::uint8_t>(std::clamp(std::lround(g), 0L, 255L));
            p[2] = static_cast<std::uint8_t>(std::clamp(std::lround(r), 0L, 255L));
        }
    }
    return picture;
}

Bitmap Uniform(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.Row(y)[3 * x] = b;
            picture.Row(y)[3 * x + 1] = g;
            picture.Row(y)[3 * x + 2] = r;
        }
    }
    return picture;
}

struct Difference {
    double mean[3] = {0, 0, 0}; // per channel, blue first
    int max = 0;
    double within2 = 0; // the share of channel values at most 2 apart
};

Difference Compare(const Bitmap& a, const Bitmap& b) {
    Difference d;
    std::size_t close = 0;
    double sums[3] = {0, 0, 0};
    for (int y = 0; y < a.Height(); ++y) {
        for (std::size_t i = 0; i < a.RowBytes(); ++i) {
            const int delta = std::abs(int(a.Row(y)[i]) - int(b.Row(y)[i]));
            sums[i % 3] += delta;
            d.max = std::max(d.max, delta);
            close += delta <= 2 ? 1 : 0;
        }
    }
    const double pixels = static_cast<double>(a.Width()) * a.Height();
    for (int c = 0; c < 3; ++c) {
        d.mean[c] = sums[c] / pixels;
    }
    d.within2 = static_cast<double>(close) / (3 * pixels);
    return d;
}

struct ImageMagickCase {
    int width, height, target;
};

void PrintTo(const ImageMagickCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " to " << c.target;
}

class ReduceLikeImageMagick : public ::testing::TestWithParam<ImageMagickCase> {};

// ImageMagick resamples on its own, with 16 bits a channel between its passes and the kernel cut
// off at the border instead of the edge pixels repeated, so the two agree closely but not to the
// level. Measured: a mean difference of at most 0.23 a channel, at most 6 levels anywhere (at
// the disc's rim), more than 2 levels on 0.01% of the values at most. A Lanczos of two lobes, a
// Mitchell cubic, a kernel not widened by the reduction, black beyond the borders or red and blue
// swapped each break at least one of the bounds below.
TEST_P(ReduceLikeImageMagick, WithinALevelOnAverage) {
    const ImageMagickCase c = GetParam();
    const Bitmap source = MakePhoto(c.width, c.height);
    test::TempDir dir;
    test::WritePpm(dir / "in.ppm", source);
    RunTool("convert " + Quote(dir / "in.ppm") + " -filter Lanczos -resize " +
            std::to_string(c.target) + "x " + Quote(dir / "out.ppm"));
    const Bitmap expected = test::ReadPnm(dir / "out.ppm");

    const Bitmap reduced = ReducePicture(source, c.target);
    ASSERT_EQ(reduced.Width(), expected.Width());
    ASSERT_EQ(reduced.Height(), expected.Height());
    const Difference d = Compare(reduced, expected);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_LE(d.mean[channel], 0.35) << "channel " << channel << " (blue first)";
    }
    EXPECT_LE(d.max, 10);
    EXPECT_GE(d.within2, 0.999);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ReduceLikeImageMagick,
    ::testing::Values(ImageMagickCase{2400, 1800, 1200}, // by half
                      ImageMagickCase{4000, 3000, 1200}, // a camera's photo, by 10/3
                      ImageMagickCase{3001, 2001, 1000}, // odd sizes, by a little over 3
                      ImageMagickCase{1700, 1133, 1600}, // just over the largest web width
                      ImageMagickCase{4000, 1, 1200},    // a single row
                      ImageMagickCase{2000, 5, 1000}),   // a few rows, the height rounded up
    [](const ::testing::TestParamInfo<ImageMagickCase>& param) {
        return std::to_string(param.param.width) + "x" + std::to_string(param.param.height) +
               "_to_" + std::to_string(param.param.target);
    });

TEST(ReducedHeight, KeepsTheAspectRatioRounded) {
    struct Case {
        int width, height, target, expected;
    };
    const Case cases[] = {
        {4000, 3000, 1000, 750},
        {4000, 3000, 1200, 900},
        {4000, 3000, 1600, 1200},
        {1920, 1080, 1000, 563},
        {1920, 1080, 1200, 675},
        {4032, 3024, 1600, 1200},
        {3000, 4000, 1000, 1333},
        {3000, 4000, 1600, 2133},
        {6000, 4001, 1200, 800},
        {3001, 2001, 1000, 667},
        {5000, 1, 1000, 1},
        {100000, 3, 1000, 1},
        // Never enlarged: a picture as narrow as the width keeps its height.
        {1600, 900, 1600, 900},
        {1000, 4000, 1600, 4000},
        // Nothing to reduce.
        {0, 100, 1000, 0},
        {4000, 0, 1000, 0},
        {4000, 3000, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReducedHeight(c.width, c.height, c.target), c.expected)
            << c.width << "x" << c.height << " to " << c.target;
    }
}

// A picture of one colour comes out the same colour to the level, every pixel to the corners:
// the kernel's weights add up to one and the borders repeat the edge pixels, so no black and no
// ringing comes in. The sizes are ReducedHeight()'s, for each web width and thin and odd shapes.
TEST(ReducePicture, OneColourStaysExactToTheEdges) {
    struct Case {
        int width, height, target;
    };
    const Case cases[] = {{2000, 1500, 1000}, {2000, 1500, 1200}, {2000, 1500, 1600},
                          {1601, 1, 1600},    {3333, 17, 1000},   {1999, 3, 1000},
                          {1701, 1277, 1200}, {5, 4000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " -> " +
                     std::to_string(c.target));
        const Bitmap reduced = ReducePicture(Uniform(c.width, c.height, 30, 144, 251), c.target);
        ASSERT_EQ(reduced.Width(), c.target);
        ASSERT_EQ(reduced.Height(), ReducedHeight(c.width, c.height, c.target));
        EXPECT_TRUE(
            test::SamePixels(reduced, Uniform(reduced.Width(), reduced.Height(), 30, 144, 251)));
    }
}

// Detail finer than the new pixels is filtered out, not sampled: a one-pixel checkerboard turns
// grey everywhere, and stripes three pixels apart reduced by 10/3 (where picking pixels or
// blending neighbours makes broad bands) give their average away from the side edges, where the
// repeated edge column shows.
TEST(ReducePicture, FineDetailBecomesItsAverage) {
    Bitmap checkerboard(2400, 60);
    Bitmap stripes(4000, 60);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 2400 * 3; ++x) {
            checkerboard.Row(y)[x] = (x / 3 + y) % 2 == 0 ? 0 : 255;
        }
        for (int x = 0; x < 4000 * 3; ++x) {
            stripes.Row(y)[x] = x / 3 % 3 == 0 ? 255 : 0;
        }
    }
    struct Case {
        const char* name;
        const Bitmap& source;
        int target;
        double average;
        int edge; // columns left out at either side
    };
    const Case cases[] = {{"checkerboard", checkerboard, 1000, 127.5, 0},
                          {"stripes", stripes, 1200, 85.0, 3}};
    for (const Case& c : cases) {
        const Bitmap reduced = ReducePicture(c.source, c.target);
        ASSERT_EQ(reduced.Width(), c.target);
        int lowest = 255;
        int highest = 0;
        for (int y = 0; y < reduced.Height(); ++y) {
            for (int x = 3 * c.edge; x < 3 * (reduced.Width() - c.edge); ++x) {
                lowest = std::min<int>(lowest, reduced.Row(y)[x]);
                highest = std::max<int>(highest, reduced.Row(y)[x]);
            }
        }
        EXPECT_GE(lowest, c.average - 6) << c.name;
        EXPECT_LE(highest, c.average + 6) << c.name;
    }
}

TEST(ReducePicture, OnlyWiderThanTheLargestWebWidthNeedsIt) {
    const std::pair<int, bool> cases[] = {{0, false},    {1000, false}, {1599, false},
                                          {1600, false}, {1601, true},  {4000, true}};
    for (const auto& [width, needs] : cases) {
        EXPECT_EQ(NeedsReduction(width), needs) << width;
    }
    EXPECT_EQ(kLargestWebWidth, 1600);
    EXPECT_EQ(kWebWidths, (std::array<int, 3>{1000, 1200, 1600}));
}

// A picture already as narrow as the width, or narrower, is not resampled at all (and never
// enlarged); an empty picture or a width below 1 gives an empty picture.
TEST(ReducePicture, NarrowPicturesComeBackAsTheyAre) {
    const Bitmap photo = MakePhoto(1600, 50);
    EXPECT_TRUE(test::SamePixels(ReducePicture(photo, 1600), photo));
    EXPECT_TRUE(test::SamePixels(ReducePicture(photo, 4000), photo));
    const Bitmap tiny = MakePhoto(1, 1);
    EXPECT_TRUE(test::SamePixels(ReducePicture(tiny, 1000), tiny));

    EXPECT_TRUE(ReducePicture(Bitmap(), 1000).Empty());
    EXPECT_TRUE(ReducePicture(photo, 0).Empty());
    EXPECT_TRUE(ReducePicture(photo, -5).Empty());
}

// A reduction whose stop is asked gives up, with nothing half made; the same reduction without
// a stop is whole.
TEST(ReducePicture, AStoppedReductionGivesNothing) {
    const Bitmap photo = MakePhoto(2400, 300);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(ReducePicture(photo, 1000, stop.get_token()).Empty());
    const Bitmap whole = ReducePicture(photo, 1000, std::stop_source().get_token());
    EXPECT_EQ(whole.Width(), 1000);
    EXPECT_EQ(whole.Height(), 125);
}

} // namespace
} // namespace pagimar
