#pragma once

// WCAG 2 contrast worked out from its definitions, apart from the code that measures it, for
// checking that code over flat pictures: sRGB channels to linear light, relative luminance,
// the ratio of the lighter to the darker, and what each kind of page shows.

#include "common/color.h"

#include <algorithm>
#include <cmath>

namespace pagimar::test {

inline double LinearLight(double channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double Luminance(double red, double green, double blue) {
    return 0.2126 * LinearLight(red) + 0.7152 * LinearLight(green) + 0.0722 * LinearLight(blue);
}

inline double WcagRatio(double luminanceA, double luminanceB) {
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

// The luminance of `color` laid at opacity `a` over `under`.
inline double LaidOver(TColor color, double a, TColor under) {
    const auto mix = [a](int top, int bottom) { return a * top + (1.0 - a) * bottom; };
    return Luminance(mix(RedOf(color), RedOf(under)), mix(GreenOf(color), GreenOf(under)),
                     mix(BlueOf(color), BlueOf(under)));
}

// A modern page over a flat picture: opaque `text` over `block` laid at opacity `a`.
inline double ModernRatioByHand(TColor text, TColor block, double a, TColor picture) {
    return WcagRatio(LaidOver(text, 1.0, picture), LaidOver(block, a, picture));
}

// The measure rounds to hundredths, half away from zero: a value worked out here may lie up
// to half a hundredth from the one reported.
constexpr double kRoundingSlack = 0.005 + 1e-9;

} // namespace pagimar::test
