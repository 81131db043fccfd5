// The ruler's layout as tables over the plain geometry functions, at 96 pixels per inch:
// what every paint draws, without painting.

#include "ruler/geometry/ruler_geometry.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pagimar::ruler {
namespace {

// Feeds fixed sizes, scales and units to pure functions and compares the results with literal
// positions, rectangles and texts. UpdateStep comes first in the layout tests: it turns
// resolution, scale, unit and the previous label factor into a Step, whose pixelStep then spaces
// the ticks and whose two values together place and number the labels. The remaining tests take
// single functions with plain numbers, once per direction or unit where these matter. Nothing but
// this constant and the small list helpers below is shared, so the tests can run in any order.
constexpr double kPpi = 96;

// Keeps only the positions, in drawing order, so that a table can be compared as one vector;
// lengths and lines are checked separately.
std::vector<int> TickPositions(const std::vector<Tick>& ticks) {
    std::vector<int> positions;
    for (const Tick& tick : ticks) {
        positions.push_back(tick.pos);
    }
    return positions;
}

std::vector<int> NumberPositions(const LabelLayout& layout) {
    std::vector<int> positions;
    for (const NumberLabel& label : layout.numbers) {
        positions.push_back(label.pos);
    }
    return positions;
}

// The count is capped by the list's own size because resize would otherwise pad a short list with
// zeros, and a missing tick would show up as a tick at 0.
std::vector<int> FirstTickPositions(const std::vector<Tick>& ticks, std::size_t count) {
    std::vector<int> positions = TickPositions(ticks);
    positions.resize(std::min(count, positions.size()));
    return positions;
}

std::vector<std::string> NumberTexts(const LabelLayout& layout) {
    std::vector<std::string> texts;
    for (const NumberLabel& label : layout.numbers) {
        texts.push_back(label.text);
    }
    return texts;
}

// ---- The window's instance: pixels at scale 100 on 827 pixels.

TEST(RulerGeometry, PixelsAtScale100StepIsFivePixels) {
    // The last argument is the label factor in force before the call. It matters only for scales
    // above 1000; at 100 the factor table gives 1 whatever is passed.
    const Step step = UpdateStep(kPpi, 100, TRulerUnit::ruPixel, 1.0);
    EXPECT_DOUBLE_EQ(step.pixelStep, 5.0);
    EXPECT_DOUBLE_EQ(step.labelFactor, 1.0);
}

TEST(RulerGeometry, PixelsAtScale100TicksEveryTenLongAtFifty) {
    const Step step = UpdateStep(kPpi, 100, TRulerUnit::ruPixel, 1.0);
    const std::vector<Tick> ticks = Ticks(TRulerDir::rdTop, 827, 33, step.pixelStep);
    // Ticks stand two steps apart, here 10 pixels. The 83rd is at 820, and the next would be at
    // 830, past the length of 827.
    ASSERT_EQ(ticks.size(), 83u); // 0, 10, ..., 820
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const int x = static_cast<int>(k) * 10;
        SCOPED_TRACE(x);
        EXPECT_EQ(ticks[k].pos, x);
        // Every fifth tick is long. Five ticks are ten steps, the same spacing as the numbers, so
        // a long tick belongs to each number.
        EXPECT_EQ(ticks[k].length, x % 50 == 0 ? 7 : 5);
        // Grows up from the bottom row: rows 32 down to 26 (long) or 28 (short).
        const int n = ticks[k].length + 1;
        EXPECT_EQ(ticks[k].line, (Line{{x, 32}, {x, 33 - n}}));
        // The line's end point is not painted, and the rectangle excludes its right and bottom
        // edges. A long tick has n = 8: the line runs from row 32 to row 25, and the rectangle {x,
        // 26, x + 1, 33} covers the seven rows 26 to 32.
        EXPECT_EQ(LinePixels(ticks[k].line), (Rect{x, 34 - n, x + 1, 33}));
    }
}

TEST(RulerGeometry, PixelsAtScale100NumbersFiftyToEightHundredNoneAtZero) {
    const Step step = UpdateStep(kPpi, 100, TRulerUnit::ruPixel, 1.0);
    const LabelLayout layout = Labels(827, step, TRulerUnit::ruPixel, 0.0, true, ".");
    std::vector<int> positions;
    std::vector<std::string> texts;
    // The loop starts at 50 because the position 0 gets no number. It is the position that is
    // skipped, not the value: with an offset of -100 a "0" does appear, at pixel 100.
    for (int x = 50; x <= 800; x += 50) {
        positions.push_back(x);
        texts.push_back(std::to_string(x));
    }
    EXPECT_EQ(NumberPositions(layout), positions);
    EXPECT_EQ(NumberTexts(layout), texts);

    std::vector<int> halfMarks;
    // Half marks lie five steps after each number's place, starting from 0. The last one, 825, is
    // kept although the number that would follow it, at 850, no longer fits.
    for (int x = 25; x < 827; x += 50) {
        halfMarks.push_back(x);
    }
    EXPECT_EQ(layout.halfMarks, halfMarks); // 25, 75, ..., 825
}

TEST(RulerGeometry, NumbersAreCentredOnTheirPosition) {
    // A text 14 wide and 13 high at x = 50 of a 33-high top ruler.
    EXPECT_EQ(LabelOrigin(TRulerDir::rdTop, 827, 33, 50, 14, 13), (Point{43, 12}));
    EXPECT_EQ(LabelOrigin(TRulerDir::rdTop, 827, 33, 800, 21, 13),
              (Point{790, 12})); // 21 div 2 = 10
    EXPECT_EQ(LabelOrigin(TRulerDir::rdBottom, 827, 33, 50, 14, 13), (Point{43, 8}));
    // On the vertical rulers the text is rotated, so half its width is applied to y. On the left
    // it reads upwards and starts below its centre, 50 + 7 = 57; on the right it reads downwards
    // and starts above it, 50 - 7 = 43.
    EXPECT_EQ(LabelOrigin(TRulerDir::rdLeft, 33, 300, 50, 14, 13), (Point{13, 57}));
    EXPECT_EQ(LabelOrigin(TRulerDir::rdRight, 33, 300, 50, 14, 13), (Point{20, 43}));
}

TEST(RulerGeometry, HalfWayMarksAreThreePixels) {
    // th 13: d = 13.
    EXPECT_EQ(HalfMarkLine(TRulerDir::rdTop, 827, 33, 25, 13), (Line{{25, 19}, {25, 22}}));
    EXPECT_EQ(LinePixels(HalfMarkLine(TRulerDir::rdTop, 827, 33, 25, 13)), (Rect{25, 19, 26, 22}));
    // The bottom ruler mirrors the top one across its 33 rows: the painted rows 19 to 21 become 32
    // - 21 = 11 to 32 - 19 = 13. The left and right rulers mirror each other the same way in x.
    EXPECT_EQ(HalfMarkLine(TRulerDir::rdBottom, 827, 33, 25, 13), (Line{{25, 11}, {25, 14}}));
    EXPECT_EQ(HalfMarkLine(TRulerDir::rdLeft, 33, 300, 25, 13), (Line{{19, 25}, {22, 25}}));
    EXPECT_EQ(HalfMarkLine(TRulerDir::rdRight, 33, 300, 25, 13), (Line{{11, 25}, {14, 25}}));
}

TEST(RulerGeometry, TickLinesGrowFromTheContentEdge) {
    // The last argument is one more than the pixels painted, because the end point is left out: 8
    // gives a long tick of 7 pixels, 6 a short one of 5.
    EXPECT_EQ(TickLine(TRulerDir::rdTop, 200, 33, 10, 8), (Line{{10, 32}, {10, 25}}));
    EXPECT_EQ(TickLine(TRulerDir::rdBottom, 200, 33, 10, 8), (Line{{10, 0}, {10, 7}}));
    EXPECT_EQ(TickLine(TRulerDir::rdLeft, 33, 200, 10, 6), (Line{{32, 10}, {27, 10}}));
    EXPECT_EQ(TickLine(TRulerDir::rdRight, 33, 200, 10, 6), (Line{{0, 10}, {5, 10}}));
    EXPECT_EQ(LinePixels(TickLine(TRulerDir::rdBottom, 200, 33, 10, 8)), (Rect{10, 0, 11, 7}));
    // This line runs from right to left, from 32 to 27, so the unpainted end is on the low side
    // and the rectangle starts at 28 instead of 27.
    EXPECT_EQ(LinePixels(TickLine(TRulerDir::rdLeft, 33, 200, 10, 6)), (Rect{28, 10, 33, 11}));
    EXPECT_EQ(LinePixels(TickLine(TRulerDir::rdRight, 33, 200, 10, 6)), (Rect{0, 10, 5, 11}));
}

TEST(RulerGeometry, VerticalRulersMeasureAlongTheirHeight) {
    const std::vector<Tick> ticks = Ticks(TRulerDir::rdLeft, 33, 100, 5.0);
    // The height of 100 sets the count; measured along the width of 33, the list would end at 30.
    // A tick at 100 would sit on the length itself, just outside, so 90 is the last.
    EXPECT_EQ(TickPositions(ticks), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(RulerLength(TRulerDir::rdLeft, 33, 100), 100);
    EXPECT_EQ(RulerLength(TRulerDir::rdRight, 33, 100), 100);
    EXPECT_EQ(RulerLength(TRulerDir::rdBottom, 827, 33), 827);
}

// ---- Centimetres, millimetres and inches at scale 100.

TEST(RulerGeometry, CentimetresAtScale100) {
    const Step step = UpdateStep(kPpi, 100, TRulerUnit::ruCenti, 1.0);
    EXPECT_DOUBLE_EQ(step.pixelStep, 96 / 25.4); // one millimetre
    EXPECT_DOUBLE_EQ(step.labelFactor, 1.0);

    const std::vector<Tick> ticks = Ticks(TRulerDir::rdTop, 827, 33, step.pixelStep);
    ASSERT_GE(ticks.size(), 12u);
    // Positions are truncated, not rounded: two millimetres are 7.559 pixels and give 7, and ten
    // are 37.795 and give 37.
    EXPECT_EQ(FirstTickPositions(ticks, 12),
              (std::vector<int>{0, 7, 15, 22, 30, 37, 45, 52, 60, 68, 75, 83})); // every 2 mm
    // 827 / 7.559 is about 109.4, so the ticks 0 to 109 fit.
    EXPECT_EQ(ticks.size(), 110u);
    EXPECT_EQ(ticks[5].length, 7); // one centimetre
    EXPECT_EQ(ticks[6].length, 5);

    const LabelLayout layout = Labels(827, step, TRulerUnit::ruCenti, 0.0, true, ".");
    // A number stands at every tenth step, 37.795 pixels apart. The 21st is at 793.7, and a 22nd
    // at 831.5 would be past the end.
    EXPECT_EQ(NumberPositions(layout),
              (std::vector<int>{37,  75,  113, 151, 188, 226, 264, 302, 340, 377, 415,
                                453, 491, 529, 566, 604, 642, 680, 718, 755, 793}));
    std::vector<std::string> texts;
    for (int n = 1; n <= 21; ++n) {
        texts.push_back(std::to_string(n));
    }
    EXPECT_EQ(NumberTexts(layout), texts);
    ASSERT_GE(layout.halfMarks.size(), 3u);
    // Five steps are 18.898 pixels, truncated to 18; the later marks add whole number spacings of
    // 37.795 before truncating, giving 56.69 and 94.49.
    EXPECT_EQ(layout.halfMarks[0], 18);
    EXPECT_EQ(layout.halfMarks[1], 56);
    EXPECT_EQ(layout.halfMarks[2], 94);
}

// ruNone has no unit name, but its step and its numbers must be those of centimetres, so a ruler
// without a unit still shows a usable scale.
TEST(RulerGeometry, NoneCountsLikeCentimetres) {
    const Step centi = UpdateStep(kPpi, 100, TRulerUnit::ruCenti, 1.0);
    const Step none = UpdateStep(kPpi, 100, TRulerUnit::ruNone, 1.0);
    EXPECT_DOUBLE_EQ(none.pixelStep, centi.pixelStep);
    EXPECT_EQ(NumberTexts(Labels(827, none, TRulerUnit::ruNone, 0.0, true, ".")),
              NumberTexts(Labels(827, centi, TRulerUnit::ruCenti, 0.0, true, ".")));
}

TEST(RulerGeometry, MillimetresAtScale100) {
    const Step step = UpdateStep(kPpi, 100, TRulerUnit::ruMilli, 1.0);
    EXPECT_DOUBLE_EQ(step.pixelStep, 96 / 25.4);
    const LabelLayout layout = Labels(827, step, TRulerUnit::ruMilli, 0.0, true, ".");
    // The step is one millimetre for both units, so the numbers stand on the same pixels and only
    // their texts differ, by a factor of ten.
    EXPECT_EQ(NumberPositions(layout),
              NumberPositions(Labels(827, UpdateStep(kPpi, 100, TRulerUnit::ruCenti, 1.0),
                                     TRulerUnit::ruCenti, 0.0, true, ".")));
    ASSERT_EQ(layout.numbers.size(), 21u);
    EXPECT_EQ(layout.numbers[0].text, "10");
    EXPECT_EQ(layout.numbers[1].text, "20");
    EXPECT_EQ(layout.numbers[20].text, "210");
}

TEST(RulerGeometry, InchesAtScale100) {
    const Step step = UpdateStep(kPpi, 100, TRulerUnit::ruInch, 1.0);
    EXPECT_DOUBLE_EQ(step.pixelStep, 9.6); // a tenth of an inch
    const std::vector<Tick> ticks = Ticks(TRulerDir::rdTop, 827, 33, step.pixelStep);
    // A tick every fifth of an inch, positions accumulated in double precision.
    EXPECT_EQ(FirstTickPositions(ticks, 11),
              (std::vector<int>{0, 19, 38, 57, 76, 96, 115, 134, 153, 172, 191}));
    EXPECT_EQ(ticks.size(), 44u);
    EXPECT_EQ(ticks[5].length, 7);

    const LabelLayout layout = Labels(827, step, TRulerUnit::ruInch, 0.0, true, ".");
    // Ten additions of 9.6 give 95.99999999999999, truncated to 95.
    EXPECT_EQ(NumberPositions(layout), (std::vector<int>{95, 191, 288, 384, 480, 576, 672, 768}));
    EXPECT_EQ(NumberTexts(layout),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

// ---- Centimetres at scale 200: halves.

TEST(RulerGeometry, CentimetresAtScale200CountInHalves) {
    const Step step = UpdateStep(kPpi, 200, TRulerUnit::ruCenti, 1.0);
    EXPECT_DOUBLE_EQ(step.labelFactor, 0.5);
    // At scale 200 a millimetre is 7.559 pixels, and the factor 0.5 brings the step back to 3.78.
    // The numbers therefore keep the pixels they have at scale 100 and read half as much.
    EXPECT_NEAR(step.pixelStep * 10, 37.795, 0.001); // a number every 37.8 pixels

    const LabelLayout comma = Labels(827, step, TRulerUnit::ruCenti, 0.0, true, ",");
    ASSERT_GE(comma.numbers.size(), 4u);
    EXPECT_EQ(comma.numbers[0].text, "0,5");
    // Whole values carry neither a separator nor a trailing zero: "1", not "1,0".
    EXPECT_EQ(comma.numbers[1].text, "1");
    EXPECT_EQ(comma.numbers[2].text, "1,5");
    EXPECT_EQ(comma.numbers[3].text, "2");
    EXPECT_EQ(comma.numbers[0].pos, 37);
    EXPECT_EQ(comma.numbers[1].pos, 75);
    EXPECT_EQ(comma.numbers[2].pos, 113);

    const LabelLayout point = Labels(827, step, TRulerUnit::ruCenti, 0.0, true, ".");
    EXPECT_EQ(point.numbers[0].text, "0.5");
    EXPECT_EQ(point.numbers[2].text, "1.5");
}

// ---- Offset and ShowMinus.

TEST(RulerGeometry, NegativeOffsetWithAndWithoutMinus) {
    const Step step = UpdateStep(kPpi, 100, TRulerUnit::ruPixel, 1.0);
    // The offset is in the ruler's unit and is added to each value without moving the number:
    // pixel 50 reads 50 - 100 = -50.
    const LabelLayout minus = Labels(827, step, TRulerUnit::ruPixel, -100, true, ".");
    ASSERT_GE(minus.numbers.size(), 4u);
    EXPECT_EQ(minus.numbers[0].pos, 50);
    EXPECT_EQ(minus.numbers[0].text, "-50");
    EXPECT_EQ(minus.numbers[1].text, "0");
    EXPECT_EQ(minus.numbers[2].text, "50");

    const LabelLayout plain = Labels(827, step, TRulerUnit::ruPixel, -100, false, ".");
    EXPECT_EQ(plain.numbers[0].pos, 50);
    // Without the minus only the sign is dropped. The value is still negative, so "50" stands on
    // both sides of the "0".
    EXPECT_EQ(plain.numbers[0].text, "50");
    EXPECT_EQ(plain.numbers[1].text, "0");
    EXPECT_EQ(plain.numbers[2].text, "50");
}

TEST(RulerGeometry, LabelValuesRoundPixelsAndInches) {
    // The first argument counts label steps. Ten of them are 50 pixels, 10 millimetres, 1
    // centimetre or 1 inch, multiplied by the label factor; the offset is added before any
    // rounding.
    EXPECT_DOUBLE_EQ(LabelValue(10, 1.0, TRulerUnit::ruPixel, 0.0), 50);
    EXPECT_DOUBLE_EQ(LabelValue(10, 1.0, TRulerUnit::ruPixel, 0.5), 50);    // 50.5: halves to even
    EXPECT_DOUBLE_EQ(LabelValue(10, 1.0, TRulerUnit::ruPixel, 1.5), 52);    // 51.5: halves to even
    EXPECT_DOUBLE_EQ(LabelValue(10, 1.0, TRulerUnit::ruInch, 0.123), 1.12); // to hundredths
    EXPECT_DOUBLE_EQ(LabelValue(10, 1.0, TRulerUnit::ruMilli, 0.0), 10);
    EXPECT_DOUBLE_EQ(LabelValue(10, 0.5, TRulerUnit::ruCenti, 0.0), 0.5);
    EXPECT_DOUBLE_EQ(LabelValue(10, 1.0, TRulerUnit::ruCenti, 2.0), 3);
}

// ---- A position along the ruler read in the unit.

// The labels' conversion at any pixel: label step i sits at i x pixelStep and reads
// LabelValue(i), and pixels in between read in proportion, rounded as the numbers are.
TEST(RulerGeometry, ValueAtPixelReadsLikeTheNumbers) {
    // Centimetre and millimetre rows expect unrounded values, such as 378 x 0.0264583 = 10.00125,
    // whereas pixels go to whole numbers and inches to hundredths.
    const double cm = 25.4 / kPpi / 10; // centimetres per pixel at scale 100
    const struct {
        TRulerUnit units;
        int scale;
        double offset;
        double pixel;
        double value;
    } rows[] = {
        {TRulerUnit::ruPixel, 100, 0, 0, 0},
        {TRulerUnit::ruPixel, 100, 0, 123, 123},
        {TRulerUnit::ruPixel, 100, -100, 50, -50},
        {TRulerUnit::ruPixel, 200, 0, 121, 60}, // 60.5: halves to even
        {TRulerUnit::ruPixel, 200, 0, 123, 62}, // 61.5
        {TRulerUnit::ruPixel, 50, 0, 7, 14},
        {TRulerUnit::ruCenti, 100, 0, 378, 378 * cm},
        {TRulerUnit::ruCenti, 200, 0.25, 378, 0.25 + 378 * cm / 2},
        {TRulerUnit::ruNone, 100, 0, 378, 378 * cm},
        {TRulerUnit::ruMilli, 100, 0, 378, 3780 * cm},
        {TRulerUnit::ruInch, 100, 0, 96, 1},
        {TRulerUnit::ruInch, 100, 0, 100, 1.04}, // 1.0416...: hundredths
        {TRulerUnit::ruInch, 100, 0.5, 48, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.units) << " scale " << row.scale
                                        << " pixel " << row.pixel);
        const Step step = UpdateStep(kPpi, row.scale, row.units, 1.0);
        // The label factor cancels out between step and value. At scale 50 the step is 2.5 x 2 = 5
        // pixels, so pixel 7 is 1.4 steps; each step is worth 5 x 2 = 10, which reads 14, the same
        // as 7 / 0.5.
        EXPECT_NEAR(ValueAtPixel(row.pixel, step, row.units, row.offset), row.value, 1e-9);
    }
    // Exactly the numbers' values at the numbers' own positions.
    for (const TRulerUnit units : {TRulerUnit::ruPixel, TRulerUnit::ruInch}) {
        const Step step = UpdateStep(kPpi, 100, units, 1.0);
        for (int i = 10; i <= 80; i += 10) {
            // Exact equality holds here because both sides round, pixels to whole numbers and
            // inches to hundredths, which absorbs the noise of multiplying by the step and
            // dividing by it again.
            EXPECT_EQ(ValueAtPixel(i * step.pixelStep, step, units, 3),
                      LabelValue(i, step.labelFactor, units, 3))
                << i;
        }
    }
    // A zero step leaves nothing to divide the pixel by, so the reading is the offset alone, 7,
    // wherever the pixel is.
    EXPECT_EQ(ValueAtPixel(40, {0.0, 1.0}, TRulerUnit::ruPixel, 7), 7); // no step: step 0
}

TEST(RulerGeometry, PositionAlongTheRuler) {
    EXPECT_EQ(PositionAlong(TRulerDir::rdTop, 12, 30), 12);
    EXPECT_EQ(PositionAlong(TRulerDir::rdBottom, 12, 30), 12);
    EXPECT_EQ(PositionAlong(TRulerDir::rdLeft, 12, 30), 30);
    // The coordinate across the ruler is ignored even when it is outside, here x = -4.
    EXPECT_EQ(PositionAlong(TRulerDir::rdRight, -4, 30), 30);
}

// ---- The "0.##" formatter.

struct FormatCase {
    double value;
    bool showMinus;
    const char* separator;
    const char* text;
};

TEST(RulerGeometry, FormatZeroHashHash) {
    // Ties here go away from zero, 0.125 to "0.13", unlike the half-to-even rounding of
    // LabelValue, where 50.5 becomes 50. The sign is decided after rounding, so -0.004 gives a
    // plain "0".
    const FormatCase cases[] = {
        {0, true, ".", "0"},
        {50, true, ".", "50"},
        {800, true, ".", "800"},
        {12345, true, ".", "12345"}, // no group separator
        {0.5, true, ",", "0,5"},
        {1.5, true, ".", "1.5"},
        {1.25, true, ".", "1.25"},
        {1.10, true, ".", "1.1"},
        {0.1 + 0.2, true, ".", "0.3"},
        {0.125, true, ".", "0.13"}, // half away from zero on the decimal digits
        {-0.125, true, ".", "-0.13"},
        {2.675, true, ".",
         "2.67"}, // the double is 2.67499999999999982236431605997495353221893310546875
        {9.999, true, ".", "10"},
        {0.004, true, ".", "0"},
        {-0.004, true, ".", "0"}, // no "-0"
        {-50, true, ".", "-50"},
        {-50, false, ".", "50"},
        {-1.5, false, ",", "1,5"},
        {1e20, true, ".", "100000000000000000000"},
        {1.5, true, "\xd9\xab",
         "1\xd9\xab"
         "5"}, // Arabic decimal separator (UTF-8)
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatLabel(c.value, c.showMinus, c.separator), c.text);
    }
}

// ---- The label factor table and UpdateStep.

TEST(RulerGeometry, LabelFactorTable) {
    // Most rows come in pairs holding the first and last scale of a band, so a limit moved by one
    // fails: 12 still gives 10, and 13 already gives 5.
    const struct {
        int scale;
        double factor;
    } rows[] = {
        {1, 100},   {2, 50},    {3, 25},    {5, 25},     {6, 20},    {8, 20},     {9, 10},
        {12, 10},   {13, 5},    {25, 5},    {26, 4},     {35, 4},    {36, 2},     {50, 2},
        {51, 1},    {100, 1},   {125, 1},   {126, 0.5},  {300, 0.5}, {301, 0.25}, {400, 0.25},
        {401, 0.2}, {500, 0.2}, {501, 0.1}, {1000, 0.1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scale);
        // No row expects 7, so a scale that wrongly fell through to the previous factor would be
        // noticed.
        EXPECT_DOUBLE_EQ(LabelFactorForScale(row.scale, 7.0), row.factor);
    }
}

TEST(RulerGeometry, ScaleAboveThousandKeepsThePreviousLabelFactor) {
    // Above 1000 the result depends on what came before, so a caller has to hand back the factor
    // of its last step. The two checks use different previous factors to show that it is passed
    // through.
    EXPECT_DOUBLE_EQ(LabelFactorForScale(1001, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(LabelFactorForScale(5000, 0.1), 0.1);
    const Step step = UpdateStep(kPpi, 2000, TRulerUnit::ruPixel, 0.1);
    EXPECT_DOUBLE_EQ(step.labelFactor, 0.1);
    EXPECT_DOUBLE_EQ(step.pixelStep, 100 * 0.1); // 2000 x 5 / 100 x 0.1
}

TEST(RulerGeometry, UpdateStepFollowsPpiAndZoom) {
    EXPECT_DOUBLE_EQ(UpdateStep(120, 100, TRulerUnit::ruInch, 1.0).pixelStep, 12.0);
    EXPECT_DOUBLE_EQ(UpdateStep(96, 50, TRulerUnit::ruPixel, 1.0).pixelStep, 2.5 * 2); // factor 2
    // The scales 1, 50 and 200 all end at a step of 5 pixels: the factor makes up for the zoom, so
    // the numbers stay 50 pixels apart.
    EXPECT_DOUBLE_EQ(UpdateStep(96, 1, TRulerUnit::ruPixel, 1.0).pixelStep, 0.05 * 100);
    EXPECT_DOUBLE_EQ(UpdateStep(96, 200, TRulerUnit::ruPixel, 1.0).pixelStep, 10 * 0.5);
}

TEST(RulerGeometry, NonPositiveStepDrawsNothing) {
    // Positions grow by adding the step, so a step of 0 would never reach the end of the ruler;
    // the empty list is what keeps such a call finite.
    EXPECT_TRUE(Ticks(TRulerDir::rdTop, 827, 33, 0.0).empty());
    EXPECT_TRUE(Labels(827, {0.0, 1.0}, TRulerUnit::ruPixel, 0, true, ".").numbers.empty());
}

// ---- ConvertOffset.

TEST(RulerGeometry, ConvertOffset) {
    // The arithmetic goes through millimetres: 1 cm / 0.1 units per millimetre x 1 = 10. The
    // resolution matters only where pixels are involved, and the zoom does not enter at all.
    EXPECT_DOUBLE_EQ(ConvertOffset(1, TRulerUnit::ruCenti, TRulerUnit::ruMilli, kPpi), 10);
    EXPECT_NEAR(ConvertOffset(25.4, TRulerUnit::ruMilli, TRulerUnit::ruInch, kPpi), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(ConvertOffset(3.25, TRulerUnit::ruInch, TRulerUnit::ruInch, kPpi), 3.25);
    EXPECT_NEAR(ConvertOffset(1, TRulerUnit::ruInch, TRulerUnit::ruPixel, kPpi), 96, 1e-9);
    EXPECT_NEAR(ConvertOffset(96, TRulerUnit::ruPixel, TRulerUnit::ruCenti, kPpi), 2.54, 1e-12);
    // ruNone leaves the offset as it is, although its step counts like centimetres; a conversion
    // from centimetres would give 70.
    EXPECT_DOUBLE_EQ(ConvertOffset(7, TRulerUnit::ruNone, TRulerUnit::ruMilli, kPpi), 7);
    EXPECT_DOUBLE_EQ(UnitsPerMillimetre(TRulerUnit::ruCenti, kPpi), 0.1);
    // 254 pixels per inch / 25.4 millimetres per inch = 10 pixels per millimetre.
    EXPECT_DOUBLE_EQ(UnitsPerMillimetre(TRulerUnit::ruPixel, 254), 10);
}

// ---- Band, hair line, direction, unit names.

TEST(RulerGeometry, ScaleBandByDirection) {
    // h0 13, raised (margin 2).
    EXPECT_EQ(ScaleBand(TRulerDir::rdTop, 827, 33, 13, false), (Rect{2, 13, 825, 25}));
    // The bottom band is the top one mirrored in the height of 33: 33 - 25 = 8 and 33 - 13 = 20.
    // The margin of 2 shortens only the two ends, 2 and 827 - 2 = 825.
    EXPECT_EQ(ScaleBand(TRulerDir::rdBottom, 827, 33, 13, false), (Rect{2, 8, 825, 20}));
    // The vertical bands are 11 pixels across where the horizontal ones are 12: the left one
    // starts at 14, not 13, and the right one mirrors that, 33 - 14 = 19.
    EXPECT_EQ(ScaleBand(TRulerDir::rdLeft, 33, 300, 13, false), (Rect{14, 2, 25, 298}));
    EXPECT_EQ(ScaleBand(TRulerDir::rdRight, 33, 300, 13, false), (Rect{8, 2, 19, 298}));
}

TEST(RulerGeometry, FlatRulerHasAMarginOfOnePixel) {
    EXPECT_EQ(Margin(true), 1);
    EXPECT_EQ(Margin(false), 2);
    EXPECT_EQ(ScaleBand(TRulerDir::rdTop, 827, 33, 13, true), (Rect{1, 13, 826, 25}));
    EXPECT_EQ(ScaleBand(TRulerDir::rdLeft, 33, 300, 13, true), (Rect{14, 1, 25, 299}));
}

TEST(RulerGeometry, HairLineRectangles) {
    // Position 100 paints the column 99, since the position is the exclusive right edge. The
    // hlsRect style ends at the same edge but fills from 1, one pixel before the raised band's own
    // start at 2.
    EXPECT_EQ(HairLineRect(TRulerDir::rdTop, THairLineStyle::hlsLine, 827, 33, 13, 100),
              (Rect{99, 13, 100, 25}));
    EXPECT_EQ(HairLineRect(TRulerDir::rdTop, THairLineStyle::hlsRect, 827, 33, 13, 100),
              (Rect{1, 13, 100, 25}));
    // TRulerDir::rdBottom: the line stops one row short of the band; the band style does not.
    EXPECT_EQ(HairLineRect(TRulerDir::rdBottom, THairLineStyle::hlsLine, 827, 33, 13, 100),
              (Rect{99, 8, 100, 19}));
    EXPECT_EQ(HairLineRect(TRulerDir::rdBottom, THairLineStyle::hlsRect, 827, 33, 13, 100),
              (Rect{1, 8, 100, 20}));
    EXPECT_EQ(HairLineRect(TRulerDir::rdLeft, THairLineStyle::hlsLine, 33, 300, 13, 100),
              (Rect{14, 99, 25, 100}));
    EXPECT_EQ(HairLineRect(TRulerDir::rdLeft, THairLineStyle::hlsRect, 33, 300, 13, 100),
              (Rect{14, 1, 25, 100}));
    EXPECT_EQ(HairLineRect(TRulerDir::rdRight, THairLineStyle::hlsLine, 33, 300, 13, 100),
              (Rect{8, 99, 19, 100}));
    EXPECT_EQ(HairLineRect(TRulerDir::rdRight, THairLineStyle::hlsRect, 33, 300, 13, 100),
              (Rect{8, 1, 19, 100}));
}

TEST(RulerGeometry, FilledAreaTakesNegativeExtentsLikePatBlt) {
    EXPECT_EQ(FilledArea(Rect{1, 13, 100, 25}), (Rect{1, 13, 100, 25}));
    // A right edge below the left means a width of -1, filled backwards from the starting pixel
    // inclusive: column 1, written {1, 2}. Both edges move up by one as they swap.
    EXPECT_EQ(FilledArea(Rect{1, 13, 0, 25}), (Rect{1, 13, 2, 25}));
    // The height is 4 - 10 = -6, which fills the six rows 5 to 10, while the zero width stays
    // empty and is not widened.
    EXPECT_EQ(FilledArea(Rect{5, 10, 5, 4}), (Rect{5, 5, 5, 11}));
}

TEST(RulerGeometry, DirectionTurnSwapsWidthAndHeight) {
    // Width and height swap only when the ruler turns between horizontal and vertical. Top to
    // bottom or left to right keeps the size, so the length along the ruler and its thickness
    // survive each turn.
    EXPECT_EQ(SizeAfterTurn(TRulerDir::rdTop, TRulerDir::rdLeft, 200, 33), (Size{33, 200}));
    EXPECT_EQ(SizeAfterTurn(TRulerDir::rdTop, TRulerDir::rdRight, 200, 33), (Size{33, 200}));
    EXPECT_EQ(SizeAfterTurn(TRulerDir::rdTop, TRulerDir::rdBottom, 200, 33), (Size{200, 33}));
    EXPECT_EQ(SizeAfterTurn(TRulerDir::rdLeft, TRulerDir::rdRight, 33, 200), (Size{33, 200}));
    EXPECT_EQ(SizeAfterTurn(TRulerDir::rdRight, TRulerDir::rdBottom, 33, 200), (Size{200, 33}));
}

TEST(RulerGeometry, LabelFontRotation) {
    EXPECT_EQ(LabelEscapement(TRulerDir::rdTop), 0);
    EXPECT_EQ(LabelEscapement(TRulerDir::rdBottom), 0);
    // Angles are in tenths of a degree, counterclockwise: 900 makes the left ruler's text read
    // upwards, 2700 makes the right one's read downwards. LabelOrigin's starting points rely on
    // these directions.
    EXPECT_EQ(LabelEscapement(TRulerDir::rdLeft), 900);
    EXPECT_EQ(LabelEscapement(TRulerDir::rdRight), 2700);
}

TEST(RulerGeometry, UnitNames) {
    EXPECT_STREQ(RulerUnitName(TRulerUnit::ruCenti), "cm");
    EXPECT_STREQ(RulerUnitName(TRulerUnit::ruMilli), "mm");
    EXPECT_STREQ(RulerUnitName(TRulerUnit::ruInch), "in");
    EXPECT_STREQ(RulerUnitName(TRulerUnit::ruPixel), "px");
    // The name is an empty string, not a null pointer; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(RulerUnitName(TRulerUnit::ruNone), "");
}

TEST(RulerGeometry, EnumerationOrder) {
    EXPECT_EQ(static_cast<int>(TRulerDir::rdTop), 0);
    EXPECT_EQ(static_cast<int>(TRulerDir::rdLeft), 1);
    EXPECT_EQ(static_cast<int>(TRulerDir::rdRight), 2);
    EXPECT_EQ(static_cast<int>(TRulerDir::rdBottom), 3);
    // Being 4 also fixes that exactly four units come before it, so a unit inserted ahead of
    // ruNone fails here.
    EXPECT_EQ(static_cast<int>(TRulerUnit::ruNone), 4);
    EXPECT_EQ(static_cast<int>(THairLineStyle::hlsRect), 1);
}

} // namespace
} // namespace pagimar::ruler
