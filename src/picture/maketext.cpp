/*
 * Draws one line of UTF-8 text into a bitmap along two separate paths. One lays the text out with
 * a full font record and draws glyphs and style bars straight onto the canvas at the given point.
 * The other measures the text unstyled, works out the turned box, renders the visible part of that
 * box into a temporary picture and copies the touched pixels across in one flat colour. Both
 * normalise the angle and treat it as 0 when rotation is off.
 */
#include "picture/maketext.h"

#include "common/utf8.h"
#include "picture/angles.h"
#include "picture/font_cache.h"
#include "picture/glyph_raster.h"
#include "picture/style_bars.h"
#include "picture/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pagimar {

using text::ClampToInt;
using text::NormalizeAngle;
using text::Radians;
using text::RoundEven;

FontRecord MakeFontRecord(int height, int angle, bool rotate, const TextFont& font) {
    FontRecord record;
    record.height = height;
    // Held in tenths of a degree, so 45 becomes 450; RotatedTextOut divides by 10 to get the whole
    // degrees back.
    record.escapement = rotate ? NormalizeAngle(angle) * 10 : 0;
    record.weight = font.style == kFontBold ? 700 : 0;
    record.italic = font.style == kFontItalic;
    record.underline = font.style == kFontUnderline;
    record.strikeOut = font.style == kFontStrikeOut;
    record.charset = font.charset;
    record.faceName = font.name;
    return record;
}

// Returns the upright box enclosing a width x height text turned by `angle` degrees, and where the
// text's top-left corner falls inside it. Positive angles turn counterclockwise: 100 x 20 at 30
// gives a 97 x 67 box with the corner at (0, 50), while -30 gives the same box with the corner at
// (10, 0).
TextBox RotatedBox(int width, int height, int angle) {
    TextBox box{width, height, 0, 0};
    const int A = NormalizeAngle(angle);
    const int a = A < 0 ? -A : A;
    const long double W = width;
    const long double H = height;
    if (a <= 90) {
        const long double ra = Radians(a);
        box.width = ClampToInt(RoundEven(W * std::cos(ra) + H * std::sin(ra)));
        box.height = ClampToInt(RoundEven(H * std::cos(ra) + W * std::sin(ra)));
        if (A >= 0) {
            box.originX = 0;
            box.originY = ClampToInt(RoundEven(W * std::sin(Radians(A))));
        } else {
            box.originX = ClampToInt(RoundEven(H * std::cos(Radians(90 - a))));
            box.originY = 0;
        }
    } else {
        // Past 90 degrees the text runs leftwards, so the sums use the angle beyond the quarter
        // turn. 100 x 20 at 120 gives rb = 30 degrees, a 67 x 97 box and the corner at (50, 97),
        // on the bottom edge.
        const long double rb = Radians(a - 90);
        box.width = ClampToInt(RoundEven(W * std::sin(rb) + H * std::cos(rb)));
        box.height = ClampToInt(RoundEven(H * std::sin(rb) + W * std::cos(rb)));
        if (A > 0) {
            box.originX = ClampToInt(RoundEven(box.width - H * std::cos(rb)));
            box.originY = box.height;
        } else {
            box.originX = box.width;
            box.originY = ClampToInt(RoundEven(H * std::sin(rb)));
        }
    }
    return box;
}

// StampText recognises background by a red byte of 255, so ink with red 255 would vanish; it
// becomes 254 here. Green and blue pass through unchanged because that test ignores them.
TColor InkColor(TColor color) {
    const int red = std::clamp(RedOf(color), 1, 254);
    return RgbColor(red, GreenOf(color), BlueOf(color));
}

void RotatedTextOut(Bitmap& canvas, std::string_view text, int x, int y, int angle, int height,
                    bool rotate, const TextFont& font) {
    const FontRecord record = MakeFontRecord(height, angle, rotate, font);
    fonts::FaceAccess access;
    text::LineLayout line(access, {record.faceName, record.weight == 700, record.italic},
                          record.height);
    line.Append(DecodeUtf8(text), true);
    const text::Placement placement(x, y, line.sizing().ascent, record.escapement / 10);
    text::DrawGlyphs(access.Library(), canvas, line.run(), placement, font.color);
    text::DrawStyleBars(access.Library(), canvas, placement, line.PrimaryFace(), line.run().width,
                        {record.underline, record.strikeOut}, font.color);
}

void StampText(Bitmap& target, const TextStamp& stamp) {
    if (stamp.text.empty()) {
        return; // the temporary picture would hold white only
    }
    const TColor ink = InkColor(stamp.color);

    // The box: the text plus one space wide, one cell high, in the unstyled measuring font.
    fonts::FaceAccess access;
    text::LineLayout line(access, {stamp.fontName, false, false}, stamp.size);
    line.Append(DecodeUtf8(stamp.text), true);
    line.Append(U" ", false);
    TextBox box{ClampToInt(line.run().width), line.sizing().cell, 0, 0};

    // The turned box and where the text's top-left corner lies in it.
    const int drawAngle = stamp.rotate ? NormalizeAngle(stamp.angle) : 0;
    if (stamp.rotate) {
        box = RotatedBox(box.width, box.height, stamp.angle);
    }
    if (drawAngle == 0) {
        box.originX = 0;
        box.originY = 0;
    }

    // Where the box lands in the target. Only that part of the box is rendered: the temporary
    // picture is the clipped box, never larger than the text's box.
    const int left = std::max(stamp.x, 1);
    const int top = std::max(stamp.y, 1);
    // The edges are exclusive, and the sum is made in long long because a box width clamped to int
    // plus `left` could overflow. With left 150, a box 97 wide and a target 200 wide, right is 200
    // and 50 columns are rendered.
    const int right = static_cast<int>(
        std::min<long long>(static_cast<long long>(left) + std::max(box.width, 0), target.Width()));
    const int bottom = static_cast<int>(std::min<long long>(
        static_cast<long long>(top) + std::max(box.height, 0), target.Height()));
    // Also catches a start beyond the target's edge and an empty target, before a picture of zero
    // or negative size is made.
    if (right <= left || bottom <= top) {
        return;
    }

    // The text in ink on white.
    Bitmap temporary(right - left, bottom - top);
    // The box is cut only at its right and bottom, so its origin holds in the temporary picture
    // without a shift.
    text::DrawGlyphs(access.Library(), temporary, line.run(),
                     text::Placement(box.originX, box.originY, line.sizing().ascent, drawAngle),
                     ink);

    // Every pixel that is not background becomes ink in the target, row by row.
    const auto blue = static_cast<std::uint8_t>(BlueOf(ink));
    const auto green = static_cast<std::uint8_t>(GreenOf(ink));
    const auto red = static_cast<std::uint8_t>(RedOf(ink));
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* from = temporary.Row(row - top);
        std::uint8_t* to = target.Row(row) + 3 * static_cast<std::size_t>(left);
        for (int column = 0; column < right - left; ++column) {
            // Byte 2 is red in the blue, green, red order. A partly covered pixel that differs
            // from 255 gets the full ink colour, so edges are not blended with the target.
            if (from[3 * column + 2] != 255) {
                to[3 * column] = blue;
                to[3 * column + 1] = green;
                to[3 * column + 2] = red;
            }
        }
    }
}

} // namespace pagimar
