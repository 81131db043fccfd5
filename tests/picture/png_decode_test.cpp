// The PNG decoder against ImageMagick's reading of the same files: every colour type and bit
// depth, interlaced or not, with tRNS transparency, the files written at test time by libpng.

#include "common/errors.h"
#include "picture/codec/png_decoder.h"
#include "picture_test_util.h"
#include "png_writer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::PngFile;
using test::Quote;
using test::RunTool;
using test::TempDir;

// One sample of a pattern that reaches both ends of the range and many values between.
unsigned PatternSample(int x, int y, int channel, int depth) {
    const unsigned top = (1u << depth) - 1;
    const unsigned value = static_cast<unsigned>(x * 37 + y * 91 + channel * 53) * 2654435761u;
    if ((x + y + channel) % 7 == 0) {
        return (x + channel) % 2 == 0 ? 0 : top;
    }
    return (value >> 7) % (top + 1);
}

PngFile MakePng(int width, int height, int colorType, int depth, bool interlaced) {
    PngFile file;
    file.width = width;
    file.height = height;
    file.colorType = colorType;
    file.bitDepth = depth;
    file.interlaced = interlaced;
    const int channels = test::ChannelsOf(colorType);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                file.samples.push_back(colorType == PNG_COLOR_TYPE_PALETTE
                                           ? static_cast<unsigned>(x + 3 * y) % (1u << depth)
                                           : PatternSample(x, y, c, depth));
            }
        }
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < (1 << depth); ++i) {
            file.palette.push_back({static_cast<png_byte>(i * 71 % 256),
                                    static_cast<png_byte>(255 - i * 13 % 256),
                                    static_cast<png_byte>(i * 29 % 256)});
        }
    }
    return file;
}

// What ImageMagick makes of a PNG: 8 bits per channel, transparency over white.
Bitmap ImageMagickDecode(const fs::path& png, const TempDir& dir) {
    const fs::path ppm = dir / "reference.ppm";
    RunTool("convert " + Quote(png) + " -background white -alpha remove -alpha off -depth 8 " +
            Quote("ppm:" + ppm.string()));
    return test::ReadPnm(ppm);
}

Bitmap DecodeFile(const fs::path& file) {
    return DecodePng(test::ToBytes(test::ReadFileBytes(file)));
}

struct Kind {
    const char* name;
    int colorType;
    int depth;
    bool interlaced;
    // 8-bit opaque pictures must match exactly. Alpha is composed, and 16 bits are brought to
    // 8, with one rounding of ImageMagick's own that may land one step away.
    bool exact;
};

class PngKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(PngKinds, DecodeAsImageMagickReadsThem) {
    const Kind kind = GetParam();
    TempDir dir;
    // Odd sizes: partial bytes at the ends of low-depth rows, and Adam7 passes of uneven size.
    for (const auto& [width, height] : {std::pair{37, 29}, std::pair{1, 1}, std::pair{3, 2}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const fs::path file = dir / "picture.png";
        test::WritePng(file, MakePng(width, height, kind.colorType, kind.depth, kind.interlaced));
        const Bitmap decoded = DecodeFile(file);
        const Bitmap reference = ImageMagickDecode(file, dir);
        if (kind.exact) {
            EXPECT_TRUE(test::SamePixels(decoded, reference));
        } else {
            EXPECT_TRUE(test::SamePixels(decoded, reference, 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllColourTypesAndDepths, PngKinds,
    ::testing::Values(Kind{"grey1", PNG_COLOR_TYPE_GRAY, 1, false, true},
                      Kind{"grey2", PNG_COLOR_TYPE_GRAY, 2, false, true},
                      Kind{"grey4", PNG_COLOR_TYPE_GRAY, 4, false, true},
                      Kind{"grey8", PNG_COLOR_TYPE_GRAY, 8, false, true},
                      Kind{"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
                      Kind{"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
                      Kind{"greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
                      Kind{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, true},
                      Kind{"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
                      Kind{"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false},
                      Kind{"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false},
                      Kind{"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, true},
                      Kind{"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, true},
                      Kind{"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, true},
                      Kind{"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, true},
                      Kind{"grey1Interlaced", PNG_COLOR_TYPE_GRAY, 1, true, true},
                      Kind{"palette4Interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true},
                      Kind{"rgb8Interlaced", PNG_COLOR_TYPE_RGB, 8, true, true},
                      Kind{"rgb16Interlaced", PNG_COLOR_TYPE_RGB, 16, true, false},
                      Kind{"greyAlpha8Interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 8, true, false},
                      Kind{"rgba16Interlaced", PNG_COLOR_TYPE_RGBA, 16, true, false}),
    [](const ::testing::TestParamInfo<Kind>& kind) { return std::string(kind.param.name); });

// tRNS: a palette gives each entry an alpha; grey and RGB name one colour that is transparent.
TEST(PngTransparency, TrnsChunksMakePixelsTransparentOverWhite) {
    TempDir dir;
    const fs::path file = dir / "trns.png";

    PngFile palette = MakePng(23, 17, PNG_COLOR_TYPE_PALETTE, 4, false);
    palette.paletteAlpha = {0, 40, 128, 255, 7}; // the entries after these are opaque
    PngFile grey = MakePng(23, 17, PNG_COLOR_TYPE_GRAY, 8, false);
    grey.transparent = png_color_16{0, 0, 0, 0, static_cast<png_uint_16>(grey.samples[0])};
    PngFile grey16 = MakePng(23, 17, PNG_COLOR_TYPE_GRAY, 16, true);
    grey16.transparent = png_color_16{0, 0, 0, 0, static_cast<png_uint_16>(grey16.samples[0])};
    PngFile rgb = MakePng(23, 17, PNG_COLOR_TYPE_RGB, 8, false);
    rgb.transparent = png_color_16{0, static_cast<png_uint_16>(rgb.samples[0]),
                                   static_cast<png_uint_16>(rgb.samples[1]),
                                   static_cast<png_uint_16>(rgb.samples[2]), 0};

    for (const auto& [name, png] : {std::pair{"palette", palette}, std::pair{"grey", grey},
                                    std::pair{"grey16", grey16}, std::pair{"rgb", rgb}}) {
        SCOPED_TRACE(name);
        test::WritePng(file, png);
        const Bitmap decoded = DecodeFile(file);
        EXPECT_TRUE(test::SamePixels(decoded, ImageMagickDecode(file, dir), 1));
        // The top-left pixel has the transparent colour (palette entry 0 has alpha 0).
        EXPECT_EQ(test::PixelText(decoded, 0, 0), "255,255,255");
    }
}

// The formula on its own, where ImageMagick's floating point may round the other way.
TEST(PngTransparency, AlphaIsComposedWithIntegerRounding) {
    TempDir dir;
    PngFile file;
    file.width = 4;
    file.height = 1;
    file.colorType = PNG_COLOR_TYPE_RGBA;
    file.bitDepth = 8;
    file.samples = {0, 100, 255, 0, 0, 100, 255, 128, 0, 100, 255, 255, 10, 20, 30, 1};
    test::WritePng(dir / "a.png", file);
    const Bitmap decoded = DecodeFile(dir / "a.png");
    // BGR: c = (a*v + (255-a)*255 + 127) / 255.
    EXPECT_EQ(test::PixelText(decoded, 0, 0), "255,255,255");
    EXPECT_EQ(test::PixelText(decoded, 1, 0), "255,177,127");
    EXPECT_EQ(test::PixelText(decoded, 2, 0), "255,100,0");
    EXPECT_EQ(test::PixelText(decoded, 3, 0), "254,254,254");

    file.bitDepth = 16;
    file.samples = {0, 25700, 65535, 32768, 1000, 30000, 65535, 65000};
    file.width = 2;
    test::WritePng(dir / "b.png", file);
    // Composed at 16 bits, then rounded: (a*v + (65535-a)*65535 + 32767) / 65535, then
    // (c * 255 + 32767) / 65535.
    const Bitmap deep = DecodeFile(dir / "b.png");
    EXPECT_EQ(test::PixelText(deep, 0, 0), "255,177,127");
    EXPECT_EQ(test::PixelText(deep, 1, 0), "255,118,6");
}

TEST(PngChunks, GammaAndChromaticitiesAreNotApplied) {
    TempDir dir;
    PngFile plain = MakePng(31, 19, PNG_COLOR_TYPE_RGB, 8, false);
    PngFile marked = plain;
    marked.colourChunks = true;
    test::WritePng(dir / "plain.png", plain);
    test::WritePng(dir / "marked.png", marked);
    ASSERT_NE(test::ReadFileBytes(dir / "plain.png"), test::ReadFileBytes(dir / "marked.png"));
    EXPECT_TRUE(test::SamePixels(DecodeFile(dir / "marked.png"), DecodeFile(dir / "plain.png")));
}

// libpng refuses a side beyond a million pixels unless told otherwise; our limit is the
// number of pixels, and this picture has only 1.1 million.
TEST(PngLimits, ALongThinPictureLoads) {
    TempDir dir;
    PngFile file;
    file.width = 1'100'000;
    file.height = 1;
    file.colorType = PNG_COLOR_TYPE_GRAY;
    file.bitDepth = 8;
    file.samples.assign(1'100'000, 77);
    test::WritePng(dir / "long.png", file);
    const Bitmap decoded = DecodeFile(dir / "long.png");
    EXPECT_EQ(decoded.Width(), 1'100'000);
    EXPECT_EQ(test::PixelText(decoded, 1'099'999, 0), "77,77,77");
}

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string BigEndian32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A signature and a well-formed IHDR for the size, then `rest`.
std::string HeaderOnly(std::uint32_t width, std::uint32_t height, const std::string& rest = "") {
    const std::string body =
        "IHDR" + BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian32(13) + body + BigEndian32(Crc32(body)) +
           rest;
}

PictureFault FaultOf(const std::string& bytes, std::uint64_t maxPixels = kMaxPicturePixels) {
    return test::FaultOf([&] { (void)DecodePng(test::ToBytes(bytes), maxPixels); });
}

TEST(PngRefusals, EachBrokenFileHasItsFault) {
    TempDir dir;
    test::WritePng(dir / "good.png", MakePng(40, 30, PNG_COLOR_TYPE_RGB, 8, false));
    const std::string good = test::ReadFileBytes(dir / "good.png");
    std::string badCrc = good;
    badCrc[29] ^= 0x01; // IHDR's checksum
    std::string badData = good;
    badData[good.size() - 30] ^= 0x55; // inside the compressed rows

    EXPECT_EQ(FaultOf("GIF89a not a png at all"), PictureFault::kNotAPicture);
    EXPECT_EQ(FaultOf(good.substr(0, 7)), PictureFault::kNotAPicture);
    EXPECT_EQ(FaultOf(good.substr(0, 8)), PictureFault::kDamaged);
    EXPECT_EQ(FaultOf(good.substr(0, good.size() / 2)), PictureFault::kDamaged);
    EXPECT_EQ(FaultOf(badCrc), PictureFault::kDamaged);
    EXPECT_EQ(FaultOf(badData), PictureFault::kDamaged);
    EXPECT_EQ(FaultOf(HeaderOnly(0, 10)), PictureFault::kDamaged);
    // The size is refused from the header, before anything is allocated or read after it.
    EXPECT_EQ(FaultOf(HeaderOnly(20000, 20000)), PictureFault::kTooLarge);
    EXPECT_EQ(FaultOf(HeaderOnly(1001, 1000), 1'000'000), PictureFault::kTooLarge);
    EXPECT_EQ(FaultOf(HeaderOnly(1000, 1000, "junk"), 1'000'000), PictureFault::kDamaged);
}

TEST(PngRefusals, TheSentenceNamesTheFormatsAndKeepsLibpngsTextOut) {
    try {
        (void)DecodePng(test::ToBytes(HeaderOnly(10, 10)));
        FAIL() << "decoded";
    } catch (const InvalidPicture& e) {
        EXPECT_EQ(e.Fault(), PictureFault::kDamaged);
        EXPECT_FALSE(e.Detail().empty());
        EXPECT_EQ(std::string(e.what()).find(e.Detail()), std::string::npos) << e.what();
    }
}

// Another thread may be reading the rows it was told of when the decode fails: the picture's
// storage goes to the observer instead of being freed under it.
TEST(PngRows, ADecodeThatFailsMidwayHandsItsPictureToTheObserver) {
    TempDir dir;
    test::WritePng(dir / "p.png", MakePng(300, 200, PNG_COLOR_TYPE_RGB, 8, false));
    const std::string bytes = test::ReadFileBytes(dir / "p.png");
    test::RowRecorder recorder;
    try {
        (void)DecodePng(test::ToBytes(bytes.substr(0, bytes.size() / 2)), kMaxPicturePixels,
                        &recorder);
        FAIL() << "decoded";
    } catch (const InvalidPicture& e) {
        EXPECT_EQ(e.Fault(), PictureFault::kDamaged);
    }
    ASSERT_FALSE(recorder.rows.empty()) << "no row came before the damage";
    EXPECT_LT(recorder.rows.back(), 200);
    ASSERT_TRUE(recorder.keptCalled);
    EXPECT_EQ(recorder.kept.Data(), recorder.storage);
    EXPECT_EQ(recorder.kept.Height(), 200);

    // A decode that succeeds keeps its picture.
    test::RowRecorder whole;
    (void)DecodePng(test::ToBytes(bytes), kMaxPicturePixels, &whole);
    EXPECT_FALSE(whole.keptCalled);
}

TEST(PngRows, PlainFilesShowRowsAsTheyComeInterlacedOnesAtTheEnd) {
    TempDir dir;
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        test::WritePng(dir / "p.png", MakePng(20, 9, PNG_COLOR_TYPE_RGBA, 16, interlaced));
        test::RowRecorder recorder;
        const Bitmap decoded = DecodePng(test::ToBytes(test::ReadFileBytes(dir / "p.png")),
                                         kMaxPicturePixels, &recorder);
        ASSERT_NE(recorder.picture, nullptr);
        const std::vector<int> expected =
            interlaced ? std::vector<int>{9} : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
        EXPECT_EQ(recorder.rows, expected);
        EXPECT_EQ(decoded.Height(), 9);
    }
}

} // namespace
} // namespace pagimar
