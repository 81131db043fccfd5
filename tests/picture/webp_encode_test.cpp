// WebP encoding: the stream must be byte for byte what libwebp's own cwebp makes of the same
// pixels with the photo preset at the same quality, and read back by dwebp as a lossy WebP
// of the picture's size close to its pixels; what libwebp refuses is an error.

#include "picture/codec/webp_decoder.h"
#include "picture/codec/webp_encoder.h"
#include "picture_test_util.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadFileBytes;
using test::TempDir;

std::string Cwebp(const TempDir& dir, const Bitmap& picture, int quality) {
    const fs::path ppm = dir / "in.ppm";
    const fs::path webp = dir / "cwebp.webp";
    test::WritePpm(ppm, picture);
    test::RunTool("cwebp -quiet -preset photo -q " + std::to_string(quality) + " " + Quote(ppm) +
                  " -o " + Quote(webp));
    return ReadFileBytes(webp);
}

TEST(WebpEncode, EqualsCwebpPhotoPresetByteForByte) {
    TempDir dir;
    struct Case {
        int width, height, quality;
    };
    for (const Case& c : {Case{64, 48, 80}, Case{67, 45, 90}, Case{1, 1, 80}, Case{333, 2, 75},
                          Case{17, 33, 50}, Case{40, 40, 100}, Case{40, 40, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " q" +
                     std::to_string(c.quality));
        const Bitmap picture = test::MakePattern(c.width, c.height, c.width + c.height);
        const std::string ours = EncodeWebp(picture, c.quality);
        EXPECT_TRUE(ours == Cwebp(dir, picture, c.quality)) << "streams differ";
    }
}

// Smooth gradients in every channel: what lossy coding keeps within a few steps.
Bitmap Gradients(int width, int height) {
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            p[2] = static_cast<std::uint8_t>(255 - (x + y) * 255 / (width + height - 2));
        }
    }
    return picture;
}

TEST(WebpEncode, DwebpReadsALossyPictureCloseToThePixels) {
    TempDir dir;
    const Bitmap picture = Gradients(120, 70);
    const std::string bytes = EncodeWebp(picture, 90);
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WEBPVP8 ") << "a plain lossy stream, no alpha, no extras";

    const fs::path webp = dir / "ours.webp";
    test::WriteFileBytes(webp, bytes);
    const fs::path ppm = dir / "back.ppm";
    test::RunTool("dwebp -ppm " + Quote(webp) + " -o " + Quote(ppm));
    const Bitmap back = test::ReadPnm(ppm);
    ASSERT_EQ(back.Width(), 120);
    ASSERT_EQ(back.Height(), 70);
    // Blue, green and red in their places (a swap would be off by about a hundred steps).
    for (int channel = 0; channel < 3; ++channel) {
        long long error = 0;
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 120; ++x) {
                error += std::abs(back.Row(y)[3 * x + channel] - picture.Row(y)[3 * x + channel]);
            }
        }
        EXPECT_LT(static_cast<double>(error) / (120 * 70), 3.0) << "channel " << channel;
    }
    EXPECT_TRUE(test::SamePixels(DecodeWebp(test::ToBytes(bytes)), back, 0))
        << "the program's decoder reads what dwebp reads";
}

TEST(WebpEncode, QualityChangesTheStreamAndIsClamped) {
    const Bitmap picture = test::MakePattern(64, 64);
    EXPECT_LT(EncodeWebp(picture, 50).size(), EncodeWebp(picture, 95).size());
    EXPECT_EQ(EncodeWebp(picture, 150), EncodeWebp(picture, 100));
    EXPECT_EQ(EncodeWebp(picture, -5), EncodeWebp(picture, 0));
}

TEST(WebpEncode, RefusesWhatWebpCannotHold) {
    EXPECT_THROW((void)EncodeWebp(Bitmap(), 80), std::runtime_error);
    EXPECT_THROW((void)EncodeWebp(Bitmap(16384, 1), 80), std::runtime_error) << "too wide";
    EXPECT_THROW((void)EncodeWebp(Bitmap(1, 16384), 80), std::runtime_error) << "too high";
    EXPECT_NO_THROW((void)EncodeWebp(test::MakePattern(16383, 1), 80)) << "the widest WebP";
}

} // namespace
} // namespace pagimar
