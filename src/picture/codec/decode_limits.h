#pragma once

#include <cstdint>

namespace pagimar {

// The largest layout picture we decode, in pixels (width x height). A header that claims more
// is refused before any pixel storage is allocated, so a damaged or hostile file cannot make
// the program reserve gigabytes.
inline constexpr std::uint64_t kMaxPicturePixels = 100'000'000;

// Throws InvalidPicture giving the size when width x height exceeds `maxPixels`.
void CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels);

} // namespace pagimar
