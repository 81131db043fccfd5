#include "analysis/palette.h"

#include "picture/bitmap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>

namespace pagimar {
namespace {

constexpr int kLevelBits = 5;
constexpr int kLevels = 1 << kLevelBits;
constexpr int kCells = kLevels * kLevels * kLevels;

constexpr int CellIndex(int r, int g, int b) {
    return (r << (2 * kLevelBits)) | (g << kLevelBits) | b;
}

// A large picture is sampled on a square grid of at most this many points: a palette does
// not need every pixel, and a grid keeps it the same from run to run.
constexpr std::uint64_t kMaxSamples = 1 << 18;

// Pixel counts and channel sums per grid cell: the sums give each box the exact mean of its
// pixels instead of the centre of its cells.
struct Histogram {
    std::array<std::uint32_t, kCells> count{};
    std::array<std::array<std::uint32_t, 3>, kCells> sum{}; // red, green, blue
};
static_assert(kMaxSamples * 255 <= std::numeric_limits<std::uint32_t>::max(),
              "channel sums must not overflow");

// The smallest step in both directions that keeps the sample within kMaxSamples.
int SampleStep(int width, int height) {
    int step = 1;
    auto samples = [&](int s) {
        return static_cast<std::uint64_t>((width + s - 1) / s) *
               static_cast<std::uint64_t>((height + s - 1) / s);
    };
    while (samples(step) > kMaxSamples) {
        ++step;
    }
    return step;
}

// A box of grid cells, bounds inclusive, per axis red, green, blue; always shrunk to the
// cells in use, so a box whose bounds meet on every axis holds one cell.
struct Box {
    std::array<int, 3> lo{};
    std::array<int, 3> hi{};
    std::uint64_t count = 0;

    bool Splittable() const { return lo != hi; }
    std::uint64_t Volume() const {
        std::uint64_t v = 1;
        for (int axis = 0; axis < 3; ++axis) {
            v *= static_cast<std::uint64_t>(hi[axis] - lo[axis] + 1);
        }
        return v;
    }
};

template <class Visit> void ForEachCell(const Box& box, Visit visit) {
    for (int r = box.lo[0]; r <= box.hi[0]; ++r) {
        for (int g = box.lo[1]; g <= box.hi[1]; ++g) {
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                visit(std::array<int, 3>{r, g, b}, CellIndex(r, g, b));
            }
        }
    }
}

// Tightens the box to the cells in use and counts its pixels. The box must hold at least one
// used cell.
void Shrink(Box& box, const Histogram& histogram) {
    std::array<int, 3> lo{kLevels, kLevels, kLevels};
    std::array<int, 3> hi{-1, -1, -1};
    std::uint64_t count = 0;
    ForEachCell(box, [&](const std::array<int, 3>& at, int cell) {
        if (histogram.count[cell] == 0) {
            return;
        }
        count += histogram.count[cell];
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], at[axis]);
            hi[axis] = std::max(hi[axis], at[axis]);
        }
    });
    box.lo = lo;
    box.hi = hi;
    box.count = count;
}

// Cuts the box across its longest axis where half of its pixels lie on either side; both
// halves keep at least one used cell.
std::pair<Box, Box> Split(const Box& box, const Histogram& histogram) {
    int axis = 0;
    for (int a = 1; a < 3; ++a) {
        if (box.hi[a] - box.lo[a] > box.hi[axis] - box.lo[axis]) {
            axis = a;
        }
    }
    std::array<std::uint64_t, kLevels> plane{};
    ForEachCell(box, [&](const std::array<int, 3>& at, int cell) {
        plane[static_cast<std::size_t>(at[axis])] += histogram.count[cell];
    });
    // The plane at lo is in use after Shrink, so a cut at hi - 1 at the latest leaves pixels
    // on both sides.
    int cut = box.lo[axis];
    std::uint64_t below = plane[static_cast<std::size_t>(cut)];
    while (cut < box.hi[axis] - 1 && 2 * below < box.count) {
        ++cut;
        below += plane[static_cast<std::size_t>(cut)];
    }
    Box low = box;
    Box high = box;
    low.hi[axis] = cut;
    high.lo[axis] = cut + 1;
    Shrink(low, histogram);
    Shrink(high, histogram);
    return {low, high};
}

TColor MeanColor(const Box& box, const Histogram& histogram) {
    std::array<std::uint64_t, 3> sum{};
    ForEachCell(box, [&](const std::array<int, 3>&, int cell) {
        for (int c = 0; c < 3; ++c) {
            sum[c] += histogram.sum[cell][c];
        }
    });
    auto mean = [&](int c) { return static_cast<int>((sum[c] + box.count / 2) / box.count); };
    return RgbColor(mean(0), mean(1), mean(2));
}

} // namespace

std::vector<TColor> DominantColors(const Bitmap& picture, int count) {
    if (count < 1 || picture.Width() == 0 || picture.Height() == 0) {
        return {};
    }
    // Half a megabyte: on the heap, not the stack.
    auto histogram = std::make_unique<Histogram>();
    const int step = SampleStep(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); y += step) {
        const std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); x += step) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
            const int cell = CellIndex(p[2] >> (8 - kLevelBits), p[1] >> (8 - kLevelBits),
                                       p[0] >> (8 - kLevelBits));
            ++histogram->count[cell];
            histogram->sum[cell][0] += p[2];
            histogram->sum[cell][1] += p[1];
            histogram->sum[cell][2] += p[0];
        }
    }

    Box whole;
    whole.hi = {kLevels - 1, kLevels - 1, kLevels - 1};
    Shrink(whole, *histogram);
    std::vector<Box> boxes{whole};
    // Next to cut: the box with the most pixels times cells spanned, so that one large but
    // tight cluster does not take every colour while a spread-out region gets none.
    while (boxes.size() < static_cast<std::size_t>(count)) {
        std::size_t best = boxes.size();
        std::uint64_t bestWeight = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const std::uint64_t weight = boxes[i].count * boxes[i].Volume();
            if (boxes[i].Splittable() && (best == boxes.size() || weight > bestWeight)) {
                best = i;
                bestWeight = weight;
            }
        }
        if (best == boxes.size()) {
            break; // every box is one cell
        }
        auto [low, high] = Split(boxes[best], *histogram);
        boxes[best] = low;
        boxes.push_back(high);
    }

    std::vector<std::pair<std::uint64_t, TColor>> found;
    found.reserve(boxes.size());
    for (const Box& box : boxes) {
        found.emplace_back(box.count, MeanColor(box, *histogram));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<TColor> colors;
    colors.reserve(found.size());
    for (const auto& entry : found) {
        colors.push_back(entry.second);
    }
    return colors;
}

} // namespace pagimar
