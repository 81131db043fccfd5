/*
 * Pins the layout defaults, the limits of the number fields, the way typed text becomes a number,
 * and the starting style. The number tests share one path: a field's limits are looked up by name
 * and passed with the text to the function under test, so no window is needed. Reading, clamping,
 * leaving a field and stepping are checked apart, because they treat unreadable text and numbers
 * outside the limits differently.
 */
#include "settings/layout_settings.h"
#include "settings/number_field.h"
#include "settings/style_state.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

// Gives a reference into the spec, not a copy. The name must be that of a number field, since the
// spec is dereferenced.
const NumberFieldLimits& Limits(const char* name) {
    const NumberFieldSpec* spec = FindNumberField(name);
    EXPECT_NE(spec, nullptr) << name;
    return spec->limits;
}

TEST(LayoutSettings, DefaultsLieWithinTheirLimits) {
    TLayoutSettings s;
    for (const auto& spec : NumberFields()) {
        // The spec holds a pointer to member, so one loop reads the number settings without naming
        // them.
        int value = s.*spec.field;
        EXPECT_GE(value, spec.limits.min) << spec.name;
        EXPECT_LE(value, spec.limits.max) << spec.name;
        // The default must also fit in the characters the field accepts, or it could not be typed
        // back.
        EXPECT_LE(static_cast<int>(std::to_string(value).size()), spec.limits.maxChars);
    }
    EXPECT_EQ(s.titulopag, "Meu Blog");
    EXPECT_TRUE(s.comfundo);
    EXPECT_EQ(s.NomeBlog, -1);
    EXPECT_EQ(s.BordaTipo, -1);
    EXPECT_TRUE(s.Infin_Mens);
    EXPECT_TRUE(s.Infin_Perfil);
    EXPECT_FALSE(s.LinkSub);
    EXPECT_FALSE(s.VisSub);
}

TEST(LayoutSettings, LimitsTable) {
    const struct {
        const char* name;
        // A row reads min, max, step, maxChars: TextSize runs from 6 to 26 in steps of 2 and takes
        // 2 characters.
        NumberFieldLimits limits;
    } expected[] = {
        {"TextSize", {6, 26, 2, 2}},      {"AltMens", {60, 800, 50, 3}},
        {"LarMens", {100, 600, 50, 3}},   {"AltPerfil", {60, 800, 50, 3}},
        {"LarPerfil", {100, 600, 50, 3}}, {"Opaco", {30, 100, 10, 3}},
        {"HorMen", {3, 800, 50, 3}},      {"VerMen", {100, 800, 50, 3}},
        {"HorPerfil", {3, 800, 50, 3}},   {"VerPerfil", {100, 800, 50, 3}},
        {"HorTit", {15, 600, 10, 3}},     {"VerTit", {15, 600, 10, 3}},
    };
    // Without this, a field added to the table but not to these rows would go unnoticed.
    ASSERT_EQ(NumberFields().size(), std::size(expected));
    for (const auto& e : expected) {
        const auto& l = Limits(e.name);
        EXPECT_EQ(l.min, e.limits.min) << e.name;
        EXPECT_EQ(l.max, e.limits.max) << e.name;
        EXPECT_EQ(l.step, e.limits.step) << e.name;
        EXPECT_EQ(l.maxChars, e.limits.maxChars) << e.name;
    }
}

TEST(NumberField, ReadingText) {
    const auto& opaco = Limits("Opaco");
    const struct {
        const char* text;
        int read;  // ReadNumberText
        int value; // clamped
    } cases[] = {
        {"80", 80, 80},  {"", 30, 30},      {"-", 30, 30},   {"+", 30, 30},
        {"1.5", 30, 30}, {"1,5", 30, 30},   {"abc", 30, 30}, {"+50", 50, 50},
        {"-5", -5, 30},  {"999", 999, 100}, {"12a", 30, 30}, {"--5", 30, 30},
    };
    // Reading does not clamp: "999" reads as 999 and only then becomes 100. Text that is not a
    // whole number from end to end, such as "12a", reads as the minimum 30, not as its leading
    // digits.
    for (const auto& c : cases) {
        EXPECT_EQ(ReadNumberText(c.text, opaco), c.read) << '"' << c.text << '"';
        EXPECT_EQ(NumberFieldValue(c.text, opaco), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(NumberFieldValue("", Limits("TextSize")), 6);
}

TEST(NumberField, FocusLossClampsOnlyNumbersOutsideTheLimits) {
    const auto& alt = Limits("AltMens");
    EXPECT_EQ(TextOnFocusLoss("999", alt), "800");
    EXPECT_EQ(TextOnFocusLoss("10", alt), "60");
    EXPECT_EQ(TextOnFocusLoss("-7", alt), "60");
    EXPECT_EQ(TextOnFocusLoss("300", alt), "300");
    // Unreadable text reads as the minimum, which is within the limits: kept as typed.
    EXPECT_EQ(TextOnFocusLoss("", alt), "");
    EXPECT_EQ(TextOnFocusLoss("1.5", alt), "1.5");
}

TEST(NumberField, SteppingClamps) {
    const auto& hor = Limits("HorMen");
    EXPECT_EQ(StepValue("10", hor, -1), 3);
    EXPECT_EQ(StepValue("760", hor, +1), 800);
    EXPECT_EQ(StepValue("100", hor, +1), 150);
    // Empty text counts as the minimum, so the step starts from 3: 3 + 50 = 53.
    EXPECT_EQ(StepValue("", hor, +1), 53);
    // The clamp comes after the step: 999 - 50 = 949, lowered to 800. Clamping first would give
    // 750.
    EXPECT_EQ(StepValue("999", hor, -1), 800);
}

TEST(NumberField, CharacterLimit) {
    EXPECT_TRUE(FitsCharacterLimit("26", Limits("TextSize")));
    EXPECT_FALSE(FitsCharacterLimit("100", Limits("TextSize")));
    EXPECT_TRUE(FitsCharacterLimit("800", Limits("AltMens")));
    EXPECT_FALSE(FitsCharacterLimit("1000", Limits("AltMens")));
}

TEST(StyleState, InitialValues) {
    TStyleState st;
    EXPECT_EQ(st.BackgroundHex, "#FFFFFF");
    EXPECT_EQ(st.TextHex, "#000000");
    EXPECT_EQ(st.ScrollbarHex, "#C0C0C0");
    EXPECT_EQ(st.BorderHex, "#C0C0C0");
    EXPECT_EQ(st.BorderStyle, "none");
    EXPECT_EQ(st.LinkHex, "#0000CC");
    EXPECT_EQ(st.VisitedHex, "#551A8B");
    EXPECT_EQ(st.HoverHex, "#FFFFFF");
    // A TColor keeps red in its lowest byte, so this is blue, while the Hex texts above are in
    // RRGGBB order.
    EXPECT_EQ(st.TitleColor, 0x00FF0000u);
    EXPECT_EQ(st.ShadowColor, 0u);
    EXPECT_EQ(st.TitleFontName, "Arial");
    EXPECT_EQ(st.TitleFontSize, 0);
}

} // namespace
} // namespace pagimar
