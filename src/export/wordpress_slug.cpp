#include "export/wordpress_slug.h"

#include "export/markup.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

namespace pagimar {

namespace {

constexpr std::size_t kMostSlugCharacters = 100;

// The name in Latin letters without accents, as far as ICU knows how; the text as it was
// when its transliterator cannot be made (ICU's data missing), so that the slug falls back
// to its hash rather than failing the export.
std::string LatinAscii(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> latin(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !latin) {
        return text;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    latin->transliterate(unicode);
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

// 32-bit FNV-1a: short, and the same on every machine.
std::string ShortHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
    return hex;
}

} // namespace

std::string WordPressThemeSlug(const std::string& themeName) {
    // CleanUtf8 first: a byte that is not UTF-8 becomes U+FFFD, which stays a gap.
    const std::string latin = LatinAscii(CleanUtf8(themeName));
    std::string words;
    bool gap = false;
    for (const char c : latin) {
        const auto u = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
            words += gap && !words.empty() ? std::string("-") + c : std::string(1, c);
            gap = false;
        } else if (c >= 'A' && c <= 'Z') {
            words += gap && !words.empty() ? "-" : "";
            words += static_cast<char>(c - 'A' + 'a');
            gap = false;
        } else if (c == ' ' || c == '.' || c == '/' || c == '-' || u >= 0x80) {
            gap = true; // what ICU left untransliterated parts words too
        }
        // Any other sign is dropped without a gap.
    }
    if (words.size() > kMostSlugCharacters) {
        // Cut between words when one ends inside the limit.
        const bool inWord = words[kMostSlugCharacters] != '-';
        words.resize(kMostSlugCharacters);
        const std::size_t lastGap = words.rfind('-');
        if (inWord && lastGap != std::string::npos) {
            words.resize(lastGap);
        }
    }
    while (!words.empty() && words.back() == '-') {
        words.pop_back();
    }
    return words.empty() ? "tema-" + ShortHash(themeName) : words;
}

} // namespace pagimar
