#include "picture/text/glyph_raster.h"

#include "picture/text/angles.h"

#include <algorithm>
#include <cstdint>

namespace pagimar::text {
namespace {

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

} // namespace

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

void Placement::Place(FT_Outline& outline, long long pen) const {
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
        // An outline the rasteriser refuses leaves its pixels untouched, as a damaged glyph
        // is left out by the layout; nothing else of the text depends on it.
        static_cast<void>(FT_Outline_Render(library, &outline, &params));
        FT_Outline_Translate(&outline, tile * 64, 0);
    }
}

void DrawGlyphs(FT_Library library, Bitmap& canvas, Run& run, const Placement& placement,
                TColor ink) {
    for (PlacedGlyph& placed : run.glyphs) {
        auto* glyph = reinterpret_cast<FT_OutlineGlyph>(placed.glyph.get());
        placement.Place(glyph->outline, placed.pen);
        RenderOutline(library, glyph->outline, canvas, ink);
    }
}

} // namespace pagimar::text
