#pragma once

#include "picture/bitmap.h"
#include "picture/codec/jpeg_encoder.h"

#include <mutex>
#include <optional>
#include <string_view>

namespace pagimar {

// One design's composed pictures as the images folder holds them once written: the encoded
// bytes of the title picture (kComposedPictureName) and of the strip (kStripPictureName, when
// made), and the title picture's pixels as a reader's browser shows them. Whoever needs the
// pictures (an export, the contrast measure, --check) takes them from here; nothing reads the
// written files back.
//
// Shared between threads as std::shared_ptr<const ComposedPicture>: every member is safe to
// call from any thread.
class ComposedPicture {
public:
    // `width` x `height` is the size `picture` encodes (the working picture's); the strip is as
    // wide and 2 pixels high.
    ComposedPicture(JpegBytes picture, std::optional<JpegBytes> strip, int width, int height);
    ComposedPicture(const ComposedPicture&) = delete;
    ComposedPicture& operator=(const ComposedPicture&) = delete;

    std::string_view PictureBytes() const { return View(picture_); }
    bool HasStrip() const { return strip_.has_value(); }
    // Empty without a strip.
    std::string_view StripBytes() const { return strip_ ? View(*strip_) : std::string_view(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The title picture's bytes decoded: the pixels the page shows, JPEG losses and all. Decoded
    // on the first call and kept. Throws InvalidPicture naming kComposedPictureName when the
    // bytes do not decode (then the next call tries again), std::bad_alloc.
    const Bitmap& Shown() const;
    // The same for the strip; an empty picture without one.
    const Bitmap& ShownStrip() const;

private:
    static std::string_view View(const JpegBytes& bytes) {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }

    JpegBytes picture_;
    std::optional<JpegBytes> strip_;
    int width_;
    int height_;
    mutable std::once_flag pictureDecoded_;
    mutable Bitmap shown_;
    mutable std::once_flag stripDecoded_;
    mutable Bitmap shownStrip_;
};

} // namespace pagimar
