// The layout picture export (EscreveImg): the strip and the stamped picture, checked against
// libjpeg-turbo's cjpeg/djpeg as an independent oracle and against the export's stamp table.

#include "common/errors.h"
#include "picture/export.h"
#include "picture/jpeg_encoder.h"
#include "picture/maketext.h"
#include "picture/picture_loader.h"
#include "picture_test_util.h"

#include <cstring>
#include <gtest/gtest.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadFileBytes;
using test::RunTool;
using test::TempDir;

// Runs EscreveImg in a temporary folder and compares the two JPEG files it writes with cjpeg's
// output and with a picture stamped by hand. The fixture holds the layout settings and the style,
// which a test changes before it calls Export; Picture and Strip then read the files back.
// StampedByTheTable works out the expected picture from the same settings and style, so these must
// not change between the export and that call. The strip is expected at quality 90 and the picture
// at 75.
class ExportTest : public ::testing::Test {
protected:
    TempDir dir;
    // Initialised from dir, so dir has to be declared before it.
    fs::path images = dir / "images";
    TLayoutSettings settings;
    TStyleState style;

    void SetUp() override { fs::create_directory(images); }

    // A layout picture file made by cjpeg, and our decode of it.
    Bitmap MakeLayout(int width, int height) {
        test::WritePpm(dir / "layout.ppm", test::MakePattern(width, height, 3));
        RunTool("cjpeg -quality 92 -outfile " + Quote(dir / "layout.jpg") + " " +
                Quote(dir / "layout.ppm"));
        return LoadPicture(dir / "layout.jpg");
    }

    // Empties the three texts the stamps are made from, so the picture can be compared directly
    // with cjpeg's encoding of the unstamped pixels.
    void NoTexts() { settings.titulopag = settings.PostsName = settings.PerfilName = ""; }

    // Returns the bytes cjpeg makes of these pixels, by way of a PPM file. An earlier name.ppm or
    // name.jpg in dir is overwritten, so each picture a test still needs must have a name of its
    // own.
    std::string CjpegOf(const Bitmap& picture, int quality, const std::string& name) {
        test::WritePpm(dir / (name + ".ppm"), picture);
        RunTool("cjpeg -quality " + std::to_string(quality) + " -baseline -outfile " +
                Quote(dir / (name + ".jpg")) + " " + Quote(dir / (name + ".ppm")));
        return ReadFileBytes(dir / (name + ".jpg"));
    }

    void Export(const Bitmap& working, const std::function<void()>& events = {}) {
        EscreveImg(working, settings, style, images, events);
    }
    std::string Picture() const { return ReadFileBytes(images / "1image.jpg"); }
    std::string Strip() const { return ReadFileBytes(images / "1image_fnd.jpg"); }
};

// Works only from two rows up, since a height of 1 would give row -1 in the first copy; the
// one-row test therefore joins its strip by hand.
Bitmap BottomRows(const Bitmap& picture) {
    Bitmap strip(picture.Width(), 2);
    std::memcpy(strip.Row(0), picture.Row(picture.Height() - 2), picture.RowBytes());
    std::memcpy(strip.Row(1), picture.Row(picture.Height() - 1), picture.RowBytes());
    return strip;
}

// The seven stamps of the export's table, made by hand in the table's order.
Bitmap StampedByTheTable(const Bitmap& working, const TLayoutSettings& s, const TStyleState& st) {
    Bitmap out(working);
    const std::string& face = st.TitleFontName;
    // Each text is stamped twice, in the shadow colour first so that the title colour lies on top.
    // With HorMen 10 and VerMen 120 the two PostsName stamps go to (10, 78) and (14, 75); with
    // HorTit 20 and VerTit 15 the page title's go to (15, 20) and (20, 15).
    const TextStamp stamps[] = {
        {"", "Arial", st.TitleColor, 0, 0, 20},
        {s.PostsName, face, st.ShadowColor, s.HorMen, s.VerMen - 42, 50},
        {s.PostsName, face, st.TitleColor, s.HorMen + 4, s.VerMen - 45, 50},
        {s.PerfilName, face, st.ShadowColor, s.HorPerfil, s.VerPerfil - 42, 50},
        {s.PerfilName, face, st.TitleColor, s.HorPerfil + 4, s.VerPerfil - 45, 50},
        {s.titulopag, face, st.ShadowColor, s.HorTit - 5, s.VerTit + 5, st.TitleFontSize},
        {s.titulopag, face, st.TitleColor, s.HorTit, s.VerTit, st.TitleFontSize},
    };
    for (const TextStamp& stamp : stamps) {
        StampText(out, stamp);
    }
    return out;
}

TEST_F(ExportTest, WithNoTextsBothFilesEqualCjpegsOutput) {
    const Bitmap working = MakeLayout(203, 151);
    NoTexts();
    Export(working);

    // The strip: cjpeg at 90 of the bottom two rows.
    EXPECT_TRUE(Strip() == CjpegOf(BottomRows(working), 90, "strip")) << "strip differs";
    // The picture: cjpeg at 75 of djpeg's decode of the layout file.
    RunTool("djpeg -ppm -outfile " + Quote(dir / "decoded.ppm") + " " + Quote(dir / "layout.jpg"));
    // djpeg decodes the layout file here, so a match also shows that LoadPicture gives the same
    // pixels as djpeg.
    RunTool("cjpeg -quality 75 -baseline -outfile " + Quote(dir / "oracle.jpg") + " " +
            Quote(dir / "decoded.ppm"));
    EXPECT_TRUE(Picture() == ReadFileBytes(dir / "oracle.jpg")) << "1image.jpg differs";
}

TEST_F(ExportTest, StampsFollowTheTable) {
    const Bitmap working = MakeLayout(400, 320);
    settings.titulopag = "Meu Blog";
    settings.PostsName = "Posts";
    settings.PerfilName = "Perfil";
    settings.HorMen = 10;
    settings.VerMen = 120;
    settings.HorPerfil = 250;
    settings.VerPerfil = 200;
    settings.HorTit = 20;
    settings.VerTit = 15;
    style.TitleColor = RgbColor(250, 240, 10);
    style.ShadowColor = RgbColor(0, 0, 0);
    style.TitleFontSize = 28;
    Export(working);

    const Bitmap expected = StampedByTheTable(working, settings, style);
    // Guards the next check: if the stamps changed no pixel, the files would match even without
    // any stamping.
    EXPECT_FALSE(test::SamePixels(expected, working)) << "the titles stamped nothing";
    EXPECT_TRUE(Picture() == EncodeJpeg(expected, 75));
    // The page title lies over its shadow: inside the title's own cell some pixels carry the
    // title colour exactly (red 250 is already within 1..254).
    bool titleInk = false;
    // Searches rows 15 to 42 and columns 20 to 119, well inside the 400 x 320 picture.
    for (int y = settings.VerTit; y < settings.VerTit + style.TitleFontSize; ++y) {
        for (int x = settings.HorTit; x < settings.HorTit + 100; ++x) {
            const std::uint8_t* p = expected.Row(y) + 3 * x;
            // Pixels are stored blue first, so RgbColor(250, 240, 10) appears as 10, 240, 250. The
            // search uses the expected picture and not the file, because JPEG at 75 would not keep
            // the exact colour.
            titleInk = titleInk || (p[0] == 10 && p[1] == 240 && p[2] == 250);
        }
    }
    EXPECT_TRUE(titleInk);
}

TEST_F(ExportTest, StripIsTakenBeforeAnyStamp) {
    const Bitmap working = MakeLayout(300, 120);
    settings.titulopag = "Rodapé";
    style.TitleFontSize = 40;
    settings.HorTit = 10;
    settings.VerTit = 95; // the title reaches the bottom rows
    // With these two empty, a change in the bottom rows can only come from the page title and its
    // shadow.
    settings.PostsName = settings.PerfilName = "";
    Export(working);

    const Bitmap stamped = StampedByTheTable(working, settings, style);
    EXPECT_FALSE(test::SamePixels(BottomRows(stamped), BottomRows(working)))
        << "the title does not reach the bottom rows; the test proves nothing";
    // A strip cut after stamping would hold the title's pixels and could not equal this one, which
    // is made from the untouched rows.
    EXPECT_TRUE(Strip() == CjpegOf(BottomRows(working), 90, "strip"));
}

TEST_F(ExportTest, WithoutComfundoNoStripIsWrittenAndAnOldOneStays) {
    const Bitmap working = MakeLayout(64, 64);
    // The other tests leave comfundo at its default, with which the strip is written.
    settings.comfundo = false;
    Export(working);
    EXPECT_TRUE(fs::exists(images / "1image.jpg"));
    EXPECT_FALSE(fs::exists(images / "1image_fnd.jpg"));

    // This text is no JPEG, so even a strip with unchanged pixels would be noticed if it were
    // written again.
    test::WriteFileBytes(images / "1image_fnd.jpg", "left by an earlier run");
    Export(working);
    EXPECT_EQ(Strip(), "left by an earlier run");
}

TEST_F(ExportTest, PendingEventsRunOnceBetweenTheStripAndThePicture) {
    const Bitmap working = MakeLayout(64, 64);
    int calls = 0;
    Export(working, [&] {
        ++calls;
        EXPECT_TRUE(fs::exists(images / "1image_fnd.jpg"));
        // The folder is new, so finding no picture here means that it is written after the events;
        // on a second export the old one would be there.
        EXPECT_FALSE(fs::exists(images / "1image.jpg"));
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(fs::exists(images / "1image.jpg"));
}

TEST_F(ExportTest, AHandlerThatEmptiesTheWorkingPictureDuringEventsChangesNothing) {
    Bitmap working = MakeLayout(80, 60);
    const Bitmap original = working;
    NoTexts();
    // The lambda empties the same object that Export passes on by reference. The picture is
    // written after the events, so its pixels must have been taken before them.
    Export(working, [&] { working.Clear(); });
    EXPECT_TRUE(Picture() == EncodeJpeg(original, 75));
}

TEST_F(ExportTest, WorkingPictureIsUnchangedAndRunsRepeatExactly) {
    const Bitmap working = MakeLayout(200, 150);
    const Bitmap before = working;
    // With 100 in both, the stamps' tops lie at 58 and 55, inside the 150 rows.
    settings.VerMen = 100;
    settings.VerPerfil = 100;
    Export(working);
    const std::string first = Picture();
    const std::string firstStrip = Strip();
    // Stamps left on the working picture by the first export would be stamped over here and could
    // change the bytes.
    Export(working);
    EXPECT_TRUE(test::SamePixels(working, before));
    EXPECT_TRUE(Picture() == first) << "titles piled up or the run is not repeatable";
    EXPECT_TRUE(Strip() == firstStrip);
}

TEST_F(ExportTest, OneRowPictureRepeatsItsRowInTheStrip) {
    const Bitmap working = test::MakePattern(50, 1);
    NoTexts();
    Export(working);
    // The strip has two rows even when the picture has one, so row 0 stands in for the missing row
    // above it.
    Bitmap twice(50, 2);
    std::memcpy(twice.Row(0), working.Row(0), working.RowBytes());
    std::memcpy(twice.Row(1), working.Row(0), working.RowBytes());
    EXPECT_TRUE(Strip() == CjpegOf(twice, 90, "twice"));
    EXPECT_TRUE(Picture() == CjpegOf(working, 75, "one"));
}

TEST_F(ExportTest, TwoRowPictureIsItsOwnStrip) {
    const Bitmap working = test::MakePattern(50, 2);
    NoTexts();
    Export(working);
    // Rows 0 and 1 are the bottom two rows, so cjpeg is given the whole working picture.
    EXPECT_TRUE(Strip() == CjpegOf(working, 90, "two"));
}

TEST_F(ExportTest, MissingImagesFolderIsAFileError) {
    const Bitmap working = test::MakePattern(20, 20);
    fs::remove(images);
    try {
        Export(working);
        FAIL() << "no error";
    } catch (const FileError& e) {
        // The strip is the first file written, so it is the one that fails and the message must
        // name it.
        EXPECT_NE(std::string(e.what()).find("1image_fnd.jpg"), std::string::npos) << e.what();
    }
}

TEST_F(ExportTest, StripStaysWhenThePictureCannotBeWritten) {
    const Bitmap working = test::MakePattern(20, 20);
    fs::create_directory(images / "1image.jpg"); // a folder where the picture should go
    EXPECT_THROW(Export(working), FileError);
    // The strip was finished before the picture failed, and it must stay on disk as a normal file.
    EXPECT_TRUE(fs::is_regular_file(images / "1image_fnd.jpg"));
}

TEST_F(ExportTest, FilesAreReplacedWholeAndNoTemporaryFileIsLeft) {
    // Much longer than the new JPEG, so a file that was overwritten but not shortened would show
    // in the size check below.
    test::WriteFileBytes(images / "1image.jpg", std::string(100000, 'x'));
    const Bitmap working = MakeLayout(30, 30);
    Export(working);
    // FF D8 is the marker that starts a JPEG, so the old text has been replaced from its first
    // byte.
    EXPECT_EQ(Picture().substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(Picture().size(), EncodeJpeg(StampedByTheTable(working, settings, style), 75).size());
    int files = 0;
    for (const auto& entry : fs::directory_iterator(images)) {
        (void)entry;
        ++files;
    }
    // Just the strip and the picture: a leftover temporary file would raise the count to three.
    EXPECT_EQ(files, 2);
}

} // namespace
} // namespace pagimar
