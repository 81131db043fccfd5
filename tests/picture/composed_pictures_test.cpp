// The composed pictures (WriteComposedPictures): the strip and the stamped picture, checked
// against libjpeg-turbo's cjpeg/djpeg as an independent oracle and against stamps made by hand.

#include "common/errors.h"
#include "picture/codec/jpeg_encoder.h"
#include "picture/codec/picture_loader.h"
#include "picture/compose/composed_pictures.h"
#include "picture/text/maketext.h"
#include "picture_test_util.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadFileBytes;
using test::RunTool;
using test::TempDir;

// Runs WriteComposedPictures in a temporary folder and compares the two JPEG files it writes, byte
// for byte, with files made by cjpeg or with EncodeJpeg's output for pictures stamped by hand. The
// fixture holds the folder, the stamps and the strip switch. A test sets these, makes a working
// picture, calls Export and reads the results back through Picture and Strip. The strip is
// expected at quality 90 and the picture at 75. The tests need cjpeg and djpeg to be installed.
class ExportTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    fs::path images = dir / "images";
    std::vector<TextStamp> stamps;
    bool writeStrip = true;

    void SetUp() override { fs::create_directory(images); }

    // A layout picture file made by cjpeg, and our decode of it.
    Bitmap MakeLayout(int width, int height) {
        test::WritePpm(dir / "layout.ppm", test::MakePattern(width, height, 3));
        RunTool("cjpeg -quality 92 -outfile " + Quote(dir / "layout.jpg") + " " +
                Quote(dir / "layout.ppm"));
        return LoadPicture(dir / "layout.jpg");
    }

    // Passes the pixels to cjpeg through a PPM file and returns the bytes of the JPEG it makes.
    // Both files are named after name and lie in dir, so a test must not pass a name it still
    // needs there, such as "layout".
    std::string CjpegOf(const Bitmap& picture, int quality, const std::string& name) {
        test::WritePpm(dir / (name + ".ppm"), picture);
        RunTool("cjpeg -quality " + std::to_string(quality) + " -baseline -outfile " +
                Quote(dir / (name + ".jpg")) + " " + Quote(dir / (name + ".ppm")));
        return ReadFileBytes(dir / (name + ".jpg"));
    }

    // Reads stamps and writeStrip at the moment of the call, so a test can change them between two
    // exports.
    std::vector<fs::path> Export(const Bitmap& working, const std::function<void()>& events = {}) {
        return WriteComposedPictures(working, stamps, writeStrip, images, events).files;
    }
    // The stamps made by hand on a copy of the working picture.
    Bitmap Stamped(const Bitmap& working) const {
        Bitmap out(working);
        // The order of the list matters: where two stamps overlap, the later one covers the
        // earlier.
        for (const TextStamp& stamp : stamps) {
            StampText(out, stamp);
        }
        return out;
    }
    std::string Picture() const { return ReadFileBytes(images / kComposedPictureName); }
    std::string Strip() const { return ReadFileBytes(images / kStripPictureName); }
};

// Needs at least two rows: with Height() 1 the first copy would ask for row -1, which is why the
// one-row test builds its strip by hand. For 151 rows it copies rows 149 and 150.
Bitmap BottomRows(const Bitmap& picture) {
    Bitmap strip(picture.Width(), 2);
    std::memcpy(strip.Row(0), picture.Row(picture.Height() - 2), picture.RowBytes());
    std::memcpy(strip.Row(1), picture.Row(picture.Height() - 1), picture.RowBytes());
    return strip;
}

TEST_F(ExportTest, WithNoStampsBothFilesEqualCjpegsOutput) {
    const Bitmap working = MakeLayout(203, 151);
    Export(working);

    // The strip: cjpeg at 90 of the bottom two rows.
    EXPECT_TRUE(Strip() == CjpegOf(BottomRows(working), 90, "strip")) << "strip differs";
    // The picture: cjpeg at 75 of djpeg's decode of the layout file.
    RunTool("djpeg -ppm -outfile " + Quote(dir / "decoded.ppm") + " " + Quote(dir / "layout.jpg"));
    // The oracle's pixels come from djpeg and not from LoadPicture, so equal bytes confirm the
    // decode of the layout file as well as the encoding.
    RunTool("cjpeg -quality 75 -baseline -outfile " + Quote(dir / "oracle.jpg") + " " +
            Quote(dir / "decoded.ppm"));
    EXPECT_TRUE(Picture() == ReadFileBytes(dir / "oracle.jpg")) << "1image.jpg differs";
}

TEST_F(ExportTest, StampsAreMadeInOrderOnTheComposedPictureOnly) {
    const Bitmap working = MakeLayout(300, 160);
    // Overlapping stamps: the second covers part of the first, so their order shows.
    stamps = {{"Primeiro", "Arial", RgbColor(250, 240, 10), 20, 20, 40},
              {"Segundo", "Arial", RgbColor(0, 0, 0), 30, 30, 40}};
    Export(working);
    const Bitmap expected = Stamped(working);
    EXPECT_FALSE(test::SamePixels(expected, working)) << "the stamps changed nothing";
    EXPECT_TRUE(Picture() == EncodeJpeg(expected, 75));
    std::swap(stamps[0], stamps[1]);
    // Picture() still returns the file of the export above, made in the first order. If stamping
    // in the swapped order gave the same bytes, the overlap would not reveal the order and the
    // match above would say nothing about it.
    EXPECT_FALSE(Picture() == EncodeJpeg(Stamped(working), 75)) << "the order shows nowhere";
}

TEST_F(ExportTest, StripIsTakenBeforeAnyStamp) {
    const Bitmap working = MakeLayout(300, 120);
    stamps = {{"Rodapé", "Arial", RgbColor(0, 0, 255), 10, 95, 40}}; // reaches the bottom rows
    Export(working);

    EXPECT_FALSE(test::SamePixels(BottomRows(Stamped(working)), BottomRows(working)))
        << "the stamp does not reach the bottom rows; the test proves nothing";
    // The expected strip is cut from the unstamped picture, so a strip taken after stamping would
    // carry the text and differ.
    EXPECT_TRUE(Strip() == CjpegOf(BottomRows(working), 90, "strip"));
}

TEST_F(ExportTest, ReturnsTheFilesWrittenInTheOrderWritten) {
    const Bitmap working = test::MakePattern(40, 30);
    EXPECT_EQ(Export(working),
              (std::vector<fs::path>{images / kStripPictureName, images / kComposedPictureName}));
    writeStrip = false;
    // The strip from the first export still lies in the folder; the list must name what this call
    // wrote, not what is there.
    EXPECT_EQ(Export(working), std::vector<fs::path>{images / kComposedPictureName});
}

// Whoever needs the composed pictures afterwards (the exports, the contrast badges, --check)
// takes them from memory: the bytes kept must be the files' bytes, and the pixels kept what a
// decode of the file gives.
TEST_F(ExportTest, WhatIsKeptInMemoryIsWhatWasWritten) {
    const Bitmap working = MakeLayout(220, 140);
    stamps = {{"Meu Blog", "Arial", RgbColor(250, 240, 10), 20, 20, 40}};
    for (const bool strip : {true, false}) {
        SCOPED_TRACE(strip);
        writeStrip = strip;
        // Clears away the strip of the pass before; in the first pass there is no such file and
        // remove simply returns false.
        fs::remove(images / kStripPictureName);
        const WrittenPictures written = WriteComposedPictures(working, stamps, strip, images);
        // An ASSERT, because the next line dereferences the pointer and the test must stop here if
        // it is null.
        ASSERT_TRUE(written.composed);
        const ComposedPicture& kept = *written.composed;
        EXPECT_EQ(kept.Width(), 220);
        EXPECT_EQ(kept.Height(), 140);
        EXPECT_TRUE(kept.PictureBytes() == Picture());
        // Compared with a decode of the file and not with the stamped pixels, since JPEG at 75
        // does not give those back exactly.
        EXPECT_TRUE(test::SamePixels(kept.Shown(), LoadPicture(images / kComposedPictureName)));
        EXPECT_EQ(kept.HasStrip(), strip);
        if (strip) {
            EXPECT_TRUE(kept.StripBytes() == Strip());
            EXPECT_TRUE(
                test::SamePixels(kept.ShownStrip(), LoadPicture(images / kStripPictureName)));
        } else {
            EXPECT_TRUE(kept.StripBytes().empty());
            EXPECT_TRUE(kept.ShownStrip().Empty());
        }

        // Made in memory only, the same bytes.
        const std::shared_ptr<const ComposedPicture> inMemory =
            ComposePictures(working, stamps, strip);
        EXPECT_TRUE(inMemory->PictureBytes() == kept.PictureBytes());
        EXPECT_TRUE(inMemory->StripBytes() == kept.StripBytes());
    }
}

TEST(ComposedPicture, DecodesOnceForEveryThreadAndNamesThePictureWhenItCannot) {
    const std::string jpeg = EncodeJpeg(test::MakePattern(64, 48), 75);
    const ComposedPicture good(JpegBytes(jpeg.begin(), jpeg.end()), std::nullopt, 64, 48);
    const Bitmap* seen[2] = {};
    // The two calls may overlap, which puts the single decode to the test. Each thread writes its
    // own slot of seen, and join comes before seen[0] is read.
    std::thread other([&] { seen[0] = &good.Shown(); });
    seen[1] = &good.Shown();
    other.join();
    EXPECT_EQ(seen[0], seen[1]) << "decoded twice";
    EXPECT_EQ(seen[1]->Width(), 64);

    const std::string text = "not a picture";
    // The constructor stands outside the try block, so it has to accept these bytes; the error is
    // expected from Shown().
    const ComposedPicture broken(JpegBytes(text.begin(), text.end()), std::nullopt, 64, 48);
    // Asked twice, because a failed first decode must not let the second call return a picture:
    // both have to throw.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            (void)broken.Shown();
            ADD_FAILURE() << "no error";
        } catch (const InvalidPicture& e) {
            EXPECT_NE(std::string(e.what()).find(kComposedPictureName), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(ExportTest, WithoutTheStripNoStripIsWrittenAndAnOldOneStays) {
    const Bitmap working = MakeLayout(64, 64);
    writeStrip = false;
    Export(working);
    EXPECT_TRUE(fs::exists(images / kComposedPictureName));
    EXPECT_FALSE(fs::exists(images / kStripPictureName));

    test::WriteFileBytes(images / kStripPictureName, "left by an earlier run");
    Export(working);
    EXPECT_EQ(Strip(), "left by an earlier run");
}

TEST_F(ExportTest, PendingEventsRunOnceBetweenTheStripAndThePicture) {
    const Bitmap working = MakeLayout(64, 64);
    int calls = 0;
    Export(working, [&] {
        ++calls;
        EXPECT_TRUE(fs::exists(images / kStripPictureName));
        // True only for the first export into a folder; a second one would find the picture of the
        // run before.
        EXPECT_FALSE(fs::exists(images / kComposedPictureName));
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(fs::exists(images / kComposedPictureName));
}

TEST_F(ExportTest, AHandlerThatEmptiesTheWorkingPictureDuringEventsChangesNothing) {
    Bitmap working = MakeLayout(80, 60);
    const Bitmap original = working;
    // Export holds a reference to the very picture the handler empties, after the strip and before
    // the picture is written. The result can match only if the pixels were taken before the events
    // ran.
    Export(working, [&] { working.Clear(); });
    EXPECT_TRUE(Picture() == EncodeJpeg(original, 75));
}

TEST_F(ExportTest, WorkingPictureIsUnchangedAndRunsRepeatExactly) {
    const Bitmap working = MakeLayout(200, 150);
    const Bitmap before = working;
    stamps = {{"Posts", "Arial", 0, 10, 55, 50}, {"Meu Blog", "Arial", 0xFF0000, 15, 15, 0}};
    Export(working);
    const std::string first = Picture();
    const std::string firstStrip = Strip();
    Export(working);
    // The copy was made ahead of the first export, so stamps drawn into the working picture itself
    // would show here.
    EXPECT_TRUE(test::SamePixels(working, before));
    EXPECT_TRUE(Picture() == first) << "stamps piled up or the run is not repeatable";
    EXPECT_TRUE(Strip() == firstStrip);
}

TEST_F(ExportTest, OneRowPictureRepeatsItsRowInTheStrip) {
    const Bitmap working = test::MakePattern(50, 1);
    Export(working);
    // With one row there is no row above the last, so row 0 fills both rows and the strip is still
    // two rows high.
    Bitmap twice(50, 2);
    std::memcpy(twice.Row(0), working.Row(0), working.RowBytes());
    std::memcpy(twice.Row(1), working.Row(0), working.RowBytes());
    EXPECT_TRUE(Strip() == CjpegOf(twice, 90, "twice"));
    EXPECT_TRUE(Picture() == CjpegOf(working, 75, "one"));
}

TEST_F(ExportTest, TwoRowPictureIsItsOwnStrip) {
    const Bitmap working = test::MakePattern(50, 2);
    Export(working);
    EXPECT_TRUE(Strip() == CjpegOf(working, 90, "two"));
}

TEST_F(ExportTest, MissingImagesFolderIsAFileError) {
    const Bitmap working = test::MakePattern(20, 20);
    // This remove deletes a folder only when it is empty, as images still is after SetUp.
    fs::remove(images);
    try {
        Export(working);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kWrite);
        // The strip is written first, so the error must name the strip and not the picture.
        EXPECT_NE(std::string(e.what()).find(kStripPictureName), std::string::npos) << e.what();
    }
}

TEST_F(ExportTest, StripStaysWhenThePictureCannotBeWritten) {
    const Bitmap working = test::MakePattern(20, 20);
    fs::create_directory(images / kComposedPictureName); // a folder where the picture should go
    EXPECT_THROW(Export(working), FileError);
    // The strip was already in place when writing the picture failed, and that failure must not
    // take it away.
    EXPECT_TRUE(fs::is_regular_file(images / kStripPictureName));
}

TEST_F(ExportTest, FilesAreReplacedWholeAndNoTemporaryFileIsLeft) {
    // Far longer than the JPEG of a 30 x 30 picture, so a file overwritten in place without being
    // shortened would keep a tail of x bytes and fail the comparison.
    test::WriteFileBytes(images / kComposedPictureName, std::string(100000, 'x'));
    const Bitmap working = MakeLayout(30, 30);
    stamps = {{"Wg", "Arial", 0, 2, 2, 20}};
    Export(working);
    EXPECT_TRUE(Picture() == EncodeJpeg(Stamped(working), 75));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(images)) {
        (void)entry;
        ++files;
    }
    // The strip and the picture; a temporary file left behind would make it three.
    EXPECT_EQ(files, 2);
}

} // namespace
} // namespace pagimar
