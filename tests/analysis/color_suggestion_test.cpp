// The text colour "Sugerir cor" offers and the one --check prints for each block: the
// candidates, how equals are settled, when nothing is offered, that the window's one colour
// is always a block's own suggestion, and on the modern pages a colour that reads over the
// blocks' colour where the classic page can only offer black.

#include "analysis/color_suggestion.h"
#include "analysis/contrast.h"
#include "analysis/palette.h"
#include "picture/bitmap.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"
#include "settings/value_text.h"
#include "test_support.h"
#include "wcag_by_hand.h"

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

// Over any picture and design, on either kind of page: what the window offers is a block's own
// suggestion as --check prints it, it makes the worse block read better, and once taken
// nothing more is offered.
TEST(SuggestTextColor, IsABlocksOwnSuggestionAndSettlesOnceTaken) {
    for (const PageKind page : {PageKind::kClassic, PageKind::kModern}) {
        SCOPED_TRACE(page == PageKind::kClassic ? "classic page" : "modern page");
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
            TStyleState style = WithText(Hex(RgbColor(byte(rng), byte(rng), byte(rng))));
            style.BlockHex = Hex(RgbColor(byte(rng), byte(rng), byte(rng)));
            const ContrastReport report = MeasureContrast(picture, settings, style, page);
            const std::optional<TColor> offered =
                SuggestTextColor(picture, settings, style, report, page);
            if (!offered) {
                continue;
            }
            ++offeredCount;
            EXPECT_TRUE(*offered == report.posts.suggestedText ||
                        *offered == report.perfil.suggestedText)
                << Hex(*offered);
            TStyleState taken = style;
            taken.TextHex = Hex(*offered);
            const ContrastReport after = MeasureContrast(picture, settings, taken, page);
            EXPECT_GT(std::min(after.posts.text.worst, after.perfil.text.worst),
                      std::min(report.posts.text.worst, report.perfil.text.worst));
            EXPECT_EQ(Shown(SuggestTextColor(picture, settings, taken, after, page)), "nothing");
        }
        EXPECT_GT(offeredCount, 0) << "no trial was offered a colour: the test proves nothing";
    }
}

// On a modern page the text stands opaque over the blocks' colour, so what reads best depends
// on how that colour shows over the picture: white where a dark block shows dark, black where
// the same block, faint over a light picture, shows light grey. The classic page of the same
// designs, whose text fades with a white block, has only black to offer. The colours offered
// are checked against WCAG 2 worked out by hand over each block's flat half.
TEST(SuggestTextColor, ModernPagesOfferWhatReadsOverTheBlocksColour) {
    const TColor white = RgbColor(255, 255, 255);
    const TColor black = RgbColor(0, 0, 0);
    const TColor navy = RgbColor(10, 20, 90);
    const struct {
        const char* name;
        TColor left;  // under the posts block
        TColor right; // under the profile block
        int opacity;
        const char* block;
        const char* text;
        TColor posts;
        TColor perfil;
        std::optional<TColor> offered;
    } cases[] = {
        {"dark block, faint, over a dark picture", navy, black, 30, "#202020", "#000000", white,
         white, white},
        {"dark block, nearly opaque, over a light picture", white, white, 90, "#202020", "#000000",
         white, white, white},
        {"dark block, faint, over a light picture", white, white, 30, "#202020", "#EEEEEE", black,
         black, black},
        // Black reads on the left only, white on both: white is the better of the two.
        {"dark block, half seen, over light and dark halves", white, black, 50, "#202020",
         "#000000", black, white, white},
        {"white block over a dark picture", navy, black, 80, "#FFFFFF", "#FFFFFF", black, black,
         black},
        {"white text already over a dark block", navy, black, 90, "#202020", "#FFFFFF", white,
         white, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap picture = TwoHalves(c.left, c.right);
        const TLayoutSettings settings = BlocksOverHalves(c.opacity);
        TStyleState style = WithText(c.text);
        style.BlockHex = c.block;

        const ContrastReport modern = MeasureContrast(picture, settings, style, PageKind::kModern);
        EXPECT_EQ(Hex(modern.posts.suggestedText), Hex(c.posts));
        EXPECT_EQ(Hex(modern.perfil.suggestedText), Hex(c.perfil));
        const std::optional<TColor> offered =
            SuggestTextColor(picture, settings, style, modern, PageKind::kModern);
        EXPECT_EQ(Shown(offered), Shown(c.offered));

        // By hand: the colour a block is given reads over it at least as well as black or white,
        // and one offered makes the worse block read better than the text does now.
        const double a = c.opacity / 100.0;
        const TColor blockColour = *ReadColorText(c.block);
        const auto over = [&](TColor colour, TColor picturePart) {
            return test::ModernRatioByHand(colour, blockColour, a, picturePart);
        };
        for (const auto& [given, part] : {std::pair{c.posts, c.left}, {c.perfil, c.right}}) {
            EXPECT_GE(over(given, part), std::max(over(black, part), over(white, part)));
        }
        if (offered) {
            const TColor now = *ReadColorText(c.text);
            EXPECT_GT(std::min(over(*offered, c.left), over(*offered, c.right)),
                      std::min(over(now, c.left), over(now, c.right)));
        }

        // The classic page of the same design: black for both blocks, offered unless taken.
        const ContrastReport classic = MeasureContrast(picture, settings, style);
        EXPECT_EQ(Hex(classic.posts.suggestedText), Hex(black));
        EXPECT_EQ(Hex(classic.perfil.suggestedText), Hex(black));
        EXPECT_EQ(Shown(SuggestTextColor(picture, settings, style, classic)),
                  std::string(c.text) == "#000000" ? "nothing" : Hex(black));
    }
}

} // namespace
} // namespace pagimar
