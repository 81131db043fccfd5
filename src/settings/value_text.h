#pragma once

#include "common/color.h"

#include <optional>
#include <string_view>

namespace pagimar {

// Strict readers of design values given as text (the command line, design files). Each
// accepts exactly one form and nothing that only looks like it.

// A whole number: an optional single sign, then at least one decimal digit, nothing else
// ("+-0", " 1", "1.0" and "0x10" are refused); nothing when the value does not fit.
[[nodiscard]] std::optional<long long> ReadWholeNumber(std::string_view text);

// A colour text: "#" and exactly six hexadecimal digits (either letter case), red, green,
// blue. "#-1FFFF" and "#+1FFFF" are refused.
[[nodiscard]] std::optional<TColor> ReadColorText(std::string_view text);

// The first control character (C0 codes and DEL) of a text, or nothing. Such characters
// would break the CR LF lines of the written pages and stamp box characters into pictures.
[[nodiscard]] std::optional<std::size_t> FindControlCharacter(std::string_view text);

// The most characters a text of a design may hold: the title, the block titles, the title's
// face name and the publishing texts (the addresses have IsWebAddress's own limit). A longer
// title only runs off the picture, and every export carries it; a design file, the command
// line and the window's fields refuse it.
constexpr std::size_t kMostTextCharacters = 500;

// How many characters (Unicode code points) a UTF-8 text holds: its bytes that start one.
[[nodiscard]] std::size_t CharacterCount(std::string_view text);

} // namespace pagimar
