#pragma once

#include "picture/bitmap.h"

#include <cstddef>
#include <string>

namespace pagimar {

// The most bytes a theme's screenshot.png may take: WordPress's theme check warns about a
// larger one.
constexpr std::size_t kMostScreenshotBytes = 500 * 1000;
// The smaller 4:3 size the theme check still accepts, for a picture too busy for the
// recommended 1200 x 900.
constexpr int kSmallScreenshotWidth = 880;
constexpr int kSmallScreenshotHeight = 660;

// `screenshot` as a PNG of at most kMostScreenshotBytes, its size the first that fits of:
// the full colours; 256 colours (the picture's own, by median cut, each pixel the nearest);
// 256 colours at kSmallScreenshotWidth x kSmallScreenshotHeight; 16 colours at that size,
// which always fits (four bits a pixel). A flat picture stays exact. Throws as EncodePng does.
[[nodiscard]] std::string ScreenshotPng(const Bitmap& screenshot);

} // namespace pagimar
