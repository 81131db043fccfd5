// A transparent layout picture follows the page's background colour wherever it changes; an
// opaque one is left as it is.
#include "../picture/png_writer.h"
#include "picture/codec/picture_loader.h"
#include "scripted_shell.h"
#include "test_support.h"
#include "workflow/preview_job.h"
#include "workflow/program.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::ScriptedShell;

bool SameBytes(const Bitmap& a, const Bitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Data(), b.Data(), a.RowBytes() * static_cast<std::size_t>(a.Height())) ==
               0;
}

// Blue, green, red of a pixel.
std::array<int, 3> Pixel(const Bitmap& picture, int x, int y) {
    const std::uint8_t* p = picture.Row(y) + static_cast<std::size_t>(x) * 3;
    return {p[0], p[1], p[2]};
}

std::array<int, 3> Bgr(TColor color) {
    return {BlueOf(color), GreenOf(color), RedOf(color)};
}

class PictureBackdropFlow : public ::testing::Test {
protected:
    test::TempDir dir;
    ScriptedShell shell;
    Program program{shell};
    fs::path picture = dir / "layout.png";

    void SetUp() override {
        // 300 x 300: the left half wholly transparent, the right half orange at half alpha.
        test::PngFile png;
        png.width = 300;
        png.height = 300;
        png.colorType = PNG_COLOR_TYPE_RGBA;
        for (int y = 0; y < png.height; ++y) {
            for (int x = 0; x < png.width; ++x) {
                png.samples.insert(png.samples.end(), {255, 128, 0, x < 150 ? 0u : 128u});
            }
        }
        test::WritePng(picture, png);
        // Reduced to 100 (and kept at 200 for the 2x pictures), as a design can ask.
        program.SetPictureWidth(100);
    }

    // What a fresh load of the picture over `hex` makes.
    Bitmap FreshLoadOver(const std::string& hex) {
        ScriptedShell other;
        Program fresh{other};
        TStyleState style;
        style.BackgroundHex = hex;
        fresh.SetStyle(style);
        fresh.SetPictureWidth(100);
        EXPECT_TRUE(fresh.LoadPictureFile(picture));
        return fresh.WorkingPicture();
    }
};

TEST_F(PictureBackdropFlow, EveryWayTheColourChangesLaysThePictureOverItAgain) {
    ASSERT_TRUE(program.LoadPictureFile(picture));
    EXPECT_EQ(Pixel(program.WorkingPicture(), 0, 0), Bgr(RgbColor(255, 255, 255)));

    const struct {
        const char* how;
        std::string hex;
        TColor color;
        std::function<void(const std::string& hex)> change;
    } steps[] = {
        {"the style set", "#336699", RgbColor(0x33, 0x66, 0x99),
         [&](const std::string& hex) {
             TStyleState style = program.Style();
             style.BackgroundHex = hex;
             program.SetStyle(style);
         }},
        {"the pixel picked for Cor do fundo", "#102030", RgbColor(0x10, 0x20, 0x30),
         [&](const std::string&) {
             shell.pixel = RgbColor(0x10, 0x20, 0x30);
             ASSERT_TRUE(program.corimgClick());
         }},
        {"a design put in place (an undo)", "#FFFFFF", RgbColor(255, 255, 255),
         [&](const std::string& hex) {
             Design design = program.CurrentDesign();
             design.style.BackgroundHex = hex;
             program.ApplyDesign(design);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.how);
        const std::uint64_t before = program.PictureVersion();
        step.change(step.hex);
        ASSERT_EQ(program.Style().BackgroundHex, step.hex);
        EXPECT_NE(program.PictureVersion(), before);
        EXPECT_EQ(Pixel(program.WorkingPicture(), 0, 0), Bgr(step.color));
        // Byte for byte what a load over this colour makes, the reduction included.
        EXPECT_TRUE(SameBytes(program.WorkingPicture(), FreshLoadOver(step.hex)));
        EXPECT_TRUE(shell.errors.empty());
    }

    // The next preview writes the pictures over the colour of now.
    TStyleState style = program.Style();
    style.BackgroundHex = "#336699";
    program.SetStyle(style);
    ASSERT_TRUE(program.PreviewBtnClick());
    const Bitmap written = LoadPicture(dir / "images" / "1image.jpg");
    ASSERT_EQ(written.Width(), 100);
    const std::array<int, 3> near = Pixel(written, 2, 2); // the left half, clear of the titles
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(near[static_cast<std::size_t>(i)],
                    Bgr(RgbColor(0x33, 0x66, 0x99))[static_cast<std::size_t>(i)], 6);
    }
}

// The live preview's snapshots carry the picture over the new colour, not a copy of the old.
TEST_F(PictureBackdropFlow, ThePreviewSourceTakesThePictureAgain) {
    ASSERT_TRUE(program.LoadPictureFile(picture));
    PreviewSource source(program);
    const std::optional<PreviewSnapshot> before = source.Take(shell.settings);
    ASSERT_TRUE(before);
    TStyleState style = program.Style();
    style.BackgroundHex = "#336699";
    program.SetStyle(style);
    const std::optional<PreviewSnapshot> after = source.Take(shell.settings);
    ASSERT_TRUE(after);
    EXPECT_NE(after->picture, before->picture);
    EXPECT_EQ(Pixel(*after->picture, 0, 0), Bgr(RgbColor(0x33, 0x66, 0x99)));
    EXPECT_EQ(Pixel(*before->picture, 0, 0), Bgr(RgbColor(255, 255, 255)));
}

TEST_F(PictureBackdropFlow, AnOpaquePictureIsNotDecodedAgain) {
    const fs::path jpeg = test::MakeLayoutPicture(dir.path(), "opaque.jpg", 120, 80);
    ASSERT_TRUE(program.LoadPictureFile(jpeg));
    const Bitmap loaded = program.WorkingPicture();
    const std::uint64_t version = program.PictureVersion();
    TStyleState style = program.Style();
    style.BackgroundHex = "#336699";
    program.SetStyle(style);
    EXPECT_EQ(program.PictureVersion(), version);
    EXPECT_TRUE(SameBytes(program.WorkingPicture(), loaded));
}

} // namespace
} // namespace pagimar
