// The page model: what the design's settings and style become, and the small text helpers
// every modern export leans on.

#include "export/design_css.h"
#include "export/markup.h"
#include "export/page_model.h"
#include "settings/text_fonts.h"
#include "writers/preview_page.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

namespace pagimar {
namespace {

// The model only carries the pictures; nothing here decodes them.
std::shared_ptr<const ComposedPicture> Pictures(bool withStrip = true) {
    // The bytes are plain text with no picture header, so 800 by 500, passed beside them, is the
    // only size a model built from this can report. With false the strip is nullopt, which stands
    // for a design composed without one.
    const std::string picture = "picture bytes";
    const std::string strip = "strip bytes";
    return std::make_shared<const ComposedPicture>(
        JpegBytes(picture.begin(), picture.end()),
        withStrip ? std::optional<JpegBytes>(JpegBytes(strip.begin(), strip.end())) : std::nullopt,
        800, 500);
}

// Both structs are used exactly as constructed, so this test pins their default values as well as
// the mapping. Changing a default in either struct has to be matched here.
TEST(PageModel, DefaultDesign) {
    const TLayoutSettings s;
    const TStyleState st;
    const std::shared_ptr<const ComposedPicture> pictures = Pictures();
    const PageModel m = BuildPageModel(s, st, pictures);

    EXPECT_EQ(m.title, "Meu Blog");
    EXPECT_EQ(m.language, "pt-BR");
    // Comparing shared pointers checks identity: the model must hold the very object it was given,
    // not a copy with equal bytes.
    EXPECT_EQ(m.pictures, pictures);
    EXPECT_EQ(m.titlePicture.width, 800);
    EXPECT_EQ(m.titlePicture.height, 500);
    // This is an ASSERT because the next two lines dereference the optional; a missing strip must
    // end the test before they run.
    ASSERT_TRUE(m.strip);
    EXPECT_EQ(m.strip->width, 800);
    // No strip size is passed in and the strip's bytes hold none, so the height of 2 cannot have
    // been read from the data.
    EXPECT_EQ(m.strip->height, 2);

    EXPECT_EQ(m.colors.background, "#FFFFFF");
    EXPECT_EQ(m.colors.text, "#000000");
    EXPECT_EQ(m.colors.scrollbar, "#C0C0C0");
    EXPECT_EQ(m.colors.link, "#0000CC");
    EXPECT_EQ(m.colors.visited, "#551A8B");
    EXPECT_EQ(m.colors.hoverBackground, "#FFFFFF");
    EXPECT_EQ(m.textFont.sizePx, 12);
    EXPECT_EQ(m.linkFont.sizePx, 12);
    EXPECT_EQ(m.headingFont.sizePx, 18);
    EXPECT_TRUE(m.headingFont.bold);
    // The classic stack, its links in the old pages' own families.
    EXPECT_EQ(m.textFont.families, "Arial, Times, Tahoma, sans-serif");
    EXPECT_EQ(m.headingFont.families, "Arial, Times, Tahoma, sans-serif");
    EXPECT_EQ(m.linkFont.families, "Times, Arial, Verdana, serif");
    EXPECT_FALSE(m.linkUnderline);
    EXPECT_FALSE(m.visitedUnderline);

    // Each row refers to a block inside m instead of copying it, so the table is valid only while
    // m lives.
    const struct {
        const PageBlock& block;
        const char* title;
        int left, top, width;
    } blocks[] = {{m.posts, "Posts", 10, 300, 480}, {m.profile, "Perfil", 540, 200, 200}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.title);
        EXPECT_EQ(b.block.title, b.title);
        EXPECT_EQ(b.block.left, b.left);
        EXPECT_EQ(b.block.top, b.top);
        EXPECT_EQ(b.block.width, b.width);
        // The height is an optional, and this checks that it is absent, which is how the model
        // says that a block grows with its content. A height of zero would fail here.
        EXPECT_FALSE(b.block.height) << "both blocks start with an infinite height";
        EXPECT_EQ(b.block.opacityPercent, 80);
        EXPECT_EQ(b.block.borderStyle, "none");
        EXPECT_EQ(b.block.borderColor, "#C0C0C0");
        EXPECT_EQ(b.block.background, "#FFFFFF");
        EXPECT_EQ(b.block.scrollbarTrack, "#FFFFFF");
    }
}

// The numbers are all different from one another, and so are the colours, so two crossed fields
// cannot cancel out. If width and height were swapped for the posts, 400 would turn up where 350
// is expected.
TEST(PageModel, EveryControlReachesItsPlace) {
    TLayoutSettings s;
    s.titulopag = "Diário da Música";
    s.TextSize = 16;
    s.LinkSub = true;
    s.VisSub = true;
    // Turning off both infinite flags, here and for the profile below, is what lets the heights
    // 350 and 260 reach the model. The default design leaves both heights empty.
    s.Infin_Mens = false;
    s.AltMens = 350;
    s.LarMens = 400;
    s.HorMen = 30;
    s.VerMen = 320;
    s.Infin_Perfil = false;
    s.AltPerfil = 260;
    s.LarPerfil = 250;
    s.HorPerfil = 500;
    s.VerPerfil = 150;
    s.Opaco = 70;
    s.PostsName = "Mensagens";
    s.PerfilName = "Quem sou";
    TStyleState st;
    st.BackgroundHex = "#102030";
    st.TextHex = "#405060";
    st.ScrollbarHex = "#708090";
    st.BorderHex = "#A0B0C0";
    st.BorderStyle = "double";
    st.LinkHex = "#D0E0F0";
    st.VisitedHex = "#123456";
    st.HoverHex = "#654321";
    st.BlockHex = "#202020";
    // This is a key of the program's font table, not a CSS family. TextFontOrDefault turns it into
    // the stack that is written.
    st.TextFont = "serifa";
    const PageModel m = BuildPageModel(s, st, Pictures());

    EXPECT_EQ(m.title, "Diário da Música");
    EXPECT_EQ(m.colors.background, "#102030");
    EXPECT_EQ(m.colors.text, "#405060");
    EXPECT_EQ(m.colors.scrollbar, "#708090");
    EXPECT_EQ(m.colors.link, "#D0E0F0");
    EXPECT_EQ(m.colors.visited, "#123456");
    EXPECT_EQ(m.colors.hoverBackground, "#654321");
    EXPECT_EQ(m.textFont.sizePx, 16);
    EXPECT_EQ(m.linkFont.sizePx, 16);
    EXPECT_EQ(m.headingFont.sizePx, 18) << "the headings keep their size";
    // Under the classic stack the links have families of their own, as the default design shows.
    // Once another stack is chosen that exception must vanish, so all three fonts are compared
    // with the same entry.
    for (const PageFont* font : {&m.textFont, &m.headingFont, &m.linkFont}) {
        EXPECT_EQ(font->families, TextFontOrDefault("serifa").families)
            << "every text of the blocks in the chosen stack";
    }
    EXPECT_EQ(m.visitedSizePx, 12) << "visited links kept 12px whatever the text size";
    EXPECT_TRUE(m.linkUnderline);
    EXPECT_TRUE(m.visitedUnderline);

    EXPECT_EQ(m.posts.title, "Mensagens");
    EXPECT_EQ(m.posts.left, 30);
    EXPECT_EQ(m.posts.top, 320);
    EXPECT_EQ(m.posts.width, 400);
    // Comparing the optional with a number also proves that it is filled, since an empty optional
    // is never equal to 350.
    EXPECT_EQ(m.posts.height, 350);
    EXPECT_EQ(m.profile.title, "Quem sou");
    EXPECT_EQ(m.profile.left, 500);
    EXPECT_EQ(m.profile.top, 150);
    EXPECT_EQ(m.profile.width, 250);
    EXPECT_EQ(m.profile.height, 260);
    // Opacity, border and block colour have one setting each for the two blocks, so both must show
    // the same values. The scrollbar track has no setting of its own and follows the block colour.
    for (const PageBlock* b : {&m.posts, &m.profile}) {
        EXPECT_EQ(b->opacityPercent, 70);
        EXPECT_EQ(b->borderStyle, "double");
        EXPECT_EQ(b->borderColor, "#A0B0C0");
        EXPECT_EQ(b->background, "#202020");
        EXPECT_EQ(b->scrollbarTrack, "#202020");
    }
}

// A strip needs two things at once: the setting switched on and strip bytes in the pictures. Each
// of the first two cases removes one of them.
TEST(PageModel, StripOnlyWithComfundo) {
    TLayoutSettings s;
    s.comfundo = false;
    EXPECT_FALSE(BuildPageModel(s, {}, Pictures()).strip)
        << "a strip file left by an earlier run is not the design's";
    s.comfundo = true;
    // Here the setting asks for a strip that was never composed. The model simply goes without it,
    // and no exception is thrown.
    EXPECT_FALSE(BuildPageModel(s, {}, Pictures(false)).strip);
    // Missing pictures are an error, unlike a missing strip, because a page cannot be built
    // without its title picture.
    EXPECT_THROW((void)BuildPageModel(s, {}, nullptr), std::invalid_argument);
}

// Only a colour or a word of the border table may reach a style sheet: anything else would
// let a typed value write its own CSS.
TEST(PageModel, StyleValuesOutsideTheirFormsFallBack) {
    // Colours are accepted in either case and come out in capitals, so "#a0b1c2" becomes
    // "#A0B1C2". Border words and font keys must match exactly: "Solid", "Mono" and "mono " with
    // its trailing space all fall back. Each field falls back by itself, as in the "#00000" row,
    // where only the colour and the font are replaced.
    const struct {
        const char* border;
        const char* color;
        const char* font;
        const char* wantBorder;
        const char* wantColor; // the border's; the blocks' when not a fallback
        const char* wantFont;
    } cases[] = {
        {"solid", "#a0b1c2", "mono", "solid", "#A0B1C2", "mono"},
        {"outset", "#FFFFFF", "sistema", "outset", "#FFFFFF", "sistema"},
        {"none", "#00000", "Mono", "none", "#C0C0C0", "classica"},
        {"Solid", "#0000000", "", "none", "#C0C0C0", "classica"},
        {"solid; color: red", "red", "serifa; color: red", "none", "#C0C0C0", "classica"},
        {"", "#GGGGGG", "Arial", "none", "#C0C0C0", "classica"},
        {"hidden", "#12345;", "mono ", "none", "#C0C0C0", "classica"},
    };
    for (const auto& c : cases) {
        TStyleState st;
        st.BorderStyle = c.border;
        st.BorderHex = c.color;
        st.BlockHex = c.color;
        st.TextFont = c.font;
        const PageModel m = BuildPageModel({}, st, Pictures());
        EXPECT_EQ(m.posts.borderStyle, c.wantBorder) << c.border;
        EXPECT_EQ(m.profile.borderStyle, c.wantBorder) << c.border;
        EXPECT_EQ(m.posts.borderColor, c.wantColor) << c.color;
        // One wanted colour serves two fields whose fallbacks differ. "#C0C0C0" in the table marks
        // a refused colour, for which the blocks turn "#FFFFFF"; otherwise they share the border's
        // colour. A row with "#C0C0C0" as a valid input would therefore break this line. The
        // std::string makes the comparison one of text and not of addresses.
        const std::string block = c.wantColor == std::string("#C0C0C0") ? "#FFFFFF" : c.wantColor;
        EXPECT_EQ(m.posts.background, block) << c.color;
        EXPECT_EQ(m.profile.background, block) << c.color;
        EXPECT_EQ(m.textFont.families, TextFontOrDefault(c.wantFont).families) << c.font;
    }
}

// The samples are the preview page's own texts, so the modern page shows what the person
// already saw.
TEST(PageModel, SamplesAreThePreviewPagesTexts) {
    // The same settings and style feed both builders, so a difference between the two pages can
    // only come from their sample texts.
    const TLayoutSettings s;
    const TStyleState st;
    const PageModel m = BuildPageModel(s, st, Pictures());
    const LineList page = BuildPreviewPage(PageMode::kIndex, {s, st});
    std::string preview;
    for (const auto& line : page.Lines()) {
        preview += line + "\n";
    }
    // The preview breaks the post sample over three lines.
    std::string previewFlat = preview;
    // Each line end becomes one space, so the sample, held as a single string, can be found across
    // the breaks. The line-by-line searches further down use the unflattened text.
    for (char& c : previewFlat) {
        if (c == '\n') {
            c = ' ';
        }
    }
    // The count is asserted first because the next line reads element 0.
    ASSERT_EQ(m.postsSample.size(), 1u);
    EXPECT_NE(previewFlat.find(m.postsSample[0]), std::string::npos) << m.postsSample[0];

    int links = 0;
    for (const auto& section : m.profileSample) {
        // A section may have no heading. Searching for an empty one would look for "></", which
        // says nothing about the sample.
        if (!section.heading.empty()) {
            // The bracket on either side makes the heading match an element's whole text, so a
            // fragment of a longer heading does not count.
            EXPECT_NE(preview.find(">" + section.heading + "</"), std::string::npos)
                << section.heading;
        }
        for (const auto& line : section.lines) {
            EXPECT_NE(preview.find(line), std::string::npos) << line;
        }
        for (const auto& link : section.links) {
            EXPECT_NE(preview.find(">" + link.text + "</a>"), std::string::npos) << link.text;
            ++links;
        }
    }
    // The count also guards the loops above: with an empty profile sample they would check nothing
    // and still pass.
    EXPECT_EQ(links, 4);
    for (const char* gone : {"Visitantes", "Música", "contador"}) {
        for (const auto& section : m.profileSample) {
            EXPECT_EQ(section.heading.find(gone), std::string::npos)
                << "the old services' counter and music stay behind";
        }
    }
}

// The title shows the three treatments together: the tab becomes a space, the 0x01 control
// disappears, and the byte 0xFF, which never occurs in UTF-8, becomes U+FFFD, written EF BF BD.
// The line break in the posts' name turns into a space like the tab.
TEST(PageModel, UserTextsAreCleanedOnce) {
    TLayoutSettings s;
    s.titulopag = "Meu\tBlog\x01 \xff!";
    s.PostsName = "Meus\nPosts";
    s.PerfilName = "Eu\x7f";
    const PageModel m = BuildPageModel(s, {}, Pictures());
    EXPECT_EQ(m.title, "Meu Blog \xEF\xBF\xBD!");
    EXPECT_EQ(m.posts.title, "Meus Posts");
    EXPECT_EQ(m.profile.title, "Eu");
}

// Broken input gets one U+FFFD for each byte, not one for each sequence: the cut "\xE2\x82" gives
// two and the four bytes past U+10FFFF give four. Tab, CR and LF each become a space, so "\r\n"
// leaves two. Other controls are dropped, including C2 85, which is well-formed UTF-8 for a
// control character.
TEST(Markup, CleanUtf8) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Coração ú €", "Coração ú €"},
        {"emoji \xF0\x9F\x98\x80 ok", "emoji \xF0\x9F\x98\x80 ok"},
        {"a\xE9z", "a\xEF\xBF\xBDz"},                             // a Windows-1252 byte
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong '/'
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // past U+10FFFF
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"tab\there\r\nnew\x01\x7f\xC2\x85", "tab here  new"}, // C0, DEL and C1 controls
        {"\xEF\xBF\xBE", ""},                                  // U+FFFE, not a character in XML
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanUtf8(c.in), c.out) << c.in;
    }
}

// Both kinds of quote are escaped, so the result fits in element text and in attributes. The
// ampersands that the escapes bring in are not escaped again: "<" gives "&lt;" and not "&amp;lt;".
TEST(Markup, Escape) {
    EXPECT_EQ(EscapeMarkup(R"(<Meu & "Blog" d'Ouro>)"),
              "&lt;Meu &amp; &quot;Blog&quot; d&#39;Ouro&gt;");
    EXPECT_EQ(EscapeMarkup("Ação ú"), "Ação ú") << "every other character as itself";
}

TEST(Markup, Base64MatchesTheStandardVectors) {
    const struct {
        // The input is a std::string because the last row holds a zero byte, at which a plain C
        // string would end. Its length of 5 is given for the same reason. The bytes FF D8 FF give
        // "/9j/", and the two left over, 00 FB, give "APs" and one "=".
        std::string in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFF\xD8\xFF\x00\xFB", 5), "/9j/APs="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64(c.in), c.out) << c.in;
    }
}

TEST(Markup, OpacityText) {
    // Trailing zeros are dropped, so 80 gives "0.8" and 100 gives "1", but a zero right after the
    // point must stay: 5 is "0.05", not "0.5".
    const struct {
        int percent;
        const char* text;
    } cases[] = {{30, "0.3"}, {80, "0.8"}, {85, "0.85"}, {100, "1"}, {5, "0.05"}, {0, "0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(OpacityText(c.percent), c.text) << c.percent;
    }
}

// What lets a block's picture through: its background colour at the opacity, the colour
// itself when opaque; anything but "#RRGGBB" is refused rather than written.
TEST(Markup, TranslucentColor) {
    // Each pair of hex digits becomes one decimal channel, in either case: "#FFf8e0" gives 255,
    // 248 and 224. From 100 percent up the colour is returned as it came, so 120 is treated as
    // opaque.
    const struct {
        const char* color;
        int percent;
        const char* text;
    } cases[] = {
        {"#202020", 80, "rgba(32,32,32,0.8)"}, {"#FFf8e0", 5, "rgba(255,248,224,0.05)"},
        {"#0A0B0C", 0, "rgba(10,11,12,0)"},    {"#202020", 100, "#202020"},
        {"#202020", 120, "#202020"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TranslucentColor(c.color, c.percent), c.text) << c.color << " " << c.percent;
    }
    // Two of these have the right length of seven and fail for other reasons: "202020a" lacks the
    // "#" and "#20202G" has a digit that is not hexadecimal.
    for (const char* bad : {"", "#20202", "#2020200", "202020a", "#20202G", "red"}) {
        EXPECT_THROW((void)TranslucentColor(bad, 80), std::invalid_argument) << bad;
        // At 100 percent the colour is handed back unchanged, so the check has to come before that
        // shortcut or a bad value would pass straight through.
        EXPECT_THROW((void)TranslucentColor(bad, 100), std::invalid_argument) << bad;
    }
}

} // namespace
} // namespace pagimar
