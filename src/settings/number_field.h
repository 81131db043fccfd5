#pragma once

#include <string>
#include <string_view>

namespace pagimar {

// Limits of one number field of the window.
struct NumberFieldLimits {
    int min;
    int max;
    int step;
    int maxChars;
};

// Reads the field's text as a whole decimal number with an optional sign. A text that does
// not read as one (empty, a lone sign, a decimal separator, garbage) reads as the minimum.
// The result is not clamped.
int ReadNumberText(std::string_view text, const NumberFieldLimits& limits);

// The value an action sees: the text read as above, clamped into the limits.
int NumberFieldValue(std::string_view text, const NumberFieldLimits& limits);

// The text after the field loses the focus: unchanged when its value lies within the
// limits (or does not read as a number), otherwise the nearest limit.
std::string TextOnFocusLoss(std::string_view text, const NumberFieldLimits& limits);

// Up (+1) or Down (-1): the current value plus or minus the step, clamped into the limits.
int StepValue(std::string_view text, const NumberFieldLimits& limits, int direction);

// Whether typing may leave the field with this text: at most maxChars characters.
bool FitsCharacterLimit(std::string_view text, const NumberFieldLimits& limits);

} // namespace pagimar
