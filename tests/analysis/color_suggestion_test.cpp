// The text colour "Sugerir cor" offers and the one --check prints for each block: the
// candidates, how equals are settled, when nothing is offered, and that the window's one
// colour is always a block's own suggestion.

#include "analysis/color_suggestion.h"
#include "analysis/contrast.h"
#include "analysis/palette.h"
#include "picture/bitmap.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"
#include "test_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace pagimar {
namespace {

using test::FillRect;

std::string Hex(TColor c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
    return text;
}

std::string Shown(const std::optional<TColor>& c) {
    return c ? Hex(*c) : std::string("nothing");
}

// A 60 x 40 picture, light on the left half and dark on the right: the posts block stands
// over the left half, the profile block over the right.
Bitmap TwoHalves(TColor left, TColor right) {
    Bitmap picture(60, 40);
    FillRect(picture, 0, 0, 30, 40, left);
    FillRect(picture, 30, 0, 60, 40, right);
    return picture;
}

TLayoutSettings BlocksOverHalves(int opacity) {
    TLayoutSettings s;
    s.HorMen = 2;
    s.VerMen = 2;
    s.LarMens = 26;
    s.AltMens = 30;
    s.Infin_Mens = false;
    s.HorPerfil = 32;
    s.VerPerfil = 2;
    s.LarPerfil = 26;
    s.AltPerfil = 30;
    s.Infin_Perfil = false;
    s.Opaco = opacity;
    return s;
}

TStyleState WithText(const std::string& text) {
    TStyleState style;
    style.TextHex = text;
    return style;
}

TEST(TextColorCandidates, BlackWhiteThenThePicturesColours) {
    const Bitmap picture = TwoHalves(RgbColor(200, 180, 40), RgbColor(20, 60, 120));
    std::vector<TColor> expected = {RgbColor(0, 0, 0), RgbColor(255, 255, 255)};
    for (const TColor c : DominantColors(picture, 6)) {
        expected.push_back(c);
    }
    EXPECT_EQ(TextColorCandidates(picture), expected);
    EXPECT_EQ(TextColorCandidates(Bitmap()).size(), 2u) << "an empty picture adds no colour";
}

TEST(BestCandidate, HighestLowestRatioFirstOfEquals) {
    const TColor black = RgbColor(0, 0, 0);
    const TColor white = RgbColor(255, 255, 255);
    const TColor brown = RgbColor(128, 64, 32);
    const std::vector<TColor> candidates = {black, white, brown};
    const struct {
        const char* name;
        std::vector<double> worst;
        TColor best;
    } cases[] = {
        {"the last is best", {3.0, 2.0, 7.5}, brown},
        {"the first is best", {21.0, 1.0, 4.0}, black},
        {"equals go to the first", {2.0, 6.0, 6.0}, white},
        {"all equal", {1.0, 1.0, 1.0}, black},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(BestCandidate(candidates, c.worst)), Hex(c.best)) << c.name;
    }
}

// What the window offers next to what --check prints for the same design. --check prints
// each block's own best colour even when the text already has it; the window offers one
// colour, and only when it makes the worse block read better.
TEST(SuggestTextColor, OffersABetterColourOrNothing) {
    const TColor white = RgbColor(255, 255, 255);
    const TColor black = RgbColor(0, 0, 0);
    const TColor navy = RgbColor(10, 20, 90);
    const struct {
        const char* name;
        Bitmap picture;
        int opacity;
        const char* text;
        std::optional<TColor> offered;
    } cases[] = {
        {"light grey over an opaque block", TwoHalves(white, white), 100, "#CCCCCC", black},
        {"white text over a dark picture", TwoHalves(navy, black), 30, "#FFFFFF", black},
        {"one block weak, the other fine", TwoHalves(white, navy), 30, "#777777", black},
        {"near black still gains", TwoHalves(white, white), 100, "#010101", black},
        {"already black", TwoHalves(white, navy), 60, "#000000", std::nullopt},
        // Blocks that show nothing of their text: every colour reads 1:1, none is better.
        {"invisible blocks", TwoHalves(white, navy), 0, "#777777", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TLayoutSettings settings = BlocksOverHalves(c.opacity);
        const TStyleState style = WithText(c.text);
        const ContrastReport report = MeasureContrast(c.picture, settings, style);
        const std::optional<TColor> offered = SuggestTextColor(c.picture, settings, style, report);
        EXPECT_EQ(Shown(offered), Shown(c.offered));
        // --check's colours for the same design: every block's own best is black here.
        EXPECT_EQ(Hex(report.posts.suggestedText), Hex(black));
        EXPECT_EQ(Hex(report.perfil.suggestedText), Hex(black));
    }
}

// Over any picture and design: what the window offers is a block's own suggestion as --check
// prints it, it makes the worse block read better, and once taken nothing more is offered.
TEST(SuggestTextColor, IsABlocksOwnSuggestionAndSettlesOnceTaken) {
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> opacity(3, 10);
    int offeredCount = 0;
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        Bitmap picture(60, 40);
        for (int i = 0; i < 60 * 40 * 3; ++i) {
            picture.Data()[i] = static_cast<std::uint8_t>(byte(rng));
        }
        FillRect(picture, 0, 0, 30, 40, RgbColor(byte(rng), byte(rng), byte(rng)));
        const TLayoutSettings settings = BlocksOverHalves(10 * opacity(rng));
        const TStyleState style = WithText(Hex(RgbColor(byte(rng), byte(rng), byte(rng))));
        const ContrastReport report = MeasureContrast(picture, settings, style);
        const std::optional<TColor> offered = SuggestTextColor(picture, settings, style, report);
        if (!offered) {
            continue;
        }
        ++offeredCount;
        EXPECT_TRUE(*offered == report.posts.suggestedText ||
                    *offered == report.perfil.suggestedText)
            << Hex(*offered);
        const TStyleState taken = WithText(Hex(*offered));
        const ContrastReport after = MeasureContrast(picture, settings, taken);
        EXPECT_GT(std::min(after.posts.text.worst, after.perfil.text.worst),
                  std::min(report.posts.text.worst, report.perfil.text.worst));
        EXPECT_EQ(Shown(SuggestTextColor(picture, settings, taken, after)), "nothing");
    }
    EXPECT_GT(offeredCount, 0) << "no trial was offered a colour: the test proves nothing";
}

} // namespace
} // namespace pagimar
