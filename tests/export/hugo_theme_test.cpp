// The Hugo theme as files: what lands in the folder, the templates' parts, the person's texts
// kept out of the template language, and the errors. That Hugo builds the example site without
// a warning, and what the built page holds, is tests/hugo's.

#include "common/errors.h"
#include "export/hugo_theme.h"
#include "export/toml_string.h"
#include "export_fixture.h"
#include "template_actions.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TemplateActions;
using test::WriteFileBytes;

// Checks the theme in two forms: HugoThemeTextFiles gives the text files in memory as paths with
// bytes, and ExportHugoTheme writes the pictures and then those files, returning the paths it
// wrote. The first test ties the two together by comparing the disk with the list, so tests of the
// content can work on the list alone. The disk is used again for the order of writing, for
// replacing an earlier export and for errors. The path's prefix tells the Go templates from the
// TOML files, the sheet and the posts.
bool IsLayout(const std::string& path) {
    return path.rfind("layouts/", 0) == 0;
}

// The reference points into the caller's vector, so that vector has to outlive it. An absent path
// throws with its name, which fails the test clearly where reading past the end would be
// undefined.
const HugoThemeFile& FileOf(const std::vector<HugoThemeFile>& files, const std::string& path) {
    const auto found = std::find_if(files.begin(), files.end(),
                                    [&](const HugoThemeFile& f) { return f.path == path; });
    if (found == files.end()) {
        throw std::runtime_error("no " + path);
    }
    return *found;
}

class HugoTheme : public test::ExportFixture {
protected:
    // Neither "sites" nor "meu-tema" exists when a test starts, so the export has to make the
    // whole chain of folders.
    fs::path theme = dir / "sites" / "meu-tema";
};

TEST_F(HugoTheme, WritesThePicturesFirstThenTheThemeAndItsExampleSite) {
    const PageModel m = WithEveryPicture();
    const auto written = ExportHugoTheme(m, theme);

    // The order counts: the five pictures come first, then the text files in the order of the
    // list.
    std::vector<fs::path> expected = {
        theme / "static/images/1image.jpg",        theme / "static/images/1image_fnd.jpg",
        theme / "static/images/1image-2x.jpg",     theme / "static/images/titulo-posts.png",
        theme / "static/images/titulo-perfil.png",
    };
    // The name passed here has to be the last part of the folder's path, or the files that hold
    // the theme's name would differ from those on disk.
    const std::vector<HugoThemeFile> files = HugoThemeTextFiles(m, "meu-tema");
    for (const HugoThemeFile& file : files) {
        expected.push_back(theme / file.path);
        EXPECT_EQ(ReadFileBytes(theme / file.path), file.bytes) << file.path;
    }
    // Compares two vectors, so a path left out, repeated or out of place fails.
    EXPECT_EQ(written, expected);
    const std::set<std::string> paths = [&] {
        std::set<std::string> p;
        for (const HugoThemeFile& file : files) {
            p.insert(file.path);
        }
        return p;
    }();
    for (const char* path :
         {"theme.toml", "config.toml", "layouts/_default/baseof.html", "layouts/_default/list.html",
          "layouts/_default/single.html", "layouts/partials/head.html",
          "layouts/partials/titulo.html", "layouts/partials/posts.html",
          "layouts/partials/perfil.html", "static/css/pagimar.css", "exampleSite/hugo.toml"}) {
        EXPECT_EQ(paths.count(path), 1u) << path;
    }
    // The prefix "exampleSite/content/posts/" is 26 characters long, so searching for a slash from
    // 26 on finds just those in the rest of the path. "posts/a.md" counts and "posts/a/b.md" does
    // not.
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(),
                            [](const std::string& p) {
                                return p.rfind("exampleSite/content/posts/", 0) == 0 &&
                                       p.ends_with(".md") && p.find("/", 26) == std::string::npos;
                            }),
              3);

    EXPECT_EQ(ReadFileBytes(theme / "static/images/1image.jpg"),
              ReadFileBytes(layoutFolder / "images/1image.jpg"));
    EXPECT_EQ(ReadFileBytes(theme / "static/images/1image_fnd.jpg"),
              ReadFileBytes(layoutFolder / "images/1image_fnd.jpg"));
    EXPECT_EQ(ReadFileBytes(theme / "static/images/titulo-posts.png"), "posts png");
    EXPECT_EQ(ReadFileBytes(theme / "static/images/titulo-perfil.png"), "perfil png");
}

TEST_F(HugoTheme, TheTemplatesPutThePostsAndTheProfileInTheirBlocks) {
    const std::vector<HugoThemeFile> files = HugoThemeTextFiles(WithEveryPicture(), "meu-tema");
    const std::string base = FileOf(files, "layouts/_default/baseof.html").bytes;
    // In order: the title picture, the posts block's title right before the block that holds
    // the page's "main", then the profile block.
    std::size_t at = 0;
    for (const char* part :
         {"<html lang=\"{{ site.LanguageCode | default \"pt-BR\" }}\">",
          "{{ partial \"head.html\" . }}", "{{ partial \"titulo.html\" . }}",
          "<img class=\"pagimar-titulo-bloco pagimar-titulo-posts\" src=\"{{ "
          "\"images/titulo-posts.png\" | relURL }}\" width=\"131\" height=\"53\" alt=\"Posts\">\n"
          "<main class=\"pagimar-posts\" aria-label=\"Posts\">\n<div class=\"pagimar-conteudo\">\n"
          "{{ block \"main\" . }}{{ end }}\n</div>\n</main>",
          "{{ partial \"perfil.html\" . }}"}) {
        // Each search begins at the previous match, so a part that stands too early in the file is
        // not found.
        const std::size_t found = base.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\nin\n" << base;
        at = found;
    }
    // The list page fills the layout's "main" block through the posts partial, which is where the
    // paging loop is; the page of a single post prints its own content.
    EXPECT_NE(
        FileOf(files, "layouts/_default/list.html").bytes.find("{{ partial \"posts.html\" . }}"),
        std::string::npos);
    EXPECT_NE(FileOf(files, "layouts/_default/single.html").bytes.find("{{ .Content }}"),
              std::string::npos);
    EXPECT_NE(
        FileOf(files, "layouts/partials/posts.html").bytes.find("{{ range $paginator.Pages }}"),
        std::string::npos);

    // Compared whole, down to the line's end. The pictures go through relURL, so their addresses
    // also hold for a site served from a subfolder.
    EXPECT_EQ(FileOf(files, "layouts/partials/titulo.html").bytes,
              "<img class=\"pagimar-titulo\" src=\"{{ \"images/1image.jpg\" | relURL }}\" "
              "srcset=\"{{ \"images/1image.jpg\" | relURL }} 1x, {{ \"images/1image-2x.jpg\" | "
              "relURL }} 2x\" width=\"800\" height=\"500\" alt=\"Meu Blog\">\n");

    const std::string profile = FileOf(files, "layouts/partials/perfil.html").bytes;
    EXPECT_EQ(profile.rfind("<img class=\"pagimar-titulo-bloco pagimar-titulo-perfil\"", 0), 0u)
        << "the profile's title right before its block";
    // Description and author are read from the site's parameters when Hugo builds, so a site can
    // change them without touching the templates. The block's label is plain text, fixed at
    // export.
    for (const char* part :
         {"<aside class=\"pagimar-perfil\" aria-label=\"Perfil\">", "site.Params.description",
          "site.Params.author", "site.Params.authoruri", "{{ range $i, $item := . }}",
          "site.Menus.main"}) {
        EXPECT_NE(profile.find(part), std::string::npos) << part;
    }
    EXPECT_NE(
        FileOf(files, "layouts/partials/head.html")
            .bytes.find("<link rel=\"stylesheet\" href=\"{{ \"css/pagimar.css\" | relURL }}\">"),
        std::string::npos);

    // The sheet is plain CSS that Hugo copies as it is, so its picture address is relative and has
    // no template action.
    const std::string css = FileOf(files, "static/css/pagimar.css").bytes;
    EXPECT_NE(css.find("url(../images/1image_fnd.jpg)"), std::string::npos)
        << "the strip from the sheet's own folder";
    EXPECT_NE(css.find("@media (max-width: 799px)"), std::string::npos) << "the phone's column";
    EXPECT_NE(css.find(".pagimar-titulo-posts {"), std::string::npos);
    EXPECT_NE(css.find("background-color: rgba(255,255,255,0.8)"), std::string::npos)
        << "the blocks' backgrounds let the picture through, never their text";
    // Opacity would fade the text along with its block; the alpha in the background colour does
    // not.
    EXPECT_EQ(css.find("opacity"), std::string::npos);

    // themesDir is taken from the example site's folder: two levels up from
    // sites/meu-tema/exampleSite is sites, where the theme "meu-tema" lies. The line breaks in the
    // searches tie each key to a line of its own.
    const std::string site = FileOf(files, "exampleSite/hugo.toml").bytes;
    for (const char* part : {"\ntheme = \"meu-tema\"\n", "\nthemesDir = \"../..\"\n",
                             "\ntitle = \"Meu Blog\"\n", "[[menu.main]]"}) {
        EXPECT_NE(site.find(part), std::string::npos) << part;
    }
    const std::string config = FileOf(files, "config.toml").bytes;
    // These are the values the profile's site.Params calls find when the site sets none of its
    // own.
    EXPECT_NE(config.find("[params]\n  description = \"Meu Blog\"\n  author = \"Pagimar\"\n"),
              std::string::npos)
        << config;
}

TEST_F(HugoTheme, WithoutTheOptionalPicturesNothingPointsAtThem) {
    settings.comfundo = false;
    settings.PostsName = "";
    const PageModel m = Model();
    const auto written = ExportHugoTheme(m, theme);
    // The title picture comes first and the second path is already outside "images", which
    // together show that a single picture was written.
    EXPECT_EQ(written.front(), theme / "static/images/1image.jpg");
    EXPECT_NE(written[1].parent_path().filename(), "images");
    EXPECT_FALSE(fs::exists(theme / "static/images/1image_fnd.jpg"));
    // The list holds text files and no pictures, so none has to be skipped here.
    for (const HugoThemeFile& file : HugoThemeTextFiles(m, "meu-tema")) {
        for (const char* name : {"1image_fnd", "1image-2x", "titulo-posts", "titulo-perfil",
                                 "srcset", "aria-label=\"\""}) {
            EXPECT_EQ(file.bytes.find(name), std::string::npos) << name << " in " << file.path;
        }
    }
}

// The person's texts go into the templates as HTML and into the TOML files as strings; no text
// can open a template action, end an attribute or a string, or bring in markup.
TEST_F(HugoTheme, HostileTextsStayTexts) {
    // Even the standard has tags and quotes in its title, but no braces, so it opens no template
    // action.
    settings.titulopag = "Diário <b>do</b> \"Zé\"";
    settings.PostsName = "Posts";
    settings.PerfilName = "Perfil";
    const PageModel plainModel = WithEveryPicture();
    const std::vector<HugoThemeFile> plain = HugoThemeTextFiles(plainModel, "meu-tema");

    // Braces, quotes, angle brackets, the ampersand and the backslash become references in the
    // templates. The second row also has a slash, which a theme's name may contain here because it
    // is passed as a string and not taken from a folder.
    const struct {
        const char* title;
        const char* escaped; // in the templates' HTML
    } cases[] = {
        {"{{ .Site.Title }} }}", "&#123;&#123; .Site.Title &#125;&#125; &#125;&#125;"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"\"aspas\" & {{", "&quot;aspas&quot; &amp; &#123;&#123;"},
        {"Festa 🎉 \\ fim", "Festa 🎉 &#92; fim"},
    };
    for (const auto& c : cases) {
        settings.titulopag = c.title;
        settings.PostsName = c.title;
        settings.PerfilName = c.title;
        PageModel m = WithEveryPicture();
        m.description = c.title;
        m.author = c.title;
        // The text is the theme's name as well, so it also reaches the theme keys of the TOML
        // files.
        const std::vector<HugoThemeFile> files = HugoThemeTextFiles(m, c.title);
        // The files are paired by position below, so with different counts the index could run
        // past the end of the standard list.
        ASSERT_EQ(files.size(), plain.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            const HugoThemeFile& file = files[i];
            // Braces mean something to Hugo in the layouts; the TOML files keep the text in a
            // string and are checked further down.
            if (IsLayout(file.path)) {
                EXPECT_EQ(TemplateActions(file.bytes), TemplateActions(plain[i].bytes))
                    << c.title << " in " << file.path;
                // Where escaping changes nothing, the raw text would rightly be in the file.
                if (std::string(c.title) != c.escaped) {
                    EXPECT_EQ(file.bytes.find(c.title), std::string::npos) << file.path;
                }
            }
        }
        const std::string base = FileOf(files, "layouts/_default/baseof.html").bytes;
        // The quote and bracket after the text show that it stayed inside its attribute.
        EXPECT_NE(base.find("aria-label=\"" + std::string(c.escaped) + "\">"), std::string::npos)
            << base;
        EXPECT_NE(base.find("alt=\"" + std::string(c.escaped) + "\">"), std::string::npos);
        EXPECT_NE(FileOf(files, "layouts/partials/titulo.html")
                      .bytes.find("alt=\"" + std::string(c.escaped) + "\">"),
                  std::string::npos);

        // The expected TOML form comes from the project's own TomlString, so this checks that the
        // values are quoted by it and stand in the right places, not how it quotes. A line break
        // right after the value shows that nothing follows it.
        const std::string toml = TomlString(c.title);
        EXPECT_NE(FileOf(files, "exampleSite/hugo.toml").bytes.find("\ntitle = " + toml + "\n"),
                  std::string::npos);
        EXPECT_NE(FileOf(files, "exampleSite/hugo.toml").bytes.find("\ntheme = " + toml + "\n"),
                  std::string::npos);
        EXPECT_NE(FileOf(files, "theme.toml").bytes.find("\nname = " + toml + "\n"),
                  std::string::npos);
        const std::string config = FileOf(files, "config.toml").bytes;
        EXPECT_NE(config.find("  description = " + toml + "\n  author = " + toml + "\n"),
                  std::string::npos)
            << config;
    }
}

TEST_F(HugoTheme, TheThemeIsNamedByItsFolder) {
    // The last row needs this: "." has no name of its own, so the theme takes the name of the
    // folder the test runs in.
    const fs::path cwd = fs::current_path();
    // A slash at the end leaves the path's last part empty, and "/." leaves a dot, yet both have
    // to give the folder before them. Spaces and quotes stay in the name. Nothing is created here,
    // so the folders need not exist.
    const struct {
        fs::path folder;
        std::string name;
    } cases[] = {
        {dir / "sites" / "meu-tema", "meu-tema"},
        {dir / "sites" / "meu-tema/", "meu-tema"},
        {dir / "sites" / "meu tema \"novo\"" / ".", "meu tema \"novo\""},
        {"tema", "tema"},
        {".", cwd.filename().string()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HugoThemeName(c.folder), c.name) << c.folder;
    }
}

TEST_F(HugoTheme, ReplacesItsOwnFilesAndLeavesTheRestAlone) {
    const PageModel m = Model();
    ExportHugoTheme(m, theme);
    // One file of the theme is changed and two are added next to its files, under names that the
    // export does not use.
    WriteFileBytes(theme / "layouts/_default/list.html", "old list");
    WriteFileBytes(theme / "exampleSite/content/posts/minha.md", "mine");
    WriteFileBytes(theme / "static/images/foto.png", "also mine");

    ExportHugoTheme(m, theme);
    // It is enough that the old text is gone; the first test compares the bytes themselves.
    EXPECT_NE(ReadFileBytes(theme / "layouts/_default/list.html"), "old list");
    EXPECT_EQ(ReadFileBytes(theme / "exampleSite/content/posts/minha.md"), "mine");
    EXPECT_EQ(ReadFileBytes(theme / "static/images/foto.png"), "also mine");
    // Goes through all the subfolders, because the files are written at several depths.
    for (const auto& entry : fs::recursive_directory_iterator(theme)) {
        EXPECT_NE(entry.path().filename().string()[0], '.')
            << "a temporary file was left: " << entry.path();
    }
}

TEST_F(HugoTheme, Failures) {
    const PageModel m = Model();

    // "static" taken by a file: its folders cannot be made, and nothing is written.
    fs::create_directories(theme);
    // A folder cannot be made where a file has the name, so static/images, the place of the first
    // pictures, fails at once.
    WriteFileBytes(theme / "static", "a file");
    try {
        ExportHugoTheme(m, theme);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kCreateFolder);
    }
    EXPECT_FALSE(fs::exists(theme / "layouts"));

    // "theme.toml" taken by a folder: the pictures and the templates before it stay written.
    fs::remove(theme / "static");
    // A file cannot replace this folder, so the error comes in the middle of the export, with some
    // files already written.
    fs::create_directories(theme / "theme.toml");
    try {
        ExportHugoTheme(m, theme);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kWrite);
        // The message has to name the file, since the kind of error alone does not tell which of
        // the many it was.
        EXPECT_NE(std::string(e.what()).find("theme.toml"), std::string::npos) << e.what();
    }
    // These three checks show the order: pictures and layouts come before theme.toml and stay,
    // while the example site comes after it and was not begun, not even its folder.
    EXPECT_TRUE(fs::exists(theme / "static/images/1image.jpg"));
    EXPECT_TRUE(fs::exists(theme / "layouts/_default/baseof.html"));
    EXPECT_FALSE(fs::exists(theme / "exampleSite"));
}

} // namespace
} // namespace pagimar
