#include "picture/codec/png_encoder.h"

#include <cstdio>
#include <new>
#include <png.h>
#include <stdexcept>
#include <vector>

namespace pagimar {

namespace {

struct PngJob {
    std::string* out = nullptr;
    bool outOfMemory = false;
    char message[160] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, std::size_t size) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        job->out->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended) { // outside the handler: png_error does not return
        job->outOfMemory = true;
        png_error(png, "out of memory");
    }
}

// What the file is: PNG_COLOR_TYPE_RGB (rows of blue, green, red), PNG_COLOR_TYPE_RGB_ALPHA
// (rows of red, green, blue, alpha) or PNG_COLOR_TYPE_PALETTE (rows of one index a pixel,
// packed by libpng to `bitDepth` bits, `palette` holding `colors` entries).
struct PngFormat {
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    const png_color* palette = nullptr;
    int colors = 0;
};

// The one place that calls setjmp: nothing here has a destructor for the jump to skip.
bool WritePngRows(png_structp png, png_infop info, png_bytepp rows, int width, int height,
                  const PngFormat& format) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 format.bitDepth, format.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (format.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, format.palette, format.colors);
        // Indices are no samples: filtering them rarely helps deflate.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    if (format.colorType == PNG_COLOR_TYPE_RGB) {
        png_set_bgr(png); // the bitmap's bytes are blue, green, red
    }
    if (format.bitDepth < 8) {
        png_set_packing(png); // one index a byte in, packed in the file
    }
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

struct PngWriteGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriteGuard() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

// Encodes `height` rows (each as libpng reads it, never written to) of `width` pixels.
std::string Encode(std::vector<png_bytep>& rows, int width, int height, const PngFormat& format) {
    std::string out;
    PngJob job;
    job.out = &out;
    PngWriteGuard guard;
    guard.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
    if (guard.png == nullptr) {
        throw std::bad_alloc();
    }
    guard.info = png_create_info_struct(guard.png);
    if (guard.info == nullptr) {
        throw std::bad_alloc();
    }
    png_set_write_fn(guard.png, &job, OnPngWrite, nullptr);
    if (!WritePngRows(guard.png, guard.info, rows.data(), width, height, format)) {
        if (job.outOfMemory) {
            throw std::bad_alloc();
        }
        throw std::runtime_error(std::string("PNG: ") + job.message);
    }
    return out;
}

} // namespace

std::string EncodePng(const Bitmap& picture) {
    if (picture.Empty() || picture.Width() < 1) {
        throw std::runtime_error("PNG: empty picture");
    }
    // libpng copies each row before it changes anything, so the picture stays as it is.
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y) {
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(picture.Row(y));
    }
    return Encode(rows, picture.Width(), picture.Height(), {});
}

std::string EncodePngRgba(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width < 1 || height < 1) {
        throw std::runtime_error("PNG: empty picture");
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (rgba.size() / rowBytes != static_cast<std::size_t>(height) || rgba.size() % rowBytes != 0) {
        throw std::invalid_argument("PNG: the pixels are not width x height x 4 bytes");
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(rgba.data() + y * rowBytes);
    }
    return Encode(rows, width, height, {PNG_COLOR_TYPE_RGB_ALPHA});
}

std::string EncodePngPalette(int width, int height, std::span<const TColor> palette,
                             std::span<const std::uint8_t> indices) {
    if (width < 1 || height < 1) {
        throw std::runtime_error("PNG: empty picture");
    }
    if (palette.empty() || palette.size() > 256) {
        throw std::invalid_argument("PNG: a palette holds 1 to 256 colours");
    }
    const auto rowBytes = static_cast<std::size_t>(width);
    if (indices.size() / rowBytes != static_cast<std::size_t>(height) ||
        indices.size() % rowBytes != 0) {
        throw std::invalid_argument("PNG: the indices are not width x height bytes");
    }
    for (const std::uint8_t index : indices) {
        if (index >= palette.size()) {
            throw std::invalid_argument("PNG: an index past the palette's end");
        }
    }
    std::vector<png_color> colors;
    colors.reserve(palette.size());
    for (const TColor c : palette) {
        colors.push_back({static_cast<png_byte>(RedOf(c)), static_cast<png_byte>(GreenOf(c)),
                          static_cast<png_byte>(BlueOf(c))});
    }
    PngFormat format{PNG_COLOR_TYPE_PALETTE, 8, colors.data(), static_cast<int>(colors.size())};
    for (const int bits : {1, 2, 4}) {
        if (colors.size() <= (1u << bits)) {
            format.bitDepth = bits;
            break;
        }
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(indices.data() + y * rowBytes);
    }
    return Encode(rows, width, height, format);
}

} // namespace pagimar
