#pragma once

#include <cstdint>

namespace pagimar {

// A platform colour value: red in bits 0-7, green in 8-15, blue in 16-23; bits 24-31 are
// zero for a plain RGB colour and set for system colour references.
using TColor = std::uint32_t;

constexpr TColor RgbColor(int red, int green, int blue) {
    return static_cast<TColor>(red & 0xFF) | (static_cast<TColor>(green & 0xFF) << 8) |
           (static_cast<TColor>(blue & 0xFF) << 16);
}
constexpr int RedOf(TColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(TColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// What a failed screen-pixel read gives.
constexpr TColor kInvalidColor = 0xFFFFFFFFu;

} // namespace pagimar
