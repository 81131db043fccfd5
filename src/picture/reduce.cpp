#include "picture/reduce.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <pixman.h>
#include <vector>

namespace pagimar {

namespace {

// Pixels as pixman's x8r8g8b8 words: blue in the low byte, then green and red, the top byte
// unused. pixman defines its formats on the host's 32-bit values, so the words are made with
// shifts, never by reinterpreting bytes.
using Words = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

// Where a target pixel's centre falls between two source pixels is rounded to one of 2^bits
// phases, each with its own weights. At 256 phases the rounding is lost in the 8-bit result; at
// 16 it still showed at hard edges (a few levels against ImageMagick).
constexpr int kSubsampleBits = 8;

// About this many bytes of source words are made at a time for the horizontal pass, so that a
// band stays in the cache while pixman reads it.
constexpr std::size_t kBandBytes = std::size_t{1} << 20;

struct ImageRelease {
    void operator()(pixman_image_t* image) const noexcept { pixman_image_unref(image); }
};
using Image = std::unique_ptr<pixman_image_t, ImageRelease>;

struct ParamsRelease {
    void operator()(pixman_fixed_t* params) const noexcept { std::free(params); }
};
using FilterParams = std::unique_ptr<pixman_fixed_t, ParamsRelease>;

// pixman's view of `height` rows of `width` words at `words`, which it neither copies nor frees.
Image WrapWords(std::uint32_t* words, int width, int height) {
    if (width > INT_MAX / 4) {
        throw std::bad_alloc();
    }
    pixman_image_t* image =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, words, width * 4);
    if (image == nullptr) {
        throw std::bad_alloc();
    }
    return Image(image);
}

// How one axis is sampled: the source step per target pixel and the kernels pixman convolves
// into the weights.
struct Axis {
    pixman_fixed_t scale;
    pixman_kernel_t reconstruct;
    pixman_kernel_t sample;
    int subsampleBits;
};

Axis AxisFor(int from, int to) {
    if (from == to) {
        // One tap of weight 1 on the pixel itself: a box one pixel wide, sampled at a point.
        return {pixman_fixed_1, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_IMPULSE, 0};
    }
    // The source pixels as point samples, weighed by a Lanczos kernel stretched over `from / to`
    // source pixels a lobe: its support grows with the reduction, which is the prefilter.
    const auto scale = static_cast<pixman_fixed_t>(
        std::lround(static_cast<double>(from) / to * static_cast<double>(pixman_fixed_1)));
    return {scale, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_LANCZOS3, kSubsampleBits};
}

// pixman's view of `in` (inWidth x inHeight) as a source that fills an outWidth x outHeight
// target: the target pixel centres mapped onto the source by the scale, the weights from pixman's
// separable convolution, and the edge pixels repeated outside the source (PAD), so that no black
// comes in at the borders.
Image Sampler(std::uint32_t* in, int inWidth, int inHeight, int outWidth, int outHeight) {
    const Axis x = AxisFor(inWidth, outWidth);
    const Axis y = AxisFor(inHeight, outHeight);
    Image source = WrapWords(in, inWidth, inHeight);

    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, x.scale, y.scale);
    if (!pixman_image_set_transform(source.get(), &transform)) {
        throw std::bad_alloc();
    }
    int count = 0;
    FilterParams params(pixman_filter_create_separable_convolution(
        &count, x.scale, y.scale, x.reconstruct, y.reconstruct, x.sample, y.sample, x.subsampleBits,
        y.subsampleBits));
    if (params == nullptr) {
        throw std::bad_alloc();
    }
    // pixman keeps a copy of the weights; it refuses them only when it cannot allocate it.
    if (!pixman_image_set_filter(source.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params.get(),
                                 count)) {
        throw std::bad_alloc();
    }
    pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
    return source;
}

// Fills `rows` rows of `target` from `firstRow` on with `sampler`, whose row 0 lands on
// `firstRow`.
void Fill(pixman_image_t* sampler, pixman_image_t* target, int firstRow, int rows) {
    pixman_image_composite32(PIXMAN_OP_SRC, sampler, nullptr, target, 0, 0, 0, 0, 0, firstRow,
                             pixman_image_get_width(target), rows);
}

// Fills `rows` rows of `target` from `firstRow` on with `sampler`, which covers the whole
// target: its row `firstRow` lands there.
void FillDown(pixman_image_t* sampler, pixman_image_t* target, int firstRow, int rows) {
    pixman_image_composite32(PIXMAN_OP_SRC, sampler, nullptr, target, 0, firstRow, 0, 0, 0,
                             firstRow, pixman_image_get_width(target), rows);
}

void ToWords(const Bitmap& picture, int firstRow, int rows, std::uint32_t* words) {
    for (int y = firstRow; y < firstRow + rows; ++y) {
        const std::uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            *words++ = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
        }
    }
}

void FromWords(const std::uint32_t* words, Bitmap& picture) {
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            const std::uint32_t word = *words++;
            p[0] = static_cast<std::uint8_t>(word);
            p[1] = static_cast<std::uint8_t>(word >> 8);
            p[2] = static_cast<std::uint8_t>(word >> 16);
        }
    }
}

} // namespace

int ReducedHeight(int sourceWidth, int sourceHeight, int width) {
    if (sourceWidth < 1 || sourceHeight < 1 || width < 1) {
        return 0;
    }
    if (width >= sourceWidth) {
        return sourceHeight;
    }
    const std::int64_t height =
        (std::int64_t{sourceHeight} * width * 2 + sourceWidth) / (std::int64_t{sourceWidth} * 2);
    return static_cast<int>(std::max<std::int64_t>(height, 1));
}

Bitmap ReducePicture(const Bitmap& source, int width, std::stop_token stop) {
    if (source.Empty() || source.Width() < 1 || width < 1) {
        return Bitmap();
    }
    if (width >= source.Width()) {
        return source;
    }
    const int height = ReducedHeight(source.Width(), source.Height(), width);

    // Across first, a band of rows at a time, into a picture as tall as the source; then down.
    // Two passes of n taps a pixel cost far less than one of n x n. The pass across leaves the
    // rows apart, so the source is turned into pixman's words a cache-sized band at a time, each
    // band filling its own rows.
    const auto across = static_cast<std::size_t>(width);
    const auto sourceWidth = static_cast<std::size_t>(source.Width());
    const int bandRows =
        std::min(source.Height(),
                 static_cast<int>(std::clamp<std::size_t>(kBandBytes / (sourceWidth * 4), 1,
                                                          static_cast<std::size_t>(INT_MAX))));
    Words band(sourceWidth * static_cast<std::size_t>(bandRows));
    Words narrow(across * static_cast<std::size_t>(source.Height()));
    {
        Image bandSampler = Sampler(band.data(), source.Width(), bandRows, width, bandRows);
        Image narrowImage = WrapWords(narrow.data(), width, source.Height());
        for (int y = 0; y < source.Height(); y += bandRows) {
            if (stop.stop_requested()) {
                return Bitmap();
            }
            const int rows = std::min(bandRows, source.Height() - y);
            ToWords(source, y, rows, band.data());
            Fill(bandSampler.get(), narrowImage.get(), y, rows);
        }
    }

    Words reduced(across * static_cast<std::size_t>(height));
    {
        Image narrowSampler = Sampler(narrow.data(), width, source.Height(), width, height);
        Image reducedImage = WrapWords(reduced.data(), width, height);
        // Down in bands of target rows, so that a stop is seen soon; each pixel is sampled
        // from its own place, so the bands make the very pixels one pass would.
        const int downRows = std::max(1, static_cast<int>(kBandBytes / (across * 4)));
        for (int y = 0; y < height; y += downRows) {
            if (stop.stop_requested()) {
                return Bitmap();
            }
            FillDown(narrowSampler.get(), reducedImage.get(), y, std::min(downRows, height - y));
        }
    }
    Bitmap result;
    result.ResizeForOverwrite(width, height);
    FromWords(reduced.data(), result);
    return result;
}

} // namespace pagimar
