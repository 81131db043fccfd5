#include "writers/cp1252.h"

#include "common/utf8.h"

#include <array>
#include <cstdint>

namespace pagimar {

namespace {

// Code points of the bytes 0x80-0x9F in Windows-1252; 0 where the byte is undefined.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendCodePoint(char32_t cp, std::string& out) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        out.push_back(static_cast<char>(cp));
        return;
    }
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp) {
            out.push_back(static_cast<char>(0x80 + i));
            return;
        }
    }
    out += "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";";
}

} // namespace

void AppendWindows1252(std::string_view text, std::string& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII runs are the common case; copy them without decoding.
        std::size_t start = i;
        while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        }
        out.append(text.data() + start, i - start);
        if (i >= text.size()) {
            break;
        }
        // An invalid byte decodes to U+FFFD, which the code page cannot hold: "&#65533;".
        AppendCodePoint(NextCodePoint(text, i), out);
    }
}

std::string ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendWindows1252(text, out);
    return out;
}

} // namespace pagimar
