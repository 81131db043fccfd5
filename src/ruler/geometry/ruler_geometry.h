#pragma once

// Everything the ruler draws, as plain functions of plain inputs: the step between label
// steps, the label factor, the tick, number and half-way-mark lists, the scale band, the
// hair-line rectangles, the offset conversion between units and the "0.##" number text.
// Nothing here knows about widgets or painting, so the whole layout is tested as tables; the
// widget (ruler.h) draws exactly what these functions return.
//
// Coordinates are pixels from the control's top-left corner, with the drawing conventions of
// the platform the ruler was first built on: a line from one point to another paints every
// pixel on the way except the end point, and a rectangle (left, top, right, bottom) covers
// the columns left to right-1 and the rows top to bottom-1.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pagimar::ruler {

// The side of the content area at which the ruler lies. rdTop and rdBottom rulers are
// horizontal and measure along their width; rdLeft and rdRight rulers are vertical and
// measure along their height. The widget publishes the same three enumerations to Qt's
// meta-object system (base_ruler.h) and checks at compile time that they match these.
enum class TRulerDir { rdTop, rdLeft, rdRight, rdBottom };

enum class TRulerUnit { ruCenti, ruMilli, ruInch, ruPixel, ruNone };

// hlsLine: a one-pixel line at the position; hlsRect: a band from the start of the ruler up
// to the position.
enum class THairLineStyle { hlsLine, hlsRect };

// Short unit names indexed by TRulerUnit. The ruler does not draw them; they are there for
// a host that labels the ruler's unit.
inline constexpr std::array<const char*, 5> kRulerUnitNames = {"cm", "mm", "in", "px", ""};

const char* RulerUnitName(TRulerUnit unit);

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Columns left..right-1, rows top..bottom-1. Not normalised: a rectangle whose right lies
// left of its left (a hair band at position 0, say) is kept as the formula gives it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// From `from` towards `to`, the end point itself not painted.
struct Line {
    Point from;
    Point to;
    friend bool operator==(const Line&, const Line&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The pixels an axis-aligned line covers, as a rectangle (empty when from == to).
Rect LinePixels(const Line& line);

bool IsHorizontal(TRulerDir direction);

// The length measured along the ruler: the width for rdTop/rdBottom, else the height.
int RulerLength(TRulerDir direction, int width, int height);

// The size after the Direction writer: width and height swap when the ruler turns from
// horizontal to vertical or back, and stay when it keeps its orientation.
Size SizeAfterTurn(TRulerDir oldDirection, TRulerDir newDirection, int width, int height);

// The gap at both ends of the scale band: 1 pixel when flat, 2 (the raised edge) otherwise.
int Margin(bool flat);

// The coloured scale band; h0 is the height of "0" in the canvas's own font.
Rect ScaleBand(TRulerDir direction, int width, int height, int h0, bool flat);

// The rotation of the label font by direction, in tenths of a degree counter-clockwise:
// 0 for rdTop/rdBottom, 900 (reads bottom to top) for rdLeft, 2700 (reads top to bottom)
// for rdRight.
int LabelEscapement(TRulerDir direction);

// The label factor by zoom; for a scale above 1000 (or below 1) the previous value stays.
double LabelFactorForScale(int scale, double previousLabelFactor);

struct Step {
    double pixelStep = 1.0;   // pixels between two label steps
    double labelFactor = 1.0; // label spacing factor
};

// UpdateStep: one step is a millimetre (a tenth of an inch for ruInch, 5 pixels for ruPixel)
// at the zoom, times the label factor. ppi is the screen's logical pixels per inch. ruNone
// counts like ruCenti.
Step UpdateStep(double ppi, int scale, TRulerUnit units, double previousLabelFactor);

struct Tick {
    int pos = 0;    // pixel along the ruler
    int length = 0; // 7 on every fifth tick (the first included), 5 otherwise
    Line line;
    friend bool operator==(const Tick&, const Tick&) = default;
};

// The tick line at position c with n = length + 1, growing from the ruler's content edge.
Line TickLine(TRulerDir direction, int width, int height, int c, int n);

// A tick every two label steps, while the accumulated position is below the ruler length.
// A step that is not positive gives no ticks.
std::vector<Tick> Ticks(TRulerDir direction, int width, int height, double pixelStep);

// The number of label step i: i x factor / 10 in the unit (x 10 for ruMilli, x 50 for
// ruPixel) plus the offset; whole for ruPixel and hundredths for ruInch, halves to even.
double LabelValue(int index, double labelFactor, TRulerUnit units, double offset);

// The pixel along the ruler of a point in the control: x for rdTop/rdBottom, else y.
int PositionAlong(TRulerDir direction, int x, int y);

// The value in the unit at `pixel` along the ruler, by the labels' own conversion: the
// pixel counted in label steps, then LabelValue's arithmetic and rounding (whole pixels,
// hundredths of an inch), so a position reads like the number the ruler would draw there.
// A step that is not positive reads as step 0.
double ValueAtPixel(double pixel, const Step& step, TRulerUnit units, double offset);

// "0.##": at least one integer digit, at most two decimals, no trailing zeros and no
// separator without a fraction; the decimal separator is the user's locale's. With
// showMinus false the absolute value is written. A value that rounds to zero is "0".
std::string FormatLabel(double value, bool showMinus, std::string_view decimalSeparator);

struct NumberLabel {
    int index = 0;    // label step i, a multiple of 10 above 0
    int pos = 0;      // pixel along the ruler the number is centred on
    double value = 0; // the number before formatting
    std::string text;
    friend bool operator==(const NumberLabel&, const NumberLabel&) = default;
};

struct LabelLayout {
    std::vector<NumberLabel> numbers; // every tenth label step after the first
    std::vector<int> halfMarks;       // every fifth label step that has no number
};

// PaintLabels' list: walks label steps while the accumulated position is below `length`.
LabelLayout Labels(int length, const Step& step, TRulerUnit units, double offset, bool showMinus,
                   std::string_view decimalSeparator);

// The reference point of a number text (the top-left corner of its cell before rotation)
// at position c; tw and th are the text's width and height in the label font.
Point LabelOrigin(TRulerDir direction, int width, int height, int c, int tw, int th);

// The 3-pixel half-way mark at position c, placed by the label text height th.
Line HalfMarkLine(TRulerDir direction, int width, int height, int c, int th);

// The rectangle InvertHairLine inverts for position pos (h0 as for the scale band).
Rect HairLineRect(TRulerDir direction, THairLineStyle style, int width, int height, int h0,
                  int pos);

// The pixels a fill or an inversion of the rectangle reaches, the way a pattern fill
// takes a negative extent: counted back from the start pixel, that pixel included (so
// (1, t, 0, b) covers column 1, as a hair band at position 0 does). Empty when an extent is 0.
Rect FilledArea(const Rect& rect);

// Units per millimetre: cm 0.1, mm 1, inch 1/25.4, pixel ppi/25.4, none 1.
double UnitsPerMillimetre(TRulerUnit unit, double ppi);

// The offset expressed in `to` when it was given in `from`.
double ConvertOffset(double offset, TRulerUnit from, TRulerUnit to, double ppi);

} // namespace pagimar::ruler
