// Large single-scan JPEG files decode on two threads (one skipping ahead and decoding the
// bottom): the pixels must be djpeg's to the byte for every sampling, with restart markers,
// and for files cut short or damaged in either part, which must also still say so.

#include "common/errors.h"
#include "picture/codec/jpeg_decoder.h"
#include "picture/codec/picture_loader.h"
#include "picture/compose/composed_pictures.h"
#include "picture_test_util.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadFileBytes;
using test::RunTool;
using test::RunToolAllowingWarnings;
using test::TempDir;

// Two megapixels and more are split; this is just over.
constexpr int kWidth = 1700;
// 1700 by 1200 is 2,040,000 pixels. A height of 1170 would give 1,989,000 and leave these tests on
// the undivided path, where they would still pass but prove nothing about the split.
constexpr int kHeight = 1200;

// The source picture is made once and shared by the suite, while googletest builds a new fixture,
// and so a new dir, for each test. File names can therefore repeat between tests.
class SplitJpeg : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        source_ = new TempDir;
        test::WritePpm(*source_ / "source.ppm", test::MakePattern(kWidth, kHeight, 11));
    }
    static void TearDownTestSuite() {
        delete source_;
        source_ = nullptr;
    }

    TempDir dir;

    // The options go into the command unquoted, so that "-quality 90 -sample 2x2" arrives as four
    // arguments.
    fs::path Make(const std::string& name, const std::string& options) {
        const fs::path file = dir / name;
        RunTool("cjpeg " + options + " -outfile " + Quote(file) + " " +
                Quote(*source_ / "source.ppm"));
        return file;
    }

    // Gives the reference pixels. djpeg ends with a warning status on cut or damaged data although
    // it has written the picture, so that status must not fail the test. Each call overwrites
    // djpeg.ppm, which is read back before returning.
    Bitmap Djpeg(const fs::path& file) {
        RunToolAllowingWarnings("djpeg -ppm -outfile " + Quote(dir / "djpeg.ppm") + " " +
                                Quote(file));
        return test::ReadPnm(dir / "djpeg.ppm");
    }

    static TempDir* source_;
};

TempDir* SplitJpeg::source_ = nullptr;

TEST_F(SplitJpeg, EverySamplingDecodesAsDjpeg) {
    // 1700 is not a multiple of 8, so every sampling has a partly filled block at the right edge.
    // The number after -restart counts rows of MCUs, not single blocks.
    for (const char* options :
         {"-quality 90 -sample 2x2", "-quality 60 -sample 2x1", "-quality 75 -sample 1x2",
          "-quality 95 -sample 1x1", "-quality 80 -grayscale", "-quality 85 -restart 3",
          "-quality 70 -sample 4x1 -optimize"}) {
        SCOPED_TRACE(options);
        const fs::path file = Make("split.jpg", options);
        const LoadedPicture loaded = DecodeJpegChecked(test::ToBytes(ReadFileBytes(file)));
        EXPECT_FALSE(loaded.incomplete);
        EXPECT_TRUE(test::SamePixels(loaded.picture, Djpeg(file)));
    }
}

TEST_F(SplitJpeg, AFileCutShortInEitherPartIsIncompleteAndDecodesAsDjpeg) {
    const std::string whole = ReadFileBytes(Make("whole.jpg", "-quality 90"));
    // These are fractions of the file's bytes, not of its rows. Each cut also loses the
    // end-of-image marker.
    for (const double kept : {0.15, 0.5, 0.9}) {
        SCOPED_TRACE(kept);
        test::WriteFileBytes(dir / "cut.jpg",
                             whole.substr(0, static_cast<std::size_t>(whole.size() * kept)));
        const LoadedPicture loaded =
            DecodeJpegChecked(test::ToBytes(ReadFileBytes(dir / "cut.jpg")));
        EXPECT_TRUE(loaded.incomplete);
        // The rows without data are compared too, so the filling must match djpeg's.
        EXPECT_TRUE(test::SamePixels(loaded.picture, Djpeg(dir / "cut.jpg")));
    }
}

TEST_F(SplitJpeg, CorruptDataInEitherPartDecodesAsDjpegAndIsTold) {
    const std::string whole = ReadFileBytes(Make("whole.jpg", "-quality 90"));
    // FF DA starts the scan. Damage placed behind it leaves the size and the tables in the headers
    // intact.
    const std::size_t scan = whole.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    for (const double at : {0.1, 0.6, 0.95}) {
        SCOPED_TRACE(at);
        std::string damaged = whole;
        // With three components the marker and scan header take 14 bytes, so 20 lands in the
        // entropy data. The writes below reach place + 61, which at 0.95 needs more than 1,620
        // bytes from the marker to the end of the file.
        const std::size_t place = scan + 20 + static_cast<std::size_t>((whole.size() - scan) * at);
        // Changes 14 bytes, at offsets 0 to 39. Clearing the lowest bit matters for a byte such as
        // 0xDA: 0xDA ^ 0x25 is 0xFF, which becomes 0xFE.
        for (std::size_t i = place; i < place + 40; i += 3) {
            // Stay clear of 0xFF, which would make markers out of the entropy data.
            damaged[i] = static_cast<char>((static_cast<unsigned char>(damaged[i]) ^ 0x25) & 0xFE);
        }
        // libjpeg decodes flipped bits as whatever they say, without a word; a marker in the
        // middle of the data it notices, and leaves the rest of the picture grey.
        std::string marked = damaged;
        // FF D3 is a restart marker, and this file was made without -restart, so none is due here.
        marked[place + 60] = '\xFF';
        marked[place + 61] = '\xD3';
        for (const auto& [name, bytes, told] :
             {std::tuple{"flipped", damaged, false}, std::tuple{"marker", marked, true}}) {
            SCOPED_TRACE(name);
            test::WriteFileBytes(dir / "damaged.jpg", bytes);
            const LoadedPicture loaded =
                DecodeJpegChecked(test::ToBytes(ReadFileBytes(dir / "damaged.jpg")));
            if (told) {
                EXPECT_TRUE(loaded.incomplete) << "libjpeg's warning was lost";
            }
            EXPECT_TRUE(test::SamePixels(loaded.picture, Djpeg(dir / "damaged.jpg")));
        }
    }
}

TEST_F(SplitJpeg, TheObserverHearsRowsInOrderToTheLast) {
    const fs::path file = Make("observed.jpg", "-quality 80");
    // Thread timing varies between runs, so a single pass would say little about the order of the
    // calls.
    for (int run = 0; run < 5; ++run) {
        test::RowRecorder recorder;
        const LoadedPicture loaded =
            DecodeJpegChecked(test::ToBytes(ReadFileBytes(file)), kMaxPicturePixels, &recorder);
        ASSERT_NE(recorder.picture, nullptr);
        EXPECT_EQ(loaded.picture.Height(), kHeight);
        ASSERT_FALSE(recorder.rows.empty());
        // Sorting alone accepts equal neighbours: 400, 400, 1200 passes here and fails the next
        // check.
        EXPECT_TRUE(std::is_sorted(recorder.rows.begin(), recorder.rows.end()));
        EXPECT_EQ(std::adjacent_find(recorder.rows.begin(), recorder.rows.end()),
                  recorder.rows.end())
            << "a count told twice";
        EXPECT_EQ(recorder.rows.back(), kHeight);
    }
}

// The picture choice over a split decode: three threads, the same bytes.
TEST_F(SplitJpeg, APictureChoiceComposesTheSequentialBytes) {
    const fs::path file = Make("choice.jpg", "-quality 88");
    // The stamps lie near the top, across the middle and at the bottom, where the one at row 1170
    // with size 60 runs past the last row.
    const std::vector<TextStamp> stamps = {{"Posts", "Arial", 0, 10, 158, 50},
                                           {"Rodapé", "Arial", 0x00FF0000, 40, kHeight - 30, 60},
                                           {"Meio", "Arial", 0x000000FF, 400, 600, 80}};
    // Both routes write the same file names, so each needs its own folder.
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    for (int run = 0; run < 3; ++run) {
        const LoadedAndComposed result = LoadAndComposePictures(file, stamps, true);
        (void)WriteEncodedPictures(result.pictures, dir / "a");
        (void)WriteComposedPictures(LoadPicture(file), stamps, true, dir / "b");
        for (const char* name : {kComposedPictureName, kStripPictureName}) {
            EXPECT_TRUE(ReadFileBytes(dir / "a" / name) == ReadFileBytes(dir / "b" / name))
                << name << " differs in run " << run;
        }
    }
}

} // namespace
} // namespace pagimar
