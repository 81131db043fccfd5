// The picture choice's pipelined decode and export (LoadAndComposePictures): the files must be
// byte for byte those of the plain decode followed by WriteComposedPictures, for every format
// and for stamps anywhere; and the composed picture of a PNG or WebP with no text stamped is
// cjpeg's encoding of the reference decoder's pixels.

#include "common/errors.h"
#include "picture/codec/jpeg_encoder.h"
#include "picture/codec/picture_loader.h"
#include "picture/compose/composed_pictures.h"
#include "picture_test_util.h"
#include "png_writer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadFileBytes;
using test::RunTool;
using test::TempDir;

constexpr TColor kBlue = 0x00FF0000;

class PipelinedExport : public ::testing::Test {
protected:
    TempDir dir;

    fs::path Images(const std::string& name) {
        const fs::path images = dir / name / "images";
        fs::create_directories(images);
        return images;
    }

    // Both ways, each into its own folder; returns the two folders' files for comparison.
    void ExpectSameAsSequential(const fs::path& picture, const std::vector<TextStamp>& stamps,
                                bool writeStrip) {
        const fs::path pipelined = Images("pipelined");
        const fs::path sequential = Images("sequential");
        fs::remove_all(pipelined);
        fs::remove_all(sequential);
        fs::create_directories(pipelined);
        fs::create_directories(sequential);

        const LoadedAndComposed result = LoadAndComposePictures(picture, stamps, writeStrip);
        const WrittenPictures pipelinedPictures = WriteEncodedPictures(result.pictures, pipelined);
        const std::vector<fs::path>& written = pipelinedPictures.files;
        const LoadedPicture plain = LoadPictureChecked(picture);
        const WrittenPictures sequentialPictures =
            WriteComposedPictures(plain.picture, stamps, writeStrip, sequential);
        const std::vector<fs::path>& expected = sequentialPictures.files;
        // What both ways keep in memory is what they wrote.
        for (const WrittenPictures* kept : {&pipelinedPictures, &sequentialPictures}) {
            ASSERT_TRUE(kept->composed);
            EXPECT_EQ(kept->composed->Width(), plain.picture.Width());
            EXPECT_EQ(kept->composed->Height(), plain.picture.Height());
            EXPECT_TRUE(kept->composed->PictureBytes() == ReadFileBytes(kept->files.back()));
            EXPECT_EQ(kept->composed->HasStrip(), writeStrip);
            if (writeStrip) {
                EXPECT_TRUE(kept->composed->StripBytes() == ReadFileBytes(kept->files.front()));
            }
        }

        ASSERT_EQ(written.size(), expected.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].filename(), expected[i].filename());
            EXPECT_TRUE(ReadFileBytes(written[i]) == ReadFileBytes(expected[i]))
                << written[i].filename() << " differs";
        }
        // The picture kept for later previews carries no stamp.
        EXPECT_TRUE(test::SamePixels(result.loaded.picture, plain.picture));
        EXPECT_EQ(result.loaded.incomplete, plain.incomplete);
    }

    fs::path Jpeg(const std::string& name, const std::string& options, int width, int height) {
        test::WritePpm(dir / "source.ppm", test::MakePattern(width, height, 9));
        const fs::path file = dir / name;
        RunTool("cjpeg " + options + " -outfile " + Quote(file) + " " + Quote(dir / "source.ppm"));
        return file;
    }

    fs::path Converted(const std::string& name, const std::string& options, int width, int height) {
        test::WritePpm(dir / "source.ppm", test::MakePattern(width, height, 9));
        const fs::path file = dir / name;
        RunTool("convert " + Quote(dir / "source.ppm") + " " + options + " " + Quote(file));
        return file;
    }

    fs::path Png(const std::string& name, int colorType, int depth, bool interlaced, int width,
                 int height) {
        test::PngFile png;
        png.width = width;
        png.height = height;
        png.colorType = colorType;
        png.bitDepth = depth;
        png.interlaced = interlaced;
        const Bitmap pattern = test::MakePattern(width, height, 9);
        const unsigned scale = depth == 16 ? 257 : 1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = pattern.Row(y) + 3 * x;
                png.samples.insert(png.samples.end(), {p[2] * scale, p[1] * scale, p[0] * scale});
                if (colorType == PNG_COLOR_TYPE_RGBA) {
                    png.samples.push_back(static_cast<unsigned>((x + y) % 256) * scale);
                }
            }
        }
        const fs::path file = dir / name;
        test::WritePng(file, png);
        return file;
    }
};

// Stamp tables that put bands everywhere the rows can go wrong.
std::vector<std::pair<const char*, std::vector<TextStamp>>> StampTables() {
    return {
        {"none", {}},
        {"only empty texts", {{"", "Arial", kBlue, 0, 0, 20}, {"", "Arial", 0, 30, 40, 50}}},
        {"titles",
         {{"", "Arial", kBlue, 0, 0, 20},
          {"Posts", "Arial", 0, 10, 158, 50},
          {"Posts", "Arial", kBlue, 14, 155, 50},
          {"Perfil", "Arial", 0, 300, 58, 50},
          {"Perfil", "Arial", kBlue, 304, 55, 50},
          {"Meu Blog", "Arial", 0, 5, 15, 0},
          {"Meu Blog", "Arial", kBlue, 10, 10, 0}}},
        {"edges and overlaps",
         {{"Topo", "Arial", RgbColor(200, 30, 30), -20, -40, 30},     // moved to row 1
          {"Sobre", "Arial", RgbColor(10, 200, 30), 8, 20, 40},       // overlaps the first
          {"Fundo", "Arial", RgbColor(30, 30, 200), 40, 340, 60},     // cut at the bottom
          {"Fora", "Arial", 0, 5000, 100, 40},                        // beyond the right edge
          {"Abaixo", "Arial", 0, 10, 5000, 40},                       // beyond the bottom
          {"Ângulo", "Arial", RgbColor(90, 0, 90), 200, 200, 36, 90}, // turned
          {"Meio", "Arial", RgbColor(0, 90, 90), 100, 150, 28, 30}}},
        {"one stamp over most rows", {{"Grande", "Arial", RgbColor(1, 2, 3), 2, 2, 330}}},
    };
}

TEST_F(PipelinedExport, EveryFormatGivesTheSequentialFilesByteForByte) {
    const std::vector<std::pair<const char*, fs::path>> pictures = {
        {"jpeg", Jpeg("plain.jpg", "-quality 85", 480, 360)},
        {"progressive jpeg", Jpeg("progressive.jpg", "-progressive", 480, 360)},
        {"grey jpeg", Jpeg("grey.jpg", "-grayscale -sample 1x1", 480, 360)},
        {"png", Png("rgb.png", PNG_COLOR_TYPE_RGB, 8, false, 480, 360)},
        {"interlaced rgba16 png", Png("rgba.png", PNG_COLOR_TYPE_RGBA, 16, true, 480, 360)},
        {"gif", Converted("picture.gif", "-colors 64", 480, 360)},
        {"webp", Converted("picture.webp", "-quality 80", 480, 360)},
    };
    for (const auto& [format, picture] : pictures) {
        for (const auto& [table, stamps] : StampTables()) {
            for (bool strip : {true, false}) {
                SCOPED_TRACE(std::string(format) + ", " + table + (strip ? ", strip" : ""));
                ExpectSameAsSequential(picture, stamps, strip);
            }
        }
    }
}

TEST_F(PipelinedExport, APictureCutShortComposesAsItLoadsAndSaysSo) {
    const fs::path whole = Jpeg("whole.jpg", "-quality 90", 320, 240);
    const std::string bytes = ReadFileBytes(whole);
    test::WriteFileBytes(dir / "cut.jpg", bytes.substr(0, bytes.size() * 2 / 3));
    ExpectSameAsSequential(dir / "cut.jpg", StampTables()[2].second, true);
    EXPECT_TRUE(LoadAndComposePictures(dir / "cut.jpg", {}, false).loaded.incomplete);
}

TEST_F(PipelinedExport, ADecodeThatFailsMidwayThrowsAndLeavesNothingRunning) {
    // The rows start coming before the damage: the composing thread is at work when the decode
    // gives up, and must stop, still reading rows of a picture that the decoder hands over
    // instead of freeing (a picture of this size lives in its own mapping, so a read after it
    // is gone faults at once).
    const fs::path png = Png("big.png", PNG_COLOR_TYPE_RGB, 8, false, 1000, 700);
    const std::string bytes = ReadFileBytes(png);
    std::vector<fs::path> files;
    for (int quarter = 1; quarter <= 3; ++quarter) {
        files.push_back(dir / ("cut" + std::to_string(quarter) + ".png"));
        test::WriteFileBytes(files.back(), bytes.substr(0, bytes.size() * quarter / 4));
    }
    // And a JPEG that fails in its header, before the picture exists: the thread waits for a
    // picture that never comes.
    const std::string jpeg = ReadFileBytes(Jpeg("ok.jpg", "", 64, 64));
    files.push_back(dir / "broken.jpg");
    test::WriteFileBytes(files.back(), jpeg.substr(0, jpeg.find("\xFF\xDA")));
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        try {
            (void)LoadAndComposePictures(file, StampTables()[2].second, true);
            ADD_FAILURE() << "loaded";
        } catch (const InvalidPicture& e) {
            EXPECT_EQ(e.Fault(), PictureFault::kDamaged);
            EXPECT_NE(std::string(e.what()).find(file.filename().string()), std::string::npos);
        }
    }
}

// What the reference decoders make of the file, through cjpeg: the composed picture with no
// text stamped must be exactly that.
TEST_F(PipelinedExport, OpaquePngAndAnyWebpComposeAsCjpegOfTheReferencePixels) {
    const fs::path png = Png("opaque.png", PNG_COLOR_TYPE_RGB, 8, false, 203, 151);
    const fs::path interlaced = Png("interlaced.png", PNG_COLOR_TYPE_RGB, 8, true, 203, 151);
    RunTool("convert " + Quote(png) + " " + Quote(dir / "png_reference.ppm"));
    RunTool("convert " + Quote(interlaced) + " " + Quote(dir / "interlaced_reference.ppm"));

    test::WritePpm(dir / "webp_source.ppm", test::MakePattern(203, 151, 6));
    RunTool("cwebp -quiet -q 70 " + Quote(dir / "webp_source.ppm") + " -o " +
            Quote(dir / "lossy.webp"));
    RunTool("cwebp -quiet -lossless " + Quote(dir / "webp_source.ppm") + " -o " +
            Quote(dir / "lossless.webp"));
    RunTool("dwebp -ppm " + Quote(dir / "lossy.webp") + " -o " +
            Quote(dir / "lossy_reference.ppm"));
    RunTool("dwebp -ppm " + Quote(dir / "lossless.webp") + " -o " +
            Quote(dir / "lossless_reference.ppm"));
    // With alpha the reference is dwebp's RGBA over white: dwebp's PPM would drop the alpha.
    Png("alpha.png", PNG_COLOR_TYPE_RGBA, 8, false, 203, 151);
    RunTool("cwebp -quiet -q 70 " + Quote(dir / "alpha.png") + " -o " + Quote(dir / "alpha.webp"));
    test::WritePpm(dir / "alpha_reference.ppm",
                   test::DwebpOverWhite(dir / "alpha.webp", dir / "alpha.pam"));

    for (const char* name : {"png", "interlaced", "lossy", "lossless", "alpha"}) {
        SCOPED_TRACE(name);
        const std::string base = name;
        const fs::path file = base == "png"          ? png
                              : base == "interlaced" ? interlaced
                                                     : dir / (base + ".webp");
        const fs::path images = Images(base);
        (void)WriteEncodedPictures(
            LoadAndComposePictures(file, StampTables()[1].second, true).pictures, images);
        const fs::path reference = dir / (base + "_reference.ppm");
        RunTool("cjpeg -quality 75 -baseline -outfile " + Quote(dir / "oracle.jpg") + " " +
                Quote(reference));
        EXPECT_TRUE(ReadFileBytes(images / kComposedPictureName) ==
                    ReadFileBytes(dir / "oracle.jpg"));
        const Bitmap pixels = test::ReadPnm(reference);
        Bitmap strip(pixels.Width(), 2);
        std::memcpy(strip.Row(0), pixels.Row(pixels.Height() - 2), pixels.RowBytes());
        std::memcpy(strip.Row(1), pixels.Row(pixels.Height() - 1), pixels.RowBytes());
        EXPECT_TRUE(ReadFileBytes(images / kStripPictureName) == EncodeJpeg(strip, 90));
    }
}

TEST(WriteEncodedPictures, WritesInOrderAndThrowsAComposingErrorWhereTheExportWould) {
    TempDir dir;
    EncodedPictures pictures;
    pictures.writeStrip = true;
    const std::string strip = EncodeJpeg(test::MakePattern(8, 2), 90);
    pictures.strip.assign(strip.begin(), strip.end());
    pictures.pictureError = std::make_exception_ptr(Error("stamping failed"));
    int events = 0;
    try {
        (void)WriteEncodedPictures(pictures, dir.path(), [&] {
            ++events;
            EXPECT_TRUE(fs::exists(dir / kStripPictureName));
        });
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "stamping failed");
    }
    EXPECT_EQ(events, 1);
    EXPECT_EQ(ReadFileBytes(dir / kStripPictureName), strip);
    EXPECT_FALSE(fs::exists(dir / kComposedPictureName));

    // A strip that could not be made stops everything before the first file.
    fs::remove(dir / kStripPictureName);
    pictures.stripError = std::make_exception_ptr(std::bad_alloc());
    EXPECT_THROW((void)WriteEncodedPictures(pictures, dir.path(), [&] { ++events; }),
                 std::bad_alloc);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(fs::exists(dir / kStripPictureName));

    pictures = {};
    pictures.picture.assign(strip.begin(), strip.end());
    EXPECT_EQ(WriteEncodedPictures(pictures, dir.path()).files,
              std::vector<fs::path>{dir / kComposedPictureName});
    EXPECT_FALSE(fs::exists(dir / kStripPictureName));
}

} // namespace
} // namespace pagimar
