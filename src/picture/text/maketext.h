#pragma once

#include "common/color.h"
#include "picture/bitmap.h"

#include <string>
#include <string_view>
#include <vector>

namespace pagimar {

// Text stamping on FreeType and fontconfig. The work is split by job: text_layout.cpp sizes
// and lays out a line (MeasureText), glyph_raster.cpp places and rasterises its glyphs,
// style_bars.cpp draws the underline and strike-out, and maketext.cpp is the stamp
// itself.
//
// Faces are found by family name through fontconfig ("Arial" resolves to the metric-compatible
// Liberation Sans); a name fontconfig does not know gets its default match. Each face is
// loaded once per process and kept (picture/font_cache.h). Characters the face lacks are drawn
// from another installed face that fontconfig finds for them, at the same em size and on the
// same baseline; only a character no installed face has shows the face's missing-glyph box.
// Emoji (Unicode's Emoji_Presentation characters, and any character followed by U+FE0F) come
// from a colour face when one has them: its pictures, made at fixed sizes, are scaled to the em
// size (areas averaged when shrinking) and blended over the picture in their own colours. A
// variation selector the face lacks draws nothing. There is no shaping: a sequence of emoji
// joined by U+200D, a flag or a skin tone is drawn as its single characters.
//
// Font heights follow the Win32 font record:
// - size > 0: the character-cell height in pixels (ascent + descent). The face is scaled so
//   that its Windows ascent + descent (OS/2 usWinAscent + usWinDescent, or the font's ascender
//   minus descender when it has no such table) equals `size`.
// - size < 0: the em height: the face's em square is -size pixels; the cell is then the
//   face's ascent and descent at that size, each rounded to whole pixels.
// - size == 0: kDefaultCellHeight, the character-cell height of the usual default GUI font.
// Heights beyond kMaxFontHeight pixels either way are drawn at kMaxFontHeight; the program's
// own callers stay far below it (a title's size is at most 1000).
//
// Widths are sums of glyph advances, hinted to whole pixels; no kerning is applied (as with
// ExtTextOutA). Glyphs are rasterised anti-aliased, and every pixel with any coverage is set to
// the ink colour in full: the stamp has hard edges and no blending. Colour pictures are the
// one exception: they are blended, unless the stamp asks for them as a silhouette.

constexpr int kDefaultCellHeight = 16;
constexpr int kMaxFontHeight = 8192;

// The style set of a platform font (Delphi's TFontStyles): any combination of these bits.
enum FontStyle : unsigned {
    kFontBold = 1,
    kFontItalic = 2,
    kFontUnderline = 4,
    kFontStrikeOut = 8,
};

// The font properties that RotatedTextOut reads (the platform font's Name, Style, Charset and
// Color); its own height is not used.
struct TextFont {
    std::string name;   // face name, UTF-8
    unsigned style = 0; // FontStyle bits
    int charset = 1;    // DEFAULT_CHARSET
    TColor color = 0;
};

// The Win32 font record (LOGFONTA) that RotatedTextOut builds, with the fields that vary.
// lfWidth, lfOrientation, the precisions and the pitch stay 0 and lfQuality is DRAFT_QUALITY.
struct FontRecord {
    int height = 0;     // lfHeight: the height argument
    int escapement = 0; // lfEscapement: angle x 10 when rotating, else 0
    int weight = 0;     // lfWeight: 700 for exactly {bold}, else 0 (FW_DONTCARE)
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;
    std::string faceName;
};

// Fills the font record: each style takes effect only when it is the
// font's one and only style. The angle is first brought into -179..180 degrees (the same turn),
// so the escapement never overflows. The face name is kept whole: fontconfig family names
// may be longer than the 31 characters a LOGFONTA holds.
[[nodiscard]] FontRecord MakeFontRecord(int height, int angle, bool rotate, const TextFont& font);

// The box of a W x H text cell turned by `angle` degrees (counter-clockwise positive) about its
// top-left corner, and where that corner lies inside the box, each
// measure rounded half to even. Angles outside -180..180 are first brought into that range (the
// same turn). Angle 0 gives the box unchanged with the origin at (0, 0).
struct TextBox {
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
};
[[nodiscard]] TextBox RotatedBox(int width, int height, int angle);

// The ink colour of a colour value: its green and blue, and its red moved into 1..254, so that
// no inked pixel can be taken for the white background. Bits 24-31 are dropped.
[[nodiscard]] TColor InkColor(TColor color);

// The extent of `text` (UTF-8) in the face `fontName` at font height `size`, as Win32
// GetTextExtentPoint32 gives it: width = sum of the advances, height = the character-cell
// height (also for an empty text). `faceStyle` picks the family's face as a stamp's
// StampStyle::face does.
struct TextExtent {
    long long width = 0;
    int height = 0;
};
[[nodiscard]] TextExtent MeasureText(std::string_view text, std::string_view fontName, int size,
                                     std::string_view faceStyle = {});

// The family fontconfig finds for a face name ("Arial" finds "Liberation Sans") and the style
// names of its faces ("Regular", "Italic", "Bold", "Bold Italic"): the normal width first,
// lightest first, upright before slanted.
struct FontFamilyStyles {
    std::string family;
    std::vector<std::string> styles;
};
[[nodiscard]] FontFamilyStyles FindFamilyStyles(std::string_view fontName);

// Whether a stamp in `fontName` takes `faceStyle` as it is: empty, one of the words
// "regular", "bold", "italic" and "bold-italic", or a style name of the family (any letter
// case, spaces and hyphens aside). Any other style still stamps, as its words say.
[[nodiscard]] bool FamilyHasFaceStyle(std::string_view fontName, std::string_view faceStyle);

// A style name as the stamp compares it: lower case, without spaces, hyphens and underscores
// ("Bold Italic" and "bold-italic" are "bolditalic").
[[nodiscard]] std::string FaceStyleKey(std::string_view faceStyle);

// Draws `text` (UTF-8) onto `canvas` in font.color with the text's top-left reference point at
// (x, y): the top of the character cell, the baseline `ascent` pixels lower. When `rotate` is
// set the text is turned by `angle` degrees about that point, counter-clockwise positive; when
// it is clear the angle is not used. The font's style applies by MakeFontRecord's rule (bold and
// italic through fontconfig, synthesised when the family has no such face; underline and
// strike-out drawn as bars). Only the glyphs are drawn; the background is left as it is.
void RotatedTextOut(Bitmap& canvas, std::string_view text, int x, int y, int angle, int height,
                    bool rotate, const TextFont& font);

// How a stamp draws the glyphs that come as colour pictures (emoji).
enum class ColourGlyphs {
    kInColour,   // in their own colours, blended over the picture
    kSilhouette, // in the ink on every pixel they cover, as letters are: a title's shadow
};

// The style of a stamp. `face` picks the family's face: "" or "regular" the face a stamp has
// always had; "bold", "italic" or "bold-italic" the family's own face of that weight and
// slant, found through fontconfig, or its regular face made bold (FT_GlyphSlot_Embolden) or
// slanted synthetically where the family has none; any other text a style name of the family
// ("SemiBold", "Condensed Bold"; fonts::FaceAccess::MatchStyle). `underline` and `strikeOut`
// draw bars under and through the text, as long as its advances, at the heights and
// thicknesses the face gives (its underline position and thickness, its OS/2 strike-out
// metrics; three tenths of the em up, the underline's thickness, where it has none).
struct StampStyle {
    std::string face;
    bool underline = false;
    bool strikeOut = false;
};

// One stamp: a line of UTF-8 text, its face and font height (see above), its colour before
// the ink adjustment, the top-left of its box in the target, its turn in degrees
// (counter-clockwise positive), which counts only when `rotate` is set, how it draws
// colour glyphs, and its style (the default one draws as a stamp always has).
struct TextStamp {
    std::string text;
    std::string fontName;
    TColor color = 0;
    int x = 0;
    int y = 0;
    int size = 0;
    int angle = 0;
    bool rotate = true;
    ColourGlyphs colourGlyphs = ColourGlyphs::kInColour;
    StampStyle style{};
};

// Stamps one line of text into `target` in one solid colour, with no background: every pixel
// a glyph touches takes the ink colour (InkColor), every other pixel keeps its value; colour
// glyphs are then blended over it (or inked, as ColourGlyphs::kSilhouette asks). The box
// is the text's width plus one space by its cell height, in the style's face, turned by the
// angle when `rotate` is set; its top-left is (x, y) moved to at least (1, 1), and it is cut at
// the right and bottom edges. The style's bars are inked as the glyphs are.
void StampText(Bitmap& target, const TextStamp& stamp);

// The rows [top, bottom) of a `width` x `height` picture that StampText may change: the rows
// of the stamp's box as placed and cut there. Empty (top == bottom) when the stamp changes
// nothing: an empty text, or a box wholly beyond the right or bottom edge. Lays the text out
// (the face is looked up and loaded) but draws nothing.
struct RowSpan {
    int top = 0;
    int bottom = 0;
    [[nodiscard]] bool Empty() const { return bottom <= top; }
};
[[nodiscard]] RowSpan StampRows(const TextStamp& stamp, int width, int height);

// StampText on some rows of a picture: `rows` holds rows [firstRow, firstRow + rows.Height())
// of a picture as wide as `rows` and `pictureHeight` high. The stamp is placed and cut as on
// the whole picture, so that the rows come out as StampText would leave them; only the part of
// the stamp within the rows held is drawn (StampRows tells which rows it needs).
void StampTextOnRows(Bitmap& rows, int firstRow, int pictureHeight, const TextStamp& stamp);

} // namespace pagimar
