#pragma once

// Internal to text stamping (it brings in FreeType): glyphs that come as pictures instead of
// outlines, as the colour emoji of a colour bitmap face do. Such a face has its pictures at
// fixed sizes only (its strikes); a glyph keeps the strike's picture and is scaled to the
// text's em size when it is drawn, only the part that lands on the canvas.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <optional>
#include <vector>

namespace pagimar::text {

// A pixel rectangle [left, right) x [top, bottom).
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] bool Empty() const { return right <= left || bottom <= top; }
    [[nodiscard]] int Width() const { return right - left; }
    [[nodiscard]] int Height() const { return bottom - top; }
};

// A glyph's picture. Its pixels are premultiplied blue, green, red and alpha, four bytes a
// pixel, rows top-down. Coordinates are the glyph's own at the text's size: x from the pen to
// the right, y from the baseline down.
class GlyphImage {
public:
    // The picture FreeType left in `slot` (a glyph loaded with FT_LOAD_COLOR: BGRA, or grey
    // or mono coverage), to be drawn at `scale` times the strike's size. Nothing when the slot
    // holds no picture, an empty one, or one that cannot be converted.
    [[nodiscard]] static std::optional<GlyphImage> FromSlot(FT_Library library, FT_GlyphSlot slot,
                                                            double scale);

    // The pixels the scaled picture touches.
    [[nodiscard]] const PixelRect& Bounds() const { return bounds_; }

    // Coverage only (a grey glyph of the face), drawn in the ink as an outline is; a colour
    // picture otherwise.
    [[nodiscard]] bool Mask() const { return mask_; }

    // The scaled pixels of `rect` (within Bounds()), rows top-down. Shrinking averages the
    // area each pixel covers of the strike's picture; growing interpolates bilinearly.
    [[nodiscard]] std::vector<std::uint8_t> Scaled(const PixelRect& rect) const;

private:
    GlyphImage() = default;

    std::vector<std::uint8_t> source_; // the strike's picture, premultiplied BGRA
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1;
    double originX_ = 0; // where the strike picture's top-left corner lands, scaled
    double originY_ = 0;
    PixelRect bounds_;
    bool mask_ = false;
};

} // namespace pagimar::text
