#pragma once

#include "picture/bitmap.h"

#include <array>
#include <stop_token>

namespace pagimar {

// The widths a large layout picture may be reduced to for the web, narrowest first. A picture
// wider than the largest of them makes a heavy page, and the program offers the reduction.
inline constexpr std::array<int, 3> kWebWidths{1000, 1200, 1600};
inline constexpr int kLargestWebWidth = kWebWidths.back();

// Whether a picture `width` pixels wide is wider than every web width.
[[nodiscard]] constexpr bool NeedsReduction(int width) {
    return width > kLargestWebWidth;
}

// The height of a `sourceWidth` x `sourceHeight` picture brought to `width` with its aspect
// ratio kept: rounded to the nearest pixel, at least 1. 0 for an empty size or a width below 1.
[[nodiscard]] int ReducedHeight(int sourceWidth, int sourceHeight, int width);

// `source` reduced to `width` pixels across and ReducedHeight() down, with pixman's separable
// convolution: a Lanczos (3 lobes) kernel widened by the reduction on each axis, so that detail
// finer than the new pixels is filtered out instead of aliasing, and the edge pixels repeated
// beyond the borders, so that the edges keep their colour. A picture already `width` pixels
// wide or narrower comes back as it is (never enlarged); an empty source or a width below 1
// gives an empty picture. Throws std::bad_alloc when pixman cannot allocate its images or
// filter. `stop` is looked at between the bands of rows: once it is asked, the reduction gives
// up and returns an empty picture.
[[nodiscard]] Bitmap ReducePicture(const Bitmap& source, int width, std::stop_token stop = {});

} // namespace pagimar
