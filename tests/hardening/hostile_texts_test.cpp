// Hostile texts in every export: random designs whose every text is drawn from markup, comment
// and CDATA ends, PHP, template and block code, style variables, backslashes, emoji,
// right-to-left text, combining marks and the longest texts a design takes. Each export is read
// back as its own engine reads it (gumbo's HTML5 parser, libxml2, a JSON parser, WordPress's
// block grammar, PHP's code regions, template actions, TOML strings) and compared with the same
// export of a design that differs only in holding plain texts: the hostile texts must come back
// as the person gave them, as text, and must not change one element, attribute, comment, block,
// line of code or template action. The seed is printed; PAGIMAR_PROPERTY_SEED replays it and
// PAGIMAR_PROPERTY_COUNT asks for another number of designs.
#include "../export/read_zip.h"
#include "design/design_file.h"
#include "export/blogger_theme.h"
#include "export/ghost_theme.h"
#include "export/hugo_theme.h"
#include "export/plain_text.h"
#include "export/site_export.h"
#include "export/wordpress_slug.h"
#include "export/wordpress_style_sheet.h"
#include "export/wordpress_theme.h"
#include "hostile_designs.h"
#include "markup_tree.h"
#include "picture/bitmap.h"
#include "picture/codec/jpeg_encoder.h"
#include "picture/codec/png_encoder.h"
#include "test_support.h"
#include "theme_syntax.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using namespace test;

// This is the default for one test. PropertyCount replaces it when PAGIMAR_PROPERTY_COUNT is set,
// and the count applies to each test that goes through ForEachDesign, not to the run as a whole.
constexpr int kDesigns = 300;
// A whole WordPress zip is made for every so many designs (its screenshot takes a moment).
constexpr int kZipEvery = 15;

// The composed pictures every design shares: the texts do not change them.
std::shared_ptr<const ComposedPicture> SharedPictures() {
    // The lambda runs on the first call and later calls return the same object. A hostile design
    // and its plain twin therefore hold identical pictures, and no difference between two exports
    // can come from them.
    static const std::shared_ptr<const ComposedPicture> pictures = [] {
        Bitmap picture(160, 100);
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                // A pixel takes three bytes, hence 3 * x. The tests on y and x split the 160 by
                // 100 picture at its middle row and middle column into four areas of different
                // colour: the pixel at x 100, y 10 gets 200, 120, 220.
                std::uint8_t* p = picture.Row(y) + 3 * x;
                p[0] = y < 50 ? 200 : 40;
                p[1] = 120;
                p[2] = x < 80 ? 30 : 220;
            }
        }
        Bitmap strip(160, 2);
        return std::make_shared<const ComposedPicture>(EncodeJpegBytes(picture, 75),
                                                       EncodeJpegBytes(strip, 90), 160, 100);
    }();
    return pictures;
}

BlockTitleImage TitleImage() {
    // The PNG is encoded once and kept. The same 8 by 4 bytes serve as the normal and the 2x
    // picture, since the tests look at where a picture is referenced and at its alt text, not at
    // its pixels.
    static const std::string png = EncodePng(Bitmap(8, 4));
    BlockTitleImage image;
    image.png = png;
    image.png2x = png;
    image.left = 12;
    image.top = 40;
    image.width = 8;
    image.height = 4;
    return image;
}

// Hostile and plain designs both pass through here, so their texts are the one thing that can tell
// two models apart. The flags merely offer title pictures to BuildPageModel: a block with an empty
// title gets none even when its flag is set, so later checks ask the model and not the flag.
PageModel ModelOf(const HostileCase& c) {
    BlockTitleImages titles;
    if (c.postsTitleImage) {
        titles.posts = TitleImage();
    }
    if (c.profileTitleImage) {
        titles.profile = TitleImage();
    }
    PageModel model = BuildPageModel(c.design.settings, c.design.style, SharedPictures(), titles,
                                     c.design.publishing);
    // The 2x picture reuses the normal one. That is enough to make the exports take the branch
    // that writes a 2x reference.
    if (c.picture2x) {
        model.picture2x = model.pictures;
    }
    return model;
}

// The theme's folder as WordPress names it.
std::string WordPressFolder(const PageModel& model) {
    // The slug is made from the theme's name and not from the raw title, so a design with an empty
    // title still gets a folder.
    return WordPressThemeSlug(wordpress::ThemeName(model));
}

// The same design with plain texts where the person's stand: empty stays empty, and the title
// is the WordPress folder's name, so that both themes have one folder and one text domain. The
// addresses stay: they are checked where they come back.
HostileCase Plain(const HostileCase& c) {
    // Copying first keeps the flags, numbers, colours, font choice, picture path and addresses
    // equal. Replacing one of those too would make the two exports differ for a reason that has
    // nothing to do with texts.
    HostileCase plain = c;
    // Exports choose fallbacks and leave out labels by whether a text is empty, so filling an
    // empty one would change the structure being compared. "<b>" becomes "Posts", while "" stays
    // "".
    const auto neutral = [](std::string& text, const char* word) {
        if (!text.empty()) {
            text = word;
        }
    };
    Design& d = plain.design;
    // This needs a slug that gives itself when it is slugged again. The WordPress test asserts
    // that both folders are equal before it compares any file.
    if (!d.settings.titulopag.empty()) {
        d.settings.titulopag = WordPressFolder(ModelOf(c));
    }
    neutral(d.settings.PostsName, "Posts");
    neutral(d.settings.PerfilName, "Perfil");
    neutral(d.style.TitleFontName, "Arial");
    neutral(d.publishing.Description, "Descricao");
    neutral(d.publishing.Author, "Autor");
    return plain;
}

// What the exports promise to show of the texts.
struct Expected {
    std::string title;       // the page's own
    std::string description; // the design's, else the title, else "Blog"
    std::string pageName;    // the title, else the description
    std::string author;      // the design's, else "Pagimar"
    std::string posts;       // the blocks' titles
    std::string profile;
};

// The order matters, because pageName reads the description worked out just before it. With a
// title "Zé" and no description both are "Zé"; with neither, both are "Blog"; with only a
// description "Fotos", the title stays empty and pageName is "Fotos".
Expected ExpectedOf(const Design& d) {
    Expected e;
    e.title = d.settings.titulopag;
    e.description = !d.publishing.Description.empty() ? d.publishing.Description
                    : !e.title.empty()                ? e.title
                                                      : "Blog";
    e.pageName = e.title.empty() ? e.description : e.title;
    e.author = d.publishing.Author.empty() ? "Pagimar" : d.publishing.Author;
    e.posts = d.settings.PostsName;
    e.profile = d.settings.PerfilName;
    return e;
}

// Designs come one after another from a single generator, so design 40 can be drawn again only by
// drawing 0 to 39 first. A replay needs the printed seed and a count of at least index + 1.
std::string Describe(std::uint64_t seed, int index, const HostileCase& c) {
    std::ostringstream text;
    text << "PAGIMAR_PROPERTY_SEED=" << seed << ", design " << index << ":";
    const Design& d = c.design;
    // The first element spells out std::pair because the loop's list takes its element type from
    // it; the braces after it could not be deduced alone. Visible turns bytes outside printable
    // ASCII into escapes, so "é" prints as \xC3\xA9 and direction marks cannot scramble the
    // message.
    for (const auto& [name, value] : {std::pair{"titulopag", d.settings.titulopag},
                                      {"PostsName", d.settings.PostsName},
                                      {"PerfilName", d.settings.PerfilName},
                                      {"TitleFontName", d.style.TitleFontName},
                                      {"Description", d.publishing.Description},
                                      {"Author", d.publishing.Author},
                                      {"AuthorUri", d.publishing.AuthorUri},
                                      {"PictureAddress", d.publishing.PictureAddress}}) {
        text << "\n  " << name << " = \"" << Visible(value) << "\"";
    }
    text << "\n  picture = \"" << Visible(c.design.picture.string()) << "\"";
    text << "\n  title pictures: posts " << c.postsTitleImage << ", profile " << c.profileTitleImage
         << "; 2x " << c.picture2x;
    return text.str();
}

// Runs `check` on `count` random designs and their plain twins; stops at the first design
// that fails, saying how to draw it again.
template <typename Check> void ForEachDesign(Check check) {
    // Each call asks for a seed, so without the variable every test draws its own series. With it
    // set, all of them start from the same one.
    const std::uint64_t seed = PropertySeed();
    const int count = PropertyCount(kDesigns);
    HostileDesigns designs(seed);
    for (int i = 0; i < count; ++i) {
        const HostileCase c = designs.Next();
        // The trace is attached to any failure raised while this pass of the loop runs, including
        // those inside helpers, so the checks need not repeat the seed or the texts.
        SCOPED_TRACE(Describe(seed, i, c));
        check(i, c, Plain(c));
        // An ASSERT inside a check returns from the lambda or helper it stands in and does not end
        // this loop. Asking for failures here ends it, after EXPECT failures as well, so one bad
        // design is reported and not hundreds.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

// Zero matches and several matches both fail, and both return null. The failure is not fatal, so
// callers guard the pointer with an if, and the checks after it still run.
const MarkupNode* One(const MarkupNode& root, const std::function<bool(const MarkupNode&)>& match,
                      const std::string& what) {
    const auto found = FindElements(root, match);
    EXPECT_EQ(found.size(), 1u) << what;
    return found.size() == 1 ? found.front() : nullptr;
}

// The name and class are captured by value, so the returned function may outlive its arguments. An
// empty class accepts an element whatever classes it has.
std::function<bool(const MarkupNode&)> Element(std::string name, std::string cls = {}) {
    return [name, cls](const MarkupNode& n) {
        return n.name == name && (cls.empty() || HasClass(n, cls));
    };
}

// The person's texts stand in these attributes' values.
bool PagePersonal(const MarkupNode& element, std::string_view attribute) {
    // Skeleton takes this as the list of attributes whose values may differ between twins.
    // Everything else it compares has to match, so an attribute added here is no longer covered by
    // the structural check and needs a check of its own value.
    return attribute == "alt" || attribute == "aria-label" ||
           (element.name == "meta" && element.Attribute("name") == "description" &&
            attribute == "content") ||
           (element.name == "b:section" && attribute == "name");
}

// The block titles' pictures say their block's title, where the model has them.
void ExpectBlockTitlePictures(const MarkupNode& root, const PageModel& model, const Expected& e) {
    // The tuples hold the address of each optional picture, which avoids copying its PNG bytes.
    // The first one names its type so that the braces of the second can follow it.
    for (const auto& [image, cls, title] :
         {std::tuple{&model.postsTitleImage, "pagimar-titulo-posts", e.posts},
          {&model.profileTitleImage, "pagimar-titulo-perfil", e.profile}}) {
        // A picture the model lacks must not appear at all, and one it has must appear exactly
        // once. Callers that spread the markup over several files therefore join them before
        // calling.
        const auto found = FindElements(root, Element("img", cls));
        EXPECT_EQ(found.size(), image->has_value() ? 1u : 0u) << cls;
        for (const MarkupNode* img : found) {
            EXPECT_EQ(img->Attribute("alt"), title) << cls;
        }
    }
}

// A landmark named by its block's title, when it has one.
void ExpectLandmark(const MarkupNode& root, const std::string& name, const std::string& title) {
    // "(none)" stands for a missing attribute, so a block without a title must have no aria-label
    // at all; an empty one would fail. A missing or repeated landmark is already reported by One.
    if (const MarkupNode* landmark = One(root, Element(name), name)) {
        EXPECT_EQ(landmark->Attribute("aria-label"), title.empty() ? "(none)" : title) << name;
    }
}

// Both pages are parsed and compared as structure first, then each text is looked up in the parsed
// hostile page. The first half catches a text that became markup, the second a text that was lost,
// cut or escaped twice.
TEST(HostileTexts, TheStandardsPageShowsEveryTextAsText) {
    ForEachDesign([](int, const HostileCase& c, const HostileCase& plain) {
        const PageModel model = ModelOf(c);
        const ParsedMarkup page = ParseHtml5(SiteIndexHtml(model));
        const ParsedMarkup plainPage = ParseHtml5(SiteIndexHtml(ModelOf(plain)));
        // The plain page sets how many parse errors are allowed, so this holds even where that
        // number is not zero. What counts is that hostile texts add none.
        EXPECT_EQ(page.errors.size(), plainPage.errors.size());
        EXPECT_EQ(Skeleton(page.root, PagePersonal), Skeleton(plainPage.root, PagePersonal));

        const Expected e = ExpectedOf(c.design);
        if (const MarkupNode* title = One(page.root, Element("title"), "title")) {
            // The parser has already decoded the entities, so the comparison is with the raw text.
            // A title "&lt;" must come back as those four characters; escaped too little it would
            // read as "<", escaped twice as "&amp;lt;".
            EXPECT_EQ(title->TextContent(), e.pageName);
        }
        const auto description = [](const MarkupNode& n) {
            return n.name == "meta" && n.Attribute("name") == "description";
        };
        if (const MarkupNode* meta = One(page.root, description, "meta description")) {
            EXPECT_EQ(meta->Attribute("content"), e.description);
        }
        if (const MarkupNode* img = One(page.root, Element("img", "pagimar-titulo"), "img")) {
            EXPECT_EQ(img->Attribute("alt"), e.pageName);
        }
        ExpectLandmark(page.root, "main", e.posts);
        ExpectLandmark(page.root, "aside", e.profile);
        ExpectBlockTitlePictures(page.root, model, e);
    });
}

TEST(HostileTexts, TheBloggerThemeIsWellFormedXmlWithEveryVariableDeclared) {
    ForEachDesign([](int, const HostileCase& c, const HostileCase& plain) {
        const PageModel model = ModelOf(c);
        const ParsedMarkup theme = ParseXml(BloggerThemeXml(model));
        // Unlike the HTML test, this one demands no errors at all, since a theme that is not
        // well-formed XML cannot be read. It is fatal because the skeleton of a broken tree would
        // tell nothing.
        ASSERT_EQ(theme.errors, std::vector<std::string>{});
        const ParsedMarkup plainTheme = ParseXml(BloggerThemeXml(ModelOf(plain)));
        ASSERT_EQ(plainTheme.errors, std::vector<std::string>{});
        // Element by element, every b:, data: and expr: name and every attribute but the texts.
        EXPECT_EQ(Skeleton(theme.root, PagePersonal), Skeleton(plainTheme.root, PagePersonal));

        const Expected e = ExpectedOf(c.design);
        // A section has a name even when its block has no title, so an empty one is expected to
        // fall back to "Posts" or "Perfil". The landmarks of the other exports differ: there an
        // empty title means no label.
        for (const auto& [id, title, fallback] :
             {std::tuple{"postagem", e.posts, "Posts"}, {"perfil", e.profile, "Perfil"}}) {
            const auto section = [id](const MarkupNode& n) {
                return n.name == "b:section" && n.Attribute("id") == id;
            };
            if (const MarkupNode* s = One(theme.root, section, id)) {
                EXPECT_EQ(s->Attribute("name"), title.empty() ? fallback : title);
            }
        }
        ExpectBlockTitlePictures(theme.root, model, e);

        // The skin: every $(name) it uses is one of its declared variables.
        const MarkupNode* skin = One(theme.root, Element("b:skin"), "b:skin");
        ASSERT_NE(skin, nullptr);
        const std::string css = skin->TextContent();
        std::set<std::string> declared;
        const std::regex variable("<Variable name=\"([^\"]+)\"");
        // The iterator keeps references to css and to the expression, which is why both are named
        // variables that live through the loop. Group 1 is the name between the quotes.
        for (auto it = std::sregex_iterator(css.begin(), css.end(), variable);
             it != std::sregex_iterator(); ++it) {
            declared.insert((*it)[1].str());
        }
        // Without this, a change in how variables are declared could leave the set empty, and a
        // sheet that uses none would then pass unnoticed.
        EXPECT_FALSE(declared.empty());
        // The search moves on by the two characters of "$(" and not to the closing bracket, so a
        // second "$(" inside a name is looked at too. For "$(cor)" at 10 the bracket is at 14 and
        // the name is the 14 - 10 - 2 = 2 characters short of it from 12 on, "cor" taking 12 to 14
        // when the bracket is at 15.
        for (std::size_t at = 0; (at = css.find("$(", at)) != std::string::npos; at += 2) {
            const std::size_t end = css.find(')', at);
            ASSERT_NE(end, std::string::npos) << css.substr(at, 40);
            const std::string name = css.substr(at + 2, end - at - 2);
            EXPECT_TRUE(declared.contains(name)) << "$(" << name << ") is not declared";
        }
        // A hosted picture's address comes back as given.
        if (!model.pictureAddress.empty()) {
            EXPECT_NE(css.find("url(" + model.pictureAddress + "1image.jpg)"), std::string::npos);
        }
    });
}

// Every file of a WordPress theme made of `model`, by its path.
std::map<std::string, std::string> WordPressFiles(const PageModel& model) {
    std::map<std::string, std::string> files;
    // The two colours are fixed here, which keeps theme.json the same for both twins. A real
    // export takes them from the picture, so its theme.json differs from this one. The loop
    // variable is not const so that the bytes can be moved out.
    for (ThemeFile& file : WordPressThemeTextFiles(model, {"#336699", "#CC8800"})) {
        files[file.path] = std::move(file.bytes);
    }
    return files;
}

// A final line break adds no empty line: "a\nb\n" gives two lines and "a\n\nb" gives three.
// Comparing these counts between twins shows whether a text brought a line break of its own.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The block markup of `html`, which must nest, and must be the plain design's.
void ExpectSameBlocks(const std::string& path, const std::string& html,
                      const std::string& plainHtml) {
    const BlockMarkup blocks = ReadBlockMarkup(html);
    EXPECT_EQ(blocks.errors, std::vector<std::string>{}) << path;
    const BlockMarkup plainBlocks = ReadBlockMarkup(plainHtml);
    // This is fatal because the loop below uses one index for both lists.
    ASSERT_EQ(blocks.delimiters.size(), plainBlocks.delimiters.size()) << path;
    for (std::size_t i = 0; i < blocks.delimiters.size(); ++i) {
        const BlockDelimiter& a = blocks.delimiters[i];
        const BlockDelimiter& b = plainBlocks.delimiters[i];
        EXPECT_EQ(a.name, b.name) << path;
        // Attributes are compared as written, byte for byte, so a text of the person's may not
        // stand in a block's JSON at all, not even well escaped.
        EXPECT_EQ(a.attributes, b.attributes) << path;
        EXPECT_EQ(a.closer, b.closer) << path;
        EXPECT_EQ(a.isVoid, b.isVoid) << path;
        // A delimiter without attributes has an empty string here, which is not valid JSON, so it
        // is left out of the check.
        if (!a.attributes.empty()) {
            EXPECT_TRUE(nlohmann::json::accept(a.attributes)) << path << ": " << a.attributes;
        }
    }
}

// Blocks are read from the raw markup because their delimiters are HTML comments, whose names and
// JSON an HTML parser does not look into. For PHP files the caller passes the HTML around the
// code, not the file itself.
void ExpectWordPressHtml(const std::string& path, const std::string& html,
                         const std::string& plainHtml) {
    ExpectSameBlocks(path, html, plainHtml);
    const ParsedMarkup page = ParseHtml5(html);
    const ParsedMarkup plainPage = ParseHtml5(plainHtml);
    EXPECT_EQ(page.errors.size(), plainPage.errors.size()) << path;
    EXPECT_EQ(Skeleton(page.root, PagePersonal), Skeleton(plainPage.root, PagePersonal)) << path;
}

// style.css's header: one line a field, none of them ending the comment or the value early.
void ExpectStyleHeader(const std::string& css, const std::string& plainCss, const Expected& e) {
    const std::size_t end = css.find("*/");
    const std::size_t plainEnd = plainCss.find("*/");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(css.substr(end), plainCss.substr(plainEnd)) << "the sheet after the header";
    const std::vector<std::string> header = Lines(css.substr(0, end));
    // An equal number of lines shows that no text broke its line and started a new header field.
    EXPECT_EQ(header.size(), Lines(plainCss.substr(0, plainEnd)).size());
    for (const std::string& line : header) {
        EXPECT_EQ(line.find("?>"), std::string::npos) << line;
        if (line.starts_with("Theme Name: ")) {
            // A title made up wholly of markup may leave nothing once it is reduced to a plain
            // name. The field must still hold something, so this covers the fallback too.
            EXPECT_GT(line.size(), std::string("Theme Name: ").size()) << line;
        }
    }
    // Titles that the header may have to alter are left out, and the exact check is made for the
    // rest. "Zé" must stand as "Theme Name: Zé" on a line of its own; the line breaks on both
    // sides rule out a match inside a longer value.
    if (e.title.find('<') == std::string::npos && e.title.find("*/") == std::string::npos &&
        e.title.find("?>") == std::string::npos && e.title.find(' ') == std::string::npos &&
        !e.title.empty()) {
        // A title without tags, spaces or ends of a value is the theme's name as it is.
        EXPECT_NE(css.find("\nTheme Name: " + e.title + "\n"), std::string::npos);
    }
}

// The zip of a theme: every entry under its one folder, no way out of it, and every text file
// as the theme's text files say.
void ExpectZip(const fs::path& zip, const std::string& folder,
               const std::map<std::string, std::string>& files,
               const std::set<std::string>& changing = {}) {
    const auto entries = ReadZip(zip);
    // These conditions hold for every entry, pictures included. The folder comes from the person's
    // title, so a title with slashes, dots or backslashes is what puts them to the test.
    for (const auto& [name, bytes] : entries) {
        EXPECT_TRUE(name.starts_with(folder + "/")) << name;
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
        EXPECT_EQ(name.find('\\'), std::string::npos) << name;
        EXPECT_EQ(name.find("//"), std::string::npos) << name;
        EXPECT_FALSE(name.starts_with("/")) << name;
    }
    // The loop runs from the expected files to the zip, so entries beyond them, such as pictures,
    // are allowed. A path in `changing` must still be present; just its bytes are not compared.
    for (const auto& [path, bytes] : files) {
        ASSERT_TRUE(entries.contains(folder + "/" + path)) << path;
        if (!changing.contains(path)) {
            EXPECT_EQ(entries.at(folder + "/" + path), bytes) << path;
        }
    }
}

// Each kind of file has its own reader and its own rule for what may differ from the plain theme.
// The twins must have the same folder name before that, because a difference there would show up
// in files that hold no text of the person's.
TEST(HostileTexts, TheWordPressThemeKeepsTextsOutOfCodeBlocksAndJson) {
    ForEachDesign([](int index, const HostileCase& c, const HostileCase& plain) {
        const PageModel model = ModelOf(c);
        const PageModel plainModel = ModelOf(plain);
        const std::string folder = WordPressFolder(model);
        ASSERT_EQ(folder, WordPressFolder(plainModel));
        // The whole name must match: runs of lower-case letters, digits and underscores joined by
        // single hyphens. "meu-blog" passes, while "", "-meu" and "a--b" fail.
        EXPECT_TRUE(std::regex_match(folder, std::regex("[a-z0-9_]+(-[a-z0-9_]+)*"))) << folder;
        EXPECT_LE(folder.size(), 100u);

        const auto files = WordPressFiles(model);
        const auto plainFiles = WordPressFiles(plainModel);
        // Equal sizes here and the lookup of each path in the loop together prove that both themes
        // have the same set of files, since a map holds a path once.
        ASSERT_EQ(files.size(), plainFiles.size());
        const Expected e = ExpectedOf(c.design);
        for (const auto& [path, bytes] : files) {
            ASSERT_TRUE(plainFiles.contains(path)) << path;
            const std::string& plainBytes = plainFiles.at(path);
            if (path.ends_with(".html")) {
                ExpectWordPressHtml(path, bytes, plainBytes);
            } else if (path.ends_with(".php")) {
                // PHP's own code is the plain theme's, to the byte: the texts stand only in
                // the escaped HTML around it.
                const PhpRegions php = ReadPhp(bytes);
                // Splitting the file first means that a text which got through as "<?php" counts
                // as code and makes the regions differ, where an HTML parser alone might take it
                // for a comment.
                const PhpRegions plainPhp = ReadPhp(plainBytes);
                EXPECT_EQ(php.code, plainPhp.code) << path;
                ExpectWordPressHtml(path, php.html, plainPhp.html);
                const ParsedMarkup html = ParseHtml5(php.html);
                if (path == "patterns/titulo.php") {
                    if (const MarkupNode* img =
                            One(html.root, Element("img", "pagimar-titulo"), path)) {
                        // This pattern is expected to carry the title itself, so an empty title
                        // gives an empty alt, without the fallback to the description that the
                        // other exports' title pictures have.
                        EXPECT_EQ(img->Attribute("alt"), e.title);
                    }
                } else if (path.starts_with("patterns/titulo-")) {
                    // The hyphen keeps titulo.php, handled above, out of this branch. A pattern
                    // may hold no picture, so the loop can run zero times.
                    for (const MarkupNode* img :
                         FindElements(html.root, Element("img", "pagimar-titulo-bloco"))) {
                        EXPECT_EQ(img->Attribute("alt"),
                                  path == "patterns/titulo-posts.php" ? e.posts : e.profile);
                    }
                }
            } else if (path == "theme.json") {
                nlohmann::json json;
                ASSERT_NO_THROW(json = nlohmann::json::parse(bytes)) << bytes;
                nlohmann::json plainJson = nlohmann::json::parse(plainBytes);
                // The profile's part is found by its position, the second in the list. Adding or
                // reordering template parts means changing the index here and in the assignment
                // below.
                const std::string partTitle = json["templateParts"][1]["title"];
                EXPECT_EQ(partTitle, e.profile.empty() ? "Perfil" : e.profile);
                // Once the title has been checked it is replaced by the plain one, so that the
                // whole documents can be compared and any other difference shows.
                json["templateParts"][1]["title"] = plainJson["templateParts"][1]["title"];
                EXPECT_EQ(json, plainJson);
            } else if (path == "style.css") {
                ExpectStyleHeader(bytes, plainBytes, e);
            } else if (path == "readme.txt") {
                // The readme's wording may differ between twins, so just the number of lines is
                // compared: a text must not add one.
                EXPECT_EQ(Lines(bytes).size(), Lines(plainBytes).size());
            } else {
                // Failing on an unknown path forces a new kind of file in the theme to get a rule
                // here, where it would otherwise pass unread.
                ADD_FAILURE() << "a file this test does not know: " << path;
            }
        }

        // The zip itself (its theme.json has the picture's own colours in its palette).
        if (index % kZipEvery == 0) {
            TempDir dir;
            ExportWordPressTheme(model, dir / "tema.zip");
            ExpectZip(dir / "tema.zip", folder, files, {"theme.json"});
        }
    });
}

// A TOML file of the theme: its lines are the plain theme's but where a text stands, and those
// are `key = "..."` lines with valid basic strings. Returns every such entry, in order.
std::vector<TomlEntry> ReadToml(const std::string& path, const std::string& toml,
                                const std::string& plainToml) {
    const std::vector<std::string> lines = Lines(toml);
    const std::vector<std::string> plainLines = Lines(plainToml);
    EXPECT_EQ(lines.size(), plainLines.size()) << path;
    std::vector<TomlEntry> entries;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line that reads as a string entry is returned without being compared with the plain
        // one, so callers have to check the keys they care about. Other lines, such as tables and
        // numbers, must equal the plain line at the same position.
        const std::optional<TomlEntry> entry = ReadTomlStringLine(lines[i]);
        if (entry) {
            // The index is tested first because the hostile file may have more lines than the
            // plain one; the count above has then already failed, but not fatally.
            entries.push_back(*entry);
        } else if (i >= plainLines.size() || lines[i] != plainLines[i]) {
            ADD_FAILURE() << path << ": not a TOML string line: " << Visible(lines[i]);
        }
    }
    return entries;
}

// The `nth` value of `key` (from 0), or "(none)".
std::string Value(const std::vector<TomlEntry>& entries, const std::string& key, int nth = 0) {
    for (const TomlEntry& entry : entries) {
        // The count goes down only on a matching key, since && stops before it otherwise. Asking
        // for "name" with nth 1 skips the first "name" (1, then 0) and returns the second.
        if (entry.key == key && nth-- == 0) {
            return entry.value;
        }
    }
    return "(none)";
}

// The actions are taken out of each layout and compared by themselves, and what is left is parsed
// as HTML. A text with "{{" that was not neutralised would show up as an extra action or an error.
TEST(HostileTexts, TheHugoThemeKeepsTextsOutOfTemplateActions) {
    ForEachDesign([](int, const HostileCase& c, const HostileCase& plain) {
        const PageModel model = ModelOf(c);
        // The theme's name is fixed to "tema" for both twins, so paths and files that mention it
        // do not depend on the title. The files come in a list, and the loop asserts that equal
        // positions hold equal paths.
        const auto files = HugoThemeTextFiles(model, "tema");
        const auto plainFiles = HugoThemeTextFiles(ModelOf(plain), "tema");
        ASSERT_EQ(files.size(), plainFiles.size());
        const Expected e = ExpectedOf(c.design);
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string& path = files[i].path;
            const std::string& bytes = files[i].bytes;
            const std::string& plainBytes = plainFiles[i].bytes;
            ASSERT_EQ(path, plainFiles[i].path);
            if (path.starts_with("layouts/")) {
                const TemplateActions actions = ReadTemplateActions(bytes, TemplateLanguage::kGo);
                const TemplateActions plainActions =
                    ReadTemplateActions(plainBytes, TemplateLanguage::kGo);
                EXPECT_EQ(actions.errors, std::vector<std::string>{}) << path;
                EXPECT_EQ(actions.actions, plainActions.actions) << path;
                const ParsedMarkup html = ParseHtml5(actions.rest);
                const ParsedMarkup plainHtml = ParseHtml5(plainActions.rest);
                EXPECT_EQ(Skeleton(html.root, PagePersonal), Skeleton(plainHtml.root, PagePersonal))
                    << path;
                if (path == "layouts/partials/titulo.html") {
                    if (const MarkupNode* img = One(html.root, Element("img"), path)) {
                        EXPECT_EQ(img->Attribute("alt"), e.pageName);
                    }
                } else if (path == "layouts/_default/baseof.html") {
                    ExpectLandmark(html.root, "main", e.posts);
                } else if (path == "layouts/partials/perfil.html") {
                    ExpectLandmark(html.root, "aside", e.profile);
                }
            } else if (path == "theme.toml") {
                const auto toml = ReadToml(path, bytes, plainBytes);
                EXPECT_EQ(Value(toml, "name"), e.title.empty() ? "Pagimar" : e.title);
                // The description need only contain the title. Searching for an empty title gives
                // position 0, so a design without one passes.
                EXPECT_NE(Value(toml, "description").find(e.title), std::string::npos);
                EXPECT_EQ(Value(toml, "name", 1), e.author); // under [author]
                if (!c.design.publishing.AuthorUri.empty()) {
                    EXPECT_EQ(Value(toml, "homepage"), c.design.publishing.AuthorUri);
                }
            } else if (path == "config.toml") {
                const auto toml = ReadToml(path, bytes, plainBytes);
                EXPECT_EQ(Value(toml, "description"), e.description);
                EXPECT_EQ(Value(toml, "author"), e.author);
                if (!c.design.publishing.AuthorUri.empty()) {
                    EXPECT_EQ(Value(toml, "authoruri"), c.design.publishing.AuthorUri);
                }
            } else if (path == "exampleSite/hugo.toml") {
                const auto toml = ReadToml(path, bytes, plainBytes);
                EXPECT_EQ(Value(toml, "title"), e.pageName);
                EXPECT_EQ(Value(toml, "theme"), "tema");
            } else {
                // The style sheet and the example posts hold none of the person's texts.
                EXPECT_EQ(bytes, plainBytes) << path;
            }
        }
        // The block titles' pictures, in the layouts that hold them.
        std::string layouts;
        // A block's title picture may stand in any one of the layouts, and the check wants exactly
        // one in total. Joining them first makes a copy in two layouts fail.
        for (const HugoThemeFile& file : files) {
            if (file.path.starts_with("layouts/")) {
                layouts += ReadTemplateActions(file.bytes).rest;
            }
        }
        // The parsed page is a temporary that lives until this statement ends, which is long
        // enough because the helper keeps nothing of it.
        ExpectBlockTitlePictures(ParseHtml5(layouts).root, model, e);
    });
}

std::map<std::string, std::string> GhostFiles(const PageModel& model) {
    std::map<std::string, std::string> files;
    for (ThemeFile& file : GhostThemeTextFiles(model)) {
        files[file.path] = std::move(file.bytes);
    }
    return files;
}

// The theme's name comes from the hostile title and may differ from the plain twin's, so
// package.json is compared without it. The rest follows the Hugo test, with Handlebars in place of
// Go's actions.
TEST(HostileTexts, TheGhostThemeKeepsTextsOutOfHandlebars) {
    ForEachDesign([](int index, const HostileCase& c, const HostileCase& plain) {
        const PageModel model = ModelOf(c);
        const std::string name = GhostThemeName(model);
        // The rule is that of the WordPress folder without the underscore: "meu-blog" passes and
        // "meu_blog" fails.
        EXPECT_TRUE(std::regex_match(name, std::regex("[a-z0-9]+(-[a-z0-9]+)*"))) << name;
        const auto files = GhostFiles(model);
        const auto plainFiles = GhostFiles(ModelOf(plain));
        ASSERT_EQ(files.size(), plainFiles.size());
        const Expected e = ExpectedOf(c.design);
        std::string templates;
        for (const auto& [path, bytes] : files) {
            ASSERT_TRUE(plainFiles.contains(path)) << path;
            const std::string& plainBytes = plainFiles.at(path);
            if (path.ends_with(".hbs")) {
                const TemplateActions actions =
                    ReadTemplateActions(bytes, TemplateLanguage::kHandlebars);
                const TemplateActions plainActions =
                    ReadTemplateActions(plainBytes, TemplateLanguage::kHandlebars);
                EXPECT_EQ(actions.errors, std::vector<std::string>{}) << path;
                EXPECT_EQ(actions.actions, plainActions.actions) << path;
                const ParsedMarkup html = ParseHtml5(actions.rest);
                EXPECT_EQ(Skeleton(html.root, PagePersonal),
                          Skeleton(ParseHtml5(plainActions.rest).root, PagePersonal))
                    << path;
                templates += actions.rest;
                if (path == "partials/titulo.hbs") {
                    if (const MarkupNode* img = One(html.root, Element("img"), path)) {
                        EXPECT_EQ(img->Attribute("alt"), e.pageName);
                    }
                } else if (path == "default.hbs") {
                    ExpectLandmark(html.root, "main", e.posts);
                } else if (path == "partials/perfil.hbs") {
                    ExpectLandmark(html.root, "aside", e.profile);
                    const auto lines = FindElements(html.root, Element("p", "perfil"));
                    // The two paragraphs are told apart by order alone, the description first and
                    // the author second, so this must hold before either is indexed.
                    ASSERT_EQ(lines.size(), 2u);
                    EXPECT_EQ(lines[0]->TextContent(), e.description);
                    EXPECT_EQ(lines[1]->TextContent(), e.author);
                    if (!c.design.publishing.AuthorUri.empty()) {
                        // The search is limited to the author's paragraph, so a link elsewhere in
                        // the profile neither satisfies this check nor disturbs it.
                        if (const MarkupNode* a = One(*lines[1], Element("a"), "author")) {
                            EXPECT_EQ(a->Attribute("href"), c.design.publishing.AuthorUri);
                        }
                    }
                }
            } else if (path == "package.json") {
                nlohmann::json json;
                ASSERT_NO_THROW(json = nlohmann::json::parse(bytes)) << bytes;
                nlohmann::json plainJson = nlohmann::json::parse(plainBytes);
                EXPECT_EQ(json["name"], name);
                // The description is expected to hold the title in the form PlainTextLine gives
                // it, so the same function is applied here before searching.
                const std::string title = PlainTextLine(e.title);
                EXPECT_NE(json["description"].get<std::string>().find(title), std::string::npos);
                if (!c.design.publishing.AuthorUri.empty()) {
                    EXPECT_EQ(json["author"]["url"], c.design.publishing.AuthorUri);
                }
                // These three keys hold the person's texts or the name made from them. Once they
                // are gone, any remaining difference between the two files is a text in a place
                // where it does not belong.
                for (const char* key : {"name", "description", "author"}) {
                    json.erase(key);
                    plainJson.erase(key);
                }
                EXPECT_EQ(json, plainJson);
            } else {
                // The style sheet holds none of the person's texts.
                EXPECT_EQ(bytes, plainBytes) << path;
            }
        }
        ExpectBlockTitlePictures(ParseHtml5(templates).root, model, e);

        if (index % kZipEvery == 0) {
            TempDir dir;
            ExportGhostTheme(model, dir / "tema.zip");
            // No file is excepted here, so each text file in the zip must equal what
            // GhostThemeTextFiles gave for the same model.
            ExpectZip(dir / "tema.zip", name, files);
        }
    });
}

// Handlebars reads "\{{" as text: a text that ends in a backslash, right before an action of
// the template, must not swallow that action (it left Ghost's {{#if}} open).
TEST(HostileTexts, ABackslashBeforeATemplateActionStaysText) {
    // The values end in one, two and three backslashes, because an escape may treat odd and even
    // runs differently; "\\{{x}}" puts one right before braces of the text's own.
    for (const std::string text : {"Meu blog \\", "\\", "a\\\\", "\\{{x}}", "\\\\\\"}) {
        HostileCase c;
        c.design.settings.titulopag = text;
        c.design.settings.PostsName = text;
        c.design.settings.PerfilName = text;
        c.design.publishing.Description = text;
        c.design.publishing.Author = text;
        // Both title pictures are asked for, so the alt texts are written as well and a backslash
        // also ends up inside an attribute.
        c.postsTitleImage = true;
        c.profileTitleImage = true;
        const auto files = GhostFiles(ModelOf(c));
        const auto plainFiles = GhostFiles(ModelOf(Plain(c)));
        for (const auto& [path, bytes] : files) {
            if (path.ends_with(".hbs")) {
                EXPECT_EQ(
                    ReadTemplateActions(bytes, TemplateLanguage::kHandlebars).actions,
                    ReadTemplateActions(plainFiles.at(path), TemplateLanguage::kHandlebars).actions)
                    << path << " with " << text;
            }
        }
        const auto perfil = ParseHtml5(
            ReadTemplateActions(files.at("partials/perfil.hbs"), TemplateLanguage::kHandlebars)
                .rest);
        const auto lines = FindElements(perfil.root, Element("p", "perfil"));
        ASSERT_EQ(lines.size(), 2u);
        // Equal actions alone would allow a backslash to be dropped or doubled. This makes sure
        // that the text comes back whole: three backslashes stay three.
        EXPECT_EQ(lines[0]->TextContent(), text);
        EXPECT_EQ(lines[1]->TextContent(), text);
    }
}

// The plain twin is not needed, because the design itself is the expected result: numbers, colours
// and the picture's path are compared along with the texts.
TEST(HostileTexts, TheDesignFileReadsBackEqual) {
    // Nothing is written to disk; the path just tells both calls which folder the picture is
    // relative to. It lies in one of the two folders HostileDesigns draws, so pictures inside the
    // project and outside it are both met.
    const fs::path file = "/pagimar/projeto/blog.pagimar";
    ForEachDesign([&](int, const HostileCase& c, const HostileCase&) {
        const std::string json = DesignToJson(c.design, file);
        EXPECT_TRUE(nlohmann::json::accept(json));
        const DesignReadResult read = DesignFromJson(json, file);
        EXPECT_TRUE(read.design == c.design);
        EXPECT_EQ(read.warnings, std::vector<std::string>{});
    });
}

} // namespace
} // namespace pagimar
