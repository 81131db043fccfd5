/*
 * Resamples a picture of three 8-bit channels one axis at a time. For each axis it first works out
 * which source positions every target position blends and with what weights. Source rows are then
 * summed into one row of doubles, which is blended across into target pixels. Values become bytes
 * only at the end, so nothing is rounded between the two passes.
 */
#include "picture/resize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
        // Measured between pixel centres, so both grids share their borders: reducing 4 to 2,
        // target 0 is centred at 0.5 with radius 2 and reaches sources -1 to 2.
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
            // Clamped positions repeat only in succession, so checking the last tap is enough: in
            // that example -1 and 0 merge to 1.0, and the final weights are 0.5, 0.375 and 0.125.
            if (!list.empty() && list.back().index == index) {
                list.back().weight += weight;
            } else {
                list.push_back({index, weight});
            }
            sum += weight;
        }
        // The source position nearest the centre weighs at least 0.5, so the sum is never zero.
        for (Tap& tap : list) {
            tap.weight /= sum;
        }
    }
    return taps;
}

std::uint8_t Channel(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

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
        // The buffer still holds the previous target row's sums.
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

} // namespace pagimar
