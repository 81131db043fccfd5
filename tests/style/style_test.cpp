/*
 * Pins how a colour value becomes "#RRGGBB" text and how an index in the border list becomes a CSS
 * border word. Both functions are called directly, without a window, and the border style is
 * whatever the last call returned.
 */
#include "style/border_style.h"
#include "style/color_to_hex.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

TEST(ColorToHex, TurnsColorValuesIntoRrggbbText) {
    const struct {
        TColor value;
        const char* hex;
    } cases[] = {
        {0x000000, "#000000"},   {0x0000FF, "#FF0000"},   {0xFF0000, "#0000FF"},
        {0x123456, "#563412"},   {0xC0C0C0, "#C0C0C0"},   {0xFFFFFFFF, "#FFFFFF"},
        {0x8000000F, "#000080"}, {0x00ABCDEF, "#EFCDAB"}, {0x01000000, "#000010"},
        {0x0F00FF00, "#F00FF0"},
    };
    // The rows fit taking digits 5-6, 3-4 and 1-2 of the value's hex text, padded to six: 123456
    // gives 563412. Longer values lose their last digits, so 1000000 gives 000010.
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToHex(c.value), c.hex) << std::hex << c.value;
    }
}

TEST(TipoBorda, StoresTheWordOfTheChosenItemAndKeepsItOtherwise) {
    const char* words[] = {"none",   "dotted", "dashed", "solid", "double",
                           "groove", "ridge",  "inset",  "outset"};
    for (int i = 0; i < 9; ++i) {
        std::string style = "keep";
        style = TipoBorda(i, style);
        EXPECT_EQ(style, words[i]);
    }
    // One below the first item, one past the last, and far outside.
    for (int index : {-1, 9, 100}) {
        std::string style = "solid";
        style = TipoBorda(index, style);
        EXPECT_EQ(style, "solid") << index;
    }
}

TEST(TipoBorda, LinhaThenNenhumaGoesBackToNone) {
    std::string style = "none";
    style = TipoBorda(3, style);
    EXPECT_EQ(style, "solid");
    // Index 0 is a real choice, not "nothing chosen", so it replaces the earlier word.
    style = TipoBorda(0, style);
    EXPECT_EQ(style, "none");
}

} // namespace
} // namespace pagimar
