#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pagimar {

// What a byte that does not start a valid UTF-8 sequence decodes to.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes the UTF-8 sequence that starts at `pos` and moves `pos` past it. A byte that does
// not start a valid sequence (a stray continuation byte, an overlong form, a surrogate, a
// value beyond U+10FFFF, a sequence cut short) gives kReplacementCharacter and moves `pos` by
// that one byte only, so the bytes after it are decoded on their own. `pos` must be below
// text.size().
[[nodiscard]] char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// The whole text decoded by NextCodePoint.
[[nodiscard]] std::u32string DecodeUtf8(std::string_view text);

} // namespace pagimar
