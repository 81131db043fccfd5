#include "picture/maketext.h"

#include "common/errors.h"
#include "picture/font_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace pagimar {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Rounds to the nearest integer, a half to the even neighbour (the default rounding mode).
long long RoundEven(long double value) {
    return std::llrint(value);
}

long double Radians(int degrees) {
    return static_cast<long double>(degrees) / 180.0L * kPi;
}

// The same turn in -179..180 degrees.
int NormalizeAngle(int angle) {
    int a = angle % 360;
    if (a <= -180) {
        a += 360;
    } else if (a > 180) {
        a -= 360;
    }
    return a;
}

int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Decodes UTF-8; a byte that does not start a valid sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            length = 1;
            cp = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            min = 0x10000;
        }
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            valid = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        valid = valid && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (valid) {
            out.push_back(cp);
            i += length;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Sizes

// The face's Windows ascent and descent in font units: the OS/2 usWin values when present,
// else the font's ascender and descender.
struct VerticalUnits {
    long ascent;
    long descent;
};

VerticalUnits WinVerticalUnits(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        return {static_cast<long>(os2->usWinAscent), static_cast<long>(os2->usWinDescent)};
    }
    if (face->ascender - face->descender > 0) {
        return {face->ascender, -static_cast<long>(face->descender)};
    }
    return {face->units_per_EM, 0};
}

// The font height applied to the face: the em size set on it, the character-cell height and
// the ascent (the baseline's distance below the top of the cell), in pixels.
struct Sizing {
    FT_F26Dot6 em26 = 64;
    int cell = 0;
    int ascent = 0;
};

Sizing ComputeSizing(FT_Face face, int size) {
    const long double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    const VerticalUnits v = WinVerticalUnits(face);
    const long double units = static_cast<long double>(v.ascent + v.descent);
    Sizing s;
    if (size >= 0) {
        const int cell = std::min(size == 0 ? kDefaultCellHeight : size, kMaxFontHeight);
        s.cell = cell;
        s.ascent = static_cast<int>(RoundEven(cell * v.ascent / units));
        s.em26 = static_cast<FT_F26Dot6>(RoundEven(cell * 64.0L * upem / units));
    } else {
        const int em = size < -kMaxFontHeight ? kMaxFontHeight : -size;
        s.ascent = static_cast<int>(RoundEven(em * v.ascent / upem));
        s.cell = s.ascent + static_cast<int>(RoundEven(em * v.descent / upem));
        s.em26 = static_cast<FT_F26Dot6>(em) * 64;
    }
    s.ascent = std::clamp(s.ascent, 0, std::max(s.cell, 0));
    s.em26 = std::max<FT_F26Dot6>(s.em26, 1);
    return s;
}

void SetEmSize(FT_Face face, FT_F26Dot6 em26) {
    if (FT_Set_Char_Size(face, em26, em26, 72, 72) != 0) {
        throw Error("The font could not be set to the size asked for.");
    }
}

// ---------------------------------------------------------------------------------------------
// Shaping: glyphs and their pen positions along the baseline

struct GlyphDeleter {
    void operator()(FT_Glyph glyph) const { FT_Done_Glyph(glyph); }
};
using GlyphPtr = std::unique_ptr<FT_GlyphRec_, GlyphDeleter>;

struct PlacedGlyph {
    GlyphPtr glyph;    // the glyph's outline in pixels, its origin on the baseline
    long long pen = 0; // pixels from the reference point along the baseline
};

struct Run {
    std::vector<PlacedGlyph> glyphs;
    long long width = 0; // sum of the advances, pixels
};

struct FontChoice {
    std::string_view family;
    bool bold = false;
    bool italic = false;
};

class Shaper {
public:
    Shaper(fonts::FaceAccess& access, const FontChoice& choice, const fonts::Face& primary,
           FT_F26Dot6 em26)
        : access_(access), choice_(choice), primary_(primary), em26_(em26) {
        Prepare(primary_.face);
    }

    // Lays out `text` after what is already laid out. With `keepOutlines` clear only the
    // advances are taken (measuring).
    void Append(const std::u32string& text, bool keepOutlines) {
        for (char32_t cp : text) {
            const fonts::Face* face = &primary_;
            FT_UInt index = GlyphIndex(primary_.face, cp);
            if (index == 0) {
                if (const fonts::Face* other =
                        access_.MatchCovering(choice_.family, choice_.bold, choice_.italic, cp)) {
                    face = other;
                    Prepare(face->face);
                    index = GlyphIndex(face->face, cp);
                }
            }
            AppendGlyph(*face, index, keepOutlines);
        }
    }

    Run& run() { return run_; }

private:
    static FT_UInt GlyphIndex(FT_Face face, char32_t cp) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (index == 0 && face->charmap != nullptr &&
            face->charmap->encoding == FT_ENCODING_MS_SYMBOL && cp < 0x100) {
            index = FT_Get_Char_Index(face, 0xF000 + cp);
        }
        return index;
    }

    // Sets the em size on a face the first time this stamp uses it.
    void Prepare(FT_Face face) {
        if (std::find(sized_.begin(), sized_.end(), face) == sized_.end()) {
            SetEmSize(face, em26_);
            sized_.push_back(face);
        }
    }

    void AppendGlyph(const fonts::Face& face, FT_UInt index, bool keepOutlines) {
        if (FT_Load_Glyph(face.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
            return; // a damaged glyph is left out, as a font mapper would
        }
        FT_GlyphSlot slot = face.face->glyph;
        if (face.embolden) {
            FT_GlyphSlot_Embolden(slot);
        }
        if (face.oblique) {
            FT_GlyphSlot_Oblique(slot);
        }
        PlacedGlyph placed;
        placed.pen = run_.width;
        if (keepOutlines && slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
            FT_Glyph copy = nullptr;
            if (FT_Get_Glyph(slot, &copy) == 0) {
                placed.glyph.reset(copy);
            }
        }
        run_.width += (slot->advance.x + 32) >> 6;
        if (placed.glyph) {
            run_.glyphs.push_back(std::move(placed));
        }
    }

    fonts::FaceAccess& access_;
    FontChoice choice_;
    const fonts::Face& primary_;
    FT_F26Dot6 em26_;
    std::vector<FT_Face> sized_;
    Run run_;
};

// ---------------------------------------------------------------------------------------------
// Rasterising: an outline in pixel coordinates (y up, the canvas's row r spanning y from -r-1
// to -r) is turned into spans, and every span with coverage sets its pixels to the ink.

struct SpanTarget {
    Bitmap* canvas = nullptr;
    long xOffset = 0;
    std::uint8_t blue = 0, green = 0, red = 0;
};

void WriteSpans(int y, int count, const FT_Span* spans, void* user) {
    const auto* target = static_cast<const SpanTarget*>(user);
    const long row = -static_cast<long>(y) - 1;
    if (row < 0 || row >= target->canvas->Height()) {
        return;
    }
    std::uint8_t* pixels = target->canvas->Row(static_cast<int>(row));
    const long width = target->canvas->Width();
    for (int i = 0; i < count; ++i) {
        if (spans[i].coverage == 0) {
            continue;
        }
        const long begin = std::max<long>(target->xOffset + spans[i].x, 0);
        const long end = std::min<long>(target->xOffset + spans[i].x + spans[i].len, width);
        for (long x = begin; x < end; ++x) {
            std::uint8_t* p = pixels + 3 * x;
            p[0] = target->blue;
            p[1] = target->green;
            p[2] = target->red;
        }
    }
}

// FreeType's spans carry a 16-bit column, so a wide canvas is rasterised in tiles of columns.
constexpr long kTileWidth = 16384;

void RenderOutline(FT_Library library, FT_Outline& outline, Bitmap& canvas, TColor ink) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const long x0 = std::max<long>(box.xMin >> 6, 0);
    const long x1 = std::min<long>((box.xMax + 63) >> 6, canvas.Width());
    const long y0 = std::max<long>(box.yMin >> 6, -static_cast<long>(canvas.Height()));
    const long y1 = std::min<long>((box.yMax + 63) >> 6, 0);
    if (x0 >= x1 || y0 >= y1) {
        return; // nothing of it falls on the canvas
    }
    SpanTarget target;
    target.canvas = &canvas;
    target.blue = static_cast<std::uint8_t>(BlueOf(ink));
    target.green = static_cast<std::uint8_t>(GreenOf(ink));
    target.red = static_cast<std::uint8_t>(RedOf(ink));

    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = WriteSpans;
    params.user = &target;
    for (long tile = x0; tile < x1; tile += kTileWidth) {
        FT_Outline_Translate(&outline, -tile * 64, 0);
        target.xOffset = tile;
        params.clip_box = {0, y0, std::min(kTileWidth, x1 - tile), y1};
        FT_Outline_Render(library, &outline, &params);
        FT_Outline_Translate(&outline, tile * 64, 0);
    }
}

// Where the text goes: its top-left reference point on the canvas and its turn.
class Placement {
public:
    Placement(int refX, int refY, int ascent, int angle)
        : refX_(refX), refY_(refY), ascent_(ascent), turned_(angle != 0) {
        if (turned_) {
            const long double a = Radians(angle);
            cos_ = std::cos(a);
            sin_ = std::sin(a);
            matrix_.xx = static_cast<FT_Fixed>(RoundEven(cos_ * 65536.0L));
            matrix_.xy = static_cast<FT_Fixed>(RoundEven(-sin_ * 65536.0L));
            matrix_.yx = static_cast<FT_Fixed>(RoundEven(sin_ * 65536.0L));
            matrix_.yy = static_cast<FT_Fixed>(RoundEven(cos_ * 65536.0L));
        }
    }

    // Moves an outline given in pixels relative to a pen position on the baseline (x along the
    // baseline, y up) onto the canvas. The text's own point (u, v), u along the baseline and v
    // down from the cell top, lands at ref + u * (cos, -sin) + v * (sin, cos) on the screen:
    // a positive angle turns the baseline counter-clockwise as seen.
    void Place(FT_Outline& outline, long long pen) const {
        if (!turned_) {
            FT_Outline_Translate(&outline, (refX_ + pen) * 64,
                                 -(static_cast<FT_Pos>(refY_) + ascent_) * 64);
            return;
        }
        FT_Outline_Transform(&outline, &matrix_);
        const long double u = static_cast<long double>(pen);
        const long double dx = refX_ + u * cos_ + ascent_ * sin_;
        const long double dy = -static_cast<long double>(refY_) + u * sin_ - ascent_ * cos_;
        FT_Outline_Translate(&outline, static_cast<FT_Pos>(RoundEven(dx * 64)),
                             static_cast<FT_Pos>(RoundEven(dy * 64)));
    }

    // The stretch of the baseline, in pixels from the reference point, whose perpendiculars
    // cross the canvas: a bar outside it cannot reach the canvas. A point (sx, sy) of the
    // screen lies at u = (sx - ref x) cos + (sy - ref y) (-sin) along the baseline.
    std::pair<long long, long long> VisibleStretch(const Bitmap& canvas) const {
        long double low = 0;
        long double high = 0;
        bool first = true;
        for (long double sx : {0.0L, static_cast<long double>(canvas.Width())}) {
            for (long double sy : {0.0L, static_cast<long double>(canvas.Height())}) {
                const long double u = (sx - refX_) * cos_ - (sy - refY_) * sin_;
                low = first ? u : std::min(low, u);
                high = first ? u : std::max(high, u);
                first = false;
            }
        }
        return {static_cast<long long>(std::floor(low)) - 2,
                static_cast<long long>(std::ceil(high)) + 2};
    }

private:
    int refX_;
    int refY_;
    int ascent_;
    bool turned_;
    long double cos_ = 1;
    long double sin_ = 0;
    FT_Matrix matrix_{};
};

// Draws a bar along the baseline from u0 to u1 (pixels along the baseline), between the
// heights bottom26 and top26 above it (26.6): an underline or a strike-out.
void DrawBar(FT_Library library, Bitmap& canvas, const Placement& placement, long long u0,
             long long u1, FT_Pos bottom26, FT_Pos top26, TColor ink) {
    if (u1 <= u0 || top26 <= bottom26) {
        return;
    }
    FT_Vector points[4] = {{static_cast<FT_Pos>(u0) * 64, bottom26},
                           {static_cast<FT_Pos>(u1) * 64, bottom26},
                           {static_cast<FT_Pos>(u1) * 64, top26},
                           {static_cast<FT_Pos>(u0) * 64, top26}};
    char tags[4] = {FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON};
    short contours[1] = {3};
    FT_Outline outline{};
    outline.n_contours = 1;
    outline.n_points = 4;
    outline.points = points;
    outline.tags = tags;
    outline.contours = contours;
    placement.Place(outline, 0);
    RenderOutline(library, outline, canvas, ink);
}

// A bar of `thickness` font units whose top is `top` font units above the baseline, both
// scaled and rounded to whole pixels (at least one pixel thick).
void BarHeights(FT_Face face, long top, long thickness, FT_Pos& bottom26, FT_Pos& top26) {
    const FT_Fixed scale = face->size->metrics.y_scale;
    const FT_Pos thick = std::max<FT_Pos>((FT_MulFix(thickness, scale) + 32) & ~63, 64);
    top26 = (FT_MulFix(top, scale) + 32) & ~63;
    bottom26 = top26 - thick;
}

struct Decorations {
    bool underline = false;
    bool strikeOut = false;
};

void DrawRun(FT_Library library, Bitmap& canvas, Run& run, FT_Face primary, int ascent, int refX,
             int refY, int angle, TColor ink, const Decorations& decorations) {
    const Placement placement(refX, refY, ascent, angle);
    for (PlacedGlyph& placed : run.glyphs) {
        auto* glyph = reinterpret_cast<FT_OutlineGlyph>(placed.glyph.get());
        placement.Place(glyph->outline, placed.pen);
        RenderOutline(library, glyph->outline, canvas, ink);
    }
    if (!decorations.underline && !decorations.strikeOut) {
        return;
    }
    // The bars run under the whole text; only the stretch that can reach the canvas is drawn,
    // which keeps the outline's coordinates near the canvas.
    const auto [visibleFrom, visibleTo] = placement.VisibleStretch(canvas);
    const long long u0 = std::max(0LL, visibleFrom);
    const long long u1 = std::min(run.width, visibleTo);
    FT_Pos bottom26 = 0;
    FT_Pos top26 = 0;
    if (decorations.underline) {
        // FreeType gives the underline's centre; the thickness is split about it.
        const long thickness = std::max<long>(primary->underline_thickness, 1);
        BarHeights(primary, primary->underline_position + thickness / 2, thickness, bottom26,
                   top26);
        DrawBar(library, canvas, placement, u0, u1, bottom26, top26, ink);
    }
    if (decorations.strikeOut) {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary, FT_SFNT_OS2));
        long top = primary->units_per_EM * 3 / 10;
        long thickness = std::max<long>(primary->underline_thickness, 1);
        if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
            top = os2->yStrikeoutPosition;
            thickness = os2->yStrikeoutSize;
        }
        BarHeights(primary, top, thickness, bottom26, top26);
        DrawBar(library, canvas, placement, u0, u1, bottom26, top26, ink);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

FontRecord MakeFontRecord(int height, int angle, bool rotate, const TextFont& font) {
    FontRecord record;
    record.height = height;
    record.escapement = rotate ? NormalizeAngle(angle) * 10 : 0;
    record.weight = font.style == kFontBold ? 700 : 0;
    record.italic = font.style == kFontItalic;
    record.underline = font.style == kFontUnderline;
    record.strikeOut = font.style == kFontStrikeOut;
    record.charset = font.charset;
    record.faceName = font.name;
    return record;
}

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

TColor InkColour(TColor colour) {
    int red = RedOf(colour);
    red = std::clamp(red, 1, 254);
    return RgbColor(red, GreenOf(colour), BlueOf(colour));
}

TextExtent MeasureText(std::string_view text, std::string_view fontName, int size) {
    fonts::FaceAccess access;
    const FontChoice choice{fontName, false, false};
    const fonts::Face& face = access.Match(fontName, false, false);
    const Sizing sizing = ComputeSizing(face.face, size);
    Shaper shaper(access, choice, face, sizing.em26);
    shaper.Append(DecodeUtf8(text), false);
    return {shaper.run().width, sizing.cell};
}

void RotatedTextOut(Bitmap& canvas, std::string_view text, int x, int y, int angle, int height,
                    bool rotate, const TextFont& font) {
    const FontRecord record = MakeFontRecord(height, angle, rotate, font);
    fonts::FaceAccess access;
    const FontChoice choice{record.faceName, record.weight == 700, record.italic};
    const fonts::Face& face = access.Match(choice.family, choice.bold, choice.italic);
    const Sizing sizing = ComputeSizing(face.face, record.height);
    Shaper shaper(access, choice, face, sizing.em26);
    shaper.Append(DecodeUtf8(text), true);
    DrawRun(access.Library(), canvas, shaper.run(), face.face, sizing.ascent, x, y,
            record.escapement / 10, font.color, {record.underline, record.strikeOut});
}

void StampText(Bitmap& target, bool rotate, std::string_view text, std::string_view fontName,
               TColor colour, int x, int y, int size, int angle) {
    if (text.empty()) {
        return; // the temporary picture would hold white only
    }
    // 1. The ink colour.
    const TColor ink = InkColour(colour);

    // 2-3. The measuring font, and the box: the text plus one space wide, one cell high.
    fonts::FaceAccess access;
    const FontChoice choice{fontName, false, false};
    const fonts::Face& face = access.Match(fontName, false, false);
    const Sizing sizing = ComputeSizing(face.face, size);
    Shaper shaper(access, choice, face, sizing.em26);
    shaper.Append(DecodeUtf8(text), true);
    shaper.Append(U" ", false);
    TextBox box{ClampToInt(shaper.run().width), sizing.cell, 0, 0};

    // 4. The turned box and where the text's top-left corner lies in it.
    const int drawAngle = rotate ? NormalizeAngle(angle) : 0;
    if (rotate) {
        box = RotatedBox(box.width, box.height, angle);
    }
    if (drawAngle == 0) {
        box.originX = 0;
        box.originY = 0;
    }

    // 8.1-8.2. Where the box lands in the target. Only that part of the box is rendered: the
    // temporary picture is the clipped box, never larger than the text's box.
    const int left = std::max(x, 1);
    const int top = std::max(y, 1);
    const int right = static_cast<int>(
        std::min<long long>(static_cast<long long>(left) + std::max(box.width, 0), target.Width()));
    const int bottom = static_cast<int>(std::min<long long>(
        static_cast<long long>(top) + std::max(box.height, 0), target.Height()));
    if (right <= left || bottom <= top) {
        return;
    }

    // 5-7. The text in ink on white.
    Bitmap temporary(right - left, bottom - top);
    DrawRun(access.Library(), temporary, shaper.run(), face.face, sizing.ascent, box.originX,
            box.originY, drawAngle, ink, {});

    // 8.3. Every pixel that is not background becomes ink in the target, row by row.
    const auto blue = static_cast<std::uint8_t>(BlueOf(ink));
    const auto green = static_cast<std::uint8_t>(GreenOf(ink));
    const auto red = static_cast<std::uint8_t>(RedOf(ink));
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* from = temporary.Row(row - top);
        std::uint8_t* to = target.Row(row) + 3 * static_cast<std::size_t>(left);
        for (int column = 0; column < right - left; ++column) {
            if (from[3 * column + 2] != 255) {
                to[3 * column] = blue;
                to[3 * column + 1] = green;
                to[3 * column + 2] = red;
            }
        }
    }
}

} // namespace pagimar
