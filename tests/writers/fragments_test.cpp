/*
 * Checks the text blocks that make up a page, one writer function at a time. Each function appends
 * its lines to a LineList, so the tests read results by index, and when several blocks share a
 * list the indices run on from one block to the next. Line counts are pinned first, because the
 * fixed indices used here and in the page tests shift as soon as a block gains or loses a line.
 * The last test looks at the shape of the web addresses that the blocks link to.
 */
#include "writers/addresses.h"
#include "writers/fragments.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

// Starts with default settings and style. Tests change the fields first and call in() afterwards,
// for each block, so that the block is built from the current values.
struct Fixture {
    TLayoutSettings settings;
    TStyleState style;
    PageInputs in() const { return PageInputs{settings, style}; }
};

TEST(Fragments, LineCounts) {
    Fixture f;
    // The lambdas capture the fixture by reference and run only in the loop below, while it is
    // still alive. The Rodape rows show that the mode text is matched by exact case: "preview"
    // gives 5 lines, while "Preview", an empty text and the other words give 9.
    const struct {
        const char* name;
        std::function<void(LineList&)> append;
        std::size_t count;
    } cases[] = {
        {"Cabecalho", [&](LineList& l) { Cabecalho(f.in(), l); }, 17},
        {"BodyPost", [&](LineList& l) { BodyPost(f.in(), l); }, 6},
        {"Perfil1", [&](LineList& l) { Perfil1(f.in(), l); }, 5},
        {"Perfil2", [&](LineList& l) { Perfil2(l); }, 5},
        {"BlogsAmigos", [&](LineList& l) { BlogsAmigos(l); }, 7},
        {"Rodape preview", [&](LineList& l) { Rodape(PageModeFromText("preview"), l); }, 5},
        {"Rodape pagina", [&](LineList& l) { Rodape(PageModeFromText("pagina"), l); }, 9},
        {"Rodape index", [&](LineList& l) { Rodape(PageModeFromText("index"), l); }, 9},
        {"Rodape empty", [&](LineList& l) { Rodape(PageModeFromText(""), l); }, 9},
        {"Rodape Preview", [&](LineList& l) { Rodape(PageModeFromText("Preview"), l); }, 9},
    };
    for (const auto& c : cases) {
        LineList lines;
        // A line put in beforehand proves that the block appends and does not clear the list. It
        // also explains the one added to each expected count.
        lines.Add("kept");
        c.append(lines);
        EXPECT_EQ(lines.Count(), c.count + 1) << c.name;
        EXPECT_EQ(lines[0], "kept") << c.name;
    }
}

TEST(Fragments, CabecalhoWithDefaults) {
    Fixture f;
    LineList l;
    Cabecalho(f.in(), l);
    EXPECT_EQ(l[0], R"(<meta name="Author" content="Lumivel">)");
    EXPECT_EQ(l[2], "da Corporação Tavrosi. URL: " + addresses::MakerSiteUrl + "\">");
    // The keyword text runs over several list entries, so an entry can end or begin in the middle
    // of a tag. The breaks between entries are part of what is pinned.
    EXPECT_EQ(l[4], R"(theblog, uol, weblogger, tutorial">)");
    EXPECT_EQ(l[7],
              R"(.data { Font-size:12px; Color: #000000; Font-Family: "Arial,Times,Tahoma";})");
    EXPECT_EQ(l[8],
              R"(.perfil { Font-Size:12px; Color: #000000; Font-Family: "Arial,Times,Tahoma"; })");
    // The .texto rule's first line ends with a blank.
    EXPECT_EQ(l[9], R"(.texto { Font-Size:12px; Font-Family: "Arial,Times,Tahoma"; )");
    EXPECT_EQ(l[11], R"(a { font-family:"times,arial,verdana"; font-size:12px; color:#0000CC)");
    // The link rule is split over two entries, 11 and 12: the first ends with the colour and the
    // second starts with the semicolon that closes it. Entries 14 and 15 do the same for visited
    // links.
    EXPECT_EQ(l[12], "; text-decoration:none; }");
    EXPECT_EQ(l[13], "a:hover{ background-color: #FFFFFF }");
    EXPECT_EQ(l[14],
              R"(a:visited { font-family:"times,arial,verdana"; font-size:12px; color:#551A8B)");
    EXPECT_EQ(l[15], "; text-decoration:none; }");
    // Two blanks before Scrollbar-Track-color.
    EXPECT_EQ(l[16], "BODY { Scrollbar-Face-Color: #C0C0C0;  Scrollbar-Track-color: #FFFFFF; "
                     "background-color: #FFFFFF;");
}

TEST(Fragments, CabecalhoFollowsSettingsAndStyle) {
    Fixture f;
    // With a text size of 20 the link rule reads 20px while the subtitle rule reads 18px, so the
    // two must not be assumed equal.
    f.settings.TextSize = 20;
    f.settings.VisSub = true;
    f.style.TextHex = "#112233";
    f.style.BackgroundHex = "#ABCDEF";
    LineList l;
    Cabecalho(f.in(), l);
    EXPECT_EQ(l[6], ".subtitulo{ Color: #112233; font-size:18px; font-weight: bold;}");
    EXPECT_EQ(l[11], R"(a { font-family:"times,arial,verdana"; font-size:20px; color:#0000CC)");
    // Each underline setting acts on its own rule. Only VisSub is switched on, so entry 12 keeps
    // "none" while entry 15 changes.
    EXPECT_EQ(l[12], "; text-decoration:none; }");      // LinkSub still unchecked
    EXPECT_EQ(l[15], "; text-decoration:underline; }"); // VisSub checked
    // Visited links keep 12px whatever the text size.
    EXPECT_NE(l[14].find("font-size:12px;"), std::string::npos);
    // The background colour is used twice in this line, for the scrollbar track and for the page
    // itself. The bar's face has its own style field and stays at its default.
    EXPECT_EQ(l[16], "BODY { Scrollbar-Face-Color: #C0C0C0;  Scrollbar-Track-color: #ABCDEF; "
                     "background-color: #ABCDEF;");
}

// Height is written only when the block is not set to grow without limit. With Infin_Mens off the
// last style entry is Height:240px; followed by the closing of the tag, and with it on the entry
// holds just the closing.
TEST(Fragments, BlocksWithFixedAndInfiniteHeights) {
    Fixture f;
    f.settings.Infin_Mens = false;
    f.style.BorderStyle = "solid";
    LineList post;
    BodyPost(f.in(), post);
    EXPECT_EQ(post[0], R"(<DIV id="postagem" style="Z-Index: 10; Position: absolute; top:300px; )"
                       R"(left:10px; Width:480px;)");
    // Posts and profile share the same border style and colour, but the post block breaks the
    // border rule over two entries, while the profile block keeps it in one.
    EXPECT_EQ(post[1], "overflow:auto; background-color: #FFFFFF; Scrollbar-Track-color: #FFFFFF;");
    EXPECT_EQ(post[2], "filter: alpha(opacity=80, style=0); border-style:solid");
    EXPECT_EQ(post[3], "; border-color:#C0C0C0;");
    EXPECT_EQ(post[4], R"(Height:240px;">)");
    EXPECT_EQ(post[5], "");

    LineList profile;
    Perfil1(f.in(), profile);
    EXPECT_EQ(profile[0], R"(<DIV id="perfil" style="Z-Index: 10; Position: absolute; top:200px; )"
                          R"(left:540px; Width:200px;)");
    EXPECT_EQ(profile[2],
              "filter: alpha(opacity=80, style=0); border-style:solid; border-color:#C0C0C0;");
    EXPECT_EQ(profile[3], R"(">)"); // Infin_Perfil checked by default
    EXPECT_EQ(profile[4], "");

    // Both switches are flipped, so each block is seen in its fixed and its unlimited form over
    // the whole test.
    f.settings.Infin_Mens = true;
    f.settings.Infin_Perfil = false;
    f.settings.AltPerfil = 760;
    LineList again;
    BodyPost(f.in(), again);
    Perfil1(f.in(), again);
    EXPECT_EQ(again[4], R"(">)");
    // Both blocks went into one list. BodyPost takes entries 0 to 5, so the profile's height
    // entry, its index 3, is found at 6 + 3 = 9.
    EXPECT_EQ(again[9], R"(Height:760px;">)");
}

TEST(Fragments, FixedTexts) {
    // Three blocks in one list: Perfil2 fills entries 0 to 4, BlogsAmigos 5 to 11 and Rodape 12 to
    // 20. Adding a line to one block moves the indices of those after it.
    LineList l;
    Perfil2(l);
    BlogsAmigos(l);
    Rodape(PageModeFromText("pagina"), l);
    EXPECT_EQ(l[3], "Não gosto: escreva do que não gosta</div><P>");
    EXPECT_EQ(l[4], "");
    EXPECT_EQ(l[7], "<A href=\"" + addresses::FriendBloggerExampleUrl +
                        R"(" target="_blank">Blogger Página Exemplo</a><BR>)");
    EXPECT_EQ(l[10], "<A href=\"" + addresses::FriendWebloggerExampleUrl +
                         R"(" target="_blank">Weblogger Página Exemplo</a><P>)");
    EXPECT_EQ(l[11], "<!-- Fim dos links dos amigos -->"); // no empty line after the friends
    EXPECT_EQ(l[12], R"(<div class="subtitulo" align=center>Música</div>)");
    EXPECT_EQ(l[15], "<!-- Créditos - NÃO REMOVER -->");
    EXPECT_EQ(l[17], "<img src=\"" + addresses::CreditsLogoUrl + "\" border=0></a></center>");
    EXPECT_EQ(l[19], "</td></table></div>");
    EXPECT_EQ(l[20], "</body></html>");
}

TEST(Addresses, FixedPathsAndAbsoluteUrls) {
    // Only the scheme and the tail of each address are pinned, so a host can change without
    // touching this table. A suffix of "/" demands that a home address keeps its trailing slash.
    const struct {
        const std::string& url;
        const char* suffix;
    } cases[] = {
        {addresses::CreditsLogoUrl, "/imagens/tavrosi.gif"},
        {addresses::BligFunctionsScriptUrl, "/js/funcoes_templates.js"},
        {addresses::BloggerCommentScriptUrl, "/1/6/7/xxxxxx/comment.js"},
        {addresses::BloggerButtonImageUrl, "/bloggerbutton.gif"},
        {addresses::TheblogBadgeImageUrl, "theblog_top.gif"},
        {addresses::UolCommentPageUrl, "/comment.html"},
        {addresses::UolVotePageUrl, "/webvote.html"},
        {addresses::UolRecommendPageUrl, "/recommend.html"},
        {addresses::UolBlogBadgeImageUrl, "/mdl/uolblog_t.gif"},
        {addresses::UolCounterImageUrl, "/contador.gif"},
        {addresses::WebloggerHomeUrl, "/"},
        {addresses::WebloggerBadgeImageUrl, "/img/template/wb_selo.gif"},
        {addresses::FriendBloggerExampleUrl, "/"},
        {addresses::FriendTheblogExampleUrl, "/"},
        {addresses::FriendUolExampleUrl, "/"},
        {addresses::FriendWebloggerExampleUrl, "/"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.url.starts_with("http://") || c.url.starts_with("https://")) << c.url;
        EXPECT_TRUE(c.url.ends_with(c.suffix)) << c.url;
    }
}

} // namespace
} // namespace pagimar
