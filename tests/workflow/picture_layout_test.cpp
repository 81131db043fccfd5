// Where the titles go on the composed picture (EscreveImg): the stamp table, the strip switch
// and what a handler running during the pending events can and cannot change.

#include "../picture/picture_test_util.h"
#include "picture/codec/jpeg_encoder.h"
#include "picture/compose/composed_pictures.h"
#include "picture/text/maketext.h"
#include "workflow/picture_layout.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;

// Each test gets its own temporary folder and default settings, which it changes before the run.
// The working picture is const and 400 x 320, so an expected picture can be built from the same
// pixels after a run as before it.
class PictureLayoutTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path images = dir / "images";
    TLayoutSettings settings;
    TStyleState style;
    const Bitmap working = test::MakePattern(400, 320, 3);

    void SetUp() override { fs::create_directory(images); }

    // Comparisons use the encoded bytes of the file on disk, so an expected bitmap has to go
    // through EncodeJpeg at the same quality, 75, to match.
    std::string Picture() const { return ReadFileBytes(images / kComposedPictureName); }
};

// The seven stamps of the table, made by hand in the table's order.
Bitmap StampedByTheTable(const Bitmap& working, const TLayoutSettings& s, const TStyleState& st) {
    Bitmap out(working);
    const std::string& face = st.TitleFontName;
    // Order matters: each shadow comes before the title it belongs to, so the title's ink ends on
    // top. With HorMen 10 and VerMen 120 the Posts shadow goes to (10, 78) and its title to (14,
    // 75); with HorTit 20 and VerTit 15 the page title stays at (20, 15) and its shadow goes to
    // (15, 20).
    const TextStamp stamps[] = {
        {"", "Arial", st.TitleColor, 0, 0, 20},
        {s.PostsName, face, st.ShadowColor, s.HorMen, s.VerMen - 42, 50, 0, true,
         ColourGlyphs::kSilhouette},
        {s.PostsName, face, st.TitleColor, s.HorMen + 4, s.VerMen - 45, 50},
        {s.PerfilName, face, st.ShadowColor, s.HorPerfil, s.VerPerfil - 42, 50, 0, true,
         ColourGlyphs::kSilhouette},
        {s.PerfilName, face, st.TitleColor, s.HorPerfil + 4, s.VerPerfil - 45, 50},
        {s.titulopag, face, st.ShadowColor, s.HorTit - 5, s.VerTit + 5, st.TitleFontSize, 0, true,
         ColourGlyphs::kSilhouette},
        {s.titulopag, face, st.TitleColor, s.HorTit, s.VerTit, st.TitleFontSize},
    };
    for (const TextStamp& stamp : stamps) {
        StampText(out, stamp);
    }
    return out;
}

TEST_F(PictureLayoutTest, StampsFollowTheTable) {
    settings.titulopag = "Meu Blog";
    settings.PostsName = "Posts";
    settings.PerfilName = "Perfil";
    // Positions are large enough that the offsets of 42 and 45 leave the stamps inside the
    // picture: 200 - 45 puts the Perfil title at row 155.
    settings.HorMen = 10;
    settings.VerMen = 120;
    settings.HorPerfil = 250;
    settings.VerPerfil = 200;
    settings.HorTit = 20;
    settings.VerTit = 15;
    style.TitleColor = RgbColor(250, 240, 10);
    style.ShadowColor = RgbColor(0, 0, 0);
    style.TitleFontSize = 28;
    EscreveImg(working, settings, style, images);

    const Bitmap expected = StampedByTheTable(working, settings, style);
    // Without this check the byte comparison below would also pass if both sides had stamped
    // nothing.
    EXPECT_FALSE(test::SamePixels(expected, working)) << "the titles stamped nothing";
    EXPECT_TRUE(Picture() == EncodeJpeg(expected, 75));
    // The page title lies over its shadow: inside the title's own cell some pixels carry the
    // title colour exactly (red 250 is already within 1..254).
    bool titleInk = false;
    // Scans columns 20 to 119 and rows 15 to 42 of the bitmap, not of the JPEG, whose lossy coding
    // would shift an exact colour. Bytes lie blue, green, red, so RgbColor(250, 240, 10) reads as
    // 10, 240, 250.
    for (int y = settings.VerTit; y < settings.VerTit + style.TitleFontSize; ++y) {
        for (int x = settings.HorTit; x < settings.HorTit + 100; ++x) {
            const std::uint8_t* p = expected.Row(y) + 3 * x;
            titleInk = titleInk || (p[0] == 10 && p[1] == 240 && p[2] == 250);
        }
    }
    EXPECT_TRUE(titleInk);
}

TEST_F(PictureLayoutTest, EmptyTitlesStampNothing) {
    settings.titulopag = settings.PostsName = settings.PerfilName = "";
    EscreveImg(working, settings, style, images);
    EXPECT_TRUE(Picture() == EncodeJpeg(working, 75));
}

TEST_F(PictureLayoutTest, ComfundoDecidesTheStripAndTheFilesComeBackInWriteOrder) {
    settings.comfundo = true;
    EXPECT_EQ(EscreveImg(working, settings, style, images).files,
              (std::vector<fs::path>{images / kStripPictureName, images / kComposedPictureName}));
    // The strip of the first run has to go, or the check that the second run wrote none would find
    // the old file.
    fs::remove(images / kStripPictureName);
    settings.comfundo = false;
    EXPECT_EQ(EscreveImg(working, settings, style, images).files,
              std::vector<fs::path>{images / kComposedPictureName});
    EXPECT_FALSE(fs::exists(images / kStripPictureName));
}

TEST_F(PictureLayoutTest, AHandlerDuringThePendingEventsCannotChangeThisRunsTitles) {
    settings.titulopag = "Antes";
    style.TitleFontSize = 30;
    const Bitmap expected = StampedByTheTable(working, settings, style);
    // The callback changes the very objects that were passed in. A run that read the title, colour
    // or size from them after the events would differ from the expected picture, which was made
    // beforehand with "Antes" at size 30.
    EscreveImg(working, settings, style, images, [&] {
        settings.titulopag = "Depois";
        style.TitleColor = RgbColor(255, 0, 0);
        style.TitleFontSize = 60;
    });
    EXPECT_TRUE(Picture() == EncodeJpeg(expected, 75));
}

} // namespace
} // namespace pagimar
