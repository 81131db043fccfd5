// The Ghost theme as a zip, read back with libzip: one folder Ghost installs, the files a theme
// needs, package.json read by a JSON parser, the templates' parts and what they point at, the
// person's texts kept out of Handlebars, and the errors. That gscan finds nothing to say of it
// is tests/judges' (label ghost-theme); how it looks in a real Ghost is tests/ghost's.

#include "common/errors.h"
#include "export/ghost_theme.h"
#include "export_fixture.h"
#include "read_zip.h"
#include "template_actions.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::ReadFileBytes;
using test::ReadZip;
using test::TemplateActions;
using test::WriteFileBytes;

// What Ghost takes as a theme's name: lower-case words joined by single hyphens.
const std::regex kGhostName("^([a-z0-9]+-)*[a-z0-9]+$");

// Exports a page model to a zip in the fixture's folder and reads the archive back as a map from
// entry name to bytes, so the checks look at what really reached the disk. Tests change the
// settings first and build the model afterwards, because the export is handed just the model and a
// path. Templates are checked as text, by searching for fragments, and package.json through a JSON
// parser. The name test asks for the theme's name without writing a zip, and the failure test
// calls the exporter directly to catch what it throws.
class GhostTheme : public test::ExportFixture {
protected:
    // GoogleTest makes a new fixture object for each test, so this path is built again from that
    // test's own folder.
    fs::path zip = dir / "tema-ghost.zip";

    // Writes to the same path on every call, so a second export in one test replaces the first, as
    // the loop over hostile texts relies on. An exception from the export or the reading is not
    // caught here and fails the test. The returned map is a copy in name order and does not depend
    // on the zip afterwards.
    std::map<std::string, std::string> Export(const PageModel& model) {
        ExportGhostTheme(model, zip);
        return ReadZip(zip);
    }
};

TEST_F(GhostTheme, OneFolderWithEveryFileOfATheme) {
    // The accents, capitals and spaces make the folder's name something the export has to derive:
    // "Diário da Zé" must come out as "diario-da-ze".
    settings.titulopag = "Diário da Zé";
    const auto files = Export(WithEveryPicture());

    const std::string top = "diario-da-ze/";
    // Folders are entries of their own in the zip, with names ending in a slash, so they are
    // expected beside the files.
    std::set<std::string> expected = {top, top + "partials/", top + "assets/", top + "assets/css/",
                                      top + "assets/images/"};
    for (const char* file :
         {"package.json", "default.hbs", "index.hbs", "post.hbs", "page.hbs", "partials/titulo.hbs",
          "partials/perfil.hbs", "partials/data.hbs", "partials/destaque.hbs",
          "partials/navigation.hbs", "partials/pagination.hbs", "assets/css/screen.css",
          "assets/images/1image.jpg", "assets/images/1image_fnd.jpg", "assets/images/1image-2x.jpg",
          "assets/images/titulo-posts.png", "assets/images/titulo-perfil.png"}) {
        expected.insert(top + file);
    }
    // Collects the names for one comparison of whole sets, where an extra entry fails just as a
    // missing one does. The two checks inside the loop name the offending entry: a ".." or a
    // leading slash could put a file outside the theme's folder when the zip is unpacked.
    std::set<std::string> names;
    for (const auto& [name, bytes] : files) {
        names.insert(name);
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
        EXPECT_NE(name.front(), '/') << name;
    }
    EXPECT_EQ(names, expected);

    EXPECT_EQ(files.at(top + "assets/images/1image.jpg"),
              ReadFileBytes(layoutFolder / "images/1image.jpg"));
    EXPECT_EQ(files.at(top + "assets/images/1image_fnd.jpg"),
              ReadFileBytes(layoutFolder / "images/1image_fnd.jpg"));
    // The title pictures are short texts here and no real PNG data, so they show that the bytes
    // are carried over as they are, without being decoded or encoded again.
    EXPECT_EQ(files.at(top + "assets/images/titulo-posts.png"), "posts png");
    EXPECT_EQ(files.at(top + "assets/images/titulo-perfil.png"), "perfil png");

    // A syntax error makes parse throw, and a missing key makes at() throw, so either one fails
    // the test without a check of its own.
    const Json package = Json::parse(files.at(top + "package.json"));
    EXPECT_EQ(package.at("name"), "diario-da-ze") << "the folder's name";
    // regex_match needs the whole string to fit, so "1.2" and "1.2.3-beta" both fail where a
    // search would accept the second.
    EXPECT_TRUE(
        std::regex_match(package.at("version").get<std::string>(), std::regex(R"(\d+\.\d+\.\d+)")));
    EXPECT_EQ(package.at("config").at("posts_per_page"), 10);
    EXPECT_EQ(package.at("config").at("card_assets"), true) << "Ghost's own card styles";
    EXPECT_EQ(package.at("engines").at("ghost"), ">=5.0.0");
    // Ghost 5 reads no API version from a theme, and its checker warns of one.
    EXPECT_FALSE(package.at("engines").contains("ghost-api"));
    EXPECT_EQ(package.at("keywords"), Json::array({"ghost-theme"}));
    EXPECT_EQ(package.at("author").at("name"), "Pagimar") << "nobody named: the default";
    EXPECT_TRUE(std::regex_match(package.at("author").at("email").get<std::string>(),
                                 std::regex(R"([^@\s]+@[a-z0-9-]+(\.[a-z0-9-]+)+)")));
    EXPECT_FALSE(package.at("author").contains("url")) << "no address: none";
    // Compared after parsing, so the quotes around the title are plain characters here, although
    // they are escaped in the file itself.
    EXPECT_EQ(package.at("description"), "Tema feito no Pagimar com o desenho \"Diário da Zé\".");
}

TEST_F(GhostTheme, TheTemplatesPutThePostsAndTheProfileInTheirBlocks) {
    // The title is left as the fixture has it, "Meu Blog", which gives the folder "meu-blog".
    const auto files = Export(WithEveryPicture());
    const std::string top = "meu-blog/";
    const std::string layout = files.at(top + "default.hbs");
    // In order: Ghost's head in the head, the title picture, the posts block's title right
    // before the block that holds each template's body, the profile block, Ghost's foot.
    std::size_t at = 0;
    for (const char* part :
         {"<html lang=\"{{@site.locale}}\">", "<title>{{meta_title}}</title>",
          "<link rel=\"stylesheet\" href=\"{{asset \"css/screen.css\"}}\">\n{{ghost_head}}\n"
          "</head>",
          "<body class=\"{{body_class}}\">", "{{> titulo}}",
          "<img class=\"pagimar-titulo-bloco pagimar-titulo-posts\" src=\"{{asset "
          "\"images/titulo-posts.png\"}}\" width=\"131\" height=\"53\" alt=\"Posts\">\n"
          "<main class=\"pagimar-posts\" aria-label=\"Posts\">\n<div class=\"pagimar-conteudo\">\n"
          "{{{body}}}\n</div>\n</main>",
          "{{> perfil}}", "{{ghost_foot}}\n</body>"}) {
        // Searching from the previous match is what checks the order: if the profile came before
        // the posts block, it would not be found from there on. The assertion has to stop the
        // test, since a position of npos would make the later searches meaningless.
        const std::size_t found = layout.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\nin\n" << layout;
        at = found;
    }

    // Each template fills the layout; the list of posts pages itself.
    for (const char* name : {"index.hbs", "post.hbs", "page.hbs"}) {
        // rfind with position 0 can match at the start of the text and nowhere else, so this is a
        // "starts with" check that does not scan the file.
        EXPECT_EQ(files.at(top + name).rfind("{{!< default}}\n", 0), 0u) << name;
    }
    const std::string index = files.at(top + "index.hbs");
    // Unlike the layout's parts, these are looked for from the start each time, so their order is
    // not checked.
    for (const char* part : {"{{#foreach posts}}", "<a href=\"{{url}}\">{{title}}</a>",
                             "{{> data}}", "{{content}}", "{{else}}", "{{pagination}}"}) {
        EXPECT_NE(index.find(part), std::string::npos) << part;
    }
    const std::string post = files.at(top + "post.hbs");
    for (const char* part :
         {"{{#post}}", "{{title}}", "{{> destaque}}", "{{content}}", "{{comments}}"}) {
        EXPECT_NE(post.find(part), std::string::npos) << part;
    }
    // Ghost lets the writer of a page hide its title and picture, and the template has to ask for
    // that choice.
    EXPECT_NE(files.at(top + "page.hbs").find("{{#match @page.show_title_and_feature_image}}"),
              std::string::npos);

    // The whole partial is compared, so a stray attribute or a second tag would fail too. The same
    // picture is both the src and the 1x candidate, and the larger file is offered for screens
    // with two device pixels to a CSS pixel. Width and height let the browser reserve the room
    // before the picture arrives.
    EXPECT_EQ(files.at(top + "partials/titulo.hbs"),
              "<img class=\"pagimar-titulo\" src=\"{{asset \"images/1image.jpg\"}}\" "
              "srcset=\"{{asset \"images/1image.jpg\"}} 1x, {{asset \"images/1image-2x.jpg\"}} "
              "2x\" width=\"800\" height=\"500\" alt=\"Meu Blog\" fetchpriority=\"high\">\n");
    const std::string profile = files.at(top + "partials/perfil.hbs");
    EXPECT_EQ(profile.rfind("<img class=\"pagimar-titulo-bloco pagimar-titulo-perfil\"", 0), 0u)
        << "the profile's title right before its block";
    // The description comes from the Ghost site when it has one. The text after {{else}} is
    // written in at export time and shows while the site's own is empty.
    for (const char* part :
         {"<aside class=\"pagimar-perfil\" aria-label=\"Perfil\">",
          "{{#if @site.description}}{{@site.description}}{{else}}Meu Blog{{/if}}",
          "<p class=\"perfil centro\">Pagimar</p>", "{{navigation}}"}) {
        EXPECT_NE(profile.find(part), std::string::npos) << part;
    }
    EXPECT_NE(files.at(top + "partials/navigation.hbs").find("{{#foreach navigation}}"),
              std::string::npos);

    // Every partial the templates name is in the theme, and every asset they ask for.
    const std::regex partial(R"(\{\{> ([a-z]+)\}\})");
    // The raw string needs its own delimiter because the pattern contains a parenthesis followed
    // by a quote, which would end a plain one. For {{asset "css/screen.css"}} the group holds
    // css/screen.css, looked up below as meu-blog/assets/css/screen.css.
    const std::regex asset(R"re(\{\{asset "([^"]+)"\}\})re");
    for (const auto& [name, bytes] : files) {
        // Partials and assets are named in Handlebars files; the pictures, the sheet and
        // package.json are passed over.
        if (!name.ends_with(".hbs")) {
            continue;
        }
        // A default-made iterator marks the end of the matches. The iterator points into bytes,
        // which the map keeps alive throughout the loop.
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), partial);
             it != std::sregex_iterator(); ++it) {
            // Just the "{{> name}}" form is matched. The navigation and pagination partials are
            // reached through Ghost's own {{navigation}} and {{pagination}} helpers, so this loop
            // does not see them; the first test checks that they are in the zip.
            EXPECT_EQ(files.count(top + "partials/" + (*it)[1].str() + ".hbs"), 1u)
                << (*it)[0] << " in " << name;
        }
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), asset);
             it != std::sregex_iterator(); ++it) {
            EXPECT_EQ(files.count(top + "assets/" + (*it)[1].str()), 1u)
                << (*it)[0] << " in " << name;
        }
    }

    // The picture's address is relative to the sheet: from assets/css/, "../images/" leads to
    // assets/images/. The narrow layout starts at 799px, one pixel below the 800 that the title
    // picture declares as its width.
    const std::string css = files.at(top + "assets/css/screen.css");
    for (const char* part :
         {".kg-width-wide", ".kg-width-full", ".kg-image-card img", ".kg-gallery-container",
          "url(../images/1image_fnd.jpg)", "@media (max-width: 799px)", ".pagimar-titulo-posts {",
          "font: normal normal 12px var(--gh-font-body, ", "var(--gh-font-heading, "}) {
        EXPECT_NE(css.find(part), std::string::npos) << part;
    }
    EXPECT_NE(css.find("background-color: rgba(255,255,255,0.8)"), std::string::npos)
        << "the blocks' backgrounds let the picture through, never their text";
    // CSS opacity fades an element together with its text, while an alpha in the background colour
    // leaves the text solid. The whole sheet is searched, so the word may not appear in any rule.
    EXPECT_EQ(css.find("opacity"), std::string::npos);
}

TEST_F(GhostTheme, WithoutTheOptionalPicturesNothingPointsAtThem) {
    // Both settings have to change before Model() is called below. Model(), in place of
    // WithEveryPicture(), leaves out the 2x picture and the two title pictures.
    settings.comfundo = false;
    settings.PostsName = "";
    const auto files = Export(Model());
    EXPECT_EQ(files.count("meu-blog/assets/images/1image_fnd.jpg"), 0u);
    EXPECT_EQ(files.count("meu-blog/assets/images/1image.jpg"), 1u);
    for (const auto& [name, bytes] : files) {
        // The title picture is still exported, so picture files are skipped and the search covers
        // the texts: templates, sheet and package.json.
        if (name.ends_with(".jpg") || name.ends_with(".png")) {
            continue;
        }
        // Besides the file names, this looks for leftovers of the markup around them: a srcset
        // with no second picture to offer, or a label with nothing in it.
        for (const char* other : {"1image_fnd", "1image-2x", "titulo-posts", "titulo-perfil",
                                  "srcset", "aria-label=\"\""}) {
            EXPECT_EQ(bytes.find(other), std::string::npos) << other << " in " << name;
        }
    }
}

// The person's texts go into the templates as HTML whose braces are references and into
// package.json as JSON strings: no text can open a Handlebars expression, end an attribute or
// bring in markup, and the templates run the same expressions whatever the texts.
TEST_F(GhostTheme, HostileTextsStayTexts) {
    // Drops the top folder from the names, because it changes with the title.
    // "meu-blog/partials/titulo.hbs" becomes "partials/titulo.hbs", and so templates from exports
    // with different titles can be paired by name.
    const auto templates = [](const std::map<std::string, std::string>& files) {
        std::map<std::string, std::string> hbs;
        for (const auto& [name, bytes] : files) {
            if (name.ends_with(".hbs")) {
                hbs[name.substr(name.find('/') + 1)] = bytes;
            }
        }
        return hbs;
    };
    settings.PostsName = "Posts";
    settings.PerfilName = "Perfil";
    PageModel plainModel = WithEveryPicture();
    // The same address is set in the cases below, so the author's link is in both exports and the
    // texts are what differs.
    plainModel.authorUri = "https://ze.example.com/";
    // The harmless export is the standard for the others, which saves listing the expressions each
    // template should hold.
    const auto plain = templates(Export(plainModel));

    // In the templates &, <, >, both quotes, braces and the backslash become references, while
    // letters and emoji stay. In the fourth row the C++ literal stands for one backslash before
    // two braces, so three references follow the &amp;.
    const struct {
        const char* text;
        const char* escaped; // in the templates' HTML
    } cases[] = {
        {"{{ghost_head}} }}", "&#123;&#123;ghost_head&#125;&#125; &#125;&#125;"},
        {"{{{body}}} {{!-- x --}} {{> perfil}}",
         "&#123;&#123;&#123;body&#125;&#125;&#125; &#123;&#123;!-- x --&#125;&#125; "
         "&#123;&#123;&gt; perfil&#125;&#125;"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"\"aspas\" & \\{{", "&quot;aspas&quot; &amp; &#92;&#123;&#123;"},
        // Handlebars reads "\{{" as text: a text ending in a backslash kept {{/if}} from closing.
        {"Meu blog \\", "Meu blog &#92;"},
        {"Festa 🎉 fim", "Festa 🎉 fim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // One text goes into all the places at once, so a single export per row tries the title,
        // both block names, the description and the author.
        settings.titulopag = c.text;
        settings.PostsName = c.text;
        settings.PerfilName = c.text;
        PageModel m = WithEveryPicture();
        m.description = c.text;
        m.author = c.text;
        m.authorUri = "https://ze.example.com/";
        const auto files = Export(m);
        const auto hbs = templates(files);
        // Stops here on a different count of templates, before they are paired by name with at(),
        // which throws for a name the standard lacks.
        ASSERT_EQ(hbs.size(), plain.size());
        for (const auto& [name, bytes] : hbs) {
            EXPECT_EQ(TemplateActions(bytes), TemplateActions(plain.at(name))) << name;
            // A text that escaping leaves alone, such as the emoji row, is rightly found as it
            // stands, so the search for the raw text is skipped. The std::string makes this
            // compare characters; two bare pointers would compare addresses.
            if (std::string(c.text) != c.escaped) {
                EXPECT_EQ(bytes.find(c.text), std::string::npos) << name;
            }
        }
        const std::string escaped = c.escaped;
        // The closing quote and bracket are part of the search, which shows that the attribute
        // ends right after the text and that the text did not end it early.
        EXPECT_NE(hbs.at("default.hbs").find("aria-label=\"" + escaped + "\">"), std::string::npos);
        EXPECT_NE(hbs.at("default.hbs").find("alt=\"" + escaped + "\">"), std::string::npos);
        // No bracket follows the quote here, because this tag has another attribute after alt.
        EXPECT_NE(hbs.at("partials/titulo.hbs").find("alt=\"" + escaped + "\""), std::string::npos);
        const std::string& profile = hbs.at("partials/perfil.hbs");
        EXPECT_NE(profile.find("{{else}}" + escaped + "{{/if}}"), std::string::npos) << profile;
        EXPECT_NE(profile.find("rel=\"author\">" + escaped + "</a>"), std::string::npos);

        // Ghost reads the package as JSON; what it shows of it is plain text.
        const std::string top = files.begin()->first;
        // The name before this is the map's first key, the folder's own entry with its slash: the
        // other names begin with it and therefore sort after it. Parsing also shows that quotes
        // and backslashes in the texts left the JSON whole.
        const Json package = Json::parse(files.at(top + "package.json"));
        EXPECT_TRUE(std::regex_match(package.at("name").get<std::string>(), kGhostName))
            << package.at("name");
        for (const std::string& shown : {package.at("description").get<std::string>(),
                                         package.at("author").at("name").get<std::string>()}) {
            EXPECT_EQ(shown.find('<'), std::string::npos) << shown;
        }
    }
}

TEST_F(GhostTheme, TheNameIsLowerCaseWordsJoinedByHyphens) {
    // Tags go with their brackets, so "<i>bom</i>" leaves "bom" and no stray "i". A run such as "
    // -- " gives one hyphen, and none is left at the end. Accents are dropped and Cyrillic is put
    // into Latin letters. A title with nothing left in it falls back to "pagimar", but one of
    // emoji alone gets a hash.
    const struct {
        const char* title;
        const char* name; // null: "tema-" and a hash
    } cases[] = {
        {"Diário da Zé", "diario-da-ze"},
        {"", "pagimar"},
        {"<b></b>", "pagimar"},
        {"Meu_blog -- legal_", "meu-blog-legal"},
        {"__", "pagimar"},
        {"2024: um ano <i>bom</i>", "2024-um-ano-bom"},
        {"Блог", "blog"},
        {"🌸🌸", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        settings.titulopag = c.title;
        const std::string name = GhostThemeName(Model());
        // The shape is checked for the hashed name as well, which has no exact value in the table.
        EXPECT_TRUE(std::regex_match(name, kGhostName)) << name;
        // A null pointer must not reach the comparison with a std::string, which would read
        // through it.
        if (c.name != nullptr) {
            EXPECT_EQ(name, c.name);
        } else {
            EXPECT_TRUE(std::regex_match(name, std::regex("tema-[0-9a-f]{8}"))) << name;
        }
    }
}

TEST_F(GhostTheme, FailuresLeaveTheEarlierZip) {
    const PageModel model = Model();
    try {
        // The parent folder is missing and the export is expected to report that, not to create
        // it. The line after this call runs just when nothing was thrown.
        ExportGhostTheme(model, dir / "no-such-folder" / "tema.zip");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kWrite);
        EXPECT_NE(std::string(e.what()).find("tema.zip"), std::string::npos) << e.what();
    }

    // The old content is a known text and no zip, so even a partly written file would differ from
    // it.
    WriteFileBytes(zip, "earlier zip");
    // On a POSIX system this forbids creating, renaming or removing entries in the folder, while
    // the earlier zip keeps its own permissions.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
    // Called on the spot, so the outcome is held in a constant and the permission can be given
    // back before anything is checked.
    const bool refused = [&] {
        try {
            ExportGhostTheme(model, zip);
            return false;
        } catch (const FileError&) {
            return true;
        }
    }();
    // The export below writes to this folder again and would be refused without this.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
    if (refused) { // root writes anywhere
        EXPECT_EQ(ReadFileBytes(zip), "earlier zip");
    }

    // With the permission back, the same call has to succeed over the file already there, and the
    // result has to be a readable zip.
    ExportGhostTheme(model, zip);
    EXPECT_EQ(ReadZip(zip).count("meu-blog/package.json"), 1u);
    // Runs after a refused and a successful export, so leftovers of either would show. The
    // iterator leaves out "." and ".." by itself, so a name starting with a dot is a real file.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().filename().string()[0], '.')
            << "a temporary file was left: " << entry.path();
    }
}

} // namespace
} // namespace pagimar
