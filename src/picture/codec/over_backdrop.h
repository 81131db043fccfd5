#pragma once

#include "common/color.h"
#include "picture/bitmap.h"

#include <array>
#include <cstdint>

namespace pagimar {

// A layout picture's transparent parts are laid over a backdrop: the page's background colour
// when the design names one, else white, the page background a blog starts with. Integer
// arithmetic with rounding, so that every decoder gives the same value for the same sample.

inline constexpr TColor kWhiteBackdrop = RgbColor(255, 255, 255);

// The backdrop's channels in the pictures' blue, green, red order.
[[nodiscard]] constexpr std::array<std::uint8_t, 3> BackdropBgr(TColor backdrop) {
    return {static_cast<std::uint8_t>(BlueOf(backdrop)),
            static_cast<std::uint8_t>(GreenOf(backdrop)),
            static_cast<std::uint8_t>(RedOf(backdrop))};
}

// One 8-bit channel `value` with 8-bit alpha over the backdrop's channel `under`.
[[nodiscard]] constexpr std::uint8_t Over8(unsigned value, unsigned alpha, unsigned under) {
    return static_cast<std::uint8_t>((alpha * value + (255 - alpha) * under + 127) / 255);
}

// A 16-bit sample to 8 bits, rounded to the nearest (65535 maps to 255).
[[nodiscard]] constexpr std::uint8_t SixteenToEight(unsigned value) {
    return static_cast<std::uint8_t>((value * 255u + 32767u) / 65535u);
}

// One 16-bit channel with 16-bit alpha over the backdrop's 8-bit channel `under`, composed at
// 16 bits and then rounded to 8.
[[nodiscard]] constexpr std::uint8_t Over16(unsigned value, unsigned alpha, unsigned under) {
    const std::uint64_t under16 = std::uint64_t{under} * 257; // 255 maps to 65535
    const std::uint64_t composed =
        (std::uint64_t{alpha} * value + std::uint64_t{65535 - alpha} * under16 + 32767) / 65535;
    return SixteenToEight(static_cast<unsigned>(composed));
}

// Paints every pixel of `picture` in the backdrop (a new picture is white already).
inline void PaintBackdrop(Bitmap& picture, TColor backdrop) {
    if (backdrop == kWhiteBackdrop) {
        return;
    }
    const std::array<std::uint8_t, 3> bgr = BackdropBgr(backdrop);
    std::uint8_t* p = picture.Data();
    std::uint8_t* const end = p + picture.RowBytes() * static_cast<std::size_t>(picture.Height());
    for (; p != end; p += 3) {
        p[0] = bgr[0];
        p[1] = bgr[1];
        p[2] = bgr[2];
    }
}

} // namespace pagimar
