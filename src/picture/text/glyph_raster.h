#pragma once

// Internal to text stamping (it brings in FreeType): where a laid-out line lands on a picture,
// turned or not, the rasterising of outlines straight into the picture's rows, and the drawing
// of glyph pictures (colour emoji).

#include "common/color.h"
#include "picture/bitmap.h"
#include "picture/text/glyph_image.h"
#include "picture/text/text_layout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>
#include <functional>

namespace pagimar::text {

// Where the text goes: its top-left reference point on the canvas and its turn.
class Placement {
public:
    Placement(int refX, int refY, int ascent, int angle);

    // Moves an outline given in pixels relative to a pen position on the baseline (x along the
    // baseline, y up) onto the canvas. The text's own point (u, v), u along the baseline and v
    // down from the cell top, lands at ref + u * (cos, -sin) + v * (sin, cos) on the screen:
    // a positive angle turns the baseline counter-clockwise as seen.
    void Place(FT_Outline& outline, long long pen) const;

    [[nodiscard]] int RefX() const { return refX_; }
    [[nodiscard]] int RefY() const { return refY_; }
    [[nodiscard]] int Ascent() const { return ascent_; }
    [[nodiscard]] bool Turned() const { return turned_; }
    [[nodiscard]] long double Cos() const { return cos_; }
    [[nodiscard]] long double Sin() const { return sin_; }

private:
    int refX_;
    int refY_;
    int ascent_;
    bool turned_;
    long double cos_ = 1;
    long double sin_ = 0;
    FT_Matrix matrix_{};
};

// Rasterises an outline in pixel coordinates (y up, the canvas's row r spanning y from -r-1 to
// -r): every pixel with any coverage takes the ink in full, so the result has hard edges.
void RenderOutline(FT_Library library, FT_Outline& outline, Bitmap& canvas, TColor ink);

// A pixel of a glyph picture placed on the canvas: its column, its row and its premultiplied
// blue, green, red and alpha.
using ImagePixel = std::function<void(int x, int y, const std::uint8_t* bgra)>;

// Calls `put` for every pixel of a `width` x `height` canvas that the picture, placed with its
// pen position as an outline would be, covers with an alpha above 0. A turned picture is
// sampled bilinearly from the picture scaled to the text's size.
void ForEachImagePixel(const GlyphImage& image, const Placement& placement, long long pen,
                       int width, int height, const ImagePixel& put);

// Lays premultiplied `bgra` over the blue, green, red pixel `bgr`.
inline void BlendOver(std::uint8_t* bgr, const std::uint8_t* bgra) {
    const int keep = 255 - bgra[3];
    for (int c = 0; c < 3; ++c) {
        bgr[c] = static_cast<std::uint8_t>(bgra[c] + (bgr[c] * keep + 127) / 255);
    }
}

// What DrawGlyphs does with the colour pictures of a run (a grey picture is always drawn as an
// outline is).
enum class ColourPictures {
    kBlend,      // blended over the canvas in their own colours
    kSilhouette, // the ink on every pixel they cover, as an outline's (a shadow)
    kLeaveOut,   // not drawn here: the caller blends them where they belong
};

// Draws every glyph of the run at its place, in run order. The run's outlines are moved while
// drawing, so a run is drawn once.
void DrawGlyphs(FT_Library library, Bitmap& canvas, Run& run, const Placement& placement,
                TColor ink, ColourPictures colour = ColourPictures::kBlend);

} // namespace pagimar::text
