// JPEG decoding: pixels must equal djpeg's for the same file (libjpeg-turbo's own tool is the
// oracle), CMYK/YCCK colours come out right, and bad input is a clear error.

#include "common/errors.h"
#include "picture/codec/jpeg_decoder.h"
#include "picture/codec/picture_loader.h"
#include "picture_test_util.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadFileBytes;
using test::ReadPnm;
using test::RunTool;
using test::SamePixels;
using test::TempDir;
using test::WriteFileBytes;

class JpegDecodeTest : public ::testing::Test {
protected:
    TempDir dir;

    // Writes the pattern as PPM and encodes it with cjpeg and the given options.
    fs::path MakeJpeg(const std::string& name, const std::string& cjpegOptions, int width = 67,
                      int height = 45) {
        const fs::path ppm = dir / (name + ".ppm");
        const fs::path jpg = dir / (name + ".jpg");
        test::WritePpm(ppm, test::MakePattern(width, height));
        RunTool("cjpeg " + cjpegOptions + " -outfile " + Quote(jpg) + " " + Quote(ppm));
        return jpg;
    }

    // djpeg's decode of the file (PPM, or PGM for a greyscale JPEG).
    Bitmap Djpeg(const fs::path& jpg) {
        const fs::path out = dir / (jpg.stem().string() + ".djpeg.pnm");
        test::RunToolAllowingWarnings("djpeg -pnm -outfile " + Quote(out) + " " + Quote(jpg));
        return ReadPnm(out);
    }
};

TEST_F(JpegDecodeTest, BaselineEqualsDjpeg) {
    const fs::path jpg = MakeJpeg("baseline", "-quality 85 -baseline");
    EXPECT_TRUE(SamePixels(LoadPicture(jpg), Djpeg(jpg)));
}

TEST_F(JpegDecodeTest, ChromaSubsamplingVariantsEqualDjpeg) {
    for (const char* sample : {"1x1", "2x1", "1x2", "2x2"}) {
        SCOPED_TRACE(sample);
        const fs::path jpg = MakeJpeg(std::string("s") + sample, std::string("-sample ") + sample);
        EXPECT_TRUE(SamePixels(LoadPicture(jpg), Djpeg(jpg)));
    }
}

TEST_F(JpegDecodeTest, ProgressiveEqualsDjpeg) {
    const fs::path jpg = MakeJpeg("progressive", "-quality 80 -progressive", 130, 77);
    EXPECT_TRUE(SamePixels(LoadPicture(jpg), Djpeg(jpg)));
}

TEST_F(JpegDecodeTest, GreyscaleEqualsDjpegWithGreyInAllThreeChannels) {
    const fs::path jpg = MakeJpeg("grey", "-grayscale");
    const Bitmap picture = LoadPicture(jpg);
    EXPECT_TRUE(SamePixels(picture, Djpeg(jpg))); // ReadPnm replicates the PGM's grey
}

TEST_F(JpegDecodeTest, RestartMarkersEqualDjpeg) {
    const fs::path jpg = MakeJpeg("restart", "-restart 1B", 90, 40);
    ASSERT_NE(ReadFileBytes(jpg).find("\xFF\xD0"), std::string::npos) << "no RST0 marker";
    EXPECT_TRUE(SamePixels(LoadPicture(jpg), Djpeg(jpg)));
}

TEST_F(JpegDecodeTest, DecodesFromMemory) {
    const fs::path jpg = MakeJpeg("memory", "-quality 90");
    const std::string bytes = ReadFileBytes(jpg);
    EXPECT_TRUE(SamePixels(DecodeJpeg(test::ToBytes(bytes)), Djpeg(jpg)));
}

TEST_F(JpegDecodeTest, ExtensionDoesNotMatter) {
    const fs::path jpg = MakeJpeg("named", "-quality 90");
    const Bitmap expected = Djpeg(jpg);
    for (const char* name : {"picture.gif", "PICTURE.GIF", "picture.bmp", "picture"}) {
        SCOPED_TRACE(name);
        fs::copy_file(jpg, dir / name);
        EXPECT_TRUE(SamePixels(LoadPicture(dir / name), expected));
    }
}

TEST_F(JpegDecodeTest, TruncatedFileLoadsAsLibjpegDecodesIt) {
    const fs::path whole = MakeJpeg("whole", "-quality 90", 64, 64);
    const std::string bytes = ReadFileBytes(whole);
    const fs::path cut = dir / "cut.jpg";
    WriteFileBytes(cut, bytes.substr(0, bytes.size() / 2));

    const LoadedPicture loaded = LoadPictureChecked(cut);
    EXPECT_TRUE(loaded.incomplete);
    const Bitmap& picture = loaded.picture;
    EXPECT_TRUE(SamePixels(LoadPicture(cut), picture));
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_EQ(picture.Height(), 64);
    // djpeg meets the same warning and fills the rest the same way.
    EXPECT_TRUE(SamePixels(picture, Djpeg(cut)));
    // The top rows are decoded, the bottom ones are libjpeg's flat grey.
    EXPECT_EQ(test::PixelText(picture, 63, 63), "128,128,128");
}

TEST_F(JpegDecodeTest, TruncatedFixtureIsFlaggedIncompleteAndKeepsItsSize) {
    // Made by cjpeg from a 64 x 48 pattern and cut after 60% of its bytes.
    const fs::path fixture =
        fs::path(PAGIMAR_SOURCE_DIR) / "tests/picture/inputs/jpeg/truncated-64x48.jpg";
    const LoadedPicture loaded = LoadPictureChecked(fixture);
    EXPECT_TRUE(loaded.incomplete);
    EXPECT_TRUE(SamePixels(loaded.picture, Djpeg(fixture)));
    EXPECT_EQ(test::PixelText(loaded.picture, 63, 47), "128,128,128");
    EXPECT_NE(test::PixelText(loaded.picture, 0, 0), "128,128,128");
}

// Inserts `bytes` into the compressed data of the first scan, `fraction` of the way through.
std::string IntoFirstScan(std::string jpeg, double fraction, const std::string& bytes) {
    const std::size_t sos = jpeg.find("\xFF\xDA");
    const std::size_t length = static_cast<unsigned char>(jpeg[sos + 2]) * 256u +
                               static_cast<unsigned char>(jpeg[sos + 3]);
    const std::size_t begin = sos + 2 + length;
    std::size_t at =
        begin + static_cast<std::size_t>(fraction * static_cast<double>(jpeg.size() - begin));
    while (static_cast<unsigned char>(jpeg[at - 1]) == 0xFF) { // not inside a stuffed FF 00
        ++at;
    }
    return jpeg.insert(at, bytes);
}

// `count` bytes of one bits as compressed data holds them (every 0xFF followed by a 0x00).
std::string StuffedOnes(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += std::string("\xFF\x00", 2);
    }
    return out;
}

TEST_F(JpegDecodeTest, OnlyDataThatCouldNotBeDecodedMakesAPictureIncomplete) {
    const std::string whole = ReadFileBytes(MakeJpeg("whole", "-quality 90", 64, 64));
    ASSERT_EQ(whole.substr(6, 5), std::string("JFIF\0", 5));
    std::string newerJfif = whole;
    newerJfif[11] = 2; // JFIF 2.x: libjpeg warns, and decodes every pixel
    const struct {
        const char* name;
        std::string bytes;
        bool incomplete;
    } cases[] = {
        {"whole.jpg", whole, false},
        {"jfif2.jpg", newerJfif, false},
        {"cut.jpg", whole.substr(0, whole.size() * 3 / 4), true},
        // A restart marker where none belongs: the data after it is lost.
        {"marker.jpg", IntoFirstScan(whole, 0.4, "\xFF\xD3"), true},
        // Sixty-four one bits in the compressed data: no Huffman code of the standard tables.
        {"ones.jpg", IntoFirstScan(whole, 0.5, StuffedOnes(8)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir / c.name, c.bytes);
        const LoadedPicture loaded = LoadPictureChecked(dir / c.name);
        EXPECT_EQ(loaded.incomplete, c.incomplete);
        EXPECT_TRUE(SamePixels(loaded.picture, Djpeg(dir / c.name)));
        EXPECT_EQ(DecodeJpegChecked(test::ToBytes(c.bytes)).incomplete, c.incomplete);
    }
}

// ---- CMYK and YCCK ----

struct Swatch {
    const char* name;
    int r, g, b;
};
constexpr Swatch kSwatches[] = {
    {"white", 255, 255, 255}, {"black", 0, 0, 0},      {"red", 255, 0, 0},
    {"green", 0, 255, 0},     {"blue", 0, 0, 255},     {"yellow", 255, 255, 0},
    {"grey", 128, 128, 128},  {"orange", 255, 128, 0},
};
constexpr int kSwatchSize = 16;

Bitmap SwatchPicture() {
    constexpr int count = sizeof kSwatches / sizeof kSwatches[0];
    Bitmap picture(kSwatchSize * count, kSwatchSize);
    for (int y = 0; y < kSwatchSize; ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Swatch& s = kSwatches[x / kSwatchSize];
            std::uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(s.b);
            p[1] = static_cast<std::uint8_t>(s.g);
            p[2] = static_cast<std::uint8_t>(s.r);
        }
    }
    return picture;
}

// Every swatch's centre pixel within `tolerance` of its colour.
void ExpectSwatches(const Bitmap& picture, int tolerance) {
    ASSERT_EQ(picture.Height(), kSwatchSize);
    for (std::size_t i = 0; i < sizeof kSwatches / sizeof kSwatches[0]; ++i) {
        const Swatch& s = kSwatches[i];
        const int x = static_cast<int>(i) * kSwatchSize + kSwatchSize / 2;
        const std::uint8_t* p = picture.Row(kSwatchSize / 2) + 3 * x;
        EXPECT_NEAR(p[2], s.r, tolerance) << s.name << " red";
        EXPECT_NEAR(p[1], s.g, tolerance) << s.name << " green";
        EXPECT_NEAR(p[0], s.b, tolerance) << s.name << " blue";
    }
}

// A libjpeg compressor with default parameters writing to memory, for the JPEG files our own
// encoder never makes. The caller adjusts `cinfo`, starts it and writes the rows.
struct MemoryJpegWriter {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    unsigned char* out = nullptr;
    unsigned long size = 0;

    MemoryJpegWriter(const Bitmap& picture, int components, J_COLOR_SPACE space) {
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &out, &size);
        cinfo.image_width = static_cast<JDIMENSION>(picture.Width());
        cinfo.image_height = static_cast<JDIMENSION>(picture.Height());
        cinfo.input_components = components;
        cinfo.in_color_space = space;
        jpeg_set_defaults(&cinfo);
    }
    ~MemoryJpegWriter() {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
    }
    MemoryJpegWriter(const MemoryJpegWriter&) = delete;
    MemoryJpegWriter& operator=(const MemoryJpegWriter&) = delete;

    std::string Finish() {
        jpeg_finish_compress(&cinfo);
        return std::string(reinterpret_cast<const char*>(out), size);
    }
};

// Writes a four-channel JPEG with libjpeg directly, as Adobe applications do: the channels
// inverted (255 = no ink), an Adobe marker, stored as plain CMYK or as YCCK.
std::string EncodeAdobeCmyk(const Bitmap& picture, J_COLOR_SPACE stored) {
    MemoryJpegWriter writer(picture, 4, JCS_CMYK);
    jpeg_compress_struct& cinfo = writer.cinfo;
    jpeg_set_colorspace(&cinfo, stored); // writes the Adobe marker for CMYK and YCCK
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.Width()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* in = picture.Row(static_cast<int>(cinfo.next_scanline));
        for (int x = 0; x < picture.Width(); ++x) {
            const int r = in[3 * x + 2], g = in[3 * x + 1], b = in[3 * x];
            const int k = 255 - std::max({r, g, b});
            auto ink = [k](int v) { return k == 255 ? 0 : (255 - v - k) * 255 / (255 - k); };
            row[4 * x + 0] = static_cast<JSAMPLE>(255 - ink(r));
            row[4 * x + 1] = static_cast<JSAMPLE>(255 - ink(g));
            row[4 * x + 2] = static_cast<JSAMPLE>(255 - ink(b));
            row[4 * x + 3] = static_cast<JSAMPLE>(255 - k);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    return writer.Finish();
}

TEST_F(JpegDecodeTest, AdobeCmykHasItsColors) {
    const std::string bytes = EncodeAdobeCmyk(SwatchPicture(), JCS_CMYK);
    ASSERT_NE(bytes.find("Adobe"), std::string::npos);
    ExpectSwatches(DecodeJpeg(test::ToBytes(bytes)), 6);
}

TEST_F(JpegDecodeTest, AdobeYcckHasItsColors) {
    const std::string bytes = EncodeAdobeCmyk(SwatchPicture(), JCS_YCCK);
    ExpectSwatches(DecodeJpeg(test::ToBytes(bytes)), 6);
}

TEST_F(JpegDecodeTest, ImageMagickCmykHasItsColors) {
    const fs::path ppm = dir / "swatches.ppm";
    const fs::path jpg = dir / "cmyk.jpg";
    test::WritePpm(ppm, SwatchPicture());
    RunTool("convert " + Quote(ppm) + " -colorspace CMYK -quality 95 " + Quote(jpg));
    const std::string bytes = ReadFileBytes(jpg);
    // A four-component frame: SOF0 length 8 + 3 * 4 = 20 (0x14), 4 components.
    const std::size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    ASSERT_EQ(static_cast<unsigned char>(bytes[sof + 9]), 4u) << "ImageMagick did not write CMYK";
    ExpectSwatches(LoadPicture(jpg), 8);
}

// ---- errors ----

TEST_F(JpegDecodeTest, MissingFileIsAFileErrorNamingPathAndReason) {
    const fs::path missing = dir / "nowhere.jpg";
    try {
        static_cast<void>(LoadPicture(missing));
        FAIL() << "no error";
    } catch (const FileError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(missing.string()), std::string::npos) << text;
        EXPECT_EQ(e.SystemError(), ENOENT);
        EXPECT_NE(text.find("não existe"), std::string::npos) << text;
    }
}

TEST_F(JpegDecodeTest, FolderIsAFileError) {
    try {
        static_cast<void>(LoadPicture(dir.path()));
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.SystemError(), EISDIR);
        EXPECT_NE(std::string(e.what()).find("é de uma pasta"), std::string::npos) << e.what();
    }
}

TEST_F(JpegDecodeTest, UnreadableFileIsAFileError) {
    const fs::path jpg = MakeJpeg("locked", "-quality 90");
    // Root reads every file whatever its permissions; a path through a file fails for all.
    fs::path unreadable = jpg / "inside";
    if (geteuid() != 0) {
        fs::permissions(jpg, fs::perms::none);
        unreadable = jpg;
    }
    try {
        static_cast<void>(LoadPicture(unreadable));
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(unreadable.string()), std::string::npos) << e.what();
    }
}

TEST_F(JpegDecodeTest, ReadErrorIsAFileError) {
    // /proc/self/mem opens for anyone, root included, and its first read fails (EIO).
    if (!fs::exists("/proc/self/mem")) {
        GTEST_SKIP() << "no /proc";
    }
    try {
        static_cast<void>(LoadPicture("/proc/self/mem"));
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.SystemError(), EIO);
        EXPECT_NE(std::string(e.what()).find("erro de leitura"), std::string::npos) << e.what();
    }
}

// Loading `file` fails with `fault`, and `part` is part of the text a person sees.
void ExpectInvalid(const fs::path& file, PictureFault fault, const std::string& part = "") {
    try {
        const Bitmap picture = LoadPicture(file);
        ADD_FAILURE() << "no error for " << file;
    } catch (const InvalidPicture& e) {
        EXPECT_EQ(e.Fault(), fault) << e.what() << " / " << e.Detail();
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
}

// Loading `file` fails with kUnsupported, and the text a person sees carries `reason` (in
// Portuguese) and none of libjpeg's English text.
void ExpectUnsupported(const fs::path& file, const std::string& reason) {
    try {
        const Bitmap picture = LoadPicture(file);
        ADD_FAILURE() << "no error for " << file;
    } catch (const InvalidPicture& e) {
        const std::string text = e.what();
        EXPECT_EQ(e.Fault(), PictureFault::kUnsupported) << text << " / " << e.Detail();
        EXPECT_NE(text.find(reason), std::string::npos) << text;
        EXPECT_NE(text.find(file.string()), std::string::npos) << text;
        for (const char* english :
             {"Unsupported", "data precision", "Sorry", "color conversion", "DNL not"}) {
            EXPECT_EQ(text.find(english), std::string::npos) << text;
        }
    }
}

TEST_F(JpegDecodeTest, ContentOfNoKnownFormatIsInvalid) {
    const char* sentence = "não é uma imagem JPEG, PNG, GIF ou WebP";
    WriteFileBytes(dir / "empty.jpg", "");
    ExpectInvalid(dir / "empty.jpg", PictureFault::kNotAPicture, sentence);
    WriteFileBytes(dir / "text.jpg", "hello, this is no picture at all");
    ExpectInvalid(dir / "text.jpg", PictureFault::kNotAPicture, sentence);
    // A PNG signature cut short, and a RIFF file of another kind.
    WriteFileBytes(dir / "png.jpg", std::string("\x89PNG\r\n\x1A", 7));
    ExpectInvalid(dir / "png.jpg", PictureFault::kNotAPicture, sentence);
    WriteFileBytes(dir / "wave.jpg", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    ExpectInvalid(dir / "wave.jpg", PictureFault::kNotAPicture, sentence);
    WriteFileBytes(dir / "gif.jpg", "GIF90a"); // not a GIF version
    ExpectInvalid(dir / "gif.jpg", PictureFault::kNotAPicture, sentence);
    // A real PNG signature is a PNG, whatever the name: this one is cut short.
    WriteFileBytes(dir / "png-named.jpg", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    ExpectInvalid(dir / "png-named.jpg", PictureFault::kDamaged, "está danificado");
}

TEST_F(JpegDecodeTest, JpegMarkerFollowedByGarbageIsInvalid) {
    WriteFileBytes(dir / "soi.jpg", "\xFF\xD8");
    ExpectInvalid(dir / "soi.jpg", PictureFault::kDamaged, "está danificado");
    WriteFileBytes(dir / "junk.jpg", "\xFF\xD8 and then some words that are not markers");
    ExpectInvalid(dir / "junk.jpg", PictureFault::kDamaged, "está danificado");
}

TEST_F(JpegDecodeTest, HeaderOnlyFileIsInvalid) {
    const std::string bytes = ReadFileBytes(MakeJpeg("header", "-quality 90"));
    const std::size_t sos = bytes.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    WriteFileBytes(dir / "tables.jpg", bytes.substr(0, sos)); // ends before the first scan
    ExpectInvalid(dir / "tables.jpg", PictureFault::kDamaged, "está danificado");
}

TEST_F(JpegDecodeTest, DataThatFailsAfterAGoodHeaderIsInvalid) {
    // A progressive file whose second scan asks for coefficients beyond 63: the header reads
    // well, the error comes while libjpeg reads the scans.
    std::string bytes = ReadFileBytes(MakeJpeg("badscan", "-progressive", 64, 64));
    const std::size_t first = bytes.find("\xFF\xDA");
    const std::size_t second = bytes.find("\xFF\xDA", first + 2);
    ASSERT_NE(second, std::string::npos);
    const int components = static_cast<unsigned char>(bytes[second + 4]);
    const std::size_t se = second + 5 + 2 * static_cast<std::size_t>(components) + 1;
    bytes[se] = static_cast<char>(70);
    WriteFileBytes(dir / "badscan2.jpg", bytes);
    ExpectInvalid(dir / "badscan2.jpg", PictureFault::kDamaged, "está danificado");
}

// Overwrites the frame size in the first SOF0 marker.
std::string WithFrameSize(std::string bytes, int width, int height) {
    const std::size_t sof = bytes.find("\xFF\xC0");
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

// A JPEG with two colour components of no known colour space: valid, but with no
// conversion to RGB.
std::string EncodeTwoComponents(int width, int height) {
    const Bitmap picture = test::MakePattern(width, height);
    MemoryJpegWriter writer(picture, 2, JCS_UNKNOWN);
    jpeg_compress_struct& cinfo = writer.cinfo;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 2);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* in = picture.Row(static_cast<int>(cinfo.next_scanline));
        for (int x = 0; x < width; ++x) {
            row[2 * x] = in[3 * x];
            row[2 * x + 1] = in[3 * x + 2];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    return writer.Finish();
}

TEST_F(JpegDecodeTest, ValidVariantsWeDoNotReadAreUnsupportedWithAPortugueseReason) {
    const std::string baseline = ReadFileBytes(MakeJpeg("variant", "-quality 90 -baseline"));
    const std::size_t sof = baseline.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // 12-bit samples: an extended sequential frame (SOF1) with precision 12.
    std::string twelveBit = baseline;
    twelveBit[sof + 1] = static_cast<char>(0xC1);
    twelveBit[sof + 4] = 12;
    // A lossless frame (SOF3).
    std::string lossless = baseline;
    lossless[sof + 1] = static_cast<char>(0xC3);
    // Height 0: the height would follow in a DNL marker after the first scan.
    std::string dnl = baseline;
    dnl[sof + 5] = dnl[sof + 6] = 0;

    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"12bit.jpg", twelveBit, "precisão de 12 bits"},
        {"lossless.jpg", lossless, "processo JPEG sem suporte, marcador 0xC3"},
        {"dnl.jpg", dnl, "altura dada por um marcador DNL"},
        {"two.jpg", EncodeTwoComponents(24, 16), "espaço de cores sem conversão para RGB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir / c.name, c.bytes);
        ExpectUnsupported(dir / c.name, c.reason);
    }
}

TEST_F(JpegDecodeTest, ASideBeyondLibjpegsLimitIsTooLarge) {
    // 65535 x 1 is far below 100 megapixels, but libjpeg takes no side above 65500.
    const std::string bytes = ReadFileBytes(MakeJpeg("wide", "-quality 90 -baseline", 16, 16));
    WriteFileBytes(dir / "wide.jpg", WithFrameSize(bytes, 65535, 1));
    ExpectInvalid(dir / "wide.jpg", PictureFault::kTooLarge, "um lado com mais de 65500 pixels");
}

TEST_F(JpegDecodeTest, MemoryThatDoesNotStartAsAJpegIsNotAPicture) {
    for (const std::string& bytes : {std::string(), std::string("GIF89a and more"),
                                     std::string("\xFF\xD9 end before start")}) {
        try {
            static_cast<void>(DecodeJpeg(test::ToBytes(bytes)));
            ADD_FAILURE() << "decoded " << bytes;
        } catch (const InvalidPicture& e) {
            EXPECT_EQ(e.Fault(), PictureFault::kNotAPicture) << e.Detail();
        }
    }
}

// Encodes a progressive JPEG with libjpeg and the given scan script (cjpeg takes at most 100).
std::string EncodeWithScans(const Bitmap& picture, const std::vector<jpeg_scan_info>& scans) {
    MemoryJpegWriter writer(picture, 3, JCS_EXT_BGR);
    jpeg_compress_struct& cinfo = writer.cinfo;
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {
            const_cast<JSAMPROW>(picture.Row(static_cast<int>(cinfo.next_scanline)))};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    return writer.Finish();
}

jpeg_scan_info Scan(int component, int ss, int se, int ah, int al) {
    jpeg_scan_info scan{};
    scan.comps_in_scan = 1;
    scan.component_index[0] = component;
    scan.Ss = ss;
    scan.Se = se;
    scan.Ah = ah;
    scan.Al = al;
    return scan;
}

TEST_F(JpegDecodeTest, TooManyProgressiveScansAreRefused) {
    // A valid file with 3 DC scans and 3 x 63 x 3 AC scans (each coefficient alone, in three
    // successive-approximation steps): djpeg decodes it, we refuse it, because every scan costs
    // a pass over the picture and real files have about ten.
    std::vector<jpeg_scan_info> scans;
    for (int c = 0; c < 3; ++c) {
        scans.push_back(Scan(c, 0, 0, 0, 0));
    }
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k <= 63; ++k) {
            scans.push_back(Scan(c, k, k, 0, 2));
            scans.push_back(Scan(c, k, k, 2, 1));
            scans.push_back(Scan(c, k, k, 1, 0));
        }
    }
    const fs::path jpg = dir / "scans.jpg";
    WriteFileBytes(jpg, EncodeWithScans(test::MakePattern(16, 16), scans));
    EXPECT_EQ(Djpeg(jpg).Width(), 16); // valid for libjpeg
    ExpectUnsupported(jpg, "mais de 500 varreduras progressivas");

    // One scan per coefficient band (3 + 3 x 63 = 192) stays within the limit.
    scans.clear();
    for (int c = 0; c < 3; ++c) {
        scans.push_back(Scan(c, 0, 0, 0, 0));
        for (int k = 1; k <= 63; ++k) {
            scans.push_back(Scan(c, k, k, 0, 0));
        }
    }
    WriteFileBytes(jpg, EncodeWithScans(test::MakePattern(16, 16), scans));
    EXPECT_TRUE(SamePixels(LoadPicture(jpg), Djpeg(jpg)));
}

TEST_F(JpegDecodeTest, HugeHeaderIsRefusedWithItsSizeBeforeAllocating) {
    const std::string bytes = ReadFileBytes(MakeJpeg("small", "-quality 90 -baseline", 16, 16));
    WriteFileBytes(dir / "huge.jpg", WithFrameSize(bytes, 20000, 20000));
    // 20000 x 20000 x 3 bytes would be 1.2 GB; the refusal comes from the header alone.
    ExpectInvalid(dir / "huge.jpg", PictureFault::kTooLarge, "20000 x 20000");
    ExpectInvalid(dir / "huge.jpg", PictureFault::kTooLarge, "100 megapixels");
}

TEST_F(JpegDecodeTest, LimitIsOneHundredMegapixels) {
    const std::string bytes = ReadFileBytes(MakeJpeg("limit", "-quality 90 -baseline", 16, 16));
    WriteFileBytes(dir / "above.jpg", WithFrameSize(bytes, 10000, 10001));
    ExpectInvalid(dir / "above.jpg", PictureFault::kTooLarge, "10000 x 10001");
    // The memory entry point takes the limit as an argument: 16 x 16 = 256 pixels.
    EXPECT_THROW(static_cast<void>(DecodeJpeg(test::ToBytes(bytes), 255)), InvalidPicture);
    EXPECT_EQ(DecodeJpeg(test::ToBytes(bytes), 256).Width(), 16);
}

} // namespace
} // namespace pagimar
