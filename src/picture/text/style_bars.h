#pragma once

// Internal to text stamping (it brings in FreeType): the underline and strike-out bars of a
// styled font, for RotatedTextOut and for a stamp whose StampStyle asks for them.

#include "common/color.h"
#include "picture/bitmap.h"
#include "picture/text/glyph_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace pagimar::text {

struct StyleBars {
    bool underline = false;
    bool strikeOut = false;
};

// Draws the bars asked for under the whole laid-out width (pixels along the baseline from the
// reference point), at the heights the primary face gives, turned with the text.
void DrawStyleBars(FT_Library library, Bitmap& canvas, const Placement& placement, FT_Face primary,
                   long long width, const StyleBars& bars, TColor ink);

} // namespace pagimar::text
