#pragma once

#include <string>
#include <string_view>

namespace pagimar {

// Appends the Windows-1252 bytes of UTF-8 `text` to `out`. Characters outside the code page
// are written as HTML numeric character references; invalid UTF-8 bytes as "&#65533;".
void AppendWindows1252(std::string_view text, std::string& out);

std::string ToWindows1252(std::string_view text);

} // namespace pagimar
