// The theme's folder name: what a title becomes, and what becomes of bytes in it that are
// not UTF-8.

#include "export/wordpress_slug.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

TEST(WordPressThemeSlug, LowerCaseAsciiPrefixed) {
    const struct {
        const char* title;
        const char* slug;
    } cases[] = {
        {"Meu Blog", "pagimar-meu-blog"},
        {"Diário da Zé", "pagimar-diario-da-ze"},
        {"Ação, CORAÇÃO & Ñandú!", "pagimar-acao-coracao-nandu"},
        {"Œuvre Straße Ærø", "pagimar-oeuvre-strasse-aero"},
        {"  blog   2024  ", "pagimar-blog-2024"},
        {"日本語 blog ✓", "pagimar-blog"},
        {"", "pagimar"},
        {"!!! ---", "pagimar"},
        {"um título bem comprido que passa de sessenta letras sem parar aqui", // cut at 60
         "pagimar-um-titulo-bem-comprido-que-passa-de-sessenta-letras-sem"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordPressThemeSlug(c.title), c.slug) << c.title;
    }
}

// A byte that starts no valid sequence is a gap between words on its own: the bytes after it
// are read again, so a letter behind a broken lead byte is kept and no broken form turns into
// a letter.
TEST(WordPressThemeSlug, BytesThatAreNotUtf8AreGaps) {
    const struct {
        const char* title;
        const char* slug;
    } cases[] = {
        {"Blog\xFFZ\xC3\xA9", "pagimar-blog-ze"},
        {"caf\xC3\x41", "pagimar-caf-a"},    // the lead byte does not eat the "A" (0x41)
        {"Caf\xE9 Bar", "pagimar-caf-bar"},  // Latin-1, not UTF-8
        {"\xC1\x81\xE0\x81\x81", "pagimar"}, // overlong forms of "A" stay gaps
        {"\xED\xA0\x80x", "pagimar-x"},      // a surrogate
        {"\xF4\x90\x80\x80y", "pagimar-y"},  // beyond U+10FFFF
        {"Zé\xE2\x82", "pagimar-ze"},        // cut short at the end
        {"\x80\x80\xBFok", "pagimar-ok"},    // stray continuation bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordPressThemeSlug(c.title), c.slug) << c.title;
    }
}

} // namespace
} // namespace pagimar
