// Stamps on a transparent ground: the RGBA PNG encoder, the alpha and colour taken from the
// same drawing over black and over white, and block titles that, laid over the unstamped
// picture where they stood, give back the stamped picture pixel for pixel.

#include "picture/codec/png_encoder.h"
#include "picture/compose/transparent_stamps.h"
#include "picture/text/maketext.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <png.h>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pagimar {
namespace {

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // red, green, blue, alpha
};

// Read back with libpng itself, not with the program's decoder (which composes over white).
Rgba ReadRgba(const std::string& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << "libpng: " << image.message;
        return {};
    }
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, PNG_FORMAT_FLAG_ALPHA) << "no alpha stored";
    image.format = PNG_FORMAT_RGBA;
    Rgba out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng: " << image.message;
    }
    return out;
}

void SetPixel(Bitmap& b, int x, int y, int red, int green, int blue) {
    std::uint8_t* p = b.Row(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(blue);
    p[1] = static_cast<std::uint8_t>(green);
    p[2] = static_cast<std::uint8_t>(red);
}

TEST(TransparentStamps, AlphaAndColourComeFromBlackAndWhite) {
    const struct {
        const char* what;
        int black[3]; // red, green, blue over black
        int white[3]; // over white
        int rgba[4];
        int tolerance;
    } cases[] = {
        {"solid ink", {200, 40, 20}, {200, 40, 20}, {200, 40, 20, 255}, 0},
        {"solid black ink", {1, 0, 0}, {1, 0, 0}, {1, 0, 0, 255}, 0},
        {"untouched ground", {0, 0, 0}, {255, 255, 255}, {0, 0, 0, 0}, 0},
        // (200, 40, 20) at half coverage: 100, 20, 10 over black, 228, 148, 138 over white.
        {"blended half", {100, 20, 10}, {228, 148, 138}, {200, 40, 20, 127}, 2},
        // White at a quarter: 64 over black, 255 over white.
        {"blended white", {64, 64, 64}, {255, 255, 255}, {255, 255, 255, 64}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap black(1, 1), white(1, 1);
        SetPixel(black, 0, 0, c.black[0], c.black[1], c.black[2]);
        SetPixel(white, 0, 0, c.white[0], c.white[1], c.white[2]);
        const std::vector<std::uint8_t> rgba = RgbaFromBlackAndWhite(black, white);
        ASSERT_EQ(rgba.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_LE(std::abs(rgba[static_cast<std::size_t>(i)] - c.rgba[i]), c.tolerance)
                << "channel " << i;
        }
    }
    EXPECT_THROW((void)RgbaFromBlackAndWhite(Bitmap(2, 1), Bitmap(1, 1)), std::invalid_argument);
}

TEST(TransparentStamps, RgbaPngKeepsEveryByteAndRefusesWrongSizes) {
    std::vector<std::uint8_t> pixels(3 * 2 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 37 + 5);
    }
    const Rgba back = ReadRgba(EncodePngRgba(3, 2, pixels));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, pixels);

    EXPECT_THROW((void)EncodePngRgba(3, 2, std::span(pixels).first(20)), std::invalid_argument);
    EXPECT_THROW((void)EncodePngRgba(2, 2, pixels), std::invalid_argument);
    EXPECT_THROW((void)EncodePngRgba(0, 2, pixels), std::runtime_error);
    // Wider than libpng takes: its error comes back as an exception, not a crash.
    const std::vector<std::uint8_t> wide(std::size_t{2'000'000} * 4);
    EXPECT_THROW((void)EncodePngRgba(2'000'000, 1, wide), std::runtime_error);
}

// A picture with something in every pixel, so that an image laid at the wrong place shows.
Bitmap Ground(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SetPixel(b, x, y, (x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256);
        }
    }
    return b;
}

// A block title over its shadow, as the layout stamps them.
std::vector<TextStamp> TitleOverShadow(const std::string& text, int left, int top) {
    const char* face = "DejaVu Sans";
    return {{text, face, 0x000000, left - 4, top + 3, 50}, {text, face, 0x2080E0, left, top, 50}};
}

TEST(TransparentStamps, TitleLaidOverTheGroundGivesTheStampedPicture) {
    constexpr int kWidth = 420;
    constexpr int kHeight = 200;
    const struct {
        const char* what;
        std::string text;
        int left, top;
    } cases[] = {
        {"inside", "Posts", 40, 60},
        {"at the top-left corner: moved to (1, 1)", "Perfil", 0, -10},
        {"cut at the right edge", "Perfil comprido", 300, 60},
        {"cut at the bottom edge", "Posts", 40, 170},
        {"accents and a descender", "Ação gj", 100, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TextStamp> stamps = TitleOverShadow(c.text, c.left, c.top);
        Bitmap stamped = Ground(kWidth, kHeight);
        for (const TextStamp& s : stamps) {
            StampText(stamped, s);
        }
        const auto made = StampTransparent(stamps, kWidth, kHeight);
        ASSERT_TRUE(made.has_value());
        const Rgba image = ReadRgba(made->png);
        ASSERT_EQ(image.width, made->width);
        ASSERT_EQ(image.height, made->height);

        // The box: the union of the stamps' rows, from the leftmost stamp to the picture's edge
        // or the text's end.
        int top = kHeight, bottom = 0;
        for (const TextStamp& s : stamps) {
            const RowSpan rows = StampRows(s, kWidth, kHeight);
            top = std::min(top, rows.top);
            bottom = std::max(bottom, rows.bottom);
        }
        EXPECT_EQ(made->top, top);
        EXPECT_EQ(made->top + made->height, bottom);
        EXPECT_EQ(made->left, std::max(c.left - 4, 1));
        EXPECT_LE(made->left + made->width, kWidth);

        // Every pixel is the ink of one stamp or nothing, and laid over the ground it gives
        // the stamped picture exactly.
        Bitmap laid = Ground(kWidth, kHeight);
        int opaque = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const std::uint8_t* p =
                    &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
                ASSERT_TRUE(p[3] == 0 || p[3] == 255) << "alpha " << int(p[3]);
                if (p[3] == 255) {
                    ++opaque;
                    SetPixel(laid, made->left + x, made->top + y, p[0], p[1], p[2]);
                }
            }
        }
        EXPECT_GT(opaque, 100);
        for (int y = 0; y < kHeight; ++y) {
            ASSERT_EQ(std::memcmp(laid.Row(y), stamped.Row(y), laid.RowBytes()), 0) << "row " << y;
        }
    }
}

TEST(TransparentStamps, NothingWhenNoStampChangesThePicture) {
    EXPECT_FALSE(StampTransparent(TitleOverShadow("", 40, 40), 300, 200).has_value());
    EXPECT_FALSE(StampTransparent(TitleOverShadow("Posts", 400, 40), 300, 200).has_value());
    EXPECT_FALSE(StampTransparent(TitleOverShadow("Posts", 40, 260), 300, 200).has_value());
    std::vector<TextStamp> turned = TitleOverShadow("Posts", 40, 40);
    turned[1].angle = 30;
    EXPECT_THROW((void)StampTransparent(turned, 300, 200), std::invalid_argument);
}

} // namespace
} // namespace pagimar
