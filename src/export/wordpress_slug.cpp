#include "export/wordpress_slug.h"

#include "common/utf8.h"

namespace pagimar {

namespace {

constexpr std::size_t kMostSlugCharacters = 60;

// The ASCII letters of U+00C0 to U+00FF; "" for the two signs among them.
constexpr const char* kLatin1Letters[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};

std::string AsciiLetters(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return std::string(1, static_cast<char>(c));
    }
    if (c >= 'A' && c <= 'Z') {
        return std::string(1, static_cast<char>(c - 'A' + 'a'));
    }
    if (c >= 0xC0 && c <= 0xFF) {
        return kLatin1Letters[c - 0xC0];
    }
    switch (c) {
    case 0x152: // Œ œ
    case 0x153:
        return "oe";
    case 0x160: // Š š
    case 0x161:
        return "s";
    case 0x17D: // Ž ž
    case 0x17E:
        return "z";
    case 0x178: // Ÿ
        return "y";
    default:
        return "";
    }
}

} // namespace

std::string WordPressThemeSlug(const std::string& title) {
    std::string words;
    bool gap = false;
    for (const char32_t c : DecodeUtf8(title)) {
        const std::string letters = AsciiLetters(c);
        if (letters.empty()) {
            gap = true;
            continue;
        }
        if (gap && !words.empty()) {
            words += '-';
        }
        gap = false;
        words += letters;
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
    return words.empty() ? std::string("pagimar") : "pagimar-" + words;
}

} // namespace pagimar
