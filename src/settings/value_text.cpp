/*
 * Turns text into numbers and colours, or checks and counts its characters, without changing state
 * or throwing on bad input. The readers test every character themselves and return an empty
 * optional at the first that does not belong.
 */
#include "settings/value_text.h"

#include <charconv>

namespace pagimar {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

std::optional<long long> ReadWholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // The sign is already gone, but from_chars would take a second minus: "--5" arrives here as
    // "-5" and has to be refused.
    for (char c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
    }
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<TColor> ReadColorText(std::string_view text) {
    if (text.size() != 7 || text.front() != '#') {
        return std::nullopt;
    }
    // Each pair of digits makes one channel: "#FF8000" gives 15*16+15 = 255, then 8*16+0 = 128,
    // then 0.
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channel[i] = high * 16 + low;
    }
    return RgbColor(channel[0], channel[1], channel[2]);
}

std::optional<std::size_t> FindControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            return i;
        }
    }
    return std::nullopt;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // A continuation byte (10xxxxxx) goes on a character already counted.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace pagimar
