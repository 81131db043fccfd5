// GIF decoding: the first frame at its offset on the logical screen, local or global colour
// map, interlaced rows in order, transparent and uncovered pixels white, damaged files refused.
// Fixtures are written at run time with giflib's encoder, which puts rows in the order it is
// given them; the interlaced writer below gives them in interlace order by hand.

#include "common/errors.h"
#include "picture/codec/gif_decoder.h"
#include "picture/codec/picture_loader.h"
#include "picture_test_util.h"

#include <cstring>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <optional>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::ReadFileBytes;
using test::SamePixels;
using test::TempDir;
using test::ToBytes;
using test::WriteFileBytes;

struct Rgb {
    std::uint8_t r, g, b;
};

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlace = false;
    std::vector<std::uint8_t> indices; // row-major, rows top-down
    std::vector<Rgb> localMap;         // empty: use the global map
    int transparent = -1;              // -1: no graphic control extension
};

int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
}

ColorMapObject* MakeMap(const std::vector<Rgb>& colors) {
    int size = 2;
    while (size < static_cast<int>(colors.size())) {
        size *= 2;
    }
    std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colors.size(); ++i) {
        entries[i] = GifColorType{colors[i].r, colors[i].g, colors[i].b};
    }
    return GifMakeMapObject(size, entries.data());
}

// Writes a GIF89a with the given screen, global map (may be empty) and frames.
std::string WriteGif(int screenWidth, int screenHeight, const std::vector<Rgb>& globalMap,
                     const std::vector<Frame>& frames) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToString, &error);
    if (gif == nullptr) {
        throw std::runtime_error("EGifOpen failed");
    }
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = globalMap.empty() ? nullptr : MakeMap(globalMap);
    bool ok = EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global) == GIF_OK;
    GifFreeMapObject(global);
    for (const Frame& frame : frames) {
        if (frame.transparent >= 0) {
            GraphicsControlBlock control{};
            control.DisposalMode = DISPOSAL_UNSPECIFIED;
            control.DelayTime = 10;
            control.TransparentColor = frame.transparent;
            GifByteType block[4];
            EGifGCBToExtension(&control, block);
            ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) == GIF_OK;
        }
        ColorMapObject* local = frame.localMap.empty() ? nullptr : MakeMap(frame.localMap);
        ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                                    frame.interlace, local) == GIF_OK;
        GifFreeMapObject(local);
        std::vector<int> order;
        if (frame.interlace) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = start[pass]; y < frame.height; y += step[pass]) {
                    order.push_back(y);
                }
            }
        } else {
            for (int y = 0; y < frame.height; ++y) {
                order.push_back(y);
            }
        }
        for (int y : order) {
            std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                           frame.indices.begin() + (y + 1) * frame.width);
            ok = ok && EGifPutLine(gif, line.data(), frame.width) == GIF_OK;
        }
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok) {
        throw std::runtime_error("writing the GIF failed");
    }
    return out;
}

const std::vector<Rgb> kPalette = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}, {200, 100, 50}, {0, 0, 0}, {90, 90, 90},
};

// A frame whose index at (x, y) is (x + 2y) mod `colors`.
Frame Stripes(int width, int height, int colors = 7) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.indices.push_back(static_cast<std::uint8_t>((x + 2 * y) % colors));
        }
    }
    return frame;
}

// What the decoder must give: a white screen with the frame drawn through `map`.
Bitmap Expected(int screenWidth, int screenHeight, const Frame& frame,
                const std::vector<Rgb>& map) {
    Bitmap picture(screenWidth, screenHeight);
    for (int fy = 0; fy < frame.height; ++fy) {
        for (int fx = 0; fx < frame.width; ++fx) {
            const int x = frame.left + fx, y = frame.top + fy;
            const int index = frame.indices[static_cast<std::size_t>(fy * frame.width + fx)];
            if (x >= screenWidth || y >= screenHeight || index == frame.transparent ||
                index >= static_cast<int>(map.size())) {
                continue;
            }
            std::uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = map[static_cast<std::size_t>(index)].b;
            p[1] = map[static_cast<std::size_t>(index)].g;
            p[2] = map[static_cast<std::size_t>(index)].r;
        }
    }
    return picture;
}

Bitmap Decode(const std::string& bytes) {
    return DecodeGif(ToBytes(bytes));
}

TEST(GifDecode, PlainFrameWithGlobalMap) {
    const Frame frame = Stripes(23, 17);
    const Bitmap picture = Decode(WriteGif(23, 17, kPalette, {frame}));
    EXPECT_TRUE(SamePixels(picture, Expected(23, 17, frame, kPalette)));
    EXPECT_EQ(test::PixelText(picture, 0, 0), "0,0,255"); // index 0 is red
}

TEST(GifDecode, InterlacedRowsComeInTheirPlaces) {
    // Heights that leave each pass a different number of rows, including passes with none.
    for (int height : {1, 2, 3, 5, 8, 9, 19, 33}) {
        SCOPED_TRACE(height);
        Frame frame = Stripes(11, height);
        frame.interlace = true;
        EXPECT_TRUE(SamePixels(Decode(WriteGif(11, height, kPalette, {frame})),
                               Expected(11, height, frame, kPalette)));
    }
}

TEST(GifDecode, TransparentPixelsStayWhite) {
    Frame frame = Stripes(16, 16);
    frame.transparent = 3;
    const Bitmap picture = Decode(WriteGif(16, 16, kPalette, {frame}));
    EXPECT_TRUE(SamePixels(picture, Expected(16, 16, frame, kPalette)));
    EXPECT_EQ(test::PixelText(picture, 3, 0), "255,255,255"); // index 3 at (3, 0)
    EXPECT_EQ(test::PixelText(picture, 4, 0), "50,100,200");
}

TEST(GifDecode, FrameAtAnOffsetLeavesTheRestOfTheScreenWhite) {
    Frame frame = Stripes(10, 6);
    frame.left = 7;
    frame.top = 4;
    const Bitmap picture = Decode(WriteGif(30, 20, kPalette, {frame}));
    EXPECT_TRUE(SamePixels(picture, Expected(30, 20, frame, kPalette)));
    EXPECT_EQ(test::PixelText(picture, 6, 4), "255,255,255");
    EXPECT_EQ(test::PixelText(picture, 7, 4), "0,0,255");
    EXPECT_EQ(test::PixelText(picture, 17, 9), "255,255,255");
}

TEST(GifDecode, FrameReachingPastTheScreenIsCut) {
    Frame frame = Stripes(20, 20);
    frame.left = 25;
    frame.top = 15;
    frame.interlace = true;
    const Bitmap picture = Decode(WriteGif(30, 20, kPalette, {frame}));
    EXPECT_EQ(picture.Width(), 30);
    EXPECT_EQ(picture.Height(), 20);
    EXPECT_TRUE(SamePixels(picture, Expected(30, 20, frame, kPalette)));
}

TEST(GifDecode, LocalMapTakesPrecedenceOverTheGlobalOne) {
    Frame frame = Stripes(8, 8, 4);
    frame.localMap = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    const Bitmap picture = Decode(WriteGif(8, 8, kPalette, {frame}));
    EXPECT_TRUE(SamePixels(picture, Expected(8, 8, frame, frame.localMap)));
    EXPECT_EQ(test::PixelText(picture, 0, 0), "3,2,1");
}

TEST(GifDecode, LocalMapAloneIsEnough) {
    Frame frame = Stripes(8, 8, 4);
    frame.localMap = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    EXPECT_TRUE(
        SamePixels(Decode(WriteGif(8, 8, {}, {frame})), Expected(8, 8, frame, frame.localMap)));
}

// Rewrites the global colour table of a GIF written with an 8-entry global map to hold only
// its first `entries` entries (0: no global map at all). The frame's data keeps its LZW code
// size, so its indices may then reach beyond the table (giflib's encoder would not write that).
std::string ShrinkGlobalMap(std::string bytes, int entries) {
    const int packed = static_cast<unsigned char>(bytes[10]);
    EXPECT_EQ(packed & 0x87, 0x82) << "expected a global map of 8 entries";
    bytes.erase(13 + 3 * static_cast<std::size_t>(entries),
                3 * (8 - static_cast<std::size_t>(entries)));
    int bits = 0;
    while ((2 << bits) < entries) {
        ++bits;
    }
    bytes[10] = static_cast<char>(entries == 0 ? (packed & 0x70) : ((packed & 0x78) | 0x80 | bits));
    return bytes;
}

TEST(GifDecode, IndicesBeyondTheMapStayWhite) {
    const Frame frame = Stripes(9, 9, 7);
    const std::string bytes = ShrinkGlobalMap(WriteGif(9, 9, kPalette, {frame}), 4);
    const std::vector<Rgb> four(kPalette.begin(), kPalette.begin() + 4);
    const Bitmap picture = Decode(bytes);
    EXPECT_TRUE(SamePixels(picture, Expected(9, 9, frame, four)));
    EXPECT_EQ(test::PixelText(picture, 4, 0), "255,255,255");
}

TEST(GifDecode, AnimatedGivesItsFirstFrame) {
    Frame first = Stripes(12, 12);
    first.transparent = 5;
    Frame second = Stripes(12, 12, 2);
    second.localMap = {{9, 9, 9}, {8, 8, 8}};
    const std::string bytes = WriteGif(12, 12, kPalette, {first, second});
    EXPECT_TRUE(SamePixels(Decode(bytes), Expected(12, 12, first, kPalette)));
}

TEST(GifDecode, DamageAfterTheFirstFrameIsNotRead) {
    const Frame first = Stripes(12, 12);
    const std::string bytes = WriteGif(12, 12, kPalette, {first, Stripes(12, 12, 3)});
    const std::string one = WriteGif(12, 12, kPalette, {first});
    // Cut in the middle of the second frame's data.
    const std::size_t cut = one.size() - 1 + (bytes.size() - one.size()) / 2;
    EXPECT_TRUE(SamePixels(Decode(bytes.substr(0, cut)), Expected(12, 12, first, kPalette)));
}

// Whether the file is an animation: a second frame says so, wherever the extensions between
// put it; a file that ends or breaks before one says nothing.
TEST(GifDecode, TellsAnAnimationByItsSecondFrame) {
    const Frame first = Stripes(12, 12);
    Frame withControl = Stripes(12, 12, 2);
    withControl.transparent = 1; // a graphic control extension before the second frame
    const std::string two = WriteGif(12, 12, kPalette, {first, Stripes(12, 12, 3)});
    const std::string one = WriteGif(12, 12, kPalette, {first});
    const struct {
        const char* what;
        std::string bytes;
        bool animated;
    } cases[] = {
        {"one frame", one, false},
        {"two frames", two, true},
        {"an extension before the second frame", WriteGif(12, 12, kPalette, {first, withControl}),
         true},
        {"cut before the second frame", one.substr(0, one.size() - 1), false},
        {"cut inside the second frame", two.substr(0, one.size() + 8), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool animated = !c.animated;
        const Bitmap picture = DecodeGif(ToBytes(c.bytes), kMaxPicturePixels, &animated);
        EXPECT_EQ(animated, c.animated);
        EXPECT_TRUE(SamePixels(picture, Expected(12, 12, first, kPalette)));
    }
}

TEST(GifDecode, ContentDecidesNotTheName) {
    TempDir dir;
    const Frame frame = Stripes(5, 4);
    const std::string bytes = WriteGif(5, 4, kPalette, {frame});
    for (const char* name : {"LOGO.GIF", "logo.gif", "logo.jpg", "logo"}) {
        SCOPED_TRACE(name);
        WriteFileBytes(dir / name, bytes);
        EXPECT_TRUE(SamePixels(LoadPicture(dir / name), Expected(5, 4, frame, kPalette)));
    }
}

TEST(GifDecode, AGifIsNeverIncomplete) {
    TempDir dir;
    WriteFileBytes(dir / "whole.gif", WriteGif(8, 8, kPalette, {Stripes(8, 8)}));
    const LoadedPicture loaded = LoadPictureChecked(dir / "whole.gif");
    EXPECT_FALSE(loaded.incomplete);
    EXPECT_TRUE(SamePixels(loaded.picture, Expected(8, 8, Stripes(8, 8), kPalette)));
}

TEST(GifDecode, Gif87aLoads) {
    const Frame frame = Stripes(6, 6);
    std::string bytes = WriteGif(6, 6, kPalette, {frame}); // no extension: valid as 87a too
    bytes.replace(0, 6, "GIF87a");
    TempDir dir;
    WriteFileBytes(dir / "old.gif", bytes);
    EXPECT_TRUE(SamePixels(LoadPicture(dir / "old.gif"), Expected(6, 6, frame, kPalette)));
}

TEST(GifDecode, ImageMagicksInterlacedGifMatchesItsOwnDecode) {
    // An independent encoder and decoder: ImageMagick writes an interlaced GIF of a picture of
    // few colours and reads it back; our decode must give the same pixels.
    TempDir dir;
    Bitmap source(41, 29);
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 41; ++x) {
            std::uint8_t* p = source.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>((x / 8) * 50); // 6 x 5 x 3 = 90 colours
            p[1] = static_cast<std::uint8_t>((y / 6) * 50);
            p[2] = static_cast<std::uint8_t>(((x + y) % 3) * 100);
        }
    }
    test::WritePpm(dir / "source.ppm", source);
    test::RunTool("convert " + Quote(dir / "source.ppm") + " -interlace GIF " +
                  Quote(dir / "im.gif"));
    test::RunTool("convert " + Quote(dir / "im.gif") + " " + Quote(dir / "im.ppm"));
    const std::string bytes = ReadFileBytes(dir / "im.gif");
    ASSERT_EQ(bytes.substr(0, 3), "GIF");
    EXPECT_TRUE(SamePixels(LoadPicture(dir / "im.gif"), test::ReadPnm(dir / "im.ppm")));
    EXPECT_TRUE(SamePixels(LoadPicture(dir / "im.gif"), source)); // few colours: lossless
}

// ---- errors ----

// The decoder refuses `bytes` with `fault`; `detailPart` is part of the detail. The text a
// person sees adds the detail only for kUnsupported and kTooLarge, so a library's English
// text in a kDamaged detail never reaches the person.
void ExpectInvalid(const std::string& bytes, PictureFault fault,
                   const std::string& detailPart = "") {
    try {
        const Bitmap picture = Decode(bytes);
        ADD_FAILURE() << "decoded to " << picture.Width() << "x" << picture.Height();
    } catch (const InvalidPicture& e) {
        EXPECT_EQ(e.Fault(), fault) << e.Detail();
        EXPECT_NE(e.Detail().find(detailPart), std::string::npos) << e.Detail();
        const bool shown = fault == PictureFault::kUnsupported || fault == PictureFault::kTooLarge;
        EXPECT_EQ(std::string(e.what()).find(e.Detail()) != std::string::npos,
                  shown || e.Detail().empty())
            << e.what();
    }
}

TEST(GifDecode, TruncatedFirstFrameIsInvalid) {
    const std::string bytes = WriteGif(40, 40, kPalette, {Stripes(40, 40)});
    for (std::size_t cut :
         {std::size_t{6}, std::size_t{13}, std::size_t{30}, bytes.size() / 2, bytes.size() - 3}) {
        SCOPED_TRACE(cut);
        ExpectInvalid(bytes.substr(0, cut), PictureFault::kDamaged);
    }
}

TEST(GifDecode, TruncatedGifFileIsInvalidPicture) {
    TempDir dir;
    const std::string bytes = WriteGif(40, 40, kPalette, {Stripes(40, 40)});
    WriteFileBytes(dir / "cut.gif", bytes.substr(0, bytes.size() / 2));
    EXPECT_THROW(static_cast<void>(LoadPicture(dir / "cut.gif")), InvalidPicture);
}

TEST(GifDecode, NoFrameIsInvalid) {
    ExpectInvalid(WriteGif(10, 10, kPalette, {}), PictureFault::kDamaged, "nenhuma imagem");
}

TEST(GifDecode, NoColorMapAtAllIsUnsupported) {
    ExpectInvalid(ShrinkGlobalMap(WriteGif(10, 10, kPalette, {Stripes(10, 10)}), 0),
                  PictureFault::kUnsupported, "sem tabela de cores");
}

TEST(GifDecode, EmptyScreenIsInvalid) {
    ExpectInvalid(WriteGif(0, 10, kPalette, {Stripes(3, 3)}), PictureFault::kDamaged,
                  "tela lógica vazia");
}

TEST(GifDecode, CorruptLzwDataIsInvalid) {
    std::string bytes = WriteGif(40, 40, kPalette, {Stripes(40, 40)});
    // The image data follows the descriptor ("," and 9 bytes) and starts with the LZW minimum
    // code size; 12 is beyond what a GIF may hold.
    const std::size_t descriptor = bytes.find(',', 13 + 3 * 8);
    ASSERT_NE(descriptor, std::string::npos);
    bytes[descriptor + 10] = static_cast<char>(12);
    ExpectInvalid(bytes, PictureFault::kDamaged);
}

TEST(GifDecode, HugeScreenIsRefusedWithItsSize) {
    std::string bytes = WriteGif(4, 4, kPalette, {Stripes(4, 4)});
    bytes[6] = bytes[7] = bytes[8] = bytes[9] = static_cast<char>(0xFF); // 65535 x 65535
    ExpectInvalid(bytes, PictureFault::kTooLarge, "65535 x 65535");
}

TEST(GifDecode, HugeFrameIsRefusedWithItsSize) {
    std::string bytes = WriteGif(4, 4, kPalette, {Stripes(4, 4)});
    const std::size_t descriptor = bytes.find(',', 13 + 3 * 8);
    bytes[descriptor + 5] = bytes[descriptor + 6] = static_cast<char>(0xFF);
    bytes[descriptor + 7] = bytes[descriptor + 8] = static_cast<char>(0xFF);
    ExpectInvalid(bytes, PictureFault::kTooLarge, "65535 x 65535");
}

TEST(GifDecode, DataEndingWhereTheCodeSizeShouldBeSaysSo) {
    // Found by fuzzing: giflib reports this end of the data with no error code at all.
    std::string bytes = WriteGif(4, 4, kPalette, {Stripes(4, 4)});
    const std::size_t descriptor = bytes.find(',', 13 + 3 * 8);
    ExpectInvalid(bytes.substr(0, descriptor + 10), PictureFault::kDamaged,
                  "os dados terminam antes do fim da imagem");
}

TEST(GifDecode, OnlyTheTwoKnownVersionsAreGifs) {
    std::string bytes = WriteGif(4, 4, kPalette, {Stripes(4, 4)});
    bytes.replace(3, 3, "90a"); // giflib itself would read it
    ExpectInvalid(bytes, PictureFault::kNotAPicture, "não começa com GIF87a nem GIF89a");
    ExpectInvalid("GIF", PictureFault::kNotAPicture, "não começa com GIF87a nem GIF89a");
}

TEST(GifDecode, LimitIsAnArgumentOfTheMemoryEntryPoint) {
    const std::string bytes = WriteGif(16, 16, kPalette, {Stripes(16, 16)});
    EXPECT_THROW(static_cast<void>(DecodeGif(ToBytes(bytes), 255)), InvalidPicture);
    EXPECT_EQ(DecodeGif(ToBytes(bytes), 256).Width(), 16);
}

} // namespace
} // namespace pagimar
