// Exif orientation: the bounded reader of the APP1 segment, the turns, and a JPEG that carries
// the tag coming out upright, checked against djpeg's pixels turned by ImageMagick.

#include "common/errors.h"
#include "picture/codec/exif_orientation.h"
#include "picture/codec/jpeg_decoder.h"
#include "picture/codec/picture_loader.h"
#include "picture/compose/composed_pictures.h"
#include "picture_test_util.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::RunTool;
using test::TempDir;

// Builds Exif data byte by byte and uses it to check the orientation reader, the pixel turns and
// the loading of a tagged JPEG. Number writes integers in either byte order, Entry joins them into
// directory entries, and ExifPayload wraps those in a TIFF header. The payload then goes straight
// to ExifOrientation through Read, or WithOrientation puts it into a file made by cjpeg. With
// little set the lowest byte comes first: 0x0112 in two bytes is 12 01, otherwise 01 12.
std::string Number(unsigned value, int bytes, bool little) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        const int shift = little ? 8 * i : 8 * (bytes - 1 - i);
        out += static_cast<char>((value >> shift) & 0xFF);
    }
    return out;
}

// "Exif\0\0" and a TIFF header whose first directory holds `entries` (each 12 bytes).
std::string ExifPayload(const std::vector<std::string>& entries, bool little) {
    // The explicit length 4 matters: a zero byte inside a plain C string would end it early. The
    // star is 42, the TIFF magic number, stored as 2A 00 after II and as 00 2A after MM.
    std::string tiff = little ? std::string("II*\0", 4) : std::string("MM\0*", 4);
    // The directory's offset, counted from the start of the TIFF header: the 4 bytes above and the
    // 4 of this number make 8, so the directory follows at once.
    tiff += Number(8, 4, little);
    tiff += Number(static_cast<unsigned>(entries.size()), 2, little);
    for (const std::string& entry : entries) {
        tiff += entry;
    }
    tiff += Number(0, 4, little); // no next directory
    return std::string("Exif\0\0", 6) + tiff;
}

// One entry of 2 + 2 + 4 + 4 bytes. The value takes the first two bytes of its 4-byte field in
// both byte orders, as TIFF asks for a SHORT (type 3), and two zero bytes fill the rest.
std::string Entry(unsigned tag, unsigned type, unsigned count, unsigned value, bool little) {
    return Number(tag, 2, little) + Number(type, 2, little) + Number(count, 4, little) +
           Number(value, 2, little) + std::string(2, '\0');
}

std::string OrientationPayload(unsigned value, bool little) {
    // Another tag first, so the reader has to walk the directory.
    return ExifPayload({Entry(0x010F, 2, 4, 0x4142, little), Entry(0x0112, 3, 1, value, little)},
                       little);
}

int Read(const std::string& payload) {
    // The span only views the payload's bytes, which live until the call returns.
    return ExifOrientation(
        std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
}

TEST(ExifReader, ReadsTheTagInEitherByteOrder) {
    for (bool little : {true, false}) {
        for (unsigned value = 1; value <= 8; ++value) {
            EXPECT_EQ(Read(OrientationPayload(value, little)), static_cast<int>(value))
                << (little ? "II " : "MM ") << value;
        }
    }
}

TEST(ExifReader, AnythingMissingBrokenOrOutOfRangeMeansUpright) {
    const bool le = true;
    const std::string good = OrientationPayload(6, le);
    std::string badOrder = good;
    // Payload offsets: 0 is "Exif", 6 the byte order, 8 the magic number, 10 the directory offset,
    // 14 the entry count, 16 the first entry and 28 the orientation entry. The whole payload has
    // 44 bytes.
    badOrder[6] = 'X';
    std::string badMagic = good;
    badMagic[8] = 43;
    std::string farDirectory = good;
    // The lowest byte of the offset goes from 8 to 127, while the TIFF data is only 38 bytes long.
    farDirectory[10] = '\x7f';
    std::string manyEntries = good;
    manyEntries[14] = '\xff'; // claims 255 entries; the data ends after two
    // The cuts follow the layout: 14 bytes end just before the entry count, and 44 - 8 = 36 bytes
    // end just before the orientation value. In 0x0106 the low byte is a valid 6, so a reader that
    // looked at one byte alone would wrongly accept it.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not exif", "JFIF\0\0" + good.substr(6)},
        {"header only", good.substr(0, 6)},
        {"cut in the tiff header", good.substr(0, 12)},
        {"byte order", badOrder},
        {"magic number", badMagic},
        {"directory beyond the end", farDirectory},
        {"cut before the directory", ExifPayload({}, le).substr(0, 14)},
        {"cut inside the entry", good.substr(0, good.size() - 8)},
        {"no orientation tag", ExifPayload({Entry(0x010F, 2, 4, 1, le)}, le)},
        {"value 0", OrientationPayload(0, le)},
        {"value 9", OrientationPayload(9, le)},
        {"value 0x0106", OrientationPayload(0x0106, le)},
        {"type LONG", ExifPayload({Entry(0x0112, 4, 1, 6, le)}, le)},
        {"count 2", ExifPayload({Entry(0x0112, 3, 2, 6, le)}, le)},
        {"count 0", ExifPayload({Entry(0x0112, 3, 0, 6, le)}, le)},
    };
    for (const auto& [name, payload] : cases) {
        EXPECT_EQ(Read(payload), kUpright) << name;
    }
    // The orientation entry is the second one and lies whole within the data, so it is reached
    // before the false count leads past the end.
    EXPECT_EQ(Read(manyEntries), 6) << "the entries that are there are read";
}

// A 3 x 2 picture whose pixels are A B C / D E F, and what each orientation shows: the
// stored picture turned so that it stands upright.
TEST(ExifTurn, EachOrientationTurnsAsTheTagMeans) {
    Bitmap stored(3, 2);
    const char* labels = "ABCDEF";
    for (int i = 0; i < 6; ++i) {
        // Three bytes a pixel: i = 4, the letter E, goes to row 1, column 1, at byte 3. All three
        // channels get the letter, so reading one back is enough.
        std::uint8_t* p = stored.Row(i / 3) + 3 * (i % 3);
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(labels[i]);
    }
    const auto text = [](const Bitmap& picture) {
        std::string out;
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                out += static_cast<char>(picture.Row(y)[3 * x]);
            }
            out += '/';
        }
        return out;
    };
    // Orientation 6 is a quarter turn clockwise: the left column read from the bottom, D A,
    // becomes the top row, and 3 x 2 becomes 2 x 3. The values 0 and 9 lie outside 1 to 8 and
    // leave the picture as it is.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "ABC/DEF/"},  {1, "ABC/DEF/"},  {2, "CBA/FED/"},  {3, "FED/CBA/"},  {4, "DEF/ABC/"},
        {5, "AD/BE/CF/"}, {6, "DA/EB/FC/"}, {7, "FC/EB/DA/"}, {8, "CF/BE/AD/"}, {9, "ABC/DEF/"}};
    for (const auto& [orientation, expected] : cases) {
        EXPECT_EQ(text(TurnUpright(stored, orientation)), expected) << orientation;
    }
}

// A JPEG of `width` x `height` made by cjpeg, with an APP1 Exif segment carrying `orientation`
// put right after the start-of-image marker.
class OrientedJpeg : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override {
        // Width and height differ, so a turn that failed to swap them would show. Neither is a
        // multiple of 8, so the JPEG also has partly filled blocks at its edges.
        test::WritePpm(dir / "stored.ppm", test::MakePattern(61, 35, 4));
        RunTool("cjpeg -quality 90 -outfile " + Quote(dir / "stored.jpg") + " " +
                Quote(dir / "stored.ppm"));
        RunTool("djpeg -ppm -outfile " + Quote(dir / "decoded.ppm") + " " +
                Quote(dir / "stored.jpg"));
    }

    fs::path WithOrientation(int orientation, bool little) {
        const std::string payload = OrientationPayload(static_cast<unsigned>(orientation), little);
        // A JPEG segment's length counts its own two bytes but not the marker, and is high byte
        // first whatever order the payload uses: 44 + 2 = 46, written 00 2E.
        const std::string segment =
            "\xFF\xE1" + Number(static_cast<unsigned>(payload.size() + 2), 2, false) + payload;
        const std::string jpeg = test::ReadFileBytes(dir / "stored.jpg");
        const fs::path file = dir / ("oriented" + std::to_string(orientation) + ".jpg");
        test::WriteFileBytes(file, jpeg.substr(0, 2) + segment + jpeg.substr(2));
        return file;
    }

    // djpeg's pixels of the stored picture with an ImageMagick operation applied.
    Bitmap Reference(const std::string& operation) {
        // Each call overwrites turned.ppm, so the result is read into memory before returning.
        RunTool("convert " + Quote(dir / "decoded.ppm") + " " + operation + " " +
                Quote(dir / "turned.ppm"));
        return test::ReadPnm(dir / "turned.ppm");
    }
};

TEST_F(OrientedJpeg, TurnedPicturesComposeAsCjpegOfTheTurnedPixels) {
    for (const auto& [orientation, degrees] :
         {std::pair{3, 180}, std::pair{6, 90}, std::pair{8, 270}}) {
        SCOPED_TRACE(orientation);
        // Orientation 6 is written high byte first, 3 and 8 low byte first, so both orders go
        // through the whole path from file to picture.
        const fs::path file = WithOrientation(orientation, orientation != 6);
        fs::create_directories(dir / "images");
        const LoadedAndComposed result = LoadAndComposePictures(file, {}, false);
        (void)WriteEncodedPictures(result.pictures, dir / "images");

        test::WritePpm(dir / "oracle.ppm", Reference("-rotate " + std::to_string(degrees)));
        RunTool("cjpeg -quality 75 -baseline -outfile " + Quote(dir / "oracle.jpg") + " " +
                Quote(dir / "oracle.ppm"));
        // Equal bytes require the turn to be made on the decoded pixels, before the one encoding
        // at 75, just as the oracle does it.
        EXPECT_TRUE(test::ReadFileBytes(dir / "images" / kComposedPictureName) ==
                    test::ReadFileBytes(dir / "oracle.jpg"));
        EXPECT_TRUE(test::SamePixels(result.loaded.picture, test::ReadPnm(dir / "oracle.ppm")));
    }
}

TEST_F(OrientedJpeg, MirroredOrientationsLoadAsImageMagickTurnsThem) {
    // Orientation 1 has an empty operation, so convert only copies the picture and the stored
    // pixels are expected.
    for (const auto& [orientation, operation] :
         {std::pair{1, ""}, std::pair{2, "-flop"}, std::pair{4, "-flip"},
          std::pair{5, "-transpose"}, std::pair{7, "-transverse"}}) {
        SCOPED_TRACE(orientation);
        const Bitmap loaded = LoadPicture(WithOrientation(orientation, true));
        EXPECT_TRUE(test::SamePixels(loaded, Reference(operation)));
    }
}

TEST_F(OrientedJpeg, AnUnreadableTagLeavesThePictureAsStored) {
    const std::string jpeg = test::ReadFileBytes(dir / "stored.jpg");
    const std::string payload = OrientationPayload(6, true).substr(0, 20); // cut in the entry
    // The length is that of the cut payload, 20 + 2 = 22, so the JPEG itself stays well formed and
    // only the Exif data inside it is broken.
    const std::string segment =
        "\xFF\xE1" + Number(static_cast<unsigned>(payload.size() + 2), 2, false) + payload;
    test::WriteFileBytes(dir / "cut.jpg", jpeg.substr(0, 2) + segment + jpeg.substr(2));
    EXPECT_TRUE(test::SamePixels(LoadPicture(dir / "cut.jpg"), test::ReadPnm(dir / "decoded.ppm")));
}

} // namespace
} // namespace pagimar
