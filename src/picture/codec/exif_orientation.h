#pragma once

#include "picture/bitmap.h"

#include <cstdint>
#include <span>

namespace pagimar {

// The orientation a camera records in a JPEG's Exif data (TIFF tag 0x0112): how the stored
// pixels must be turned for the picture to stand upright. 1 is upright as stored; 2 mirrored
// left to right; 3 turned 180 degrees; 4 mirrored top to bottom; 5 mirrored about the
// top-left to bottom-right diagonal; 6 needs a quarter turn clockwise; 7 mirrored about the
// other diagonal; 8 needs a quarter turn anticlockwise. Phones store every photo upright for
// the sensor and record the turn here, so a portrait photo lies on its side without it.
inline constexpr int kUpright = 1;

// The orientation in the payload of an APP1 segment (the bytes after its length field):
// "Exif\0\0", then a TIFF header (either byte order) whose first directory holds the tag as one
// SHORT. Gives kUpright when the payload is not Exif, is cut short or broken anywhere on the way,
// or the value is not 1 to 8. Never reads outside the payload.
[[nodiscard]] int ExifOrientation(std::span<const std::uint8_t> app1);

// The picture turned upright for `orientation` (2 to 8); any other value gives it back as it is.
// 2, 3 and 4 work in place; 5 to 8 swap width and height and need a second picture of the same
// size while they run.
[[nodiscard]] Bitmap TurnUpright(Bitmap picture, int orientation);

} // namespace pagimar
