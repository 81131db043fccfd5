// The WebP decoder against libwebp's own dwebp: lossy and lossless, opaque and with alpha
// (composed over white here from dwebp's RGBA), the first frame of an animation, and refusals.

#include "common/errors.h"
#include "picture/codec/webp_decoder.h"
#include "picture_test_util.h"
#include "png_writer.h"

#include <gtest/gtest.h>
#include <string>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::RunTool;
using test::TempDir;

Bitmap DecodeFile(const fs::path& file) {
    return DecodeWebp(test::ToBytes(test::ReadFileBytes(file)));
}

// An RGBA PNG with smooth colours and an alpha ramp from fully transparent to opaque.
void WriteRgbaPng(const fs::path& file, int width, int height) {
    test::PngFile png;
    png.width = width;
    png.height = height;
    png.colorType = PNG_COLOR_TYPE_RGBA;
    png.bitDepth = 8;
    const Bitmap pattern = test::MakePattern(width, height, 5);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pattern.Row(y) + 3 * x;
            png.samples.insert(png.samples.end(),
                               {p[2], p[1], p[0], static_cast<unsigned>(x * 255 / (width - 1))});
        }
    }
    test::WritePng(file, png);
}

TEST(WebpDecode, OpaqueFilesDecodeAsDwebpDoes) {
    TempDir dir;
    test::WritePpm(dir / "source.ppm", test::MakePattern(67, 45, 2));
    for (const char* options : {"-q 80", "-q 20 -sharp_yuv", "-lossless", "-near_lossless 60"}) {
        SCOPED_TRACE(options);
        RunTool(std::string("cwebp -quiet ") + options + " " + Quote(dir / "source.ppm") + " -o " +
                Quote(dir / "p.webp"));
        RunTool("dwebp -ppm " + Quote(dir / "p.webp") + " -o " + Quote(dir / "reference.ppm"));
        EXPECT_TRUE(
            test::SamePixels(DecodeFile(dir / "p.webp"), test::ReadPnm(dir / "reference.ppm")));
    }
}

TEST(WebpDecode, AlphaIsComposedOverWhite) {
    TempDir dir;
    WriteRgbaPng(dir / "source.png", 53, 31);
    for (const char* options : {"-q 75", "-q 90 -alpha_q 50", "-lossless", "-lossless -exact"}) {
        SCOPED_TRACE(options);
        RunTool(std::string("cwebp -quiet ") + options + " " + Quote(dir / "source.png") + " -o " +
                Quote(dir / "a.webp"));
        const Bitmap decoded = DecodeFile(dir / "a.webp");
        EXPECT_TRUE(
            test::SamePixels(decoded, test::DwebpOverWhite(dir / "a.webp", dir / "reference.pam")));
        EXPECT_EQ(test::PixelText(decoded, 0, 10), "255,255,255"); // alpha 0 in the first column
    }
}

// gif2webp makes the animation: a green 8x6 frame at (6, 8) on a 32x24 canvas, then a red one.
TEST(WebpDecode, AnAnimationGivesItsFirstFrameOnItsCanvas) {
    TempDir dir;
    RunTool("convert -size 8x6 xc:'#00ff00' -repage 32x24+6+8 -size 32x24 xc:red -set delay 10 "
            "-loop 0 " +
            Quote(dir / "anim.gif"));
    RunTool("gif2webp -quiet " + Quote(dir / "anim.gif") + " -o " + Quote(dir / "anim.webp"));
    const Bitmap decoded = DecodeFile(dir / "anim.webp");
    ASSERT_EQ(decoded.Width(), 32);
    ASSERT_EQ(decoded.Height(), 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool inFrame = x >= 6 && x < 14 && y >= 8 && y < 14;
            EXPECT_EQ(test::PixelText(decoded, x, y), inFrame ? "0,255,0" : "255,255,255")
                << "at " << x << "," << y;
        }
    }
}

PictureFault FaultOf(const std::string& bytes) {
    return test::FaultOf([&] { (void)DecodeWebp(test::ToBytes(bytes)); });
}

TEST(WebpDecode, EachBrokenFileHasItsFault) {
    TempDir dir;
    test::WritePpm(dir / "source.ppm", test::MakePattern(40, 30));
    RunTool("cwebp -quiet -lossless " + Quote(dir / "source.ppm") + " -o " + Quote(dir / "l.webp"));
    RunTool("cwebp -quiet -q 70 " + Quote(dir / "source.ppm") + " -o " + Quote(dir / "q.webp"));
    const std::string lossless = test::ReadFileBytes(dir / "l.webp");
    const std::string lossy = test::ReadFileBytes(dir / "q.webp");

    EXPECT_EQ(FaultOf(std::string("RIFF\x10\0\0\0WEBXjunk", 16)), PictureFault::kNotAPicture);
    EXPECT_EQ(FaultOf(lossy.substr(0, 11)), PictureFault::kNotAPicture);
    EXPECT_EQ(FaultOf(lossy.substr(0, 12)), PictureFault::kDamaged);
    EXPECT_EQ(FaultOf(lossy.substr(0, lossy.size() / 2)), PictureFault::kDamaged);
    EXPECT_EQ(FaultOf(lossless.substr(0, lossless.size() - 20)), PictureFault::kDamaged);

    // The lossless header claims 16384 x 16384: refused from the header, before any decoding.
    ASSERT_EQ(lossless.substr(12, 4), "VP8L");
    std::string huge = lossless;
    huge[21] = huge[22] = huge[23] = '\xff';
    huge[24] = static_cast<char>((huge[24] & 0xF0) | 0x0F);
    EXPECT_EQ(FaultOf(huge), PictureFault::kTooLarge);
}

TEST(WebpDecode, AnAnimationsCanvasIsCheckedBeforeAnythingIsAllocated) {
    TempDir dir;
    RunTool("convert -size 4x4 xc:blue -size 4x4 xc:red -set delay 10 " + Quote(dir / "a.gif"));
    RunTool("gif2webp -quiet " + Quote(dir / "a.gif") + " -o " + Quote(dir / "a.webp"));
    std::string bytes = test::ReadFileBytes(dir / "a.webp");
    ASSERT_EQ(bytes.substr(12, 4), "VP8X");
    // Canvas width and height minus one, 24 bits each, after the 4 bytes of flags.
    for (int i = 24; i < 30; ++i) {
        bytes[static_cast<std::size_t>(i)] = '\0';
    }
    bytes[25] = '\x4e'; // 19969 wide
    bytes[28] = '\x4e'; // and high: about 400 megapixels
    EXPECT_EQ(FaultOf(bytes), PictureFault::kTooLarge);
}

} // namespace
} // namespace pagimar
