#include "picture/codec/gif_decoder.h"

#include "common/errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace pagimar {

namespace {

// giflib pulls its input through this reader; it hands out the bytes of the memory block and
// returns fewer than asked at the end, which giflib reports as a read error.
struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (wanted <= 0) {
        return 0;
    }
    std::size_t count = std::min(static_cast<std::size_t>(wanted), reader->size - reader->position);
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifOwner = std::unique_ptr<GifFileType, GifCloser>;

// A broken GIF. Its detail is for tests and debugging only (giflib's own text is English);
// the person sees the fault's sentence alone.
[[noreturn]] void Fail(const std::string& reason) {
    throw InvalidPicture(PictureFault::kDamaged, reason);
}

[[noreturn]] void FailGiflib(int code) {
    if (code == D_GIF_ERR_NOT_ENOUGH_MEM) {
        throw std::bad_alloc();
    }
    // giflib 5.2 returns an error without a code when the data ends where the LZW code size
    // of a frame should be (found by fuzzing); every other error has its own text.
    const char* text = code != 0 ? GifErrorString(code) : nullptr;
    if (text == nullptr) {
        Fail(code == 0 ? "os dados terminam antes do fim da imagem"
                       : "erro " + std::to_string(code) + " do giflib");
    }
    Fail(text);
}

// Rows of an interlaced frame arrive in four passes: every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1. Returns the frame row of the n-th row delivered.
int InterlacedRow(int n, int height) {
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        int rowsInPass =
            height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (n < rowsInPass) {
            return kStart[pass] + n * kStep[pass];
        }
        n -= rowsInPass;
    }
    return -1; // not reached: n < height
}

} // namespace

bool IsGif(std::span<const std::uint8_t> data) {
    // giflib looks at "GIF" only; the two versions that exist are the ones we take.
    return data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 ||
                                std::memcmp(data.data(), "GIF89a", 6) == 0);
}

namespace {

// Whether another frame follows the one just read: the extensions between are skipped; an
// error or the end of the file means none.
bool AnotherFrameFollows(GifFileType* gif) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            return false;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            return true;
        }
        if (type != EXTENSION_RECORD_TYPE) {
            return false;
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
            return false;
        }
        while (block != nullptr) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                return false;
            }
        }
    }
}

} // namespace

Bitmap DecodeGif(std::span<const std::uint8_t> data, std::uint64_t maxPixels, bool* animated,
                 TColor backdrop, bool* transparent) {
    bool unused = false;
    bool& seeThrough = transparent != nullptr ? *transparent : unused;
    seeThrough = false;
    if (!IsGif(data)) {
        throw InvalidPicture(PictureFault::kNotAPicture, "não começa com GIF87a nem GIF89a");
    }
    MemoryReader reader{data.data(), data.size(), 0};
    int openError = 0;
    GifOwner gif(DGifOpen(&reader, ReadFromMemory, &openError));
    if (!gif) {
        FailGiflib(openError);
    }

    const int screenWidth = gif->SWidth;
    const int screenHeight = gif->SHeight;
    if (screenWidth <= 0 || screenHeight <= 0) {
        Fail("tela lógica vazia");
    }
    CheckPictureSize(static_cast<std::uint64_t>(screenWidth),
                     static_cast<std::uint64_t>(screenHeight), maxPixels);

    // Walk the records up to the first frame, remembering the transparent index of the
    // graphic control extension that precedes it (the last one, if several do).
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
            FailGiflib(gif->Error);
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            break;
        }
        if (type == TERMINATE_RECORD_TYPE) {
            Fail("nenhuma imagem no arquivo");
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
                FailGiflib(gif->Error);
            }
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
                GraphicsControlBlock control{};
                control.TransparentColor = NO_TRANSPARENT_COLOR;
                // A control block of the wrong length is ignored, as browsers do.
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                    transparentIndex = control.TransparentColor;
                }
            }
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                    FailGiflib(gif->Error);
                }
            }
        }
    }

    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
        FailGiflib(gif->Error);
    }
    const GifImageDesc& frame = gif->Image;
    const int frameLeft = frame.Left;
    const int frameTop = frame.Top;
    const int frameWidth = frame.Width;
    const int frameHeight = frame.Height;
    // Every row of the frame is decoded, also those that lie outside the screen.
    CheckPictureSize(static_cast<std::uint64_t>(frameWidth),
                     static_cast<std::uint64_t>(frameHeight), maxPixels);

    const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (map == nullptr || map->Colors == nullptr) {
        // Valid GIF: a decoder may then use a palette of its own choosing, which would make
        // up the picture's colours.
        throw InvalidPicture(PictureFault::kUnsupported, "sem tabela de cores");
    }
    // Colour of each index in BGR order; indices that draw nothing are marked.
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
    std::array<bool, 256> draws{};
    for (int i = 0; i < 256 && i < map->ColorCount; ++i) {
        palette[i] = {map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red};
        draws[i] = i != transparentIndex;
    }

    Bitmap picture(screenWidth, screenHeight);
    PaintBackdrop(picture, backdrop);
    if (animated != nullptr) {
        *animated = false;
    }
    // Where the frame does not reach, the backdrop shows.
    seeThrough = frameWidth <= 0 || frameHeight <= 0 || frameLeft > 0 || frameTop > 0 ||
                 frameLeft + frameWidth < screenWidth || frameTop + frameHeight < screenHeight;
    if (frameWidth <= 0 || frameHeight <= 0) {
        if (animated != nullptr) {
            *animated = AnotherFrameFollows(gif.get());
        }
        return picture; // an empty frame covers nothing
    }
    // The columns of the frame that fall on the screen.
    const int firstColumn = std::max(0, -frameLeft);
    const int endColumn = std::min(frameWidth, screenWidth - frameLeft);

    std::vector<GifPixelType> line(static_cast<std::size_t>(frameWidth));
    for (int n = 0; n < frameHeight; ++n) {
        if (DGifGetLine(gif.get(), line.data(), frameWidth) == GIF_ERROR) {
            FailGiflib(gif->Error);
        }
        const int frameRow = frame.Interlace ? InterlacedRow(n, frameHeight) : n;
        const int y = frameTop + frameRow;
        if (y < 0 || y >= screenHeight) {
            continue;
        }
        std::uint8_t* out = picture.Row(y);
        for (int x = firstColumn; x < endColumn; ++x) {
            const GifPixelType index = line[static_cast<std::size_t>(x)];
            if (draws[index]) {
                std::memcpy(out + static_cast<std::size_t>(frameLeft + x) * 3,
                            palette[index].data(), 3);
            } else {
                seeThrough = true;
            }
        }
    }
    if (animated != nullptr) {
        *animated = AnotherFrameFollows(gif.get());
    }
    return picture;
}

} // namespace pagimar
