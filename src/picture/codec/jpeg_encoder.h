#pragma once

#include "picture/bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pagimar {

// Encoded JPEG bytes in picture storage: a large stream lands on a few huge pages instead of
// thousands of small ones.
using JpegBytes = PixelBytes;

// Hands an encoder the rows of a picture, top-down.
class JpegRowSource {
public:
    virtual ~JpegRowSource() = default;
    // Row `y` as BGR bytes (width x 3), asked for in order from 0 and at most once each. The
    // bytes must stay valid until the encoding ends. nullptr stops the encoding.
    virtual const std::uint8_t* Row(int y) = 0;
};

// Encodes a 24-bit picture as a baseline JPEG stream the way the platform's JPEG class did:
// libjpeg's default compression parameters (jpeg_set_defaults: YCbCr 4:2:0, islow DCT, JFIF
// header, standard Huffman tables) and jpeg_set_quality(quality, TRUE), rows top-down. The
// output is byte for byte what `cjpeg -quality Q -baseline` makes of the same pixels.
// Throws Error when libjpeg refuses (an empty picture), std::bad_alloc when memory runs out.
[[nodiscard]] std::string EncodeJpeg(const Bitmap& picture, int quality);

// The same stream in picture storage, without the copy into a string.
[[nodiscard]] JpegBytes EncodeJpegBytes(const Bitmap& picture, int quality);

// The same encoding, of a `width` x `height` picture whose rows come from `rows` one at a time,
// so that the rows can be made (decoded, stamped) while the encoder works. Gives no bytes at
// all when the source stopped the encoding. Throws as EncodeJpeg.
[[nodiscard]] JpegBytes EncodeJpegRows(int width, int height, int quality, JpegRowSource& rows);

} // namespace pagimar
