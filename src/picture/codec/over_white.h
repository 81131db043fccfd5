#pragma once

#include <cstdint>

namespace pagimar {

// A layout picture has nothing behind it: a partly transparent pixel is shown over white, the
// colour a transparent GIF pixel takes and the page background a blog starts with. Integer
// arithmetic with rounding, so that every decoder gives the same value for the same sample.

// One 8-bit channel `value` with 8-bit alpha over white.
[[nodiscard]] constexpr std::uint8_t OverWhite8(unsigned value, unsigned alpha) {
    return static_cast<std::uint8_t>((alpha * value + (255 - alpha) * 255 + 127) / 255);
}

// A 16-bit sample to 8 bits, rounded to the nearest (65535 maps to 255).
[[nodiscard]] constexpr std::uint8_t SixteenToEight(unsigned value) {
    return static_cast<std::uint8_t>((value * 255u + 32767u) / 65535u);
}

// One 16-bit channel with 16-bit alpha over white, composed at 16 bits and then rounded to 8.
[[nodiscard]] constexpr std::uint8_t OverWhite16(unsigned value, unsigned alpha) {
    const std::uint64_t composed =
        (std::uint64_t{alpha} * value + std::uint64_t{65535 - alpha} * 65535 + 32767) / 65535;
    return SixteenToEight(static_cast<unsigned>(composed));
}

} // namespace pagimar
