#pragma once

#include "picture/bitmap.h"

#include <string>

namespace pagimar {

// Encodes a 24-bit picture as a baseline JPEG stream the way the platform's JPEG class did:
// libjpeg's default compression parameters (jpeg_set_defaults: YCbCr 4:2:0, islow DCT, JFIF
// header, standard Huffman tables) and jpeg_set_quality(quality, TRUE), rows top-down. The
// output is byte for byte what `cjpeg -quality Q -baseline` makes of the same pixels.
// Throws Error when libjpeg refuses (an empty picture), std::bad_alloc when memory runs out.
[[nodiscard]] std::string EncodeJpeg(const Bitmap& picture, int quality);

} // namespace pagimar
