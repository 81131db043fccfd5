#pragma once

#include <string>
#include <string_view>

namespace pagimar {

// `text` as a TOML basic string, quotes included: a double quote and a backslash escaped, the
// control characters (U+0000 to U+001F and U+007F) as their short escapes or \uXXXX, every
// other character as itself. A byte that does not belong to valid UTF-8 becomes \uFFFD, since
// a TOML file is UTF-8 throughout.
std::string TomlString(std::string_view text);

} // namespace pagimar
