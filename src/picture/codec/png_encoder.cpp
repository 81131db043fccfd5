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

// The one place that calls setjmp: nothing here has a destructor for the jump to skip.
// `colorType` is PNG_COLOR_TYPE_RGB (rows of blue, green, red) or PNG_COLOR_TYPE_RGB_ALPHA
// (rows of red, green, blue, alpha).
bool WritePngRows(png_structp png, png_infop info, png_bytepp rows, int width, int height,
                  int colorType) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    if (colorType == PNG_COLOR_TYPE_RGB) {
        png_set_bgr(png); // the bitmap's bytes are blue, green, red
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
std::string Encode(std::vector<png_bytep>& rows, int width, int height, int colorType) {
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
    if (!WritePngRows(guard.png, guard.info, rows.data(), width, height, colorType)) {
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
    return Encode(rows, picture.Width(), picture.Height(), PNG_COLOR_TYPE_RGB);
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
    return Encode(rows, width, height, PNG_COLOR_TYPE_RGB_ALPHA);
}

} // namespace pagimar
