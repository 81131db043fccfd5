/*
 * Keeps the encoded JPEGs and decodes each one on first request, adding the picture's name to a
 * decoding error.
 */
#include "picture/compose/composed_picture.h"

#include "common/errors.h"
#include "picture/codec/jpeg_decoder.h"
#include "picture/composed_names.h"

#include <cstdint>
#include <span>

namespace pagimar {

namespace {

Bitmap Decode(const JpegBytes& bytes, const char* name) {
    try {
        return DecodeJpeg(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    } catch (const InvalidPicture& e) {
        throw InvalidPicture(e, name);
    }
}

} // namespace

ComposedPicture::ComposedPicture(JpegBytes picture, std::optional<JpegBytes> strip, int width,
                                 int height)
    : picture_(std::move(picture)), strip_(std::move(strip)), width_(width), height_(height) {}

const Bitmap& ComposedPicture::Shown() const {
    // Threads arriving during the decode wait here, so the reference is returned only once shown_
    // is complete. An exception leaves the flag unset.
    std::call_once(pictureDecoded_, [this] { shown_ = Decode(picture_, kComposedPictureName); });
    return shown_;
}

const Bitmap& ComposedPicture::ShownStrip() const {
    std::call_once(stripDecoded_, [this] {
        // Without a strip the flag is still spent and shownStrip_ stays empty.
        if (strip_) {
            shownStrip_ = Decode(*strip_, kStripPictureName);
        }
    });
    return shownStrip_;
}

} // namespace pagimar
