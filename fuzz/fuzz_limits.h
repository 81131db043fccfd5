#pragma once

#include <cstdint>

// Pictures above one megapixel are refused while fuzzing: the refusal path is the same as for
// the program's 100-megapixel limit, and small pictures keep thousands of runs a second.
inline constexpr std::uint64_t kFuzzMaxPixels = 1'000'000;
