#include "picture/codec/png_decoder.h"

#include "common/errors.h"
#include "picture/codec/over_backdrop.h"

#include <array>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <png.h>
#include <vector>

namespace pagimar {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Everything libpng touches, in one plain struct so that the functions that call setjmp keep
// no C++ object with a destructor alive.
struct PngJob {
    png_structp png;
    png_infop info;
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    bool outOfMemory;
    char message[160]; // libpng's English text, for tests and debugging only
};

class PngJobOwner {
public:
    PngJobOwner() : job_(new PngJob{}) {}
    ~PngJobOwner() {
        if (job_->png != nullptr) {
            png_destroy_read_struct(&job_->png, job_->info != nullptr ? &job_->info : nullptr,
                                    nullptr);
        }
    }
    PngJobOwner(const PngJobOwner&) = delete;
    PngJobOwner& operator=(const PngJobOwner&) = delete;
    PngJob* get() const { return job_.get(); }

private:
    std::unique_ptr<PngJob> job_;
};

// libpng's error exit: keeps the message and jumps back to the setjmp of the function that
// drives libpng. No C++ object with a destructor lives between here and there.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::strncpy(job->message, message != nullptr ? message : "", sizeof job->message - 1);
    job->message[sizeof job->message - 1] = '\0';
    png_longjmp(png, 1);
}

// Warnings (a bad ancillary chunk, data after the image) change no pixel.
void OnWarning(png_structp, png_const_charp) {}

// libpng's allocations, marked when they fail, so that running out of memory is told apart
// from a broken file.
png_voidp OnMalloc(png_structp png, png_alloc_size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr) {
        static_cast<PngJob*>(png_get_mem_ptr(png))->outOfMemory = true;
    }
    return block;
}

void OnFree(png_structp, png_voidp block) {
    std::free(block);
}

void ReadFromMemory(png_structp png, png_bytep out, std::size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > job->size - job->position) {
        png_error(png, "os dados terminam antes do fim da imagem");
    }
    std::memcpy(out, job->data + job->position, length);
    job->position += length;
}

// The functions below call setjmp: libpng's error exit jumps back into them. They return false
// after such a jump, with libpng's text in job->message.

bool ReadInfo(PngJob* job) {
    if (setjmp(png_jmpbuf(job->png)) != 0) {
        return false;
    }
    png_set_read_fn(job->png, job, ReadFromMemory);
    // The size limit is ours (CheckPictureSize), in pixels; libpng's own limit of a million
    // pixels per side would refuse a long thin picture that is well within it.
    png_set_user_limits(job->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Only the chunks that make the pixels are read; gamma, colour profiles, text and the rest
    // are skipped unparsed.
    png_set_keep_unknown_chunks(job->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_benign_errors(job->png, 1);
    png_read_info(job->png, job->info);
    return true;
}

// Asks libpng for 8- or 16-bit blue, green, red and, where the file has transparency, alpha.
bool SetTransforms(PngJob* job, int* passes) {
    if (setjmp(png_jmpbuf(job->png)) != 0) {
        return false;
    }
    png_set_expand(job->png); // palette to colours, grey below 8 bits to 8, tRNS to alpha
    png_set_gray_to_rgb(job->png);
    png_set_bgr(job->png);
    *passes = png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    return true;
}

// The layout of the rows libpng hands out after the transforms, and what they are laid over.
struct RowFormat {
    int channels;                         // 3: BGR, 4: BGRA
    int depth;                            // 8 or 16 bits per sample, 16 big-endian
    std::array<std::uint8_t, 3> backdrop; // BGR
};

// Converts one row; returns whether a pixel of it was not opaque.
bool ConvertRow(const std::uint8_t* in, std::uint8_t* out, int width, const RowFormat& format) {
    const std::array<std::uint8_t, 3>& under = format.backdrop;
    bool seeThrough = false;
    if (format.depth == 8) {
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = Over8(in[0], in[3], under[0]);
            out[1] = Over8(in[1], in[3], under[1]);
            out[2] = Over8(in[2], in[3], under[2]);
            seeThrough = seeThrough || in[3] != 255;
        }
        return seeThrough;
    }
    const auto sample = [](const std::uint8_t* p) { return unsigned{p[0]} << 8 | p[1]; };
    if (format.channels == 3) {
        for (int x = 0; x < width; ++x, in += 6, out += 3) {
            out[0] = SixteenToEight(sample(in));
            out[1] = SixteenToEight(sample(in + 2));
            out[2] = SixteenToEight(sample(in + 4));
        }
        return false;
    }
    for (int x = 0; x < width; ++x, in += 8, out += 3) {
        const unsigned alpha = sample(in + 6);
        out[0] = Over16(sample(in), alpha, under[0]);
        out[1] = Over16(sample(in + 2), alpha, under[1]);
        out[2] = Over16(sample(in + 4), alpha, under[2]);
        seeThrough = seeThrough || alpha != 65535;
    }
    return seeThrough;
}

// 8-bit BGR rows need no conversion: libpng writes them straight into the picture. `rows`
// holds a pointer to each row of the picture, used for an interlaced file.
bool ReadStraight(PngJob* job, Bitmap* picture, int passes, png_bytepp rows,
                  DecodeObserver* observer) {
    if (setjmp(png_jmpbuf(job->png)) != 0) {
        return false;
    }
    if (passes > 1) {
        png_read_image(job->png, rows);
        if (observer != nullptr) {
            observer->RowsReady(picture->Height());
        }
        return true;
    }
    for (int y = 0; y < picture->Height(); ++y) {
        png_read_row(job->png, picture->Row(y), nullptr);
        if (observer != nullptr) {
            observer->RowsReady(y + 1);
        }
    }
    return true;
}

// Rows with alpha or 16-bit samples go through `buffer`: one row, or for an interlaced file the
// whole image, whose row pointers are in `rows`. `seeThrough` is set when a pixel is not opaque.
bool ReadConverted(PngJob* job, Bitmap* picture, const RowFormat* format, std::uint8_t* buffer,
                   int passes, png_bytepp rows, DecodeObserver* observer, bool* seeThrough) {
    if (setjmp(png_jmpbuf(job->png)) != 0) {
        return false;
    }
    const int width = picture->Width();
    if (passes > 1) {
        png_read_image(job->png, rows);
        for (int y = 0; y < picture->Height(); ++y) {
            *seeThrough |= ConvertRow(rows[y], picture->Row(y), width, *format);
        }
        if (observer != nullptr) {
            observer->RowsReady(picture->Height());
        }
        return true;
    }
    for (int y = 0; y < picture->Height(); ++y) {
        png_read_row(job->png, buffer, nullptr);
        *seeThrough |= ConvertRow(buffer, picture->Row(y), width, *format);
        if (observer != nullptr) {
            observer->RowsReady(y + 1);
        }
    }
    return true;
}

[[noreturn]] void Fail(const PngJob* job) {
    if (job->outOfMemory) {
        throw std::bad_alloc();
    }
    throw InvalidPicture(PictureFault::kDamaged, job->message);
}

} // namespace

bool IsPng(std::span<const std::uint8_t> data) {
    return data.size() >= sizeof kSignature &&
           std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

Bitmap DecodePng(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                 DecodeObserver* observer, TColor backdrop, bool* transparent) {
    if (transparent != nullptr) {
        *transparent = false;
    }
    if (!IsPng(data)) {
        throw InvalidPicture(PictureFault::kNotAPicture, "não começa com a assinatura PNG");
    }
    // The size is refused from IHDR, which must come first, before libpng reads the chunks
    // between it and the pixels: a file that claims too much is refused as such even when it
    // is cut short there. libpng checks the chunk itself below.
    if (data.size() >= 24 && std::memcmp(data.data() + 12, "IHDR", 4) == 0) {
        const auto number = [&](std::size_t at) {
            return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
                   std::uint32_t{data[at + 2]} << 8 | data[at + 3];
        };
        CheckPictureSize(number(16), number(20), maxPixels);
    }
    PngJobOwner owner;
    PngJob* job = owner.get();
    job->data = data.data();
    job->size = data.size();
    job->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, job, OnError, OnWarning, job,
                                        OnMalloc, OnFree);
    if (job->png == nullptr) {
        throw std::bad_alloc();
    }
    job->info = png_create_info_struct(job->png);
    if (job->info == nullptr) {
        throw std::bad_alloc();
    }
    if (!ReadInfo(job)) {
        Fail(job);
    }
    const png_uint_32 width = png_get_image_width(job->png, job->info);
    const png_uint_32 height = png_get_image_height(job->png, job->info);
    CheckPictureSize(width, height, maxPixels);

    int passes = 1;
    if (!SetTransforms(job, &passes)) {
        Fail(job);
    }
    const RowFormat format{png_get_channels(job->png, job->info),
                           png_get_bit_depth(job->png, job->info), BackdropBgr(backdrop)};
    const std::size_t rowBytes = png_get_rowbytes(job->png, job->info);
    if ((format.channels != 3 && format.channels != 4) ||
        (format.depth != 8 && format.depth != 16) ||
        rowBytes !=
            std::size_t{width} * static_cast<std::size_t>(format.channels * format.depth / 8)) {
        // Not reached with the transforms above; refused rather than read out of bounds.
        throw InvalidPicture(PictureFault::kUnsupported, "formato de linha inesperado");
    }

    Bitmap picture;
    const KeepOnFailure keep(observer, picture);
    picture.ResizeForOverwrite(static_cast<int>(width), static_cast<int>(height));
    if (observer != nullptr) {
        observer->Begin(picture);
    }
    const bool straight = format.channels == 3 && format.depth == 8;
    std::vector<png_bytep> rows;
    if (straight) {
        if (passes > 1) {
            rows.resize(height);
            for (png_uint_32 y = 0; y < height; ++y) {
                rows[y] = picture.Row(static_cast<int>(y));
            }
        }
        if (!ReadStraight(job, &picture, passes, rows.data(), observer)) {
            Fail(job);
        }
        return picture;
    }
    // An interlaced file's passes fill the whole image before any row is final, so it is held
    // whole in libpng's format; otherwise one row at a time.
    PixelBytes buffer;
    buffer.resize(passes > 1 ? rowBytes * height : rowBytes);
    if (passes > 1) {
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            rows[y] = buffer.data() + rowBytes * y;
        }
    }
    bool seeThrough = false;
    if (!ReadConverted(job, &picture, &format, buffer.data(), passes, rows.data(), observer,
                       &seeThrough)) {
        Fail(job);
    }
    if (transparent != nullptr) {
        *transparent = seeThrough;
    }
    return picture;
}

} // namespace pagimar
