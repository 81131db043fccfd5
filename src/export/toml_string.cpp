/*
 * Walks the text one code point at a time and appends each to the quoted result, either escaped or
 * as its original bytes.
 */
#include "export/toml_string.h"

#include "common/utf8.h"

#include <cstdio>

namespace pagimar {

namespace {

std::string UnicodeEscape(char32_t c) {
    // Room for a backslash, "u", four digits and the ending zero, so just for values up to U+FFFF;
    // the callers pass control characters and the replacement character.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
    return escape;
}

} // namespace

std::string TomlString(std::string_view text) {
    std::string toml = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(text, pos);
        switch (c) {
        case U'"':
            toml += "\\\"";
            break;
        case U'\\':
            toml += "\\\\";
            break;
        case U'\b':
            toml += "\\b";
            break;
        case U'\t':
            toml += "\\t";
            break;
        case U'\n':
            toml += "\\n";
            break;
        case U'\f':
            toml += "\\f";
            break;
        case U'\r':
            toml += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                toml += UnicodeEscape(c);
            } else if (c == kReplacementCharacter && pos - start == 1) {
                // One byte consumed marks a bad byte; a replacement character really in the text
                // takes three and is copied as it is.
                toml += UnicodeEscape(c); // a byte that is no character of its own
            } else {
                toml.append(text.substr(start, pos - start));
            }
        }
    }
    return toml + "\"";
}

} // namespace pagimar
