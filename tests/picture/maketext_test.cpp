/*
 * Stamps text on plain grey pictures and judges the result by the pixels that changed, without
 * stored reference images. FindInk reduces a picture to the count, bounding box and colour of its
 * changed pixels; the drawing tests check those or compare two stampings with each other. The box,
 * colour, font record and measuring functions are checked against tables, and the measured, turned
 * box then serves as the limit for drawn ink. The expected heights need "Arial" to resolve to
 * Liberation Sans. Loaded faces outlive a single stamp, which the last test relies on.
 */
#include "picture/text/font_cache.h"
#include "picture/text/maketext.h"
#include "picture_test_util.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace pagimar {
namespace {

using test::Grey;
using test::kGrey;
using test::SamePixels;

// The pixels that are no longer grey: how many, their bounding box and whether they all have
// exactly one colour.
struct Ink {
    int count = 0;
    // With these starting values an untouched picture has width and height 0, since -1 - 0 + 1 is
    // 0.
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive
    // Stays true when there is no ink at all, so a test must check count before it relies on this.
    bool oneColor = true;
    std::uint8_t blue = 0, green = 0, red = 0;

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Any channel that differs from the grey makes a pixel ink. Text drawn in exactly that grey would
// go unseen.
Ink FindInk(const Bitmap& picture) {
    Ink ink;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint8_t* p = row + 3 * x;
            if (p[0] == kGrey && p[1] == kGrey && p[2] == kGrey) {
                continue;
            }
            // The first ink pixel sets the box and the reference colour. Without this the left and
            // top edges would stay at 0, because the minimum of 0 and any column is 0.
            if (ink.count == 0) {
                ink.left = ink.right = x;
                ink.top = ink.bottom = y;
                ink.blue = p[0];
                ink.green = p[1];
                ink.red = p[2];
            }
            // Once false it stays false, so a single blended edge pixel is enough to show
            // smoothing.
            ink.oneColor = ink.oneColor && p[0] == ink.blue && p[1] == ink.green && p[2] == ink.red;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ++ink.count;
        }
    }
    return ink;
}

// The rotate flag comes early in this parameter list but last in the stamp's own fields, so the
// order of the arguments changes in the call below.
Bitmap Stamped(int width, int height, bool rotate, const std::string& text, const char* face,
               TColor color, int x, int y, int size, int angle) {
    Bitmap picture = Grey(width, height);
    StampText(picture, {text, face, color, x, y, size, angle, rotate});
    return picture;
}

// For 100 by 20 turned by 30 degrees, the width is 100 cos 30 + 20 sin 30 = 96.6, so 97, and the
// height is 100 sin 30 + 20 cos 30 = 67.3, so 67. The origin is where the text's top-left corner
// lands in that box: the far end rises by 100 sin 30 = 50, hence (0, 50). At -30 the lower edge
// swings left by 20 sin 30 = 10, hence (10, 0).
TEST(RotatedBox, TurnedCellSizeAndOriginMatchTheTable) {
    const struct {
        int width, height, angle;
        TextBox expected;
    } cases[] = {
        {100, 20, 0, {100, 20, 0, 0}},
        {100, 20, 30, {97, 67, 0, 50}},
        {100, 20, -30, {97, 67, 10, 0}},
        {100, 20, 90, {20, 100, 0, 100}},
        {100, 20, -90, {20, 100, 20, 0}},
        {100, 20, 120, {67, 97, 50, 97}},
        {100, 20, -120, {67, 97, 67, 10}},
        {100, 20, 180, {100, 20, 100, 20}},
        {100, 20, -180, {100, 20, 100, 20}},
        {100, 20, 360, {100, 20, 0, 0}},
        {100, 20, 390, {97, 67, 0, 50}},
        {100, 20, 270, {20, 100, 20, 0}},
        {0, 0, 45, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const TextBox box = RotatedBox(c.width, c.height, c.angle);
        EXPECT_EQ(box.width, c.expected.width) << c.angle;
        EXPECT_EQ(box.height, c.expected.height) << c.angle;
        EXPECT_EQ(box.originX, c.expected.originX) << c.angle;
        EXPECT_EQ(box.originY, c.expected.originY) << c.angle;
    }
}

// Only red moves, 0 to 1 and 255 to 254; green and blue keep their full range. In the last case
// the byte above blue is dropped as well.
TEST(InkColor, MovesRedIntoOneTo254) {
    const struct {
        TColor color, ink;
    } cases[] = {
        {RgbColor(0, 0, 0), RgbColor(1, 0, 0)},
        {RgbColor(255, 255, 255), RgbColor(254, 255, 255)},
        {RgbColor(1, 2, 3), RgbColor(1, 2, 3)},
        {RgbColor(254, 0, 9), RgbColor(254, 0, 9)},
        {RgbColor(128, 64, 32), RgbColor(128, 64, 32)},
        {0xFF0000FFu, RgbColor(254, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InkColor(c.color), c.ink) << std::hex << c.color;
    }
}

// Styles are not combined: bold with italic yields the plain record, with neither weight 700 nor
// the italic flag.
TEST(MakeFontRecord, AStyleCountsOnlyWhenItIsTheOnlyOne) {
    const struct {
        unsigned style;
        int weight;
        bool italic, underline, strikeOut;
    } cases[] = {
        {0, 0, false, false, false},
        {kFontBold, 700, false, false, false},
        {kFontItalic, 0, true, false, false},
        {kFontUnderline, 0, false, true, false},
        {kFontStrikeOut, 0, false, false, true},
        {kFontBold | kFontItalic, 0, false, false, false},
        {kFontUnderline | kFontStrikeOut, 0, false, false, false},
    };
    for (const auto& c : cases) {
        const FontRecord r = MakeFontRecord(20, 30, true, {"Arial", c.style, 1, 0});
        EXPECT_EQ(r.weight, c.weight) << c.style;
        EXPECT_EQ(r.italic, c.italic) << c.style;
        EXPECT_EQ(r.underline, c.underline) << c.style;
        EXPECT_EQ(r.strikeOut, c.strikeOut) << c.style;
        EXPECT_EQ(r.height, 20);
        EXPECT_EQ(r.faceName, "Arial");
    }
    // The escapement is in tenths of a degree and keeps its sign. With the flag false the angle is
    // ignored.
    EXPECT_EQ(MakeFontRecord(20, 30, true, {}).escapement, 300);
    EXPECT_EQ(MakeFontRecord(20, -45, true, {}).escapement, -450);
    EXPECT_EQ(MakeFontRecord(20, 30, false, {}).escapement, 0);
}

// A positive size is the whole cell height, so it comes back unchanged. A negative one is the em
// height, with ascent and descent scaled and rounded separately. At -2048 one font unit is one
// pixel, so the two metrics simply add up to 2288.
TEST(MeasureText, FollowsTheWin32HeightRules) {
    // Liberation Sans (Arial): usWinAscent 1854, usWinDescent 434, 2048 units per em.
    const struct {
        int size, height;
    } cases[] = {
        {50, 50},
        {37, 37},
        {20, 20},
        {1, 1},
        {0, kDefaultCellHeight},
        {-37, 33 + 8}, // em 37: ascent round(33.49), descent round(7.84)
        {-2048, 1854 + 434},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeasureText("Hg", "Arial", c.size).height, c.height) << c.size;
    }
    // Empty text has no width but still has the height of a line.
    EXPECT_EQ(MeasureText("", "Arial", 20).width, 0);
    EXPECT_EQ(MeasureText("", "Arial", 20).height, 20);
    // Widths add up advance by advance.
    const long long h = MeasureText("H", "Arial", 40).width;
    const long long g = MeasureText("g", "Arial", 40).width;
    EXPECT_GT(h, 0);
    // Exact equality needs an advance that does not depend on the neighbours: no kerning, and no
    // rounding of the sum instead of its parts.
    EXPECT_EQ(MeasureText("HgHg", "Arial", 40).width, 2 * (h + g));
}

TEST(StampText, EmptyTextChangesNoPixel) {
    for (bool rotate : {false, true}) {
        const Bitmap picture = Stamped(80, 40, rotate, "", "Arial", 0, 5, 5, 20, 30);
        EXPECT_EQ(FindInk(picture).count, 0);
    }
}

TEST(StampText, PositionsBelowOneStartAtColumnOneRowOne) {
    const Bitmap atOne = Stamped(120, 60, false, "Wj", "Arial", 0, 1, 1, 40, 0);
    // Without ink here, the comparisons below could hold between two blank pictures.
    ASSERT_GT(FindInk(atOne).count, 0);
    // Each axis is raised to 1 on its own. The lowest int is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const struct { int x, y; } cases[] = {{0, 0}, {-5, -7}, {-100000, 0}, {0, -2147483647 - 1}};
    for (const auto& c : cases) {
        const Bitmap picture = Stamped(120, 60, false, "Wj", "Arial", 0, c.x, c.y, 40, 0);
        EXPECT_TRUE(SamePixels(picture, atOne)) << c.x << "," << c.y;
        const Ink ink = FindInk(picture);
        EXPECT_GE(ink.left, 1);
        EXPECT_GE(ink.top, 1);
    }
}

TEST(StampText, TheBoxIsCutAtTheRightAndBottomEdges) {
    // A small picture gets exactly the top-left part of what a large one gets.
    const Bitmap large = Stamped(300, 200, false, "Clipped Wg", "Arial", 0, 40, 30, 40, 0);
    // The text starts at (40, 30) in a cell 40 high. A width of 90 cuts it on the right, a height
    // of 55 leaves 25 rows of the cell, and 70 by 45 cuts both ways.
    const struct { int width, height; } sizes[] = {{90, 200}, {300, 55}, {70, 45}};
    for (const auto& s : sizes) {
        const Bitmap small =
            Stamped(s.width, s.height, false, "Clipped Wg", "Arial", 0, 40, 30, 40, 0);
        ASSERT_GT(FindInk(small).count, 0);
        for (int y = 0; y < s.height; ++y) {
            // The length comes from the small picture's row, so the rest of the large row is left
            // out.
            ASSERT_TRUE(std::equal(small.Row(y), small.Row(y) + small.RowBytes(), large.Row(y)))
                << s.width << "x" << s.height << " row " << y;
        }
    }
}

// Column 100 and row 50 are the first ones outside the picture. With the largest int, adding the
// text's width or height to the position would overflow.
TEST(StampText, AStampAtOrBeyondTheEdgesChangesNothing) {
    const struct {
        int x, y;
    } cases[] = {{100, 10}, {10, 50}, {100, 50}, {2147483647, 10}, {10, 2147483647}};
    for (const auto& c : cases) {
        const Bitmap picture = Stamped(100, 50, false, "Wg", "Arial", 0, c.x, c.y, 40, 0);
        EXPECT_EQ(FindInk(picture).count, 0) << c.x << "," << c.y;
    }
}

// RgbColor takes red first, while the expected bytes are listed blue first. In the third case all
// three channels differ, so swapping red and blue would show.
TEST(StampText, EveryChangedPixelHasExactlyTheInkColor) {
    const struct {
        TColor color;
        std::uint8_t blue, green, red;
    } cases[] = {
        {RgbColor(0, 0, 0), 0, 0, 1},
        {RgbColor(255, 255, 255), 255, 255, 254},
        {RgbColor(10, 120, 230), 230, 120, 10},
        {0x7F0000FFu, 0, 0, 254},
    };
    for (const auto& c : cases) {
        // The turned text has slanted edges everywhere, where any smoothing would leave blended
        // colours.
        for (int angle : {0, 33}) {
            const Bitmap picture =
                Stamped(200, 120, true, "Solid ink @%", "Arial", c.color, 10, 10, 30, angle);
            const Ink ink = FindInk(picture);
            ASSERT_GT(ink.count, 0);
            EXPECT_TRUE(ink.oneColor) << std::hex << c.color;
            EXPECT_EQ(ink.blue, c.blue);
            EXPECT_EQ(ink.green, c.green);
            EXPECT_EQ(ink.red, c.red);
        }
    }
}

// The stamp position is the top-left corner of the turned box, not the point the text turns about,
// so ink must lie right of and below it at every angle. The grey margin of 150 pixels makes any
// ink that strays left or up visible.
TEST(StampText, InkStaysWithinTheMeasuredBox) {
    const struct {
        const char* text;
        int size;
        int angle;
    } cases[] = {
        {"Hg", 50, 0},      {"Quick jumps", 20, 0},  {"Ação É ñ", 37, 0}, {"WWW", -30, 0},
        {"Hello", 30, 30},  {"Hello", 30, -30},      {"Hello", 30, 90},   {"Hello", 30, 120},
        {"Hello", 30, 180}, {"Tilted gj", 25, -135},
    };
    for (const auto& c : cases) {
        const int x = 150;
        const int y = 150;
        const Bitmap picture = Stamped(400, 400, true, c.text, "Arial", 0, x, y, c.size, c.angle);
        // The added space widens the box by one advance, so the limit is looser than the bare
        // text's width.
        const TextExtent extent = MeasureText(std::string(c.text) + " ", "Arial", c.size);
        const TextBox box = RotatedBox(static_cast<int>(extent.width), extent.height, c.angle);
        const Ink ink = FindInk(picture);
        ASSERT_GT(ink.count, 0) << c.text;
        EXPECT_GE(ink.left, x) << c.text << " " << c.angle;
        EXPECT_GE(ink.top, y) << c.text << " " << c.angle;
        // The box's far edges are exclusive: a box 20 wide at 150 allows columns 150 to 169.
        EXPECT_LT(ink.right, x + box.width) << c.text << " " << c.angle;
        EXPECT_LT(ink.bottom, y + box.height) << c.text << " " << c.angle;
    }
}

TEST(StampText, PositiveSizeIsTheCellHeightNegativeTheEmHeight) {
    // Liberation Sans: capital height 1409 units, cell 2288 units, em 2048 units.
    const Ink capital50 = FindInk(Stamped(200, 100, false, "H", "Arial", 0, 10, 10, 50, 0));
    const Ink full50 = FindInk(Stamped(200, 100, false, "Hg", "Arial", 0, 10, 10, 50, 0));
    // About 30.8 rows; the tolerance covers rounding to whole pixels.
    EXPECT_NEAR(capital50.Height(), 50.0 * 1409 / 2288, 1.5);
    EXPECT_GT(full50.Height(), capital50.Height() + 5); // the descender of g
    EXPECT_LT(full50.Height(), 50);

    const Ink capitalCell = FindInk(Stamped(200, 100, false, "H", "Arial", 0, 10, 10, 37, 0));
    const Ink capitalEm = FindInk(Stamped(200, 100, false, "H", "Arial", 0, 10, 10, -37, 0));
    EXPECT_NEAR(capitalCell.Height(), 37.0 * 1409 / 2288, 1.5);
    // The em is smaller than the cell, so the same number gives larger letters: about 25.5 rows
    // here against 22.8 for the positive size.
    EXPECT_NEAR(capitalEm.Height(), 37.0 * 1409 / 2048, 1.5);
    EXPECT_GT(capitalEm.Height(), capitalCell.Height());
}

TEST(StampText, SizeZeroDrawsAtTheDefaultCellHeight) {
    const Bitmap zero = Stamped(120, 40, false, "Default", "Arial", 0, 3, 3, 0, 0);
    const Bitmap sixteen =
        Stamped(120, 40, false, "Default", "Arial", 0, 3, 3, kDefaultCellHeight, 0);
    EXPECT_GT(FindInk(zero).count, 0);
    EXPECT_TRUE(SamePixels(zero, sixteen));
}

TEST(StampText, TheAngleCountsOnlyWithTheRotateFlag) {
    const Bitmap plain = Stamped(200, 80, false, "Level", "Arial", 0, 5, 5, 30, 0);
    ASSERT_GT(FindInk(plain).count, 0);
    EXPECT_TRUE(SamePixels(Stamped(200, 80, false, "Level", "Arial", 0, 5, 5, 30, 45), plain));
    EXPECT_TRUE(SamePixels(Stamped(200, 80, true, "Level", "Arial", 0, 5, 5, 30, 0), plain));
    EXPECT_TRUE(SamePixels(Stamped(200, 80, true, "Level", "Arial", 0, 5, 5, 30, 360), plain));
    // Shows that the flag has an effect at all; a stamp that ignored every angle would pass the
    // three comparisons above.
    EXPECT_FALSE(SamePixels(Stamped(200, 80, true, "Level", "Arial", 0, 5, 5, 30, 10), plain));
}

TEST(RotatedTextOut, TurnsCounterClockwiseAboutTheTopLeftReferencePoint) {
    // The unturned ink, relative to the reference point: columns a0..a1, rows b0..b1.
    const int rx = 100;
    // The reference point is in the middle of the canvas because turned text may run left of it or
    // above it. This function does not shift the text back to the right and down as a stamp does.
    const int ry = 100;
    const TextFont font{"Arial", 0, 1, 0};
    auto inkAt = [&](int angle) {
        Bitmap canvas = Grey(200, 200);
        RotatedTextOut(canvas, "Lj", rx, ry, angle, 40, true, font);
        return FindInk(canvas);
    };
    const Ink flat = inkAt(0);
    ASSERT_GT(flat.count, 0);
    // Turning reverses an axis, so a far edge can become a near one: at 90 degrees the rightmost
    // column a1 gives the top row. The extra -1 arises because a pixel covers a whole cell: column
    // 0 spans 0 to 1, which turns into -1 to 0, the row just above the reference point.
    const int a0 = flat.left - rx, a1 = flat.right - rx, b0 = flat.top - ry, b1 = flat.bottom - ry;
    // A pixel (u, v) of the flat text turned by 90 lies at (v, -u - 1); by -90 at (-v - 1, u);
    // by 180 at (-u - 1, -v - 1).
    const struct {
        int angle, left, right, top, bottom;
    } cases[] = {
        {90, b0, b1, -a1 - 1, -a0 - 1},
        {-90, -b1 - 1, -b0 - 1, a0, a1},
        {180, -a1 - 1, -a0 - 1, -b1 - 1, -b0 - 1},
    };
    for (const auto& c : cases) {
        const Ink turned = inkAt(c.angle);
        EXPECT_NEAR(turned.left - rx, c.left, 1) << c.angle;
        EXPECT_NEAR(turned.right - rx, c.right, 1) << c.angle;
        EXPECT_NEAR(turned.top - ry, c.top, 1) << c.angle;
        EXPECT_NEAR(turned.bottom - ry, c.bottom, 1) << c.angle;
    }
}

TEST(RotatedTextOut, DrawsTheStyleOnlyWhenItIsTheOnlyOne) {
    auto draw = [](unsigned style) {
        Bitmap canvas = Grey(160, 60);
        // No letter of "Line" reaches below the baseline, so the lowest plain ink marks it and an
        // underline must come out lower.
        RotatedTextOut(canvas, "Line", 5, 5, 0, 36, false, {"Arial", style, 1, 0});
        return canvas;
    };
    const Bitmap plain = draw(0);
    const Ink plainInk = FindInk(plain);
    ASSERT_GT(plainInk.count, 0);
    for (unsigned style : {kFontBold, kFontItalic, kFontUnderline, kFontStrikeOut}) {
        EXPECT_FALSE(SamePixels(draw(style), plain)) << style;
    }
    EXPECT_GT(FindInk(draw(kFontBold)).count, plainInk.count);
    const Ink underlined = FindInk(draw(kFontUnderline));
    EXPECT_GT(underlined.bottom, plainInk.bottom + 2); // the bar lies below the baseline
    // Combined styles must give the plain drawing itself, not just one of the two styles.
    EXPECT_TRUE(SamePixels(draw(kFontBold | kFontItalic), plain));
    EXPECT_TRUE(SamePixels(draw(kFontUnderline | kFontStrikeOut), plain));
}

TEST(StampText, AnUnknownFaceNameFallsBackToTheDefaultFace) {
    const Ink ink =
        FindInk(Stamped(200, 60, false, "Fallback", "No Such Face 4711", 0, 5, 5, 30, 0));
    EXPECT_GT(ink.count, 50);
    EXPECT_GT(MeasureText("Fallback", "No Such Face 4711", 30).width, 0);
}

TEST(StampText, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
    // Liberation Sans has no snowman (U+2603); DejaVu Sans, fontconfig's companion on Debian,
    // has one. U+10FFFD is a private-use character no face has: it shows the missing-glyph box.
    const Bitmap snowman = Stamped(100, 60, false, "\u2603", "Arial", 0, 5, 5, -40, 0);
    const Bitmap missing = Stamped(100, 60, false, "\U0010FFFD", "Arial", 0, 5, 5, -40, 0);
    EXPECT_GT(FindInk(snowman).count, 0);
    // The missing-glyph box is ink as well, so only this comparison shows that a real snowman was
    // drawn.
    EXPECT_FALSE(SamePixels(snowman, missing));
    // Measuring must use the same substitute face as drawing. The negative size fixes the em
    // height, which is equal for both faces, whereas a cell height would be scaled by each face's
    // own ascent and descent.
    EXPECT_EQ(MeasureText("\u2603", "Arial", -40).width,
              MeasureText("\u2603", "DejaVu Sans", -40).width);
}

TEST(StampText, InvalidUtf8IsDrawnAsReplacementCharacters) {
    // C3 opens a two-byte sequence, but the bracket cannot continue it. The broken byte becomes
    // one replacement character and the bracket must survive.
    const Bitmap broken = Stamped(100, 60, false, "\xC3(", "Arial", 0, 5, 5, 30, 0);
    const Bitmap replaced = Stamped(100, 60, false, "\uFFFD(", "Arial", 0, 5, 5, 30, 0);
    EXPECT_TRUE(SamePixels(broken, replaced));
}

TEST(FontCache, ASecondStampWithTheSameFaceLoadsNothing) {
    // Loads the face first, so that the count taken next does not depend on which tests ran
    // before.
    Stamped(50, 30, false, "a", "Arial", 0, 1, 1, 20, 0);
    const int loads = fonts::FaceLoadCount();
    // Another text and another size, and then a measurement, must all reuse the loaded face.
    Stamped(50, 30, false, "b", "Arial", 0, 1, 1, 25, 0);
    EXPECT_GT(MeasureText("c", "Arial", -12).width, 0);
    EXPECT_EQ(fonts::FaceLoadCount(), loads);
}

} // namespace
} // namespace pagimar
