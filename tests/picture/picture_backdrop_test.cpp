// A transparent layout picture is laid over the backdrop its load names (the page's background
// colour); white, as before, when it names none. Opaque pictures are the same over any.
#include "picture/codec/picture_loader.h"
#include "picture_test_util.h"
#include "png_writer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::RunTool;

// RgbColor takes red first, but the expected texts list blue first, so this backdrop reads
// "153,102,51" below.
constexpr TColor kBlueGrey = RgbColor(0x33, 0x66, 0x99); // #336699

// Makes a single row with four samples to a pixel, so 12 samples give a width of 3. The samples
// must already use the full range of the depth, up to 255 or 65535.
test::PngFile Rgba(int depth, std::vector<unsigned> samples) {
    test::PngFile png;
    // The width has to be taken before the samples are moved away below.
    png.width = static_cast<int>(samples.size() / 4);
    png.height = 1;
    png.colorType = PNG_COLOR_TYPE_RGBA;
    png.bitDepth = depth;
    png.samples = std::move(samples);
    return png;
}

// RGBA, 8 bits: alpha 0, alpha 128 and opaque.
const std::vector<unsigned> kThreeAlphas = {0, 100, 255, 0, 0, 100, 255, 128, 10, 20, 30, 255};

// The middle pixel has alpha 128, so the backdrop weighs 127 of 255. Over white, green is (100 *
// 128 + 255 * 127) / 255 = 177 and red is 127. Over the blue-grey, blue is (255 * 128 + 153 * 127)
// / 255 = 204, green 101 and red 25.
TEST(PictureBackdrop, TransparentPixelsShowTheBackdropOpaqueOnesDoNot) {
    test::TempDir dir;
    const struct {
        const char* what;
        // Runs only when the loop reaches the case, and writes into dir, which must outlive the
        // table.
        std::function<fs::path()> make;
        // Blue, green, red of each pixel of the first row, over white and over #336699.
        std::vector<std::string> overWhite;
        std::vector<std::string> overBlueGrey;
        bool transparent;
    } cases[] = {
        {"PNG, 8-bit alpha",
         [&] {
             test::WritePng(dir / "a8.png", Rgba(8, kThreeAlphas));
             return dir / "a8.png";
         },
         {"255,255,255", "255,177,127", "30,20,10"},
         {"153,102,51", "204,101,25", "30,20,10"},
         true},
        {"PNG, 16-bit alpha, composed at 16 bits",
         [&] {
             // The same colours widened by 257: 100 becomes 25700. Alpha 32768 is almost exactly
             // one half, and the results still round to the 8-bit values.
             test::WritePng(dir / "a16.png", Rgba(16, {0, 25700, 65535, 0, 0, 25700, 65535, 32768,
                                                       2570, 5140, 7710, 65535}));
             return dir / "a16.png";
         },
         {"255,255,255", "255,177,127", "30,20,10"},
         {"153,102,51", "204,101,25", "30,20,10"},
         true},
        {"WebP, lossless with alpha",
         [&] {
             test::WritePng(dir / "w.png", Rgba(8, kThreeAlphas));
             // Lossless keeps the values exact, and -exact keeps the colour stored under fully
             // transparent pixels, which cwebp may otherwise alter. That hidden colour must not
             // show through.
             RunTool("cwebp -quiet -lossless -exact " + Quote(dir / "w.png") + " -o " +
                     Quote(dir / "w.webp"));
             return dir / "w.webp";
         },
         {"255,255,255", "255,177,127", "30,20,10"},
         {"153,102,51", "204,101,25", "30,20,10"},
         true},
        {"GIF, a transparent colour",
         [&] {
             // GIF knows only transparent or opaque, so there is no half-transparent pixel here.
             test::WritePng(dir / "g.png", Rgba(8, {0, 100, 255, 0, 10, 20, 30, 255}));
             RunTool("convert " + Quote(dir / "g.png") + " " + Quote(dir / "g.gif"));
             return dir / "g.gif";
         },
         {"255,255,255", "30,20,10"},
         {"153,102,51", "30,20,10"},
         true},
        {"PNG with an alpha channel that is opaque throughout",
         [&] {
             // The alpha channel is present but 255 throughout: the flag must follow the pixels,
             // not the mere existence of the channel.
             test::WritePng(dir / "opaque.png", Rgba(8, {0, 100, 255, 255, 10, 20, 30, 255}));
             return dir / "opaque.png";
         },
         {"255,100,0", "30,20,10"},
         {"255,100,0", "30,20,10"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = c.make();
        // Names no backdrop, so it tests the default, which must equal an explicit white.
        const LoadedPicture asToday = LoadPictureChecked(file);
        const LoadedPicture overWhite = LoadPictureChecked(file, nullptr, kWhiteBackdrop);
        const LoadedPicture overBlueGrey = LoadPictureChecked(file, nullptr, kBlueGrey);
        EXPECT_TRUE(test::SamePixels(overWhite.picture, asToday.picture, 0));
        EXPECT_EQ(overBlueGrey.transparent, c.transparent);
        EXPECT_EQ(asToday.transparent, c.transparent);
        // Stops the test before the loop could index past the expected texts.
        ASSERT_EQ(overBlueGrey.picture.Width(), static_cast<int>(c.overWhite.size()));
        for (int x = 0; x < overBlueGrey.picture.Width(); ++x) {
            EXPECT_EQ(test::PixelText(asToday.picture, x, 0), c.overWhite[x]) << x;
            EXPECT_EQ(test::PixelText(overBlueGrey.picture, x, 0), c.overBlueGrey[x]) << x;
        }
    }
}

// What a GIF's frame or a WebP animation's first frame does not cover is backdrop too.
TEST(PictureBackdrop, TheCanvasAroundAFirstFrameIsTheBackdrop) {
    test::TempDir dir;
    // The 4 by 3 frame sits at (6, 4) on a 12 by 9 canvas and covers columns 6 to 9 and rows 4 to
    // 6. Pixel (7, 5) is inside it and (0, 0) outside.
    RunTool("convert -size 4x3 xc:'#00ff00' -repage 12x9+6+4 " + Quote(dir / "small.gif"));
    // The second frame fills the canvas with red, so decoding anything but the first frame would
    // turn both tested pixels red.
    RunTool("convert -size 4x3 xc:'#00ff00' -repage 12x9+6+4 -size 12x9 xc:red -set delay 10 " +
            Quote(dir / "anim.gif"));
    RunTool("gif2webp -quiet " + Quote(dir / "anim.gif") + " -o " + Quote(dir / "anim.webp"));
    for (const char* name : {"small.gif", "anim.webp"}) {
        SCOPED_TRACE(name);
        const LoadedPicture loaded = LoadPictureChecked(dir / name, nullptr, kBlueGrey);
        EXPECT_TRUE(loaded.transparent);
        EXPECT_EQ(test::PixelText(loaded.picture, 0, 0), "153,102,51");
        EXPECT_EQ(test::PixelText(loaded.picture, 7, 5), "0,255,0");
        EXPECT_EQ(test::PixelText(LoadPictureChecked(dir / name).picture, 0, 0), "255,255,255");
    }
}

// A JPEG, or a picture without alpha, has nothing to lay over anything.
TEST(PictureBackdrop, OpaqueFormatsKeepEveryByte) {
    test::TempDir dir;
    const Bitmap pattern = test::MakePattern(16, 12);
    test::WritePpm(dir / "p.ppm", pattern);
    RunTool("convert " + Quote(dir / "p.ppm") + " " + Quote(dir / "p.jpg"));
    RunTool("convert " + Quote(dir / "p.ppm") + " " + Quote(dir / "p.png"));
    // Lossy compression does no harm here, since the file is compared with another load of itself
    // and not with the pattern.
    RunTool("cwebp -quiet -q 80 " + Quote(dir / "p.ppm") + " -o " + Quote(dir / "p.webp"));
    for (const char* name : {"p.jpg", "p.png", "p.webp"}) {
        SCOPED_TRACE(name);
        const LoadedPicture plain = LoadPictureChecked(dir / name);
        const LoadedPicture over = LoadPictureChecked(dir / name, nullptr, kBlueGrey);
        EXPECT_FALSE(over.transparent);
        EXPECT_TRUE(test::SamePixels(over.picture, plain.picture, 0));
    }
}

} // namespace
} // namespace pagimar
