/*
 * Chooses text colours by contrast in two stages. While a page is measured, contrast.cpp takes the
 * candidate list from here and has each block's pick made from its ratios. SuggestTextColor then
 * starts from that finished report and measures the whole page again with each pick.
 */
#include "analysis/color_suggestion.h"

#include "analysis/palette.h"
#include "settings/style_state.h"
#include "style/color_to_hex.h"

#include <algorithm>

namespace pagimar {

namespace {

// Each candidate costs a luminance table per page and a comparison for every distinct pixel value
// under a block.
constexpr int kPictureCandidates = 6;

// The worse of the two blocks' text: what a text colour is judged by.
double WorseText(const ContrastReport& report) {
    return std::min(report.posts.text.worst, report.perfil.text.worst);
}

} // namespace

std::vector<TColor> TextColorCandidates(const Bitmap& composed) {
    std::vector<TColor> candidates{RgbColor(0, 0, 0), RgbColor(255, 255, 255)};
    for (const TColor c : DominantColors(composed, kPictureCandidates)) {
        candidates.push_back(c);
    }
    return candidates;
}

TColor BestCandidate(std::span<const TColor> candidates, std::span<const double> worst) {
    TColor chosen = 0;
    // Ratios start at 1, so the first candidate always replaces this; an empty list returns 0.
    double best = -1;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (worst[c] > best) {
            best = worst[c];
            chosen = candidates[c];
        }
    }
    return chosen;
}

std::optional<TColor> SuggestTextColor(const Bitmap& composed, const TLayoutSettings& settings,
                                       const TStyleState& style, const ContrastReport& report,
                                       PageKind page) {
    double best = WorseText(report);
    std::vector<TColor> tried = {report.posts.suggestedText};
    // Equal picks are measured once.
    if (report.perfil.suggestedText != tried.front()) {
        tried.push_back(report.perfil.suggestedText);
    }
    std::optional<TColor> suggestion;
    for (const TColor candidate : tried) {
        TStyleState trial = style;
        trial.TextHex = ColorToHex(candidate);
        if (trial.TextHex == style.TextHex) {
            continue;
        }
        const double worse = WorseText(MeasureContrast(composed, settings, trial, page));
        // Strict, so a tie keeps the earlier colour: from 3.10, picks scoring 4.20 and 4.20 give
        // the posts block's.
        if (worse > best) {
            best = worse;
            suggestion = candidate;
        }
    }
    return suggestion;
}

} // namespace pagimar
