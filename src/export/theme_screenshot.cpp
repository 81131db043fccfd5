#include "export/theme_screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <png.h>
#include <stdexcept>
#include <vector>

namespace pagimar {

namespace {

struct Tap {
    int index;
    double weight;
};

// For each target position along one axis, the source positions it blends and their weights.
std::vector<std::vector<Tap>> AxisTaps(int from, int to) {
    const double scale = static_cast<double>(from) / to;
    const double radius = std::max(1.0, scale);
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    for (int d = 0; d < to; ++d) {
        const double center = (d + 0.5) * scale - 0.5;
        auto& list = taps[static_cast<std::size_t>(d)];
        double sum = 0;
        for (int s = static_cast<int>(std::ceil(center - radius));
             s <= static_cast<int>(std::floor(center + radius)); ++s) {
            const double weight = 1.0 - std::abs(s - center) / radius;
            if (weight <= 0) {
                continue;
            }
            const int index = std::clamp(s, 0, from - 1);
            if (!list.empty() && list.back().index == index) {
                list.back().weight += weight;
            } else {
                list.push_back({index, weight});
            }
            sum += weight;
        }
        for (Tap& tap : list) {
            tap.weight /= sum;
        }
    }
    return taps;
}

std::uint8_t Channel(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// The model's colours are always "#RRGGBB".
Rgb ParseColor(const std::string& text) {
    const auto hex = [&](std::size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16); };
    if (text.size() != 7 || text[0] != '#') {
        return {};
    }
    return {hex(1), hex(3), hex(5)};
}

void Blend(std::uint8_t* bgr, Rgb color, double alpha) {
    bgr[0] = Channel(bgr[0] * (1 - alpha) + color.blue * alpha);
    bgr[1] = Channel(bgr[1] * (1 - alpha) + color.green * alpha);
    bgr[2] = Channel(bgr[2] * (1 - alpha) + color.red * alpha);
}

// A block as the page shows it: its background inside, its border around, both at its
// opacity over what lies below.
void DrawBlock(Bitmap& canvas, const PageBlock& block, double scale) {
    const auto at = [&](int value) { return static_cast<int>(std::lround(value * scale)); };
    const int left = at(block.left);
    const int top = at(block.top);
    const int right = at(block.left + block.width);
    const int bottom = block.height ? at(block.top + *block.height) : canvas.Height();
    const bool bordered = block.borderStyle != "none" && block.borderStyle != "hidden";
    const int border = bordered ? std::max(1, at(3)) : 0;
    const Rgb inside = ParseColor(block.background);
    const Rgb edge = ParseColor(block.borderColor);
    const double alpha = block.opacityPercent / 100.0;
    for (int y = std::max(top, 0); y < std::min(bottom, canvas.Height()); ++y) {
        std::uint8_t* row = canvas.Row(y);
        for (int x = std::max(left, 0); x < std::min(right, canvas.Width()); ++x) {
            const bool onEdge = x < left + border || x >= right - border || y < top + border ||
                                y >= bottom - border;
            Blend(row + 3 * x, onEdge ? edge : inside, alpha);
        }
    }
}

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

Bitmap ResizePicture(const Bitmap& source, int width, int height) {
    if (source.Empty() || source.Width() < 1 || width < 1 || height < 1) {
        return {};
    }
    const auto across = AxisTaps(source.Width(), width);
    const auto down = AxisTaps(source.Height(), height);

    // Down first, into one row of the source's width; then across. Only a row's worth of
    // intermediate values is kept, however large the picture.
    std::vector<double> column(source.RowBytes());
    Bitmap result(width, height);
    for (int y = 0; y < height; ++y) {
        std::fill(column.begin(), column.end(), 0.0);
        for (const Tap& tap : down[static_cast<std::size_t>(y)]) {
            const std::uint8_t* in = source.Row(tap.index);
            for (std::size_t i = 0; i < column.size(); ++i) {
                column[i] += in[i] * tap.weight;
            }
        }
        std::uint8_t* out = result.Row(y);
        for (int x = 0; x < width; ++x) {
            double b = 0, g = 0, r = 0;
            for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
                const double* p = &column[3 * static_cast<std::size_t>(tap.index)];
                b += p[0] * tap.weight;
                g += p[1] * tap.weight;
                r += p[2] * tap.weight;
            }
            out[3 * x] = Channel(b);
            out[3 * x + 1] = Channel(g);
            out[3 * x + 2] = Channel(r);
        }
    }
    return result;
}

Bitmap ThemeScreenshot(const PageModel& model, const Bitmap& picture, const Bitmap& strip) {
    Bitmap canvas(kScreenshotWidth, kScreenshotHeight);
    const Rgb background = ParseColor(model.colors.background);
    for (int y = 0; y < canvas.Height(); ++y) {
        std::uint8_t* row = canvas.Row(y);
        for (int x = 0; x < canvas.Width(); ++x) {
            Blend(row + 3 * x, background, 1.0);
        }
    }
    if (picture.Empty() || picture.Width() < 1) {
        return canvas;
    }
    const double scale = static_cast<double>(kScreenshotWidth) / picture.Width();
    const int scaledHeight = std::max(1, static_cast<int>(std::lround(picture.Height() * scale)));
    // Only the rows the window shows are worth scaling.
    const int shownRows = std::min(scaledHeight, kScreenshotHeight);
    const int sourceRows =
        std::min(picture.Height(), static_cast<int>(std::ceil(shownRows / scale)) + 2);
    Bitmap top(picture.Width(), sourceRows);
    std::copy(picture.Row(0), picture.Row(0) + top.RowBytes() * sourceRows, top.Row(0));
    const Bitmap scaled = ResizePicture(
        top, kScreenshotWidth, std::max(1, static_cast<int>(std::lround(sourceRows * scale))));
    for (int y = 0; y < shownRows && y < scaled.Height(); ++y) {
        std::copy(scaled.Row(y), scaled.Row(y) + scaled.RowBytes(), canvas.Row(y));
    }
    if (!strip.Empty() && strip.Width() > 0) {
        const Bitmap band =
            ResizePicture(strip, kScreenshotWidth,
                          std::max(1, static_cast<int>(std::lround(strip.Height() * scale))));
        for (int y = shownRows; y < kScreenshotHeight; ++y) {
            const std::uint8_t* from = band.Row((y - shownRows) % band.Height());
            std::copy(from, from + band.RowBytes(), canvas.Row(y));
        }
    }
    DrawBlock(canvas, model.posts, scale);
    DrawBlock(canvas, model.profile, scale);
    return canvas;
}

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
