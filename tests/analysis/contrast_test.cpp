// Contrast of the blocks' text over the composed picture: the arithmetic against published
// ratios, the measured area, the median over many pixels, the suggestion, thresholds, JSON;
// the modern pages (opaque text over the blocks' colour) against WCAG 2 worked out by hand.

#include "analysis/contrast.h"
#include "analysis/palette.h"
#include "picture/bitmap.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"
#include "test_support.h"
#include "wcag_by_hand.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace pagimar {
namespace {

using test::FillRect;

Bitmap Flat(int width, int height, TColor c) {
    Bitmap picture(width, height);
    FillRect(picture, 0, 0, width, height, c);
    return picture;
}

std::string Hex(TColor c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
    return text;
}

// The posts block at a fixed box; the profile block far outside every test picture.
TLayoutSettings PostsAt(int left, int top, int width, int height, int opacity) {
    TLayoutSettings s;
    s.HorMen = left;
    s.VerMen = top;
    s.LarMens = width;
    s.AltMens = height;
    s.Infin_Mens = false;
    s.Opaco = opacity;
    s.HorPerfil = 5000;
    s.VerPerfil = 5000;
    return s;
}

TStyleState TextColors(const std::string& text, const std::string& link = "#0000CC",
                       const std::string& visited = "#551A8B") {
    TStyleState style;
    style.TextHex = text;
    style.LinkHex = link;
    style.VisitedHex = visited;
    return style;
}

struct UniformCase {
    const char* name;
    TColor picture;
    int opacity;
    const char* text;
    double ratio;
};

// Ratios at opacity 100 are the published ones; the others were worked out by hand from the
// blend a*C + (1-a)*p for text and a*white + (1-a)*p for the block.
TEST(ContrastArithmetic, UniformPictures) {
    const UniformCase cases[] = {
        {"black on white", RgbColor(255, 255, 255), 100, "#000000", 21.00},
        {"opaque block hides a black picture", RgbColor(0, 0, 0), 100, "#000000", 21.00},
        {"white on the white block", RgbColor(0, 0, 0), 100, "#FFFFFF", 1.00},
        {"grey 77 on white", RgbColor(255, 255, 255), 100, "#777777", 4.48},
        {"grey 76 on white", RgbColor(40, 200, 90), 100, "#767676", 4.54},
        {"blue on white", RgbColor(255, 255, 255), 100, "#0000ff", 8.59},
        {"opacity 30 over white", RgbColor(255, 255, 255), 30, "#000000", 2.11},
        {"opacity 30 over black", RgbColor(0, 0, 0), 30, "#000000", 2.46},
        {"opacity 50 over brown", RgbColor(128, 64, 32), 50, "#000000", 6.02},
        {"opacity 80, link blue over black", RgbColor(0, 0, 0), 80, "#0000CC", 8.55},
        {"opacity 80, visited over white", RgbColor(255, 255, 255), 80, "#551A8B", 6.50},
    };
    for (const UniformCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ContrastReport report = MeasureContrast(
            Flat(8, 6, c.picture), PostsAt(1, 1, 5, 4, c.opacity), TextColors(c.text));
        EXPECT_DOUBLE_EQ(report.posts.text.worst, c.ratio);
        EXPECT_DOUBLE_EQ(report.posts.text.median, c.ratio);
    }
}

// Left half black, right half white, opacity 90, black text: the block over the dark half
// has the lower contrast (16.75, against 17.49 over the light half); with as many pixels on
// each side the median is the mean of the two.
TEST(ContrastArithmetic, HalfDarkHalfLight) {
    Bitmap picture = Flat(10, 4, RgbColor(255, 255, 255));
    FillRect(picture, 0, 0, 5, 4, RgbColor(0, 0, 0));
    const BlockContrast even =
        MeasureContrast(picture, PostsAt(0, 0, 10, 4, 90), TextColors("#000000")).posts;
    EXPECT_DOUBLE_EQ(even.text.worst, 16.75);
    EXPECT_DOUBLE_EQ(even.text.median, 17.12);

    // Five dark pixels of nine: the middle one is dark.
    const BlockContrast odd =
        MeasureContrast(picture, PostsAt(0, 0, 9, 1, 90), TextColors("#000000")).posts;
    EXPECT_DOUBLE_EQ(odd.text.worst, 16.75);
    EXPECT_DOUBLE_EQ(odd.text.median, 16.75);
}

// A white quadrant (x >= 5 and y >= 5) in a black 10x10 picture; opacity 30, black text.
// Over white the ratio is 2.11, over black 2.46, over the red page background 2.21.
constexpr double kOverWhite = 2.11;
constexpr double kOverBlack = 2.46;
constexpr double kOverRed = 2.21;

Bitmap Quadrant() {
    Bitmap picture = Flat(10, 10, RgbColor(0, 0, 0));
    FillRect(picture, 5, 5, 10, 10, RgbColor(255, 255, 255));
    return picture;
}

RatioSummary PostsText(const Bitmap& picture, const TLayoutSettings& settings) {
    TStyleState style = TextColors("#000000");
    style.BackgroundHex = "#FF0000";
    return MeasureContrast(picture, settings, style).posts.text;
}

TEST(ContrastArea, ClippedToThePicture) {
    const Bitmap picture = Quadrant();
    struct Case {
        const char* name;
        TLayoutSettings settings;
        RatioSummary expected;
    } cases[] = {
        // Counting the box from the picture's edge instead would take in white pixels.
        {"over the top left corner", PostsAt(-5, -5, 10, 10, 30), {kOverBlack, kOverBlack}},
        {"over the left edge", PostsAt(-5, 5, 10, 5, 30), {kOverBlack, kOverBlack}},
        {"over the top edge", PostsAt(5, -5, 5, 10, 30), {kOverBlack, kOverBlack}},
        {"over the bottom right corner", PostsAt(5, 5, 100, 100, 30), {kOverWhite, kOverWhite}},
        // x 0-6, y 3-9: 39 black pixels and 10 white.
        {"across the left and bottom edges",
         PostsAt(-20, 3, 27, 100, 30),
         {kOverWhite, kOverBlack}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RatioSummary r = PostsText(picture, c.settings);
        EXPECT_DOUBLE_EQ(r.worst, c.expected.worst);
        EXPECT_DOUBLE_EQ(r.median, c.expected.median);
    }
}

TEST(ContrastArea, WhollyOutsideUsesThePageBackground) {
    const Bitmap picture = Quadrant();
    struct Case {
        const char* name;
        TLayoutSettings settings;
    } cases[] = {
        {"right of the picture", PostsAt(10, 0, 50, 5, 30)},
        {"below the picture", PostsAt(0, 10, 50, 5, 30)},
        {"above the picture", PostsAt(0, -8, 50, 8, 30)},
        {"below, infinite height",
         [] {
             TLayoutSettings s = PostsAt(0, 20, 50, 5, 30);
             s.Infin_Mens = true;
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RatioSummary r = PostsText(picture, c.settings);
        EXPECT_DOUBLE_EQ(r.worst, kOverRed);
        EXPECT_DOUBLE_EQ(r.median, kOverRed);
    }
    SCOPED_TRACE("empty picture");
    EXPECT_DOUBLE_EQ(PostsText(Bitmap(), PostsAt(0, 0, 5, 5, 30)).worst, kOverRed);
}

TEST(ContrastArea, InfiniteHeightRunsToThePicturesBottom) {
    Bitmap picture = Flat(6, 10, RgbColor(255, 255, 255));
    FillRect(picture, 0, 7, 6, 10, RgbColor(0, 0, 0)); // the bottom three rows
    TLayoutSettings s = PostsAt(0, 2, 6, 3, 30);
    EXPECT_DOUBLE_EQ(PostsText(picture, s).worst, kOverWhite); // rows 2-4: white only
    s.Infin_Mens = true;
    // Rows 2-9: 3 black rows of 8, each side of the median white.
    const RatioSummary r = PostsText(picture, s);
    EXPECT_DOUBLE_EQ(r.worst, kOverWhite);
    EXPECT_DOUBLE_EQ(r.median, kOverWhite);
    s.VerMen = 5; // rows 5-9: 3 black rows of 5
    EXPECT_DOUBLE_EQ(PostsText(picture, s).median, kOverBlack);

    // The profile block follows its own flag and box.
    TLayoutSettings p = PostsAt(0, 0, 1, 1, 30);
    p.HorPerfil = 2;
    p.VerPerfil = 6;
    p.LarPerfil = 2;
    p.AltPerfil = 1;
    p.Infin_Perfil = false;
    EXPECT_DOUBLE_EQ(MeasureContrast(picture, p, TextColors("#000000")).perfil.text.median,
                     kOverWhite);
    p.Infin_Perfil = true;
    EXPECT_DOUBLE_EQ(MeasureContrast(picture, p, TextColors("#000000")).perfil.text.median,
                     kOverBlack);
}

// The same ratios worked out pixel by pixel and sorted whole, for comparing with the
// measured summaries on pictures with many values and many repeats.
RatioSummary Reference(const Bitmap& picture, int left, int top, int right, int bottom, double a,
                       TColor text) {
    std::vector<double> ratios;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.Height()); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, picture.Width()); ++x) {
            const std::uint8_t* p = picture.Row(y) + 3 * x;
            const double pr = p[2], pg = p[1], pb = p[0];
            const double shown = RelativeLuminance(a * RedOf(text) + (1.0 - a) * pr,
                                                   a * GreenOf(text) + (1.0 - a) * pg,
                                                   a * BlueOf(text) + (1.0 - a) * pb);
            const double block = RelativeLuminance(
                a * 255 + (1.0 - a) * pr, a * 255 + (1.0 - a) * pg, a * 255 + (1.0 - a) * pb);
            ratios.push_back(ContrastRatio(shown, block));
        }
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    const double median = (ratios[(n - 1) / 2] + ratios[n / 2]) / 2;
    return {std::round(ratios.front() * 100) / 100, std::round(median * 100) / 100};
}

// Pictures of a few flat patches over noise, so that the area has both long runs of one value
// and many single ones.
Bitmap RandomPicture(std::mt19937& rng, int width, int height) {
    std::uniform_int_distribution<int> byte(0, 255);
    Bitmap picture(width, height);
    for (int i = 0; i < width * height * 3; ++i) {
        picture.Data()[i] = static_cast<std::uint8_t>(byte(rng));
    }
    std::uniform_int_distribution<int> xs(0, width - 1), ys(0, height - 1);
    for (int patch = 0; patch < 4; ++patch) {
        const int x = xs(rng), y = ys(rng);
        FillRect(picture, x, y, std::min(width, x + xs(rng)), std::min(height, y + ys(rng)),
                 RgbColor(byte(rng), byte(rng), byte(rng)));
    }
    return picture;
}

TEST(ContrastArea, MatchesPixelByPixelMeasure) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> opacity(3, 10), pos(-10, 40), size(1, 50);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Bitmap picture = RandomPicture(rng, 37 + trial % 4, 23 + trial % 3);
        TLayoutSettings s = PostsAt(pos(rng), pos(rng), size(rng), size(rng), 10 * opacity(rng));
        s.Infin_Mens = trial % 3 == 0;
        const int bottom = s.Infin_Mens ? picture.Height() : s.VerMen + s.AltMens;
        if (s.HorMen >= picture.Width() || s.VerMen >= picture.Height() ||
            s.HorMen + s.LarMens <= 0 || bottom <= 0) {
            continue; // the outside case has its own test
        }
        const TStyleState style = TextColors("#000000", "#0000CC", "#E0A020");
        const BlockContrast measured = MeasureContrast(picture, s, style).posts;
        const double a = s.Opaco / 100.0;
        const std::pair<RatioSummary, TColor> expected[] = {
            {measured.text, RgbColor(0, 0, 0)},
            {measured.link, RgbColor(0, 0, 0xCC)},
            {measured.visited, RgbColor(0xE0, 0xA0, 0x20)}};
        for (const auto& [summary, color] : expected) {
            const RatioSummary r =
                Reference(picture, s.HorMen, s.VerMen, s.HorMen + s.LarMens, bottom, a, color);
            EXPECT_DOUBLE_EQ(summary.worst, r.worst) << Hex(color);
            EXPECT_DOUBLE_EQ(summary.median, r.median) << Hex(color);
        }
    }
}

TEST(ContrastSuggestion, NeverWorseThanBlackOrWhite) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> opacity(3, 10);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Bitmap picture = RandomPicture(rng, 40, 30);
        TLayoutSettings s = PostsAt(5, 3, 30, 20, 10 * opacity(rng));
        s.HorPerfil = 20;
        s.VerPerfil = 10;
        s.LarPerfil = 15;
        const ContrastReport first = MeasureContrast(picture, s, TextColors("#000000", "#FFFFFF"));
        std::vector<TColor> allowed = DominantColors(picture);
        allowed.push_back(RgbColor(0, 0, 0));
        allowed.push_back(RgbColor(255, 255, 255));
        for (const BlockContrast* block : {&first.posts, &first.perfil}) {
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), block->suggestedText),
                      allowed.end());
        }
        // The suggestions measured as visited-link colours.
        TStyleState style = TextColors("#000000", "#FFFFFF", Hex(first.posts.suggestedText));
        const BlockContrast posts = MeasureContrast(picture, s, style).posts;
        EXPECT_GE(posts.visited.worst, std::max(posts.text.worst, posts.link.worst));
        style.VisitedHex = Hex(first.perfil.suggestedText);
        const BlockContrast perfil = MeasureContrast(picture, s, style).perfil;
        EXPECT_GE(perfil.visited.worst, std::max(perfil.text.worst, perfil.link.worst));
    }
}

TEST(ContrastThreshold, PassesAgainstNormalAndLargeText) {
    struct Case {
        double ratio;
        bool large;
        bool passes;
    } cases[] = {{4.50, false, true}, {4.49, false, false}, {21.0, false, true},
                 {3.00, true, true},  {2.99, true, false},  {4.49, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Passes(c.ratio, c.large), c.passes) << c.ratio << (c.large ? " large" : "");
    }
    EXPECT_EQ(MinimumRatio(false), 4.5);
    EXPECT_EQ(MinimumRatio(true), 3.0);

    EXPECT_TRUE(IsLargeText(24, false));
    EXPECT_FALSE(IsLargeText(23.9, false));
    EXPECT_TRUE(IsLargeText(18.66, true));
    EXPECT_FALSE(IsLargeText(18.6, true));
    EXPECT_FALSE(IsLargeText(18.66, false));
}

TEST(ContrastThreshold, BlocksTextIsLargeFrom24Pixels) {
    const Bitmap picture = Flat(4, 4, RgbColor(255, 255, 255));
    TLayoutSettings s = PostsAt(0, 0, 4, 4, 80);
    s.TextSize = 22;
    ContrastReport report = MeasureContrast(picture, s, TStyleState());
    EXPECT_FALSE(report.posts.largeText);
    EXPECT_FALSE(report.perfil.largeText);
    s.TextSize = 24;
    report = MeasureContrast(picture, s, TStyleState());
    EXPECT_TRUE(report.posts.largeText);
    EXPECT_TRUE(report.perfil.largeText);
}

TEST(ContrastReportJson, OneObjectWithTwoDecimals) {
    ContrastReport report;
    report.posts.text = {21.0, 21.0};
    report.posts.link = {4.5, 4.567};
    report.posts.visited = {1.0, 12.3449};
    report.posts.suggestedText = RgbColor(0xAB, 0x0C, 0xFF);
    report.perfil.text = {2.11, 3.0};
    report.perfil.link = {9.999, 10.0};
    report.perfil.visited = {1.234, 1.2351};
    report.perfil.suggestedText = RgbColor(0, 0, 0);
    EXPECT_EQ(ContrastReportJson(report),
              "{\"posts\": {\"text\": {\"worst\": 21.00, \"median\": 21.00}, "
              "\"link\": {\"worst\": 4.50, \"median\": 4.57}, "
              "\"visited\": {\"worst\": 1.00, \"median\": 12.34}, "
              "\"suggested_text\": \"#AB0CFF\"}, "
              "\"perfil\": {\"text\": {\"worst\": 2.11, \"median\": 3.00}, "
              "\"link\": {\"worst\": 10.00, \"median\": 10.00}, "
              "\"visited\": {\"worst\": 1.23, \"median\": 1.24}, "
              "\"suggested_text\": \"#000000\"}}");
}

TEST(ContrastReport, RefusesMalformedColorTexts) {
    const Bitmap picture = Flat(4, 4, RgbColor(255, 255, 255));
    const TLayoutSettings s = PostsAt(0, 0, 4, 4, 80);
    for (const char* text : {"#12345", "#1234567", "123456", "#GG0000", "", "#-1FFFF"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(MeasureContrast(picture, s, TextColors(text)), std::invalid_argument);
        TStyleState style;
        style.BackgroundHex = text;
        EXPECT_THROW(MeasureContrast(picture, s, style), std::invalid_argument);
    }
    EXPECT_NO_THROW(MeasureContrast(picture, s, TextColors("#abcdef")));
}

// A dark design on a modern page: the block #202020 laid at the block's opacity over the
// picture and the text, link and visited colours opaque over it. The expected ratios are
// worked out by hand for each half of a picture whose left and right halves may differ; the
// block covers the whole picture, so the median is the mean of the two halves.
TEST(ContrastModernPage, DarkDesignMatchesWcagByHand) {
    const TColor block = RgbColor(0x20, 0x20, 0x20);
    const TColor text = RgbColor(0xEE, 0xEE, 0xEE);
    const TColor link = RgbColor(0x80, 0xB0, 0xFF);
    const TColor visited = RgbColor(0xC8, 0xA0, 0xFF);
    const TColor light = RgbColor(0xF0, 0xF0, 0xF0);
    const TColor dark = RgbColor(0x10, 0x18, 0x20);
    const struct {
        const char* name;
        TColor left;
        TColor right;
        int opacity;
    } cases[] = {
        // A faint dark block over a light picture shows light grey: the light text fails.
        {"light picture, opacity 30", light, light, 30},
        {"light picture, opacity 60", light, light, 60},
        {"light picture, opacity 80", light, light, 80},
        {"light picture, opaque block", light, light, 100},
        {"dark picture, opacity 30", dark, dark, 30},
        {"dark picture, opacity 60", dark, dark, 60},
        {"dark picture, opaque block", dark, dark, 100},
        {"light left, dark right, opacity 50", light, dark, 50},
        {"white left, black right, opacity 90", RgbColor(255, 255, 255), RgbColor(0, 0, 0), 90},
    };
    TStyleState style = TextColors("#EEEEEE", "#80B0FF", "#C8A0FF");
    style.BlockHex = "#202020";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap picture = Flat(10, 4, c.left);
        FillRect(picture, 5, 0, 10, 4, c.right);
        const BlockContrast measured =
            MeasureContrast(picture, PostsAt(0, 0, 10, 4, c.opacity), style, PageKind::kModern)
                .posts;
        const double a = c.opacity / 100.0;
        const std::pair<RatioSummary, TColor> colours[] = {
            {measured.text, text}, {measured.link, link}, {measured.visited, visited}};
        for (const auto& [summary, colour] : colours) {
            const double overLeft = test::ModernRatioByHand(colour, block, a, c.left);
            const double overRight = test::ModernRatioByHand(colour, block, a, c.right);
            EXPECT_NEAR(summary.worst, std::min(overLeft, overRight), test::kRoundingSlack)
                << Hex(colour);
            EXPECT_NEAR(summary.median, (overLeft + overRight) / 2, test::kRoundingSlack)
                << Hex(colour);
        }
    }
}

// Both pages measured at once give what each gives alone, and the pages differ where they
// should: the classic page ignores the blocks' colour, the modern one follows it.
TEST(ContrastModernPage, BothPagesAtOnceMatchEachAlone) {
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> byte(0, 255), opacity(3, 10);
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Bitmap picture = RandomPicture(rng, 40, 30);
        TLayoutSettings s = PostsAt(2, 3, 20, 20, 10 * opacity(rng));
        s.HorPerfil = 22;
        s.VerPerfil = 0;
        s.LarPerfil = 18;
        s.Infin_Perfil = true;
        TStyleState style = TextColors(Hex(RgbColor(byte(rng), byte(rng), byte(rng))));
        const TColor block = RgbColor(byte(rng), byte(rng), byte(rng));
        style.BlockHex = Hex(block);
        const PageContrastReport both = MeasureContrastOnBothPages(picture, s, style);
        const std::pair<ContrastReport, ContrastReport> pairs[] = {
            {both.classic, MeasureContrast(picture, s, style)},
            {both.modern, MeasureContrast(picture, s, style, PageKind::kModern)}};
        for (const auto& [together, alone] : pairs) {
            EXPECT_EQ(ContrastReportJson(together), ContrastReportJson(alone));
        }
        TStyleState otherBlock = style;
        // Far from the block's colour, so the modern ratios move by more than the rounding.
        otherBlock.BlockHex =
            RedOf(block) + GreenOf(block) + BlueOf(block) > 382 ? "#000000" : "#FFFFFF";
        const PageContrastReport changed = MeasureContrastOnBothPages(picture, s, otherBlock);
        EXPECT_EQ(ContrastReportJson(changed.classic), ContrastReportJson(both.classic));
        EXPECT_NE(ContrastReportJson(changed.modern), ContrastReportJson(both.modern));
    }
}

TEST(ContrastModernPage, ReadsTheBlocksColourOnlyThere) {
    const Bitmap picture = Flat(4, 4, RgbColor(255, 255, 255));
    const TLayoutSettings s = PostsAt(0, 0, 4, 4, 80);
    for (const char* text : {"#12345", "#GG0000", "", "white"}) {
        SCOPED_TRACE(text);
        TStyleState style;
        style.BlockHex = text;
        EXPECT_NO_THROW(MeasureContrast(picture, s, style));
        EXPECT_THROW(MeasureContrast(picture, s, style, PageKind::kModern), std::invalid_argument);
        EXPECT_THROW(MeasureContrastOnBothPages(picture, s, style), std::invalid_argument);
    }
    // The colours both pages read are refused on the modern page too.
    EXPECT_THROW(MeasureContrast(picture, s, TextColors("#1234"), PageKind::kModern),
                 std::invalid_argument);
}

TEST(ContrastReportJson, ModernObjectAfterTheClassicKeys) {
    ContrastReport classic;
    classic.posts.text = {1.09, 1.1};
    classic.posts.suggestedText = RgbColor(0, 0, 0);
    classic.perfil.link = {2.5, 3.456};
    ContrastReport modern;
    modern.posts.text = {14.04, 15.987};
    modern.posts.suggestedText = RgbColor(255, 255, 255);
    modern.perfil.visited = {7.7, 8.0};
    modern.perfil.suggestedText = RgbColor(0x12, 0xAB, 0x05);
    const std::string classicJson = ContrastReportJson(classic);
    EXPECT_EQ(ContrastReportJson(PageContrastReport{classic, modern}),
              classicJson.substr(0, classicJson.size() - 1) +
                  ", \"modern\": "
                  "{\"posts\": {\"text\": {\"worst\": 14.04, \"median\": 15.99}, "
                  "\"link\": {\"worst\": 1.00, \"median\": 1.00}, "
                  "\"visited\": {\"worst\": 1.00, \"median\": 1.00}, "
                  "\"suggested_text\": \"#FFFFFF\"}, "
                  "\"perfil\": {\"text\": {\"worst\": 1.00, \"median\": 1.00}, "
                  "\"link\": {\"worst\": 1.00, \"median\": 1.00}, "
                  "\"visited\": {\"worst\": 7.70, \"median\": 8.00}, "
                  "\"suggested_text\": \"#12AB05\"}}}");
}

} // namespace
} // namespace pagimar
