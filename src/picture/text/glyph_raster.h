#pragma once

// Internal to text stamping (it brings in FreeType): where a laid-out line lands on a picture,
// turned or not, and the rasterising of outlines straight into the picture's rows.

#include "common/color.h"
#include "picture/bitmap.h"
#include "picture/text/text_layout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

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

// Draws every glyph of the run at its place. The run's outlines are moved while drawing, so a
// run is drawn once.
void DrawGlyphs(FT_Library library, Bitmap& canvas, Run& run, const Placement& placement,
                TColor ink);

} // namespace pagimar::text
