/*
 * Checks the decoding of UTF-8 into code points, both for whole texts and one step at a time.
 * Bytes that form no valid sequence become one replacement character each, and reading resumes at
 * the very next byte.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

constexpr char32_t kBad = kReplacementCharacter;

TEST(Utf8, DecodesEveryLengthAndReplacesEachBadByteAlone) {
    // In "cut short at the end", E2 announces three bytes but only 82 follows, so both become
    // replacements: two, not one for the broken group. The text with a NUL inside is built with
    // its length, 3, since a plain C string would end at the NUL.
    const struct {
        const char* name;
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"ascii", "Az~", U"Az~"},
        {"nul inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        {"two bytes", "\xC3\xA7\xC3\xA3o", U"ção"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"valid U+FFFD", "\xEF\xBF\xBD", U"\uFFFD"},
        // Each byte that cannot start a sequence is one replacement; what follows it is read
        // afresh, so an ASCII byte right after a broken sequence survives.
        {"stray continuation",
         "a\x80"
         "b",
         {U'a', kBad, U'b'}},
        {"cut short at the end", "a\xE2\x82", {U'a', kBad, kBad}},
        {"cut short by ascii", "\xC3(", {kBad, U'('}},
        {"overlong two", "\xC0\xAF", {kBad, kBad}},
        {"overlong C1", "\xC1\xBF", {kBad, kBad}},
        {"overlong three", "\xE0\x80\xAF", {kBad, kBad, kBad}},
        {"overlong four", "\xF0\x8F\xBF\xBF", {kBad, kBad, kBad, kBad}},
        {"surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
        {"F5 lead", "\xF5\x80", {kBad, kBad}},
        {"FF", "\xFF", {kBad}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
    }
}

TEST(Utf8, NextCodePointMovesPastExactlyWhatItRead) {
    const std::string text = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80x";
    // Both input and output: each call reads at this position and moves it on. The characters take
    // 2, 3 and 4 bytes, the stray 0x80 and the "x" one each, which gives the ends 2, 5, 9, 10 and
    // 11.
    std::size_t pos = 0;
    const std::pair<char32_t, std::size_t> steps[] = {
        {U'\u00E9', 2}, {U'\u20AC', 5}, {U'\U0001F600', 9}, {kBad, 10}, {U'x', 11}};
    for (const auto& [cp, end] : steps) {
        EXPECT_EQ(NextCodePoint(text, pos), cp);
        EXPECT_EQ(pos, end);
    }
}

} // namespace
} // namespace pagimar
