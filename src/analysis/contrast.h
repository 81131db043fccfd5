#pragma once

#include "common/color.h"

#include <string>

namespace pagimar {

class Bitmap;
struct TLayoutSettings;
struct TStyleState;

// The least contrast ratio the blocks' text should have: normal text and large text.
constexpr double kNormalTextMinimumRatio = 4.5;
constexpr double kLargeTextMinimumRatio = 3.0;

// Large text: at least 24 px, or at least 18.66 px when bold.
bool IsLargeText(double sizePx, bool bold);
double MinimumRatio(bool largeText);
// Compares the ratio as given; the summaries below are already rounded to two decimals.
bool Passes(double ratio, bool largeText);

// Relative luminance of an sRGB colour given by channel values 0..255 (not whole when the
// colour is a blend), and the contrast ratio of two luminances, 1 to 21.
double RelativeLuminance(double red, double green, double blue);
double ContrastRatio(double luminanceA, double luminanceB);

// The per-pixel contrast ratios over a block's area, each rounded to two decimals (half away
// from zero): the lowest, and the median (the mean of the two middle ratios for an even
// pixel count).
struct RatioSummary {
    double worst = 1;
    double median = 1;
};

// The two ways a page shows its blocks over the picture. Both read the block's opacity from
// TLayoutSettings::Opaco (percent).
enum class PageKind {
    // The classic page: the whole block, its white background and its text, is shown at the
    // block's opacity over the picture (the text fades with the block).
    kClassic,
    // The modern pages: only the block's background, in the blocks' colour
    // (TStyleState::BlockHex), is shown at the block's opacity over the picture; the text, link
    // and visited colours stand opaque over that.
    kModern,
};

// One block's text colours over the composed picture as the reader sees them on one kind of
// page (PageKind).
struct BlockContrast {
    RatioSummary text;
    RatioSummary link;
    RatioSummary visited;
    // Of black, white and the picture's six dominant colours (TextColorCandidates), the text
    // colour with the best worst ratio over this block on the same kind of page (ties: the
    // first in that order). On the classic page that is black whatever the picture.
    TColor suggestedText = 0;
    // Whether the block's text and links (TextSize px, normal weight) are large text. Visited
    // links are always 12 px in the style sheet: judge `visited` as normal text.
    bool largeText = false;
};

struct ContrastReport {
    BlockContrast posts;
    BlockContrast perfil;
};

// The same design read on both kinds of page.
struct PageContrastReport {
    ContrastReport classic;
    ContrastReport modern;
};

// Measures both blocks over the composed picture (what "1image.jpg" shows) as `page` shows
// them. A block's area is its box (down to the picture's bottom when its height is infinite)
// clipped to the picture; a block wholly outside the picture is measured over the page
// background colour. Throws std::invalid_argument when a colour text of the style state that
// the page reads is not "#RRGGBB" (BlockHex is read by the modern pages only).
ContrastReport MeasureContrast(const Bitmap& composed, const TLayoutSettings& settings,
                               const TStyleState& style, PageKind page = PageKind::kClassic);

// Both kinds of page at once: the same as MeasureContrast for each, with the picture's
// colours and each block's area gathered once. Throws as MeasureContrast does for either.
PageContrastReport MeasureContrastOnBothPages(const Bitmap& composed,
                                              const TLayoutSettings& settings,
                                              const TStyleState& style);

// One JSON object on one line:
// {"posts": {"text": {"worst": 21.00, "median": 21.00}, "link": {...}, "visited": {...},
//  "suggested_text": "#000000"}, "perfil": {...}}
// Numbers carry two decimals and a point whatever the process's locale.
std::string ContrastReportJson(const ContrastReport& report);

// The classic report's object as above with one more key, "modern", whose value is the
// modern report's object in the same shape:
// {"posts": {...}, "perfil": {...}, "modern": {"posts": {...}, "perfil": {...}}}
std::string ContrastReportJson(const PageContrastReport& report);

} // namespace pagimar
