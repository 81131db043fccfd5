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
bool WritePngRows(png_structp png, png_infop info, png_bytepp rows, int width, int height) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_set_bgr(png); // the bitmap's bytes are blue, green, red
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

struct PngWriteGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriteGuard() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

} // namespace

std::string EncodePng(const Bitmap& picture) {
    if (picture.Empty() || picture.Width() < 1) {
        throw std::runtime_error("PNG: empty picture");
    }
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
    // libpng copies each row before it changes anything, so the picture stays as it is.
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y) {
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(picture.Row(y));
    }
    png_set_write_fn(guard.png, &job, OnPngWrite, nullptr);
    if (!WritePngRows(guard.png, guard.info, rows.data(), picture.Width(), picture.Height())) {
        if (job.outOfMemory) {
            throw std::bad_alloc();
        }
        throw std::runtime_error(std::string("PNG: ") + job.message);
    }
    return out;
}

} // namespace pagimar
