#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pagimar {

// Small helpers the modern exports share.

// Valid UTF-8 out of any bytes: a byte that does not start or continue a well-formed sequence
// becomes U+FFFD; a tab or a line break becomes a space (every text of the model is one
// line) and the other control characters (C0, DEL, C1) are dropped: XML cannot carry them.
std::string CleanUtf8(std::string_view text);

// Text for an HTML or XML element or attribute value: & < > " ' as references, every other
// character as itself.
std::string EscapeMarkup(std::string_view text);

// Standard base64 (RFC 4648, with padding, no line breaks).
std::string Base64(std::string_view bytes);

} // namespace pagimar
