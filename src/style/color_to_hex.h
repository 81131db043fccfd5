#pragma once

#include "common/color.h"

#include <string>

namespace pagimar {

// "#RRGGBB" from a colour value; for wider values only the low six hex digits count, read
// as blue, green, red (FFFFFFFF gives #FFFFFF, 8000000F gives #000080).
std::string ColorToHex(TColor value);

} // namespace pagimar
