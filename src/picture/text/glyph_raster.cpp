/*
 * Draws the glyphs of a laid-out line into a bitmap of three bytes a pixel, outlines through
 * FreeType's rasteriser and pictures by sampling. DrawGlyphs walks the run with one Placement for
 * both kinds, so they share a baseline and a turn. An outline is moved by Placement::Place, then
 * RenderOutline rasterises it and WriteSpans receives the spans and writes the ink. A picture is
 * not moved: ForEachImagePixel works out which canvas pixels it covers and passes them to a
 * callback that writes ink or blends. Outline coordinates run y up in 64ths of a pixel, while
 * canvas rows count downwards.
 */
#include "picture/text/glyph_raster.h"

#include "picture/text/angles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pagimar::text {
namespace {

// What WriteSpans gets through its `user` pointer. The canvas is borrowed, and xOffset is the
// canvas column of the current tile's column 0, so RenderOutline sets it anew for each tile.
struct SpanTarget {
    Bitmap* canvas = nullptr;
    long xOffset = 0;
    std::uint8_t blue = 0, green = 0, red = 0;
};

void WriteSpans(int y, int count, const FT_Span* spans, void* user) {
    const auto* target = static_cast<const SpanTarget*>(user);
    // Span rows count upwards and the canvas lies below y = 0, so y = -1 is row 0 and y = -10 is
    // row 9.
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
        // The sum is taken in `long`, so a 16-bit span column cannot wrap when the tile's offset
        // is added; clamping both ends keeps the writes inside the row.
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

} // namespace

// An angle of 0 leaves the cosine at 1 and the sine at 0 and lets callers take the unturned path.
// Otherwise the matrix holds the turn in FreeType's 16.16 fixed point, where 65536 is 1.0: at 90
// degrees xx is 0, xy is -65536 and yx is 65536.
Placement::Placement(int refX, int refY, int ascent, int angle)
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

// Changes the outline itself, so a second call on the same outline would add a second move and
// turn.
void Placement::Place(FT_Outline& outline, long long pen) const {
    if (!turned_) {
        // The baseline lies `ascent_` below the reference point, and down is negative here: refY
        // 10 and ascent 20 give -30 pixels, or -1920 units.
        FT_Outline_Translate(&outline, (refX_ + pen) * 64,
                             -(static_cast<FT_Pos>(refY_) + ascent_) * 64);
        return;
    }
    // The turn comes before the move because it works about the pen origin; turning afterwards
    // would swing the offset round as well.
    FT_Outline_Transform(&outline, &matrix_);
    const long double u = static_cast<long double>(pen);
    // The pen's point on the baseline is (u, ascent) in the text's own axes. dy is the screen row
    // negated, and both use the unrounded sine and cosine, so a long line does not gather the
    // matrix's rounding error.
    const long double dx = refX_ + u * cos_ + ascent_ * sin_;
    const long double dy = -static_cast<long double>(refY_) + u * sin_ - ascent_ * cos_;
    FT_Outline_Translate(&outline, static_cast<FT_Pos>(RoundEven(dx * 64)),
                         static_cast<FT_Pos>(RoundEven(dy * 64)));
}

void RenderOutline(FT_Library library, FT_Outline& outline, Bitmap& canvas, TColor ink) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // Shifting by 6 rounds down, also below zero, and adding 63 first rounds up: xMin 100 and xMax
    // 130 give columns 1 up to but not including 3.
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
    // DIRECT sends the spans to the callback instead of into a bitmap, and CLIP makes the
    // rasteriser honour clip_box.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = WriteSpans;
    params.user = &target;
    for (long tile = x0; tile < x1; tile += kTileWidth) {
        // The tile's left edge is moved to column 0 and moved back after rendering, so the next
        // shift starts from the placed position. With x0 = 0 and x1 = 20000 the tiles are 16384
        // and 3616 columns wide.
        FT_Outline_Translate(&outline, -tile * 64, 0);
        target.xOffset = tile;
        params.clip_box = {0, y0, std::min(kTileWidth, x1 - tile), y1};
        // An outline the rasteriser refuses leaves its pixels untouched, as a damaged glyph
        // is left out by the layout; nothing else of the text depends on it.
        static_cast<void>(FT_Outline_Render(library, &outline, &params));
        FT_Outline_Translate(&outline, tile * 64, 0);
    }
}

void ForEachImagePixel(const GlyphImage& image, const Placement& placement, long long pen,
                       int width, int height, const ImagePixel& put) {
    const PixelRect& bounds = image.Bounds();
    if (!placement.Turned()) {
        // Whole pixels apart: the scaled picture lands as it is.
        const long long dx = placement.RefX() + pen;
        const long long dy = static_cast<long long>(placement.RefY()) + placement.Ascent();
        const long long left = std::max<long long>(bounds.left + dx, 0);
        const long long top = std::max<long long>(bounds.top + dy, 0);
        const long long right = std::min<long long>(bounds.right + dx, width);
        const long long bottom = std::min<long long>(bounds.bottom + dy, height);
        if (left >= right || top >= bottom) {
            return;
        }
        // Back to the glyph's own coordinates, so only the visible part is scaled: bounds from 0
        // to 20 with dx = -5 start at canvas column 0 and at picture column 5.
        const PixelRect part{static_cast<int>(left - dx), static_cast<int>(top - dy),
                             static_cast<int>(right - dx), static_cast<int>(bottom - dy)};
        const std::vector<std::uint8_t> pixels = image.Scaled(part);
        const std::uint8_t* p = pixels.data();
        for (long long y = top; y < bottom; ++y) {
            for (long long x = left; x < right; ++x, p += 4) {
                if (p[3] != 0) {
                    put(static_cast<int>(x), static_cast<int>(y), p);
                }
            }
        }
        return;
    }

    // The text's point (u, v) lands at ref + u * (cos, -sin) + v * (sin, cos) (Placement), a
    // picture's point (x, y) being (pen + x, ascent + y).
    const long double cosine = placement.Cos();
    const long double sine = placement.Sin();
    const long double u0 = static_cast<long double>(pen);
    const long double v0 = placement.Ascent();
    const auto toCanvas = [&](long double x, long double y, long double& cx, long double& cy) {
        const long double u = u0 + x;
        const long double v = v0 + y;
        cx = placement.RefX() + u * cosine + v * sine;
        cy = placement.RefY() - u * sine + v * cosine;
    };
    // The inverse of toCanvas: a turn is undone by swapping the signs of the sine terms, after
    // taking off the reference point and before taking off the pen and ascent.
    const auto toPicture = [&](long double cx, long double cy, long double& x, long double& y) {
        const long double dx = cx - placement.RefX();
        const long double dy = cy - placement.RefY();
        x = dx * cosine - dy * sine - u0;
        y = dx * sine + dy * cosine - v0;
    };

    // The canvas pixels the turned picture can reach.
    long double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    // The mapping is linear, so the four corners alone give the extremes of the turned rectangle.
    for (const int x : {bounds.left, bounds.right}) {
        for (const int y : {bounds.top, bounds.bottom}) {
            long double cx = 0, cy = 0;
            toCanvas(x, y, cx, cy);
            minX = first ? cx : std::min(minX, cx);
            maxX = first ? cx : std::max(maxX, cx);
            minY = first ? cy : std::min(minY, cy);
            maxY = first ? cy : std::max(maxY, cy);
            first = false;
        }
    }
    const long long left = std::max<long long>(static_cast<long long>(std::floor(minX)), 0);
    const long long top = std::max<long long>(static_cast<long long>(std::floor(minY)), 0);
    const long long right = std::min<long long>(static_cast<long long>(std::ceil(maxX)), width);
    const long long bottom = std::min<long long>(static_cast<long long>(std::ceil(maxY)), height);
    if (left >= right || top >= bottom) {
        return;
    }

    // The part of the picture those pixels sample, one pixel more around for the interpolation.
    first = true;
    // Mapping the clipped canvas area back keeps the scaled part small when much of the picture
    // lies off the canvas.
    for (const long long cx : {left, right}) {
        for (const long long cy : {top, bottom}) {
            long double x = 0, y = 0;
            toPicture(static_cast<long double>(cx), static_cast<long double>(cy), x, y);
            minX = first ? x : std::min(minX, x);
            maxX = first ? x : std::max(maxX, x);
            minY = first ? y : std::min(minY, y);
            maxY = first ? y : std::max(maxY, y);
            first = false;
        }
    }
    const PixelRect part{
        std::max(bounds.left, static_cast<int>(std::floor(minX)) - 1),
        std::max(bounds.top, static_cast<int>(std::floor(minY)) - 1),
        std::min(bounds.right, static_cast<int>(std::ceil(maxX)) + 1),
        std::min(bounds.bottom, static_cast<int>(std::ceil(maxY)) + 1),
    };
    if (part.Empty()) {
        return;
    }
    const std::vector<std::uint8_t> pixels = image.Scaled(part);
    const auto at = [&](long long column, long long row) -> const std::uint8_t* {
        if (column < 0 || column >= part.Width() || row < 0 || row >= part.Height()) {
            return nullptr; // beyond the picture: transparent
        }
        return pixels.data() + (static_cast<std::size_t>(row) * part.Width() + column) * 4;
    };
    for (long long cy = top; cy < bottom; ++cy) {
        for (long long cx = left; cx < right; ++cx) {
            long double x = 0, y = 0;
            // Sampling is done at the canvas pixel's centre, hence the half. The picture's pixel
            // centres also lie at halves, so 0.5 comes off again below: x = part.left + 3.75 gives
            // px = 3.25, column 3 and fx = 0.25.
            toPicture(cx + 0.5L, cy + 0.5L, x, y);
            // Between the centres of the four nearest pixels of the part.
            const long double px = x - part.left - 0.5L;
            const long double py = y - part.top - 0.5L;
            const long long column = static_cast<long long>(std::floor(px));
            const long long row = static_cast<long long>(std::floor(py));
            const long double fx = px - column;
            const long double fy = py - row;
            long double sum[4] = {0, 0, 0, 0};
            const std::uint8_t* corners[4] = {at(column, row), at(column + 1, row),
                                              at(column, row + 1), at(column + 1, row + 1)};
            // The weights add up to 1. A missing corner adds nothing to colour or alpha alike, so
            // the picture's edge fades out without darkening.
            const long double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy,
                                            fx * fy};
            for (int k = 0; k < 4; ++k) {
                if (corners[k] != nullptr) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += weights[k] * corners[k][c];
                    }
                }
            }
            std::uint8_t bgra[4];
            for (int c = 0; c < 4; ++c) {
                bgra[c] =
                    static_cast<std::uint8_t>(std::clamp<long long>(std::llround(sum[c]), 0, 255));
            }
            // No colour may exceed its alpha, since BlendOver does not clamp: with alpha 100 over
            // a channel of 255, a colour of 100 gives 100 + 155 = 255, and 101 would wrap to 0.
            for (int c = 0; c < 3; ++c) {
                bgra[c] = std::min(bgra[c], bgra[3]);
            }
            if (bgra[3] != 0) {
                put(static_cast<int>(cx), static_cast<int>(cy), bgra);
            }
        }
    }
}

// Later glyphs land on top of earlier ones where they overlap. The run is not const because Place
// moves its outlines; pictures are only read.
void DrawGlyphs(FT_Library library, Bitmap& canvas, Run& run, const Placement& placement,
                TColor ink, ColourPictures colour) {
    const std::uint8_t inkBgr[3] = {static_cast<std::uint8_t>(BlueOf(ink)),
                                    static_cast<std::uint8_t>(GreenOf(ink)),
                                    static_cast<std::uint8_t>(RedOf(ink))};
    for (PlacedGlyph& placed : run.glyphs) {
        if (placed.glyph) {
            // The cast is unchecked, so placed.glyph has to be a FreeType glyph of the outline
            // kind.
            auto* glyph = reinterpret_cast<FT_OutlineGlyph>(placed.glyph.get());
            placement.Place(glyph->outline, placed.pen);
            RenderOutline(library, glyph->outline, canvas, ink);
            continue;
        }
        // A glyph with neither outline nor picture draws nothing.
        if (!placed.image) {
            continue;
        }
        const GlyphImage& image = *placed.image;
        if (image.Mask() || colour == ColourPictures::kSilhouette) {
            // Every pixel with any coverage takes the ink in full, as under an outline.
            ForEachImagePixel(image, placement, placed.pen, canvas.Width(), canvas.Height(),
                              [&](int x, int y, const std::uint8_t*) {
                                  std::copy_n(inkBgr, 3,
                                              canvas.Row(y) + 3 * static_cast<std::size_t>(x));
                              });
        } else if (colour == ColourPictures::kBlend) {
            // kLeaveOut matches neither branch, so colour pictures are skipped. PlacedStamp::Draw
            // relies on that: it turns the non-background pixels of its temporary picture into ink
            // and blends the colour pictures afterwards.
            ForEachImagePixel(image, placement, placed.pen, canvas.Width(), canvas.Height(),
                              [&](int x, int y, const std::uint8_t* bgra) {
                                  BlendOver(canvas.Row(y) + 3 * static_cast<std::size_t>(x), bgra);
                              });
        }
    }
}

} // namespace pagimar::text
