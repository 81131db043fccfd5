/*
 * Turns zoom, screen resolution and control size into ruler geometry and number text, holding no
 * state between calls. UpdateStep comes first: its pixel step drives the walks in Ticks and
 * Labels, and its label factor scales both that step and the numbers, so the two values must stay
 * together. Labels gets each number from LabelValue and its text from FormatLabel, and
 * ValueAtPixel runs the same arithmetic backwards from a pixel. The remaining functions place
 * bands, marks and text from the tick edge. The one value that outlives a call, the previous label
 * factor, is passed in by the caller.
 */
#include "ruler/geometry/ruler_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pagimar::ruler {

const char* RulerUnitName(TRulerUnit unit) {
    // A negative enumerator value wraps to a huge index here, so the single upper bound check
    // rejects bad values on both sides.
    const auto index = static_cast<std::size_t>(unit);
    return index < kRulerUnitNames.size() ? kRulerUnitNames[index] : "";
}

// When the line runs backwards, both bounds shift by one so that the start pixel stays in and the
// end pixel stays out: (5,9) to (5,6) paints rows 9, 8 and 7, giving {5, 7, 6, 10}.
Rect LinePixels(const Line& line) {
    const Point a = line.from;
    const Point b = line.to;
    if (a.x == b.x) {
        // Vertical: rows from a.y towards b.y, b.y itself excluded.
        return a.y <= b.y ? Rect{a.x, a.y, a.x + 1, b.y} : Rect{a.x, b.y + 1, a.x + 1, a.y + 1};
    }
    // Horizontal (every line the ruler draws is one or the other).
    return a.x <= b.x ? Rect{a.x, a.y, b.x, a.y + 1} : Rect{b.x + 1, a.y, a.x + 1, a.y + 1};
}

bool IsHorizontal(TRulerDir direction) {
    return direction == TRulerDir::rdTop || direction == TRulerDir::rdBottom;
}

int RulerLength(TRulerDir direction, int width, int height) {
    return IsHorizontal(direction) ? width : height;
}

// Only a change of orientation swaps the sides: a 300 x 25 top ruler becomes 25 x 300 on the left,
// but stays 300 x 25 at the bottom.
Size SizeAfterTurn(TRulerDir oldDirection, TRulerDir newDirection, int width, int height) {
    if (IsHorizontal(oldDirection) != IsHorizontal(newDirection)) {
        return {height, width};
    }
    return {width, height};
}

int Margin(bool flat) {
    return flat ? 1 : 2;
}

// The band leaves 8 pixels free at the tick edge, one more than the longest tick, so the two never
// touch. It is h0 - 1 pixels thick on horizontal rulers and h0 - 2 on vertical ones. HairLineRect
// repeats these offsets, so change both together.
Rect ScaleBand(TRulerDir direction, int width, int height, int h0, bool flat) {
    const int m = Margin(flat);
    switch (direction) {
    case TRulerDir::rdTop:
        return {m, height - h0 - 7, width - m, height - 8};
    case TRulerDir::rdBottom:
        return {m, 8, width - m, h0 + 7};
    case TRulerDir::rdLeft:
        return {width - h0 - 6, m, width - 8, height - m};
    case TRulerDir::rdRight:
        return {8, m, h0 + 6, height - m};
    }
    return {};
}

int LabelEscapement(TRulerDir direction) {
    switch (direction) {
    case TRulerDir::rdLeft:
        return 900;
    case TRulerDir::rdRight:
        return 2700;
    case TRulerDir::rdTop:
    case TRulerDir::rdBottom:
        break;
    }
    return 0;
}

double LabelFactorForScale(int scale, double previousLabelFactor) {
    struct Row {
        int upTo;
        double factor;
    };
    // Upper bounds are inclusive and must ascend, because the first row that fits wins: 125 gives
    // 1, while 126 falls to the next row and gives 0.5.
    static constexpr Row kTable[] = {
        {1, 100}, {2, 50},  {5, 25},    {8, 20},     {12, 10},   {25, 5},     {35, 4},
        {50, 2},  {125, 1}, {300, 0.5}, {400, 0.25}, {500, 0.2}, {1000, 0.1},
    };
    if (scale < 1) {
        return previousLabelFactor;
    }
    for (const Row& row : kTable) {
        if (scale <= row.upTo) {
            return row.factor;
        }
    }
    return previousLabelFactor; // above 1000: the value of the previous paint
}

Step UpdateStep(double ppi, int scale, TRulerUnit units, double previousLabelFactor) {
    Step step;
    // The evaluation order is fixed so the doubles come out the same bit for bit.
    step.pixelStep = ppi / 10 * scale / 100;
    // At 96 ppi and scale 100 the tenth of an inch is 9.6 pixels, and dividing by 2.54 gives about
    // 3.78 pixels for a millimetre. Pixel units pass through here too, but the next branch
    // overwrites the result.
    if (units != TRulerUnit::ruInch) {
        step.pixelStep = step.pixelStep / 2.54;
    }
    if (units == TRulerUnit::ruPixel) {
        step.pixelStep = static_cast<double>(scale * 5) / 100;
    }
    step.labelFactor = LabelFactorForScale(scale, previousLabelFactor);
    // The factor goes in last, for every unit. At scale 200 a millimetre is about 7.56 pixels and
    // the factor 0.5, so the step is about 3.78 again and labels keep a readable distance while
    // their values halve.
    step.pixelStep = step.pixelStep * step.labelFactor;
    return step;
}

// The end point is not painted, so n yields n - 1 pixels: with n = 8 a top ruler paints rows
// height - 7 to height - 1, and a bottom ruler rows 0 to 6.
Line TickLine(TRulerDir direction, int width, int height, int c, int n) {
    switch (direction) {
    case TRulerDir::rdTop:
        return {{c, height - 1}, {c, height - n}};
    case TRulerDir::rdBottom:
        return {{c, 0}, {c, n - 1}};
    case TRulerDir::rdLeft:
        return {{width - 1, c}, {width - n, c}};
    case TRulerDir::rdRight:
        return {{0, c}, {n - 1, c}};
    }
    return {};
}

std::vector<Tick> Ticks(TRulerDir direction, int width, int height, double pixelStep) {
    std::vector<Tick> ticks;
    if (!(pixelStep > 0)) {
        return ticks; // a step of zero (or NaN) would never reach the end
    }
    const int length = RulerLength(direction, width, height);
    double p = 0.0;
    for (int k = 0; p < length; ++k) {
        // Only the drawn pixel is truncated; p keeps its fraction, so the error does not build up.
        // A step of 3.78 puts ticks at 0, 7, 15 and 22.
        const int c = static_cast<int>(p); // truncation toward zero
        // Ticks stand two label steps apart, so every fifth one falls on a multiple of ten steps,
        // where Labels puts its numbers.
        const int n = k % 5 == 0 ? 8 : 6;
        ticks.push_back({c, n - 1, TickLine(direction, width, height, c, n)});
        p += 2 * pixelStep;
    }
    return ticks;
}

namespace {

// The number at a (possibly fractional) label step; the labels take whole steps.
double ValueAtStep(double steps, double labelFactor, TRulerUnit units, double offset) {
    // Ten steps at factor 1 make 1 cm or 1 inch, and the branches below turn that into 10 mm or 50
    // pixels.
    double v = steps * labelFactor / 10;
    if (units == TRulerUnit::ruMilli) {
        v = v * 10;
    } else if (units == TRulerUnit::ruPixel) {
        v = v * 50;
    }
    // The offset is added before rounding, so a fractional offset still leaves whole pixel
    // numbers. Centimetres and millimetres are not rounded here; FormatLabel cuts their text to
    // two decimals.
    v = v + offset;
    // std::nearbyint rounds halves to even in the default rounding mode, the
    // rounding the ruler's numbers use.
    if (units == TRulerUnit::ruPixel) {
        v = std::nearbyint(v);
    } else if (units == TRulerUnit::ruInch) {
        v = std::nearbyint(v * 100) / 100;
    }
    return v;
}

} // namespace

double LabelValue(int index, double labelFactor, TRulerUnit units, double offset) {
    return ValueAtStep(index, labelFactor, units, offset);
}

int PositionAlong(TRulerDir direction, int x, int y) {
    return IsHorizontal(direction) ? x : y;
}

double ValueAtPixel(double pixel, const Step& step, TRulerUnit units, double offset) {
    // pixelStep already contains the label factor, so the division yields label steps and
    // ValueAtStep multiplies the factor back in. Both fields must therefore come from the same
    // UpdateStep result.
    const double steps = step.pixelStep > 0 ? pixel / step.pixelStep : 0.0;
    return ValueAtStep(steps, step.labelFactor, units, offset);
}

std::string FormatLabel(double value, bool showMinus, std::string_view decimalSeparator) {
    // NaN and infinity must leave before the digit code below, which relies on an exponent being
    // present in the text.
    if (std::isnan(value)) {
        return "NAN";
    }
    const bool negative = std::signbit(value) && showMinus;
    if (std::isinf(value)) {
        return negative ? "-INF" : "INF";
    }
    // The numbers are formatted from the value's 18 significant decimal digits and rounds them
    // half away from zero to the two decimals of "0.##" (so 0.125 gives 0.13). to_chars
    // gives exactly those 18 digits, correctly rounded, independent of the C locale.
    char buf[64];
    // Precision 17 means one digit before the point and 17 after. Even the longest exponent fits
    // well inside the buffer, which leaves room for the terminator that to_chars does not write
    // and strchr and atoi need.
    const auto result =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    *result.ptr = '\0';
    std::string digits;
    digits.push_back(buf[0]);
    digits.append(buf + 2, 17); // "d.ddddddddddddddddde+XX"
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);

    // The decimal point stands after `pointPos` digits; keep two digits behind it.
    int pointPos = exponent + 1;
    // May be zero or negative for small values. 0.005 has exponent -3, so no digit is kept, yet
    // its leading 5 still rounds up to 0.01; 0.0005 gives -1 and becomes "0".
    const int kept = pointPos + 2;
    std::string mantissa; // the kept digits, rounded
    if (kept < 0) {
        mantissa.clear();
    } else if (kept >= static_cast<int>(digits.size())) {
        // Large values run out of significant digits before the second decimal, so zeros fill the
        // remaining places and there is nothing to round.
        mantissa = digits + std::string(static_cast<std::size_t>(kept) - digits.size(), '0');
    } else {
        mantissa = digits.substr(0, static_cast<std::size_t>(kept));
        if (digits[static_cast<std::size_t>(kept)] >= '5') {
            int i = static_cast<int>(mantissa.size()) - 1;
            while (i >= 0 && mantissa[static_cast<std::size_t>(i)] == '9') {
                mantissa[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++mantissa[static_cast<std::size_t>(i)];
            } else {
                // The carry ran through every kept digit, or none was kept. 9.999 keeps "999",
                // which turns to "000" and then "1000"; moving the point along makes it 10.00.
                mantissa.insert(mantissa.begin(), '1');
                ++pointPos;
            }
        }
    }
    // Pad on the left so that there is at least one integer digit and two decimals.
    const int wantedSize = std::max(pointPos, 1) + 2;
    if (static_cast<int>(mantissa.size()) < wantedSize) {
        mantissa.insert(0, static_cast<std::size_t>(wantedSize) - mantissa.size(), '0');
    }
    std::string integerPart = mantissa.substr(0, mantissa.size() - 2);
    std::string fraction = mantissa.substr(mantissa.size() - 2);
    const auto firstNonZero = integerPart.find_first_not_of('0');
    integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }

    std::string text;
    // The sign is decided after rounding, so -0.001 and negative zero print as "0" rather than
    // "-0".
    if (negative && (integerPart != "0" || !fraction.empty())) {
        text.push_back('-');
    }
    text += integerPart;
    if (!fraction.empty()) {
        text += decimalSeparator;
        text += fraction;
    }
    return text;
}

LabelLayout Labels(int length, const Step& step, TRulerUnit units, double offset, bool showMinus,
                   std::string_view decimalSeparator) {
    LabelLayout layout;
    if (!(step.pixelStep > 0)) {
        return layout;
    }
    double p = 0.0;
    for (int i = 0; p < length; ++i) {
        const int c = static_cast<int>(p);
        // Step 0 gets neither a number nor a mark. Multiples of ten are tested first, since they
        // are multiples of five as well and would otherwise also count as half-way marks.
        if (i > 0 && i % 10 == 0) {
            const double v = LabelValue(i, step.labelFactor, units, offset);
            layout.numbers.push_back({i, c, v, FormatLabel(v, showMinus, decimalSeparator)});
        } else if (i > 0 && i % 5 == 0) {
            layout.halfMarks.push_back(c);
        }
        // Positions are summed rather than computed as i times the step; the two can differ in the
        // last bits, which truncation may turn into a whole pixel.
        p += step.pixelStep;
    }
    return layout;
}

// The text is centred on c along the ruler. On a left ruler it runs upwards, so it starts tw / 2
// below c; on a right ruler it runs downwards and its cell extends left from the origin, hence the
// added th.
Point LabelOrigin(TRulerDir direction, int width, int height, int c, int tw, int th) {
    switch (direction) {
    case TRulerDir::rdTop:
        return {c - tw / 2, height - th - 8};
    case TRulerDir::rdBottom:
        return {c - tw / 2, 8};
    case TRulerDir::rdLeft:
        return {width - th - 7, c + tw / 2};
    case TRulerDir::rdRight:
        return {th + 7, c - tw / 2};
    }
    return {};
}

Line HalfMarkLine(TRulerDir direction, int width, int height, int c, int th) {
    // With th = 13, d is 13: a bottom ruler paints rows 11 to 13, and a top ruler the same
    // distances counted from its lower edge.
    const int d = (th + 14) / 2;
    switch (direction) {
    case TRulerDir::rdTop:
        return {{c, height - d - 1}, {c, height - d + 2}};
    case TRulerDir::rdBottom:
        return {{c, d - 2}, {c, d + 1}};
    case TRulerDir::rdLeft:
        return {{width - d - 1, c}, {width - d + 2, c}};
    case TRulerDir::rdRight:
        return {{d - 2, c}, {d + 1, c}};
    }
    return {};
}

// The line style covers the single pixel pos - 1. The band style starts at 1 whatever the margin,
// so position 1 is empty and position 0 gives a reversed rectangle that FilledArea resolves.
Rect HairLineRect(TRulerDir direction, THairLineStyle style, int width, int height, int h0,
                  int pos) {
    const bool line = style == THairLineStyle::hlsLine;
    switch (direction) {
    case TRulerDir::rdTop:
        return {line ? pos - 1 : 1, height - h0 - 7, pos, height - 8};
    case TRulerDir::rdBottom:
        // The line stops one row short of the band's last row; the band style does not.
        return {line ? pos - 1 : 1, 8, pos, line ? h0 + 6 : h0 + 7};
    case TRulerDir::rdLeft:
        return {width - h0 - 6, line ? pos - 1 : 1, width - 8, pos};
    case TRulerDir::rdRight:
        return {8, line ? pos - 1 : 1, h0 + 6, pos};
    }
    return {};
}

// Each axis is handled separately. Left 5 and right 2 become 3 and 6, which are columns 3 to 5:
// three pixels, matching the extent of -3.
Rect FilledArea(const Rect& rect) {
    Rect area = rect;
    if (rect.right < rect.left) {
        area.left = rect.right + 1;
        area.right = rect.left + 1;
    }
    if (rect.bottom < rect.top) {
        area.top = rect.bottom + 1;
        area.bottom = rect.top + 1;
    }
    return area;
}

double UnitsPerMillimetre(TRulerUnit unit, double ppi) {
    switch (unit) {
    case TRulerUnit::ruCenti:
        return 0.1;
    case TRulerUnit::ruMilli:
        return 1;
    case TRulerUnit::ruInch:
        return 1 / 25.4;
    case TRulerUnit::ruPixel:
        return ppi / 25.4;
    case TRulerUnit::ruNone:
        break;
    }
    return 1;
}

// Goes through millimetres: 2.54 cm / 0.1 is 25.4 mm, times 1/25.4 is 1 inch. ppi matters only
// when one side is pixels, and must not be zero when converting from them.
double ConvertOffset(double offset, TRulerUnit from, TRulerUnit to, double ppi) {
    return offset / UnitsPerMillimetre(from, ppi) * UnitsPerMillimetre(to, ppi);
}

} // namespace pagimar::ruler
