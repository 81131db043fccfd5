#pragma once

#include "common/color.h"

#include <vector>

namespace pagimar {

class Bitmap;

// The picture's main colours by median cut over its pixels (a large picture's sampled on a
// regular grid of about a quarter million points): at most `count` colours, the most common
// first (equal shares: the lower colour value first). The cut works on a grid of 32 levels
// per channel, so colours that differ only in the low three bits of each channel fall
// together; each colour returned is the mean of the pixels it stands for, so a flat area
// comes back exactly. Fewer colours come back when the picture has fewer grid cells in use;
// none for an empty picture or a count below 1. The same picture always gives the same list.
std::vector<TColor> DominantColors(const Bitmap& picture, int count = 6);

} // namespace pagimar
