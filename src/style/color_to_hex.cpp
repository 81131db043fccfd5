#include "style/color_to_hex.h"

#include <cstdio>

namespace pagimar {

std::string ColorToHex(TColor value) {
    // The digit string is the value in upper-case hex, at least six digits; its first six
    // characters, taken in pairs from the right end of those six, give red, green, blue.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(value));
    std::string hex = "#";
    hex.append(digits + 4, 2);
    hex.append(digits + 2, 2);
    hex.append(digits + 0, 2);
    return hex;
}

} // namespace pagimar
