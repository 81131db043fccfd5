/*
 * Turns WebP bytes in memory into a 24-bit Bitmap through libwebp. DecodeWebp reads the features
 * first and takes one of three paths: an animation goes to FirstFrame, an opaque still is decoded
 * straight into the picture's rows, and a still with alpha is decoded to a BGRA buffer that
 * ComposeOnto blends over the backdrop. On each path CheckPictureSize runs before pixels are
 * allocated. A libwebp status other than OK ends in an exception from FailStatus, so a
 * half-decoded picture is not returned.
 */
#include "picture/codec/webp_decoder.h"

#include "common/errors.h"
#include "picture/codec/over_backdrop.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include <webp/decode.h>
#include <webp/demux.h>

namespace pagimar {

namespace {

// Callers must pass a status other than VP8_STATUS_OK: an OK would fall to the default case and be
// reported as damage.
[[noreturn]] void FailStatus(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        throw std::bad_alloc();
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        throw InvalidPicture(PictureFault::kUnsupported, "recurso de WebP sem suporte");
    case VP8_STATUS_NOT_ENOUGH_DATA:
        throw InvalidPicture(PictureFault::kDamaged, "os dados terminam antes do fim da imagem");
    default:
        throw InvalidPicture(PictureFault::kDamaged,
                             "erro " + std::to_string(static_cast<int>(status)) + " do libwebp");
    }
}

// Releases what libwebp allocated for an output buffer (nothing when the memory is ours, but
// the call is the documented way out either way).
struct DecoderConfig {
    WebPDecoderConfig config;
    DecoderConfig() {
        // When this throws, the destructor does not run, so WebPFreeDecBuffer does not see a
        // config that was never initialised.
        if (!WebPInitDecoderConfig(&config)) {
            // The library in use was built for another interface version.
            throw InvalidPicture(PictureFault::kUnsupported, "versão incompatível do libwebp");
        }
    }
    ~DecoderConfig() { WebPFreeDecBuffer(&config.output); }
    DecoderConfig(const DecoderConfig&) = delete;
    DecoderConfig& operator=(const DecoderConfig&) = delete;
};

// Decodes a still picture (a whole file, or one frame's data) into `out`, rows `stride` bytes
// apart, in `mode` (MODE_BGR or MODE_BGRA, not premultiplied).
void DecodeInto(std::span<const std::uint8_t> data, WEBP_CSP_MODE mode, std::uint8_t* out,
                std::size_t stride, std::size_t size) {
    DecoderConfig decoder;
    WebPDecoderConfig& config = decoder.config;
    config.output.colorspace = mode;
    // External memory makes libwebp write into `out` instead of allocating. It checks stride and
    // size against the picture's dimensions and returns an error status if the rows would not fit.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = size;
    const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
    if (status != VP8_STATUS_OK) {
        FailStatus(status);
    }
}

// Puts BGRA rows over the backdrop onto `picture` at (left, top), cut at the picture's edges;
// returns whether a pixel put was not opaque.
bool ComposeOnto(Bitmap& picture, const PixelBytes& bgra, int width, int height, int left, int top,
                 TColor backdrop) {
    const std::array<std::uint8_t, 3> under = BackdropBgr(backdrop);
    bool seeThrough = false;
    // Columns firstX to endX of the source are those that land on the picture. With left = -3 the
    // copy starts at source column 3, which falls on picture column 0; with left = 90, a width of
    // 20 and a picture 100 wide, endX is 10.
    const int firstX = std::max(0, -left);
    const int endX = std::min(width, picture.Width() - left);
    for (int y = std::max(0, -top); y < height && top + y < picture.Height(); ++y) {
        // The cast comes before the multiplication so that y * width is computed as size_t and
        // cannot overflow int on a large picture.
        const std::uint8_t* in = bgra.data() + (static_cast<std::size_t>(y) * width + firstX) * 4;
        std::uint8_t* out = picture.Row(top + y) + static_cast<std::size_t>(left + firstX) * 3;
        for (int x = firstX; x < endX; ++x, in += 4, out += 3) {
            out[0] = Over8(in[0], in[3], under[0]);
            out[1] = Over8(in[1], in[3], under[1]);
            out[2] = Over8(in[2], in[3], under[2]);
            // Only pixels inside the cut count, and a single one with alpha 254 is enough to set
            // the flag for good.
            seeThrough = seeThrough || in[3] != 255;
        }
    }
    return seeThrough;
}

// Both dimensions must be positive and have passed CheckPictureSize, as the buffer is allocated
// here: 100 x 50 gives a stride of 400 and 20000 bytes.
PixelBytes DecodeBgra(std::span<const std::uint8_t> data, int width, int height) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    PixelBytes bgra;
    bgra.resize(stride * static_cast<std::size_t>(height));
    DecodeInto(data, MODE_BGRA, bgra.data(), stride, bgra.size());
    return bgra;
}

struct DemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// The first frame of an animation on its canvas.
Bitmap FirstFrame(std::span<const std::uint8_t> data, std::uint64_t maxPixels, TColor backdrop,
                  bool* transparent) {
    // The demuxer keeps pointers into these bytes instead of copying them, so `data` must outlive
    // both it and the frame.
    const WebPData whole{data.data(), data.size()};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&whole));
    if (!demux) {
        throw InvalidPicture(PictureFault::kDamaged, "animação WebP ilegível");
    }
    const std::uint32_t width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
    const std::uint32_t height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
    if (width == 0 || height == 0) {
        throw InvalidPicture(PictureFault::kDamaged, "tela da animação vazia");
    }
    // Limits the canvas, which becomes the returned picture; the frame gets a check of its own
    // below because it is decoded into a separate buffer.
    CheckPictureSize(width, height, maxPixels);

    WebPIterator frame{};
    // Frames count from 1; asking for 0 would give the last one.
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) {
        throw InvalidPicture(PictureFault::kDamaged, "nenhum quadro na animação");
    }
    // Declared after `demux` so that it is destroyed first: the iterator has to be released before
    // its demuxer is deleted.
    const std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(&frame,
                                                                         WebPDemuxReleaseIterator);
    if (frame.width <= 0 || frame.height <= 0) {
        throw InvalidPicture(PictureFault::kDamaged, "quadro vazio");
    }
    CheckPictureSize(static_cast<std::uint64_t>(frame.width),
                     static_cast<std::uint64_t>(frame.height), maxPixels);
    const PixelBytes bgra =
        DecodeBgra({frame.fragment.bytes, frame.fragment.size}, frame.width, frame.height);
    // The canvas around the frame is the backdrop too.
    Bitmap picture(static_cast<int>(width), static_cast<int>(height));
    // Must come before ComposeOnto, which writes only the pixels the frame covers.
    PaintBackdrop(picture, backdrop);
    // seeThrough tells only about the frame's own pixels, so the flag below also counts canvas the
    // frame leaves bare. On a canvas 100 wide, a frame 80 wide at offset 10 ends at 90 and sets it
    // even if the frame is opaque.
    const bool seeThrough = ComposeOnto(picture, bgra, frame.width, frame.height, frame.x_offset,
                                        frame.y_offset, backdrop);
    *transparent = seeThrough || frame.x_offset > 0 || frame.y_offset > 0 ||
                   frame.x_offset + frame.width < static_cast<int>(width) ||
                   frame.y_offset + frame.height < static_cast<int>(height);
    return picture;
}

} // namespace

bool IsWebp(std::span<const std::uint8_t> data) {
    // The size test has to come first, since the second comparison reads up to byte 11.
    return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
           std::memcmp(data.data() + 8, "WEBP", 4) == 0;
}

Bitmap DecodeWebp(std::span<const std::uint8_t> data, std::uint64_t maxPixels, TColor backdrop,
                  bool* transparent) {
    bool unused = false;
    bool& seeThrough = transparent != nullptr ? *transparent : unused;
    // Cleared up front because the opaque path does not set it again, and a throw then leaves the
    // caller's flag false.
    seeThrough = false;
    if (!IsWebp(data)) {
        throw InvalidPicture(PictureFault::kNotAPicture, "não começa com RIFF e WEBP");
    }
    WebPBitstreamFeatures features{};
    const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
    if (status != VP8_STATUS_OK) {
        FailStatus(status);
    }
    // Handled before the size test below, because FirstFrame takes its sizes from the demuxer.
    if (features.has_animation) {
        return FirstFrame(data, maxPixels, backdrop, &seeThrough);
    }
    if (features.width <= 0 || features.height <= 0) {
        throw InvalidPicture(PictureFault::kDamaged, "imagem vazia");
    }
    CheckPictureSize(static_cast<std::uint64_t>(features.width),
                     static_cast<std::uint64_t>(features.height), maxPixels);
    if (!features.has_alpha) {
        // Opaque: libwebp writes the rows straight into the picture.
        Bitmap picture;
        picture.ResizeForOverwrite(features.width, features.height);
        // MODE_BGR matches the bitmap's byte order, and RowBytes is passed as the stride so that
        // each row starts where the bitmap expects it.
        DecodeInto(data, MODE_BGR, picture.Data(), picture.RowBytes(),
                   picture.RowBytes() * static_cast<std::size_t>(picture.Height()));
        return picture;
    }
    const PixelBytes bgra = DecodeBgra(data, features.width, features.height);
    Bitmap picture;
    picture.ResizeForOverwrite(features.width, features.height);
    // At offset 0, 0 and equal size nothing is cut, so each pixel left unset by ResizeForOverwrite
    // gets written.
    seeThrough = ComposeOnto(picture, bgra, features.width, features.height, 0, 0, backdrop);
    return picture;
}

} // namespace pagimar
