#pragma once

#include "picture/bitmap.h"
#include "settings/colour.h"

#include <string_view>

namespace pagimar {

// Stamps one line of UTF-8 text into `target` in one solid colour, with no background: every
// pixel a glyph touches takes the ink colour (red moved into 1..254), every other pixel keeps
// its value. (x, y) is the top-left of the text's box, moved to at least (1, 1); the box is
// cut at the right and bottom edges. `size` is a font height: positive = character-cell
// height in pixels, negative = em height, 0 = the default height.
void StampText(Bitmap& target, bool rotate, std::string_view text, std::string_view fontName,
               TColor colour, int x, int y, int size, int angle);

} // namespace pagimar
