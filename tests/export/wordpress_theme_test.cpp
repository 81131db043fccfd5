// The WordPress theme as a zip, read back with libzip: the folder WordPress installs, the
// files a block theme needs, theme.json read by a JSON parser, the block markup's structure,
// the pictures byte for byte and nothing that names the machine it was made on. How the theme
// looks is checked in WordPress itself (tests/wordpress).

#include "common/errors.h"
#include "export/screenshot_png.h"
#include "export/theme_screenshot.h"
#include "export/wordpress_theme.h"
#include "export_fixture.h"
#include "picture/bitmap.h"
#include "picture/codec/png_decoder.h"
#include "picture/codec/png_encoder.h"
#include "picture/resize.h"
#include "read_zip.h"
#include "settings/text_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::ReadFileBytes;
using test::ReadZip;
using test::WriteFileBytes;

// Reads four bytes from the given offset, most significant first, as PNG stores its numbers: 00 00
// 04 B0 gives 1200. It checks no length, so the caller must know that at + 4 bytes exist.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast comes before the OR because char may be signed: the last byte of 900 (00 00 03
        // 84) would otherwise widen to FFFFFF84 and overwrite the bytes already gathered.
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

// A style.css header field as WordPress reads it: "Name: value" alone on a line.
std::string Header(const std::string& css, const std::string& name) {
    // The name goes into the pattern unescaped, so it may hold only characters without a meaning
    // in a regex, as the letters and spaces of the fields asked for here. The ": " right after it
    // keeps "Author" from matching the "Author URI" line.
    const std::regex field("(^|\n)" + name + ": ([^\n]*)\n");
    std::smatch m;
    // Group 2 is the value, group 1 the line start. "(none)" sets a missing line apart from a
    // field that is present but empty, which gives "".
    return std::regex_search(css, m, field) ? m[2].str() : "(none)";
}

// Each test sets the fixture's settings and style, builds a PageModel with Model() and passes it
// to Export. Settings changed after Model() need a new model to have an effect, so the order
// matters.
class WordPressTheme : public test::ExportFixture {
protected:
    fs::path zip = dir / "tema.zip";

    // Writes the theme to the zip and reads it back, so the tests judge what is on disk. The keys
    // are entry paths, with folders ending in "/"; as the map is sorted, begin() is the theme's
    // top folder, which later tests use to learn or report its name.
    std::map<std::string, std::string> Export(const PageModel& model) {
        ExportWordPressTheme(model, zip);
        return ReadZip(zip);
    }
};

// The set is compared as a whole, so an entry too many fails just as a missing one does. It has 19
// names, folders included, and the count after the last export in FailuresLeaveTheEarlierZip must
// change along with it.
TEST_F(WordPressTheme, OneFolderWithEveryFileOfABlockTheme) {
    settings.titulopag = "Diário da Zé";
    const PageModel model = Model(800, 500);
    const auto files = Export(model);

    const std::string top = "diario-da-ze/";
    const std::set<std::string> expected = {
        top,
        top + "style.css",
        top + "theme.json",
        top + "functions.php",
        top + "readme.txt",
        top + "screenshot.png",
        top + "templates/",
        top + "templates/index.html",
        top + "templates/single.html",
        top + "templates/page.html",
        top + "parts/",
        top + "parts/titulo.html",
        top + "parts/perfil.html",
        top + "patterns/",
        top + "patterns/titulo.php",
        top + "assets/",
        top + "assets/images/",
        top + "assets/images/1image.jpg",
        top + "assets/images/1image_fnd.jpg",
    };
    std::set<std::string> names;
    for (const auto& [name, bytes] : files) {
        names.insert(name);
    }
    EXPECT_EQ(names, expected);

    // The layout folder's pictures are the reference: equal bytes show that the export copies the
    // JPEGs and does not encode them a second time, which would lose quality.
    EXPECT_EQ(files.at(top + "assets/images/1image.jpg"),
              ReadFileBytes(layoutFolder / "images/1image.jpg"));
    EXPECT_EQ(files.at(top + "assets/images/1image_fnd.jpg"),
              ReadFileBytes(layoutFolder / "images/1image_fnd.jpg"));

    const std::string& png = files.at(top + "screenshot.png");
    // The header fields below reach up to byte 24: 8 of signature, 4 of chunk length, "IHDR" at
    // 12, width at 16 and height at 20. The assertion stops the test before a short file is read
    // past its end.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian(png, 16), 1200u);
    EXPECT_EQ(BigEndian(png, 20), 900u);

    const std::string& css = files.at(top + "style.css");
    // rfind with position 0 can match only at the start, so this is a "starts with" check that
    // does not search the rest of the text.
    EXPECT_EQ(css.rfind("/*\n", 0), 0u) << "the header opens the file";
    EXPECT_EQ(Header(css, "Theme Name"), "Diário da Zé");
    EXPECT_EQ(Header(css, "Text Domain"), "diario-da-ze") << "the folder's name";
    EXPECT_EQ(Header(css, "Author"), "Pagimar") << "the author when the design names nobody";
    EXPECT_EQ(Header(css, "Author URI"), "(none)") << "no address: no line";
    for (const char* field : {"Description", "Version", "Requires at least", "Tested up to",
                              "Requires PHP", "License", "License URI"}) {
        EXPECT_NE(Header(css, field), "(none)") << field;
    }
    EXPECT_NE(css.find("background-image: url(assets/images/1image_fnd.jpg)"), std::string::npos)
        << "the strip relative to the sheet, inside the theme";
    EXPECT_NE(css.find("@media (max-width: 799px)"), std::string::npos) << "phones: one column";

    const std::string& functions = files.at(top + "functions.php");
    EXPECT_EQ(functions.rfind("<?php\n", 0), 0u);
    EXPECT_NE(functions.find("wp_enqueue_style( 'diario-da-ze', get_stylesheet_uri()"),
              std::string::npos);
    EXPECT_NE(functions.find("add_action( 'wp_enqueue_scripts', "), std::string::npos);

    const std::string& readme = files.at(top + "readme.txt");
    EXPECT_EQ(readme.rfind("=== Diário da Zé ===\n", 0), 0u);
    for (const char* section : {"== Description ==", "== Installation ==", "== Changelog =="}) {
        EXPECT_NE(readme.find(section), std::string::npos) << section;
    }
}

TEST_F(WordPressTheme, ThemeJsonDeclaresEveryPresetTheSheetUses) {
    settings.TextSize = 14;
    settings.LinkSub = true;
    // 65 percent of 255 is 165.75, which rounds to 166, or A6 in hexadecimal: the alpha expected
    // at the end of the two block backgrounds below.
    settings.Opaco = 65;
    style.TextHex = "#222222";
    style.LinkHex = "#CC0000";
    style.BackgroundHex = "#F0E0D0";
    style.BorderHex = "#336699";
    style.BlockHex = "#0A0B0C";
    style.TextFont = "mono";
    // The width of 640 comes back below as the layout's wideSize, while contentSize follows the
    // posts block's own width.
    const PageModel model = Model(640, 480);
    const auto files = Export(model);
    const std::string top = "meu-blog/";

    const Json json = Json::parse(files.at(top + "theme.json"));
    EXPECT_EQ(json.at("version"), 2);

    std::map<std::string, std::string> palette;
    for (const Json& color : json.at("settings").at("color").at("palette")) {
        palette[color.at("slug")] = color.at("color");
        EXPECT_FALSE(color.at("name").get<std::string>().empty());
    }
    // A slug that is not in the palette yields an empty string here and fails the comparison,
    // without an exception that would hide the checks after it.
    EXPECT_EQ(palette["fundo"], "#F0E0D0");
    EXPECT_EQ(palette["texto"], "#222222");
    EXPECT_EQ(palette["link"], "#CC0000");
    EXPECT_EQ(palette["posts-borda"], "#336699");
    // The blocks' backgrounds at 65% (0xA6 of 0xFF): the only translucent presets, written as
    // the site editor's picker writes them and WordPress's filter of saved styles keeps them.
    EXPECT_EQ(palette["posts-fundo"], "#0A0B0CA6");
    EXPECT_EQ(palette["perfil-fundo"], "#0A0B0CA6");
    // count() is used because [] would insert an empty colour for a missing slug, and the loop
    // below would then report that one as malformed too.
    EXPECT_EQ(palette.count("imagem-1"), 1u) << "the picture's own colours";
    // Only slugs that end in "-fundo" may carry the two alpha digits. The page's own "fundo" has
    // no hyphen before it, so it must be an opaque six-digit colour like the others.
    for (const auto& [slug, color] : palette) {
        EXPECT_TRUE(std::regex_match(
            color,
            std::regex(slug.ends_with("-fundo") ? "#[0-9A-F]{6}([0-9A-F]{2})?" : "#[0-9A-F]{6}")))
            << slug << " " << color;
    }

    // Names are kept in the form that follows "--wp--preset--" in a variable, for example
    // "color--texto", so that the text captured from the sheet can be looked up without being
    // taken apart.
    std::set<std::string> declared;
    for (const auto& [slug, color] : palette) {
        declared.insert("color--" + slug);
    }
    const Json& typography = json.at("settings").at("typography");
    for (const Json& size : typography.at("fontSizes")) {
        declared.insert("font-size--" + size.at("slug").get<std::string>());
    }
    for (const Json& family : typography.at("fontFamilies")) {
        declared.insert("font-family--" + family.at("slug").get<std::string>());
    }
    EXPECT_EQ(typography.at("fontSizes").at(0).at("size"), "14px");
    // The stack of the design's text for every text of the blocks, links too: one preset, so
    // that the site editor changes them together.
    ASSERT_EQ(typography.at("fontFamilies").size(), 1u);
    EXPECT_EQ(typography.at("fontFamilies").at(0).at("fontFamily"),
              TextFontOrDefault("mono").families);
    EXPECT_EQ(json.at("styles").at("elements").at("link").at("typography").at("fontFamily"),
              "var(--wp--preset--font-family--texto)");
    EXPECT_EQ(json.at("settings").at("layout").at("contentSize"),
              std::to_string(model.posts.width) + "px");
    EXPECT_EQ(json.at("settings").at("layout").at("wideSize"), "640px");
    EXPECT_EQ(json.at("styles").at("elements").at("link").at("typography").at("textDecoration"),
              "underline");

    // A variable the sheet or the styles use that theme.json does not declare would leave the
    // property without a value: the design's colour or font silently lost.
    const std::regex use(R"(var\(--wp--preset--([a-z-]+--[a-z0-9-]+)\))");
    const std::string css = files.at(top + "style.css");
    // Turned back into text so that one pattern can search both the sheet and the styles. Both
    // strings are named variables because the regex iterators keep pointing into them.
    const std::string styles = json.at("styles").dump();
    int uses = 0;
    for (const std::string* text : {&css, &styles}) {
        for (std::sregex_iterator it(text->begin(), text->end(), use), end; it != end; ++it) {
            ++uses;
            EXPECT_EQ(declared.count((*it)[1]), 1u) << (*it)[0];
        }
    }
    // Without a minimum, the loop above would pass even if the pattern matched nothing, for
    // instance after a change in how the variables are written.
    EXPECT_GT(uses, 20);
    EXPECT_EQ(css.find("#CC0000"), std::string::npos) << "colours live in theme.json only";
    EXPECT_EQ(css.find("opacity"), std::string::npos)
        << "the blocks' backgrounds are translucent, never the blocks";

    // Every template part the templates name is declared, and has its file.
    std::set<std::string> parts;
    for (const Json& part : json.at("templateParts")) {
        parts.insert(part.at("name"));
        EXPECT_EQ(files.count(top + "parts/" + part.at("name").get<std::string>() + ".html"), 1u);
    }
    EXPECT_EQ(parts, (std::set<std::string>{"titulo", "perfil"}));
}

// WordPress reads a template as a tree of block comments; a comment left open, or attributes
// that are not JSON, and the editor shows the template broken.
TEST_F(WordPressTheme, BlockMarkupNestsAndNamesWhatExists) {
    const PageModel model = Model();
    const auto files = Export(model);
    const std::string top = "meu-blog/";
    // Group 1 is the slash of a closing comment, 2 the block's name, 3 its JSON attributes and 4
    // the slash of a block that closes itself. wp:pattern {"slug":"meu-blog/titulo"} / fills
    // groups 2, 3 and 4. The attributes must stand on one line, as the dot matches no line break,
    // and nested braces are taken in because the match must go on to the comment's end.
    const std::regex comment(R"(<!-- (/)?wp:([a-z][a-z0-9/-]*) (?:(\{.*?\}) )?(/)?-->)");

    std::map<std::string, std::set<std::string>> used; // block name -> slugs it names
    for (const char* name : {"templates/index.html", "templates/single.html", "templates/page.html",
                             "parts/titulo.html", "parts/perfil.html", "patterns/titulo.php"}) {
        SCOPED_TRACE(name);
        const std::string& html = files.at(top + name);
        // The blocks opened and not yet closed, innermost last: an opening comment pushes its
        // name, a closing one must name the last entry and removes it, and a block that closes
        // itself leaves the stack alone.
        std::vector<std::string> open;
        int blocks = 0;
        for (std::sregex_iterator it(html.begin(), html.end(), comment), end; it != end; ++it) {
            const std::string block = (*it)[2];
            ++blocks;
            if ((*it)[3].matched) {
                // With exceptions turned off, bad JSON comes back as a discarded value, so the
                // assertion can show the offending text instead of the test ending in a parse
                // error.
                const Json attributes = Json::parse((*it)[3].str(), nullptr, false);
                ASSERT_FALSE(attributes.is_discarded()) << (*it)[3];
                if (attributes.contains("slug")) {
                    used[block].insert(attributes.at("slug"));
                }
            }
            if ((*it)[1].matched) {
                // Has to be an assertion that ends the test, since back() and pop_back() on an
                // empty vector are undefined.
                ASSERT_FALSE(open.empty()) << "closes " << block << " that is not open";
                EXPECT_EQ(open.back(), block);
                open.pop_back();
            } else if (!(*it)[4].matched) {
                open.push_back(block);
            }
        }
        // The message calls back() only when the check fails, and then the vector holds at least
        // one name.
        EXPECT_TRUE(open.empty()) << "left open: " << open.back();
        EXPECT_GT(blocks, 0);
        // Every block comment was read by the pattern above: none is malformed.
        std::size_t comments = 0;
        // Counts block comments by their first characters alone, whatever follows. One that the
        // strict pattern skipped, for example for a missing space before its end, makes this count
        // larger than the number of blocks. The search goes on one character past each find, so it
        // moves forward until nothing is left.
        for (std::size_t at = 0; (at = html.find("<!-- ", at)) != std::string::npos; ++at) {
            comments +=
                html.compare(at, 8, "<!-- wp:") == 0 || html.compare(at, 9, "<!-- /wp:") == 0;
        }
        EXPECT_EQ(comments, static_cast<std::size_t>(blocks));
    }
    // Slugs are gathered over all six files, so this says that the templates together name both
    // parts and nothing else.
    EXPECT_EQ(used["template-part"], (std::set<std::string>{"titulo", "perfil"}));
    EXPECT_EQ(used["pattern"], (std::set<std::string>{top + "titulo"}));
    // The pattern's file must announce the very slug the templates ask for, here
    // "meu-blog/titulo". The theme's folder is part of it, so the two must change together.
    EXPECT_NE(files.at(top + "patterns/titulo.php").find(" * Slug: " + top + "titulo\n"),
              std::string::npos);

    // The posts block holds the site's posts, the sample post's comments on single.html; the
    // profile block the tagline, "Sobre", the pages and the archives.
    const std::string& index = files.at(top + "templates/index.html");
    for (const char* part : {"wp:query ", "\"inherit\":true", "wp:post-template", "wp:post-title",
                             "wp:post-date", "wp:post-content",
                             // The landmark holds the block's title picture and the block.
                             "<main class=\"wp-block-group pagimar-bloco\">",
                             "<div class=\"wp-block-group pagimar-posts\">"}) {
        EXPECT_NE(index.find(part), std::string::npos) << part;
    }
    EXPECT_NE(files.at(top + "templates/single.html").find("<!-- wp:comments -->"),
              std::string::npos);
    const std::string& profile = files.at(top + "parts/perfil.html");
    for (const char* part :
         {"<aside class=\"wp-block-group pagimar-bloco\">",
          "<div class=\"wp-block-group pagimar-perfil\">", "wp:site-tagline", ">Sobre</h2>",
          "Nome: escreva seu nome ou apelido", "wp:page-list", "wp:archives"}) {
        EXPECT_NE(profile.find(part), std::string::npos) << part;
    }
}

TEST_F(WordPressTheme, NothingNamesTheMachineItWasMadeOn) {
    settings.titulopag = "Meu Blog";
    const PageModel model = Model();
    const auto files = Export(model);
    const std::string folder = dir.path().string();
    for (const auto& [name, bytes] : files) {
        // Picture data can hold any byte by chance, and the PNG signature itself contains a
        // carriage return, so the text checks below would fail on sound files.
        if (name.ends_with(".jpg") || name.ends_with(".png")) {
            continue;
        }
        SCOPED_TRACE(name);
        // The fixture's temporary folder is where the zip and its sources lie, so its path is the
        // likeliest one to slip into a text file.
        EXPECT_EQ(bytes.find(folder), std::string::npos);
        for (const char* absolute :
             {"file:", "/tmp/", "/home/", "/root/", "127.0.0.1", "localhost", "/wp-content/"}) {
            EXPECT_EQ(bytes.find(absolute), std::string::npos) << absolute;
        }
        EXPECT_EQ(bytes.find('\r'), std::string::npos);
    }
    // The title picture comes through the theme's own address, whatever the site's is.
    // The largest paint: never lazily loaded, fetched before the other pictures.
    const std::string& pattern = files.at("meu-blog/patterns/titulo.php");
    // The address is PHP that runs on the site, so no address is fixed at export. 800 and 500 are
    // the size of the picture that Model() makes without arguments.
    EXPECT_NE(pattern.find("src=\"<?php echo esc_url( get_theme_file_uri( "
                           "'assets/images/1image.jpg' ) ); ?>\" width=\"800\" height=\"500\""),
              std::string::npos);
    EXPECT_NE(pattern.find(" loading=\"eager\" fetchpriority=\"high\">"), std::string::npos)
        << pattern;
}

TEST_F(WordPressTheme, UserTextCannotBreakTheFiles) {
    // One title with something to upset each format: an end of comment for the sheet's header,
    // tags and quotes for HTML, and an opening PHP tag for the pattern file.
    settings.titulopag = "Zé's */ <b>\"blog\"</b> & <?php";
    settings.PerfilName = "Quem \"sou\"";
    const PageModel model = Model();
    const auto files = Export(model);
    const std::string top = "zes-blog/";
    ASSERT_EQ(files.count(top + "style.css"), 1u) << files.begin()->first;

    const std::string& css = files.at(top + "style.css");
    // The tags are gone and their words kept, the comment end is parted by a space, and the PHP
    // tag, which has no closing bracket, is dropped up to the end of the title.
    EXPECT_EQ(Header(css, "Theme Name"), "Zé's * / \"blog\" &");
    // The first comment end in the sheet must be the one alone on its line; the 1 skips the line
    // break before it. If neither were found, the sum would wrap to 0 and the check would still
    // fail.
    EXPECT_EQ(css.find("*/"), css.find("\n*/\n") + 1) << "the header comment ends only once";

    // Parsing undoes the JSON escapes, so the quotes must come back exactly as they were typed.
    // The second template part is the profile, whose title is the name set above.
    const Json json = Json::parse(files.at(top + "theme.json"));
    EXPECT_EQ(json.at("templateParts").at(1).at("title"), "Quem \"sou\"");

    const std::string& pattern = files.at(top + "patterns/titulo.php");
    // Unlike the header, the alternative text keeps the full title, tags included, with its
    // special characters escaped for HTML.
    EXPECT_NE(
        pattern.find("alt=\"Zé&#39;s */ &lt;b&gt;&quot;blog&quot;&lt;/b&gt; &amp; &lt;?php\""),
        std::string::npos);
    // Searching from 1 passes over a tag at the very start of the file. The next one must be the
    // address of the picture; an unescaped title would put its own tag at another place.
    EXPECT_EQ(pattern.find("<?php", 1), pattern.find("<?php echo esc_url"))
        << "no PHP but the theme's own";
}

// What WordPress shows of the theme is plain text on one line: a title or an author with
// tags keeps their words, never a tag, in style.css's header and in readme.txt; the folder,
// the text domain and the PHP names follow the name that is left.
TEST_F(WordPressTheme, HeaderFieldsAndReadmeArePlainText) {
    const struct {
        const char* title;
        const char* author;
        const char* authorUri;
        const char* name;         // Theme Name
        const char* headerAuthor; // Author
        const char* slug;
    } cases[] = {
        {"<script>alert(1)</script>Meu Blog", "", "", "alert(1)Meu Blog", "Pagimar",
         "alert1meu-blog"},
        {"Blog <b>da</b> Zé", "<i>Zé</i> Silva", "https://ze.example.com/", "Blog da Zé",
         "Zé Silva", "blog-da-ze"},
        {"Linha um\nlinha\tdois\r\n", "Ana\n Maria", "", "Linha um linha dois", "Ana Maria",
         "linha-um-linha-dois"},
        {"Fim ?> e */ aqui", "a */ b ?> c", "", "Fim ? > e * / aqui", "a * / b ? > c",
         "fim-e-aqui"},
        {"<b></b>", "<br>", "", "Pagimar", "Pagimar", "pagimar"},
        {"2024: um ano <!-- escondido --> bom", "", "", "2024: um ano bom", "Pagimar",
         "2024-um-ano-bom"},
        {"Блог <em>Мой</em>", "", "", "Блог Мой", "Pagimar", "blog-moj"},
        {"🌸🌸", "", "", "🌸🌸", "Pagimar", nullptr}, // a hash of the name
    };
    for (const auto& c : cases) {
        // Names the title in the output of a failure, because the cases share the same checks.
        SCOPED_TRACE(c.title);
        settings.titulopag = c.title;
        PageModel model = Model();
        // Set on the model after it is built, so the export itself has to clean these texts and
        // cannot count on Model() having done so.
        model.author = c.author; // as a model built elsewhere may hold them
        model.authorUri = c.authorUri;
        const auto files = Export(model);
        std::string slug = c.slug != nullptr ? c.slug : "";
        // For a title without Latin letters the table gives no slug, because the hash is not
        // written down here. It is read from the first entry: "tema-", the hash and "/", cut
        // before the slash, and the checks below then hold the other files to it.
        if (slug.empty()) {
            ASSERT_EQ(files.begin()->first.rfind("tema-", 0), 0u) << files.begin()->first;
            slug = files.begin()->first.substr(0, files.begin()->first.find('/'));
        }
        const std::string top = slug + "/";
        ASSERT_EQ(files.count(top + "style.css"), 1u) << files.begin()->first;
        for (const auto& [path, bytes] : files) {
            EXPECT_EQ(path.rfind(top, 0), 0u) << path << ": one folder, the slug";
        }

        const std::string& css = files.at(top + "style.css");
        // Cut off before the closing line, so that the checks for forbidden characters look at the
        // header and leave the style rules out.
        const std::string header = css.substr(0, css.find("\n*/\n"));
        EXPECT_EQ(Header(css, "Theme Name"), c.name);
        EXPECT_EQ(Header(css, "Author"), c.headerAuthor);
        // An empty address must leave no line at all, which Header reports as "(none)"; an empty
        // value would not pass.
        EXPECT_EQ(Header(css, "Author URI"), *c.authorUri ? c.authorUri : "(none)");
        EXPECT_EQ(Header(css, "Text Domain"), slug);
        EXPECT_EQ(header.find('<'), std::string::npos) << header;
        EXPECT_EQ(header.find('\t'), std::string::npos);
        EXPECT_EQ(header.find('\r'), std::string::npos);
        EXPECT_EQ(header.find("?>"), std::string::npos);
        EXPECT_EQ(css.find("*/"), css.find("\n*/\n") + 1) << "the header comment ends only once";

        const std::string& readme = files.at(top + "readme.txt");
        EXPECT_EQ(readme.rfind("=== " + std::string(c.name) + " ===\n", 0), 0u) << readme;
        EXPECT_EQ(readme.find('<'), std::string::npos) << readme;
        EXPECT_NE(readme.find(std::string(c.name) + ", de " + c.headerAuthor + ".\n"),
                  std::string::npos)
            << readme;

        // PHP names start with a letter, whatever the slug starts with.
        const std::string& functions = files.at(top + "functions.php");
        // The slug "2024-um-ano-bom" shows the need: neither its leading digit nor its hyphens are
        // allowed in a PHP function name, so the slug cannot be used unchanged.
        const std::regex function(R"(\nfunction ([A-Za-z_][A-Za-z0-9_]*)\(\))");
        EXPECT_TRUE(std::regex_search(functions, function)) << functions;
        // The style's handle is a quoted string and not a PHP name, so here the slug stands
        // unaltered.
        EXPECT_NE(functions.find("wp_enqueue_style( '" + slug + "'"), std::string::npos);
    }
}

TEST_F(WordPressTheme, WithoutStripNoStripAnywhere) {
    settings.comfundo = false;
    const PageModel model = Model();
    const auto files = Export(model);
    const std::string top = "meu-blog/";
    // Looks at both the file and its use: a sheet that still named the absent strip would ask the
    // site for a picture that is not there. The title picture must stay, as the setting concerns
    // the strip alone.
    EXPECT_EQ(files.count(top + "assets/images/1image_fnd.jpg"), 0u);
    EXPECT_EQ(files.count(top + "assets/images/1image.jpg"), 1u);
    EXPECT_EQ(files.at(top + "style.css").find("1image_fnd"), std::string::npos);
}

TEST_F(WordPressTheme, FailuresLeaveTheEarlierZip) {
    const PageModel good = Model();
    // A text that no export could produce, so that even a partly written or emptied zip is noticed
    // when it is read back.
    WriteFileBytes(zip, "earlier zip");

    // Composed pictures that do not decode (the screenshot is drawn from them), each named.
    const std::string text = "not a picture";
    const auto bytes = [](std::string_view from) { return JpegBytes(from.begin(), from.end()); };
    // A reference into the good model, which lives to the end of the test. Each broken set below
    // takes one sound picture from it and keeps the true width and height, so only the undecodable
    // bytes can cause the error.
    const ComposedPicture& pictures = *good.pictures;
    const struct {
        std::shared_ptr<const ComposedPicture> pictures;
        const char* named;
    } broken[] = {
        {std::make_shared<const ComposedPicture>(bytes(text), bytes(pictures.StripBytes()),
                                                 pictures.Width(), pictures.Height()),
         "1image.jpg"},
        {std::make_shared<const ComposedPicture>(bytes(pictures.PictureBytes()), bytes(text),
                                                 pictures.Width(), pictures.Height()),
         "1image_fnd.jpg"},
    };
    for (const auto& c : broken) {
        PageModel model = good;
        model.pictures = c.pictures;
        // Caught by hand because the message is checked as well: it has to name the picture at
        // fault, or a user could not tell which of the two is damaged. Reaching ADD_FAILURE means
        // that nothing was thrown.
        try {
            ExportWordPressTheme(model, zip);
            ADD_FAILURE() << "no error";
        } catch (const InvalidPicture& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    // Checked after both failed exports and before the successful one, which replaces the text.
    EXPECT_EQ(ReadFileBytes(zip), "earlier zip");

    try {
        // The folder does not exist, so the failure comes from writing and not from the pictures,
        // and it must be reported as a write error that names the target.
        ExportWordPressTheme(good, dir / "no-such-folder" / "tema.zip");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kWrite);
        EXPECT_NE(std::string(e.what()).find("tema.zip"), std::string::npos) << e.what();
    }

    // The same model and target must work after the failures. This export has the earlier text to
    // overwrite, so it also covers replacing an existing file.
    ExportWordPressTheme(good, zip);
    EXPECT_EQ(ReadZip(zip).size(), 19u);
    // Looks for names that start with a dot, after failed and successful exports alike, so a
    // temporary file that only the error path forgets is found too.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().filename().string()[0], '.')
            << "a temporary file was left: " << entry.path();
    }
}

// The theme list's picture: the picture across the whole width, the strip below it, the
// blocks as their background at their opacity inside their opaque border.
TEST(ThemeScreenshot, DrawsThePageScaledToTheWidth) {
    Bitmap picture(400, 200); // scaled by 3: 1200 x 600
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            std::uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = 200, p[1] = 40, p[2] = 20; // blue-ish, as BGR
        }
    }
    Bitmap strip(400, 2);
    for (int x = 0; x < 400; ++x) {
        std::uint8_t* p = strip.Row(0) + 3 * x;
        p[0] = 10, p[1] = 150, p[2] = 10;
        // Makes both rows of the strip equal, so the expected colour does not depend on which row
        // is drawn at a given height.
        std::copy(p, p + 3, strip.Row(1) + 3 * x);
    }
    PageModel model;
    model.colors.background = "#FFFFFF";
    // In page pixels, before scaling: left 10, top 20, width 100 and height 50 become 30, 60, 300
    // and 150 in the screenshot. The next 50 is the opacity in percent, and the border style
    // "none" means that the width given by the page has no effect.
    model.posts = {"Posts", 10, 20, 100, 50, 50, "none", "#000000", "#FFFFFF", "#FFFFFF"};
    model.profile = {"Perfil", 300,     10,        50,        std::nullopt,
                     50,       "solid", "#FF0000", "#FFFFFF", "#FFFFFF"};

    const Bitmap shot = ThemeScreenshot(model, picture, strip);
    ASSERT_EQ(shot.Width(), 1200);
    ASSERT_EQ(shot.Height(), 900);
    // Returns the channels as ints in the bitmap's order of blue, green, red. Bytes would be
    // printed as characters when a check fails.
    const auto pixel = [&](int x, int y) {
        const std::uint8_t* p = shot.Row(y) + 3 * x;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(5, 5), (std::vector<int>{200, 40, 20})) << "the picture";
    EXPECT_EQ(pixel(600, 590), (std::vector<int>{200, 40, 20})) << "its last scaled rows";
    EXPECT_EQ(pixel(600, 700), (std::vector<int>{10, 150, 10})) << "the strip below";
    EXPECT_EQ(pixel(600, 899), (std::vector<int>{10, 150, 10}));
    // Posts: 30..330 x 60..210, white at half opacity, no border.
    EXPECT_EQ(pixel(31, 61), (std::vector<int>{228, 148, 138}));
    // The corners just inside and just outside the block pin its edges to the pixel. Each channel
    // is the mean of the picture and white, rounded up: (200 + 255) / 2 = 227.5 gives 228, 40
    // gives 148 and 20 gives 138.
    EXPECT_EQ(pixel(329, 209), (std::vector<int>{228, 148, 138}));
    EXPECT_EQ(pixel(29, 61), (std::vector<int>{200, 40, 20}));
    EXPECT_EQ(pixel(31, 211), (std::vector<int>{200, 40, 20}));
    // Profile: from 900,30, 150 wide, down to the bottom; a 9-pixel red border (3 x 3), opaque
    // around the half-opaque white.
    EXPECT_EQ(pixel(904, 500), (std::vector<int>{0, 0, 255}));
    // The border covers 900 to 908, so 925 is inside it, where the picture shows through the
    // white. At row 700 the strip is behind instead: (10 + 255) / 2 gives 133 and (150 + 255) / 2
    // gives 203.
    EXPECT_EQ(pixel(925, 500), (std::vector<int>{228, 148, 138}));
    EXPECT_EQ(pixel(925, 700), (std::vector<int>{133, 203, 133})) << "over the strip";
    EXPECT_EQ(pixel(925, 899), (std::vector<int>{0, 0, 255})) << "the border's bottom edge";
}

// Pictures for the screenshot's encoder, 1200 x 900: one colour; a photo-like one (smooth
// light and colour with fine grain on every pixel, as a busy photo has); and noise alone.
Bitmap ScreenshotPicture(const std::string& kind) {
    Bitmap picture(kScreenshotWidth, kScreenshotHeight);
    // Must not be 0: xorshift turns 0 into 0 again, and the noise would become a single colour.
    std::uint32_t state = 12345;
    const auto random = [&]() { // xorshift32: the same picture every run
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            std::uint8_t* p = picture.Row(y) + 3 * x;
            for (int c = 0; c < 3; ++c) {
                int value = 0;
                if (kind == "flat") {
                    value = 40 + 70 * c;
                } else if (kind == "photo") {
                    // The waves have another length in each channel, so the hue changes over the
                    // picture and not only the brightness. They stay within 38 and 218, and the
                    // grain of -20 to 20 added below widens that to 18 to 238, so clamping does
                    // not flatten any of it.
                    const int smooth = 128 + static_cast<int>(90 * std::sin(x / (60.0 + 25 * c)) *
                                                              std::cos(y / (45.0 + 10 * c)));
                    value = smooth + static_cast<int>(random() % 41) - 20;
                } else {
                    // Every kind other than "flat" and "photo" ends up here, so a misspelt name
                    // gives noise and no error.
                    value = static_cast<int>(random() & 0xFF);
                }
                p[c] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
            }
        }
    }
    return picture;
}

// The PNG's width and height from its header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& png) {
    // Needs at least 24 bytes and does not check the signature, so it is meant for the encoder's
    // own output.
    return {BigEndian(png, 16), BigEndian(png, 20)};
}

// A busy picture's screenshot fits under the theme check's limit at a size the check takes,
// and still shows the picture; a plain one keeps every colour at the recommended size.
TEST(ScreenshotPng, FitsTheLimitAndKeepsThePicture) {
    const struct {
        const char* kind;
        bool exact;
        double mostMeanError; // per channel, against the picture at the PNG's size
    } cases[] = {
        {"flat", true, 0},
        {"photo", false, 14},
        {"noise", false, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const Bitmap picture = ScreenshotPicture(c.kind);
        const std::string png = ScreenshotPng(picture);
        // The size without any reduction tells the cases apart: the flat picture has to be written
        // unchanged, while the other two must start out over the limit.
        const std::size_t fullColours = EncodePng(picture).size();
        std::cout << c.kind << ": " << fullColours << " bytes in full colours, " << png.size()
                  << " as written (" << PngSize(png).first << " x " << PngSize(png).second << ")\n";
        EXPECT_LE(png.size(), kMostScreenshotBytes);
        if (c.exact) {
            EXPECT_EQ(png, EncodePng(picture)) << "fits as it is: written as it is";
            continue;
        }
        // If the picture already fitted, the reduction would not run and the checks below would
        // prove nothing.
        ASSERT_GT(fullColours, kMostScreenshotBytes) << "the picture is not busy enough";
        const auto [width, height] = PngSize(png);
        EXPECT_TRUE((width == 1200 && height == 900) || (width == 880 && height == 660))
            << width << " x " << height;

        const Bitmap back =
            DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
        ASSERT_EQ(back.Width(), static_cast<int>(width));
        // The comparison needs equal sizes. When the encoder chose 880 x 660, the original is
        // shrunk by the same function first, so the error measures mostly the lost colours and not
        // the change of size.
        const Bitmap expected = width == 1200 ? picture : ResizePicture(picture, 880, 660);
        double error = 0;
        for (int y = 0; y < back.Height(); ++y) {
            for (std::size_t i = 0; i < back.RowBytes(); ++i) {
                // The bytes are promoted to int before the subtraction, so a darker result gives a
                // negative difference that abs can turn round, without wrapping.
                error += std::abs(back.Row(y)[i] - expected.Row(y)[i]);
            }
        }
        // Divided by the number of bytes added up, which makes it the mean difference per channel
        // on the scale of 0 to 255 that the table's limits use.
        error /= static_cast<double>(back.Height()) * static_cast<double>(back.RowBytes());
        EXPECT_LT(error, c.mostMeanError);
    }
}

TEST(ThemeScreenshot, ResizeKeepsAFlatColourAndTheSize) {
    Bitmap flat(37, 23);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            std::uint8_t* p = flat.Row(y) + 3 * x;
            p[0] = 12, p[1] = 130, p[2] = 250;
        }
    }
    // Covers shrinking to a single pixel, shrinking both ways, the same size, growing in width
    // while shrinking in height, and growing both ways. Whatever weights the resizing uses, they
    // must add up to exactly one, or a flat colour would drift by a step.
    for (const auto& [w, h] : {std::pair{1, 1}, {10, 5}, {37, 23}, {100, 7}, {400, 300}}) {
        const Bitmap out = ResizePicture(flat, w, h);
        ASSERT_EQ(out.Width(), w);
        ASSERT_EQ(out.Height(), h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = out.Row(y) + 3 * x;
                ASSERT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{12, 130, 250}))
                    << w << "x" << h << " at " << x << "," << y;
            }
        }
    }
    // An empty source or a zero side gives an empty bitmap and no error. The encoder differs: it
    // throws for an empty picture, so a caller that skips the check for emptiness learns of it
    // there.
    EXPECT_TRUE(ResizePicture(Bitmap(), 10, 10).Empty());
    EXPECT_TRUE(ResizePicture(flat, 0, 10).Empty());
    EXPECT_THROW(static_cast<void>(EncodePng(Bitmap())), std::runtime_error);
}

} // namespace
} // namespace pagimar
