// JPEG encoding: the stream must be byte for byte what cjpeg -baseline makes of the same
// pixels at the same quality (libjpeg-turbo's own tool is the oracle).

#include "common/errors.h"
#include "picture/codec/jpeg_decoder.h"
#include "picture/codec/jpeg_encoder.h"
#include "picture_test_util.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadFileBytes;
using test::TempDir;

std::string Cjpeg(const TempDir& dir, const Bitmap& picture, int quality) {
    const fs::path ppm = dir / "in.ppm";
    const fs::path jpg = dir / "cjpeg.jpg";
    test::WritePpm(ppm, picture);
    test::RunTool("cjpeg -quality " + std::to_string(quality) + " -baseline -outfile " +
                  Quote(jpg) + " " + Quote(ppm));
    return ReadFileBytes(jpg);
}

TEST(JpegEncode, EqualsCjpegBaselineByteForByte) {
    TempDir dir;
    struct Case {
        int width, height, quality;
    };
    for (const Case& c : {Case{64, 48, 75}, Case{67, 45, 90}, Case{1, 1, 75}, Case{333, 2, 90},
                          Case{17, 33, 50}, Case{40, 40, 100}, Case{40, 40, 1}, Case{9, 300, 75}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " q" +
                     std::to_string(c.quality));
        const Bitmap picture = test::MakePattern(c.width, c.height, c.width + c.height);
        const std::string ours = EncodeJpeg(picture, c.quality);
        EXPECT_TRUE(ours == Cjpeg(dir, picture, c.quality)) << "streams differ";
    }
}

TEST(JpegEncode, IsBaselineWithAJfifHeader) {
    const std::string bytes = EncodeJpeg(test::MakePattern(32, 32), 75);
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(bytes.substr(6, 5), std::string("JFIF\0", 5));
    EXPECT_NE(bytes.find("\xFF\xC0"), std::string::npos); // baseline frame
    EXPECT_EQ(bytes.find("\xFF\xC2"), std::string::npos); // not progressive
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
}

TEST(JpegEncode, QualityChangesTheStream) {
    const Bitmap picture = test::MakePattern(64, 64);
    EXPECT_LT(EncodeJpeg(picture, 75).size(), EncodeJpeg(picture, 90).size());
}

TEST(JpegEncode, DecodesToWhatDjpegDecodes) {
    TempDir dir;
    const std::string bytes = EncodeJpeg(test::MakePattern(50, 30), 90);
    test::WriteFileBytes(dir / "ours.jpg", bytes);
    test::RunTool("djpeg -pnm -outfile " + Quote(dir / "ours.ppm") + " " + Quote(dir / "ours.jpg"));
    EXPECT_TRUE(
        test::SamePixels(DecodeJpeg(test::ToBytes(bytes)), test::ReadPnm(dir / "ours.ppm")));
}

TEST(JpegEncode, OutputLargerThanTheFirstGuessGrows) {
    // Noise at quality 100 takes far more than half a byte per pixel, the destination's first
    // allocation, so the buffer has to grow.
    Bitmap noise(300, 300);
    std::uint32_t state = 1;
    for (int y = 0; y < 300; ++y) {
        for (std::size_t i = 0; i < noise.RowBytes(); ++i) {
            state = state * 1664525u + 1013904223u;
            noise.Row(y)[i] = static_cast<std::uint8_t>(state >> 24);
        }
    }
    TempDir dir;
    const std::string ours = EncodeJpeg(noise, 100);
    EXPECT_GT(ours.size(), 300u * 300u / 2 + 65536);
    EXPECT_TRUE(ours == Cjpeg(dir, noise, 100));
}

TEST(JpegEncode, EmptyPictureIsAnError) {
    EXPECT_THROW(static_cast<void>(EncodeJpeg(Bitmap(), 75)), Error);
    EXPECT_THROW(static_cast<void>(EncodeJpeg(Bitmap(0, 2), 75)), Error);
    // The person reads why in Portuguese, never libjpeg's "Empty JPEG image".
    try {
        static_cast<void>(EncodeJpeg(Bitmap(0, 2), 75));
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Não foi possível codificar a imagem JPEG: a imagem está vazia.");
    }
}

} // namespace
} // namespace pagimar
