#include "picture/text/glyph_image.h"

#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace pagimar::text {
namespace {

// Scaled edges that lie within this of a whole pixel count as on it, so that float noise
// never adds an empty row or column.
constexpr double kEdgeSlack = 1e-6;

struct BitmapDeleter {
    FT_Library library;
    void operator()(FT_Bitmap* bitmap) const { FT_Bitmap_Done(library, bitmap); }
};

// Row `y` (top-down) of an FT_Bitmap, whichever way its pitch runs.
const unsigned char* BitmapRow(const FT_Bitmap& bitmap, unsigned y) {
    const auto pitch = static_cast<std::ptrdiff_t>(bitmap.pitch);
    const std::ptrdiff_t row = pitch >= 0 ? static_cast<std::ptrdiff_t>(y)
                                          : static_cast<std::ptrdiff_t>(bitmap.rows - 1 - y);
    return bitmap.buffer + row * (pitch >= 0 ? pitch : -pitch);
}

// The source pixels one target pixel draws on along one axis, and their weights.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// The taps of the target pixels [start, start + count) along an axis whose `length` source
// pixels are `scale` target pixels each, the source's edge at target coordinate `origin`.
std::vector<Taps> AxisTaps(int length, double origin, double scale, int start, int count) {
    std::vector<Taps> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Taps& taps = all[static_cast<std::size_t>(i)];
        // The target pixel's extent in source pixels.
        const double from = (start + i - origin) / scale;
        const double to = (start + i + 1 - origin) / scale;
        const auto add = [&](int p, double weight) {
            if (p < 0 || p >= length || weight <= 0) {
                return; // beyond the picture: transparent
            }
            if (taps.weights.empty()) {
                taps.first = p;
            }
            taps.weights.resize(static_cast<std::size_t>(p - taps.first + 1), 0.0F);
            taps.weights.back() = static_cast<float>(weight);
        };
        if (scale <= 1) {
            // Each source pixel weighs by how much of the target pixel it covers.
            const int last = static_cast<int>(std::ceil(to)) - 1;
            for (int p = static_cast<int>(std::floor(from)); p <= last; ++p) {
                add(p, (std::min<double>(p + 1, to) - std::max<double>(p, from)) * scale);
            }
        } else {
            // The target pixel's centre between the two nearest source centres.
            const double centre = (from + to) / 2 - 0.5;
            const double below = std::floor(centre);
            const double part = centre - below;
            add(static_cast<int>(below), 1 - part);
            add(static_cast<int>(below) + 1, part);
        }
    }
    return all;
}

std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0F, 255.0F)));
}

} // namespace

std::optional<GlyphImage> GlyphImage::FromSlot(FT_Library library, FT_GlyphSlot slot,
                                               double scale) {
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || slot->bitmap.width == 0 ||
        slot->bitmap.rows == 0 || slot->bitmap.buffer == nullptr || !(scale > 0)) {
        return std::nullopt;
    }
    GlyphImage image;
    image.width_ = static_cast<int>(slot->bitmap.width);
    image.height_ = static_cast<int>(slot->bitmap.rows);
    image.source_.resize(static_cast<std::size_t>(image.width_) * image.height_ * 4);
    std::uint8_t* out = image.source_.data();

    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        // FreeType's colour pictures are premultiplied already.
        for (unsigned y = 0; y < slot->bitmap.rows; ++y) {
            std::copy_n(BitmapRow(slot->bitmap, y), 4 * slot->bitmap.width, out);
            out += 4 * static_cast<std::size_t>(slot->bitmap.width);
        }
    } else {
        // Coverage of any depth: one byte a pixel first, then scaled to 0..255 as alpha.
        FT_Bitmap grey;
        FT_Bitmap_Init(&grey);
        const std::unique_ptr<FT_Bitmap, BitmapDeleter> keep(&grey, BitmapDeleter{library});
        if (FT_Bitmap_Convert(library, &slot->bitmap, &grey, 1) != 0 || grey.num_grays < 2 ||
            grey.width != slot->bitmap.width || grey.rows != slot->bitmap.rows) {
            return std::nullopt;
        }
        const int top = grey.num_grays - 1;
        for (unsigned y = 0; y < grey.rows; ++y) {
            const unsigned char* in = BitmapRow(grey, y);
            for (unsigned x = 0; x < grey.width; ++x, out += 4) {
                out[0] = out[1] = out[2] = 0;
                out[3] = static_cast<std::uint8_t>(
                    std::min(in[x], static_cast<unsigned char>(top)) * 255 / top);
            }
        }
        image.mask_ = true;
    }

    image.scale_ = scale;
    image.originX_ = slot->bitmap_left * scale;
    image.originY_ = -slot->bitmap_top * scale;
    image.bounds_.left = static_cast<int>(std::floor(image.originX_ + kEdgeSlack));
    image.bounds_.top = static_cast<int>(std::floor(image.originY_ + kEdgeSlack));
    image.bounds_.right =
        static_cast<int>(std::ceil(image.originX_ + image.width_ * scale - kEdgeSlack));
    image.bounds_.bottom =
        static_cast<int>(std::ceil(image.originY_ + image.height_ * scale - kEdgeSlack));
    if (image.bounds_.Empty()) {
        return std::nullopt;
    }
    return image;
}

std::vector<std::uint8_t> GlyphImage::Scaled(const PixelRect& rect) const {
    const int columns = std::max(rect.Width(), 0);
    const int rows = std::max(rect.Height(), 0);
    const std::vector<Taps> across = AxisTaps(width_, originX_, scale_, rect.left, columns);
    const std::vector<Taps> down = AxisTaps(height_, originY_, scale_, rect.top, rows);

    // Across first, every source row into the target's columns; then down.
    std::vector<float> wide(static_cast<std::size_t>(height_) * columns * 4, 0.0F);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* in = source_.data() + static_cast<std::size_t>(y) * width_ * 4;
        float* out = wide.data() + static_cast<std::size_t>(y) * columns * 4;
        for (int x = 0; x < columns; ++x, out += 4) {
            const Taps& taps = across[static_cast<std::size_t>(x)];
            for (std::size_t t = 0; t < taps.weights.size(); ++t) {
                const std::uint8_t* p = in + (static_cast<std::size_t>(taps.first) + t) * 4;
                for (int c = 0; c < 4; ++c) {
                    out[c] += taps.weights[t] * static_cast<float>(p[c]);
                }
            }
        }
    }

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rows) * columns * 4, 0);
    std::vector<float> sum(static_cast<std::size_t>(columns) * 4);
    for (int y = 0; y < rows; ++y) {
        const Taps& taps = down[static_cast<std::size_t>(y)];
        std::fill(sum.begin(), sum.end(), 0.0F);
        for (std::size_t t = 0; t < taps.weights.size(); ++t) {
            const float* in =
                wide.data() + (static_cast<std::size_t>(taps.first) + t) * columns * 4;
            for (std::size_t i = 0; i < sum.size(); ++i) {
                sum[i] += taps.weights[t] * in[i];
            }
        }
        std::uint8_t* out = pixels.data() + static_cast<std::size_t>(y) * columns * 4;
        for (std::size_t i = 0; i < sum.size(); i += 4) {
            // Rounding each channel on its own can lift a colour above its alpha by one.
            const std::uint8_t alpha = ToByte(sum[i + 3]);
            out[i] = std::min(ToByte(sum[i]), alpha);
            out[i + 1] = std::min(ToByte(sum[i + 1]), alpha);
            out[i + 2] = std::min(ToByte(sum[i + 2]), alpha);
            out[i + 3] = alpha;
        }
    }
    return pixels;
}

} // namespace pagimar::text
