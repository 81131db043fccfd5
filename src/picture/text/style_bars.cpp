#include "picture/text/style_bars.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <utility>

namespace pagimar::text {
namespace {

// The stretch of the baseline, in pixels from the reference point, whose perpendiculars cross
// the canvas: a bar outside it cannot reach the canvas. A point (sx, sy) of the screen lies at
// u = (sx - ref x) cos + (sy - ref y) (-sin) along the baseline.
std::pair<long long, long long> VisibleStretch(const Placement& placement, const Bitmap& canvas) {
    long double low = 0;
    long double high = 0;
    bool first = true;
    for (long double sx : {0.0L, static_cast<long double>(canvas.Width())}) {
        for (long double sy : {0.0L, static_cast<long double>(canvas.Height())}) {
            const long double u = (sx - placement.RefX()) * placement.Cos() -
                                  (sy - placement.RefY()) * placement.Sin();
            low = first ? u : std::min(low, u);
            high = first ? u : std::max(high, u);
            first = false;
        }
    }
    return {static_cast<long long>(std::floor(low)) - 2,
            static_cast<long long>(std::ceil(high)) + 2};
}

// Draws a bar along the baseline from u0 to u1 (pixels along the baseline), between the
// heights bottom26 and top26 above it (26.6).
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

} // namespace

void DrawStyleBars(FT_Library library, Bitmap& canvas, const Placement& placement, FT_Face primary,
                   long long width, const StyleBars& bars, TColor ink) {
    if (!bars.underline && !bars.strikeOut) {
        return;
    }
    // The bars run under the whole text; only the stretch that can reach the canvas is drawn,
    // which keeps the outline's coordinates near the canvas.
    const auto [visibleFrom, visibleTo] = VisibleStretch(placement, canvas);
    const long long u0 = std::max(0LL, visibleFrom);
    const long long u1 = std::min(width, visibleTo);
    FT_Pos bottom26 = 0;
    FT_Pos top26 = 0;
    if (bars.underline) {
        // FreeType gives the underline's centre; the thickness is split about it.
        const long thickness = std::max<long>(primary->underline_thickness, 1);
        BarHeights(primary, primary->underline_position + thickness / 2, thickness, bottom26,
                   top26);
        DrawBar(library, canvas, placement, u0, u1, bottom26, top26, ink);
    }
    if (bars.strikeOut) {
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

} // namespace pagimar::text
