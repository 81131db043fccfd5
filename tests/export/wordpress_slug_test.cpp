// The theme's folder name and text domain: the slug WordPress makes of the theme's name,
// other scripts transliterated, a hash where nothing is left, and what becomes of bytes in
// the name that are not UTF-8.

#include "export/wordpress_slug.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

namespace pagimar {
namespace {

TEST(WordPressThemeSlug, TheSlugWordPressMakesOfTheName) {
    const struct {
        const char* name;
        const char* slug;
    } cases[] = {
        {"Meu Blog", "meu-blog"},
        {"Pagimar", "pagimar"}, // the name of a theme whose title is empty
        {"Diário da Zé", "diario-da-ze"},
        {"Ação, CORAÇÃO & Ñandú!", "acao-coracao-nandu"},
        {"Œuvre Straße Ærø", "oeuvre-strasse-aero"},
        {"  blog   2024  ", "blog-2024"},
        // Signs go without a gap, as WordPress drops them; ".", "/" and "-" part words.
        {"Zé's \"blog\" (v2)", "zes-blog-v2"},
        {"a.b/c--d_e", "a-b-c-d_e"},
        {"Zé's * / blog & ?", "zes-blog"},
        // Other scripts in Latin letters.
        {"Привет, мир", "privet-mir"},
        {"Ελληνικά", "ellenika"},
        {"日本語 blog ✓", "ri-ben-yu-blog"},
        {"İstanbul'da ğüş", "istanbulda-gus"},
        {"Đạo", "dao"},
        {"um título bem comprido que passa de cem letras sem parar aqui e continua e continua "
         "ainda mais além do fim",
         "um-titulo-bem-comprido-que-passa-de-cem-letras-sem-parar-aqui-e-continua-e-continua-"
         "ainda-mais-alem"}, // cut at 100, between words
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordPressThemeSlug(c.name), c.slug) << c.name;
    }
}

// A name that leaves nothing in Latin letters gets a slug of its own, the same every time:
// two such themes do not install over each other.
TEST(WordPressThemeSlug, NamesWithoutLettersGetAHashOfTheirOwn) {
    const char* names[] = {"", "!!! ---", "✓✓✓", "😀", "😀😀", "🌸 🌸", "* /"};
    std::set<std::string> slugs;
    for (const char* name : names) {
        const std::string slug = WordPressThemeSlug(name);
        EXPECT_TRUE(std::regex_match(slug, std::regex("tema-[0-9a-f]{8}"))) << name << ": " << slug;
        EXPECT_EQ(WordPressThemeSlug(name), slug) << name;
        EXPECT_TRUE(slugs.insert(slug).second) << name << " shares " << slug;
    }
}

// A byte that starts no valid sequence is a gap between words on its own: the bytes after it
// are read again, so a letter behind a broken lead byte is kept and no broken form turns into
// a letter.
TEST(WordPressThemeSlug, BytesThatAreNotUtf8AreGaps) {
    const struct {
        const char* name;
        const char* slug;
    } cases[] = {
        {"Blog\xFFZ\xC3\xA9", "blog-ze"},
        {"caf\xC3\x41", "caf-a"},   // the lead byte does not eat the "A" (0x41)
        {"Caf\xE9 Bar", "caf-bar"}, // Latin-1, not UTF-8
        {"\xED\xA0\x80x", "x"},     // a surrogate
        {"\xF4\x90\x80\x80y", "y"}, // beyond U+10FFFF
        {"Zé\xE2\x82", "ze"},       // cut short at the end
        {"\x80\x80\xBFok", "ok"},   // stray continuation bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordPressThemeSlug(c.name), c.slug) << c.name;
    }
    // Overlong forms of "A" stay gaps: nothing is left.
    EXPECT_TRUE(WordPressThemeSlug("\xC1\x81\xE0\x81\x81").starts_with("tema-"));
}

} // namespace
} // namespace pagimar
