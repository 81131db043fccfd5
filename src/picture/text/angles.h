#pragma once

// Internal to text stamping: the angle and rounding rules that the rotated box and the glyph
// placement share, so that both turn the text by exactly the same amounts.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pagimar::text {

inline constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Rounds to the nearest integer, a half to the even neighbour (the default rounding mode).
[[nodiscard]] inline long long RoundEven(long double value) {
    return std::llrint(value);
}

[[nodiscard]] inline long double Radians(int degrees) {
    return static_cast<long double>(degrees) / 180.0L * kPi;
}

// The same turn in -179..180 degrees.
[[nodiscard]] inline int NormalizeAngle(int angle) {
    int a = angle % 360;
    if (a <= -180) {
        a += 360;
    } else if (a > 180) {
        a -= 360;
    }
    return a;
}

[[nodiscard]] inline int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace pagimar::text
