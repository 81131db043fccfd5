/*
 * Turns the text of a number field into an int and applies the field's limits. ParseWhole does the
 * strict parsing and ReadNumberText supplies the minimum when it fails; reading, stepping and
 * focus loss all build on that result.
 */
#include "settings/number_field.h"

#include <algorithm>
#include <charconv>

namespace pagimar {

namespace {

// Parses "[+-]digits" with nothing around it; false when the text is anything else or the
// number does not fit.
bool ParseWhole(std::string_view text, long long& out) {
    if (text.empty()) {
        return false;
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus itself, so without this check "+-5" would pass as a number.
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return false;
    }
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test rejects trailing characters, as in "12a" or "1,5".
    if (ec != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

// Needs min <= max, as std::clamp does.
int Clamp(long long value, const NumberFieldLimits& limits) {
    return static_cast<int>(std::clamp<long long>(value, limits.min, limits.max));
}

} // namespace

int ReadNumberText(std::string_view text, const NumberFieldLimits& limits) {
    long long value = 0;
    if (!ParseWhole(text, value)) {
        // A number too big for long long also ends here, while 3000000000 parses and is cut to the
        // int maximum.
        return limits.min;
    }
    // Out of the int range can only come from pasted text; it clamps like any other.
    return static_cast<int>(std::clamp<long long>(value, -2147483647LL - 1, 2147483647LL));
}

int NumberFieldValue(std::string_view text, const NumberFieldLimits& limits) {
    return Clamp(ReadNumberText(text, limits), limits);
}

std::string TextOnFocusLoss(std::string_view text, const NumberFieldLimits& limits) {
    int value = ReadNumberText(text, limits);
    if (value < limits.min) {
        return std::to_string(limits.min);
    }
    if (value > limits.max) {
        return std::to_string(limits.max);
    }
    // Returns the text as typed, so "012" keeps its zero and an empty field stays empty.
    return std::string(text);
}

int StepValue(std::string_view text, const NumberFieldLimits& limits, int direction) {
    // The sum is made in long long so it cannot overflow int. With limits 6 to 26 and step 2, "25"
    // going up makes 27 and gives 26.
    long long value = ReadNumberText(text, limits);
    value += static_cast<long long>(direction) * limits.step;
    return Clamp(value, limits);
}

bool FitsCharacterLimit(std::string_view text, const NumberFieldLimits& limits) {
    return limits.maxChars <= 0 || static_cast<int>(text.size()) <= limits.maxChars;
}

} // namespace pagimar
