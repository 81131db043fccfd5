#include "writers/cp1252.h"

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

// Decodes one UTF-8 sequence at `i`; returns false for an invalid one (i then moves one byte).
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    int len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        i += 1;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        i += 1;
        return false;
    }
    if (i + static_cast<std::size_t>(len) > s.size()) {
        i += 1;
        return false;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            i += 1;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        i += 1;
        return false;
    }
    i += static_cast<std::size_t>(len);
    return true;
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
        char32_t cp = 0;
        if (DecodeUtf8(text, i, cp)) {
            AppendCodePoint(cp, out);
        } else {
            out += "&#65533;";
        }
    }
}

std::string ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendWindows1252(text, out);
    return out;
}

} // namespace pagimar
