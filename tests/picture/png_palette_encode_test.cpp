// Palette PNGs: read back by libpng's own simplified reader (not the program's decoder), every
// pixel its palette colour, the fewest bits a pixel the palette needs, and the refusals.

#include "picture/codec/png_encoder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <png.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace pagimar {
namespace {

// The PNG as red, green, blue bytes, with its size and what its header says.
struct ReadBack {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = 0;
    std::vector<std::uint8_t> rgb;
};

ReadBack Read(const std::string& png) {
    ReadBack out;
    out.bitDepth = static_cast<std::uint8_t>(png.at(24));
    out.colorType = static_cast<std::uint8_t>(png.at(25));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << "libpng: " << image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng: " << image.message;
    }
    return out;
}

TEST(PngPalette, EveryPixelItsColourInTheFewestBits) {
    const struct {
        int colors;
        int bitDepth;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {16, 4}, {17, 8}, {256, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colors);
        std::vector<TColor> palette;
        for (int i = 0; i < c.colors; ++i) {
            palette.push_back(RgbColor(i, (i * 53 + 7) % 256, 255 - i));
        }
        // Odd widths: packed rows end inside a byte.
        const int width = 13;
        const int height = 5;
        std::vector<std::uint8_t> indices;
        for (int i = 0; i < width * height; ++i) {
            indices.push_back(static_cast<std::uint8_t>((i * 7 + i / width) % c.colors));
        }
        const ReadBack back = Read(EncodePngPalette(width, height, palette, indices));
        EXPECT_EQ(back.colorType, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(back.bitDepth, c.bitDepth);
        ASSERT_EQ(back.width, width);
        ASSERT_EQ(back.height, height);
        ASSERT_EQ(back.rgb.size(), indices.size() * 3);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const TColor color = palette[indices[i]];
            ASSERT_EQ(back.rgb[3 * i], RedOf(color)) << i;
            ASSERT_EQ(back.rgb[3 * i + 1], GreenOf(color)) << i;
            ASSERT_EQ(back.rgb[3 * i + 2], BlueOf(color)) << i;
        }
    }
}

TEST(PngPalette, RefusesWhatIsNoPalettePicture) {
    const std::vector<TColor> two = {RgbColor(0, 0, 0), RgbColor(255, 255, 255)};
    const std::vector<std::uint8_t> six = {0, 1, 0, 1, 1, 0};
    EXPECT_NO_THROW((void)EncodePngPalette(3, 2, two, six));
    EXPECT_THROW((void)EncodePngPalette(3, 2, {}, six), std::invalid_argument);
    EXPECT_THROW((void)EncodePngPalette(3, 2, std::vector<TColor>(257), six),
                 std::invalid_argument);
    EXPECT_THROW((void)EncodePngPalette(2, 2, two, six), std::invalid_argument);
    EXPECT_THROW((void)EncodePngPalette(3, 2, two, std::span(six).first(5)), std::invalid_argument);
    const std::vector<std::uint8_t> pastTheEnd = {0, 1, 2, 1, 1, 0};
    EXPECT_THROW((void)EncodePngPalette(3, 2, two, pastTheEnd), std::invalid_argument);
    EXPECT_THROW((void)EncodePngPalette(0, 2, two, six), std::runtime_error);
    // Wider than libpng takes: its error comes back as an exception, not a crash.
    const std::vector<std::uint8_t> wide(2'000'000);
    EXPECT_THROW((void)EncodePngPalette(2'000'000, 1, two, wide), std::runtime_error);
}

} // namespace
} // namespace pagimar
