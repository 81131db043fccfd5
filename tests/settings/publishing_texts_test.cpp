/*
 * Checks the two rules that publishing texts depend on: which strings count as an http or https
 * address, and how a field's name leads to its descriptor. The addresses run as a table with one
 * expectation per row, while the field test goes from a name through the descriptor's member
 * pointer to the value inside a PublishingTexts.
 */
#include "settings/publishing_texts.h"

#include <gtest/gtest.h>
#include <string>

namespace pagimar {
namespace {

// An address goes into attributes, url() and srcset lists as it is: anything that could end
// one of them, or a scheme that runs code, is refused.
TEST(PublishingTexts, WebAddresses) {
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {"https://fotos.example/blog", true},
        {"http://fotos.example:8080/a/b/", true},
        {"https://xn--caf-dma.example/a-b_c~d/%C3%A9?x=1&y=2#f", true},
        {"https://1.2.3.4/", true},
        {"", false},
        {"fotos.example/blog", false},
        {"javascript:alert(1)", false},
        {"data:image/png;base64,AAAA", false},
        {"ftp://fotos.example/", false},
        {"https://", false},
        {"https:///caminho", false},
        {"https://-a.example/", false},
        {"https://a b.example/", false},
        {"https://a.example/x y", false},
        {"https://a.example/\"onload=\"x", false},
        {"https://a.example/'x", false},
        {"https://a.example/x)", false},
        {"https://a.example/x,y 2x", false},
        {"https://a.example/<script>", false},
        {"https://a.example/a\\b", false},
        {"https://a.example/\n", false},
        {"https://a.example/caf\xC3\xA9", false},
        {"https://user@a.example/", false},
        {"https://a.example/" + std::string(1990, 'a'), false},
        {"https://a.example/" + std::string(1980, 'a'), true},
    };
    // The last two rows bracket the length limit: the prefix is 18 characters, so 2008 characters
    // in all are refused and 1998 are accepted.
    for (const auto& c : cases) {
        EXPECT_EQ(IsWebAddress(c.text), c.accepted) << c.text;
    }
}

TEST(PublishingTexts, FieldsByName) {
    // Asserted rather than expected, since the next line dereferences the result.
    ASSERT_NE(FindPublishingTextField("PictureAddress"), nullptr);
    EXPECT_TRUE(FindPublishingTextField("PictureAddress")->address);
    EXPECT_TRUE(FindPublishingTextField("AuthorUri")->address);
    EXPECT_FALSE(FindPublishingTextField("Author")->address);
    EXPECT_FALSE(FindPublishingTextField("Description")->address);
    // Names match by exact case, and an unknown name gives null.
    EXPECT_EQ(FindPublishingTextField("description"), nullptr);
    PublishingTexts texts;
    // The descriptor holds a pointer to member, so it needs an object to write into.
    texts.*FindPublishingTextField("Author")->field = "Ana";
    EXPECT_EQ(texts.Author, "Ana");
}

} // namespace
} // namespace pagimar
