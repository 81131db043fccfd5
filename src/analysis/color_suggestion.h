#pragma once

#include "analysis/contrast.h"
#include "common/color.h"

#include <optional>
#include <span>
#include <vector>

namespace pagimar {

class Bitmap;
struct TLayoutSettings;
struct TStyleState;

// The colours a block's text may be suggested in, in the order ties are settled: black,
// white, then the composed picture's six dominant colours.
[[nodiscard]] std::vector<TColor> TextColorCandidates(const Bitmap& composed);

// One block's own suggestion (BlockContrast::suggestedText, what --check prints for each
// block): the candidate with the highest lowest ratio over the block, the first of equals.
// `worst` holds each candidate's lowest ratio, in the order of `candidates`.
[[nodiscard]] TColor BestCandidate(std::span<const TColor> candidates,
                                   std::span<const double> worst);

// The one colour "Sugerir cor" offers for `page`: each block's own suggestion is tried as the
// text colour over both blocks on that page, and the one whose worse block reads best wins,
// but only when that block reads better than with the text colour of `style` (ratios as the
// report rounds them). Nothing when no suggestion does better. `report` is
// MeasureContrast(composed, settings, style, page). On the classic page the text fades with
// its white block, so black is the only colour ever offered; on the modern pages the opaque
// text over the blocks' colour may be offered any candidate, white for a dark block.
// Throws std::invalid_argument as MeasureContrast does.
[[nodiscard]] std::optional<TColor>
SuggestTextColor(const Bitmap& composed, const TLayoutSettings& settings, const TStyleState& style,
                 const ContrastReport& report, PageKind page = PageKind::kClassic);

} // namespace pagimar
