/*
 * Builds a Ghost theme zip from a page model. ExportGhostTheme drives it: GhostThemeTextFiles
 * pairs each path with its text, taking the templates from the ghost namespace and the package
 * file and style sheet from here, and the pictures come from ThemePictures. GhostThemeName is used
 * both for the folder at the top of the zip and for the name in package.json, so the two agree.
 * Nothing is kept between calls: the model is only read, and the output file is written once the
 * zip is complete.
 */
#include "export/ghost_theme.h"

#include "common/atomic_file.h"
#include "export/design_css.h"
#include "export/ghost_templates.h"
#include "export/ghost_theme_info.h"
#include "export/plain_text.h"
#include "export/wordpress_slug.h"
#include "export/zip_writer.h"
#include "picture/composed_names.h"
#include "writers/addresses.h"

#include <nlohmann/json.hpp>

namespace pagimar {

namespace {

using namespace ghost;

// A design font whose families give way to the one the site picks in Ghost, when it does.
std::string FontOrSites(PageFont font, const char* variable) {
    // The design's families become the fallback of a CSS variable: "Verdana, sans-serif" with
    // --gh-font-body gives "var(--gh-font-body, Verdana, sans-serif)". CSS reads all that follows
    // the first comma as the fallback, so a stack with commas of its own stays whole. The font is
    // a copy, so the model keeps its own families.
    font.families = std::string("var(") + variable + ", " + font.families + ")";
    return FontShorthand(font);
}

// Ghost's editor marks pictures wider than the text (.kg-width-wide, .kg-width-full) and puts
// cards in its own markup; inside a block they keep to the block's width. Ghost brings the
// cards' own styles (card_assets).
std::string EditorRules() {
    std::string css = "/* O conteúdo do editor do Ghost dentro dos blocos */\n";
    css += ".kg-card {\n  margin: 0 0 1em;\n}\n";
    css += ".kg-width-wide, .kg-width-full {\n  width: 100%;\n  max-width: 100%;\n"
           "  margin-left: 0;\n  margin-right: 0;\n}\n";
    css += ".kg-image-card img, .kg-gallery-image img, .pagimar-destaque img {\n"
           "  display: block;\n  max-width: 100%;\n  height: auto;\n  margin: 0 auto;\n}\n";
    css += ".kg-gallery-container {\n  display: flex;\n  flex-direction: column;\n  gap: 4px;\n}\n";
    css += ".kg-gallery-row {\n  display: flex;\n  flex-direction: row;\n"
           "  justify-content: center;\n  gap: 4px;\n}\n";
    // This has the same specificity as the picture rule above, which sets height: auto, and wins
    // by coming later. Moved before it, gallery pictures would no longer fill and crop to their
    // cells.
    css += ".kg-gallery-image img {\n  width: 100%;\n  height: 100%;\n  object-fit: cover;\n}\n";
    css += ".kg-embed-card iframe, .kg-video-card video {\n  max-width: 100%;\n}\n";
    css += ".kg-card figcaption, .pagimar-destaque figcaption {\n  margin: 4px 0 0;\n"
           "  text-align: center;\n  font-size: smaller;\n}\n";
    css += ".pagimar-destaque {\n  margin: 0 0 1em;\n}\n";
    return css;
}

} // namespace

// The slug is cut into words at "-" and "_", and the words are joined again by one hyphen:
// "diario_da--ze" gives "diario-da-ze". The empty word between two separators is skipped, as are
// those at either end.
std::string GhostThemeName(const PageModel& model) {
    const std::string title = PlainTextLine(model.title);
    const std::string slug = WordPressThemeSlug(title.empty() ? "Pagimar" : title);
    // The slug's "_" and "-" both part words here, and no part is empty.
    std::string name;
    std::string word;
    // The added "-" ends the last word, which would otherwise stay in `word` and be lost.
    for (const char c : slug + "-") {
        if (c == '-' || c == '_') {
            if (!word.empty()) {
                name += (name.empty() ? "" : "-") + word;
                word.clear();
            }
        } else {
            word += c;
        }
    }
    // A slug made only of separators leaves no words, so the name still needs a fallback.
    return name.empty() ? std::string("pagimar") : name;
}

std::string GhostStyleSheet(const PageModel& model) {
    // The tokens start as the design's literal values, and just the three fonts are replaced. Text
    // and links share the body variable, so a body font picked in Ghost changes both.
    CssTokens tokens = LiteralTokens(model);
    tokens.textFont = FontOrSites(model.textFont, "--gh-font-body");
    tokens.linkFont = FontOrSites(model.linkFont, "--gh-font-body");
    tokens.headingFont = FontOrSites(model.headingFont, "--gh-font-heading");
    CssPictureUrls urls;
    if (model.strip) {
        // From assets/css to assets/images.
        urls.strip = std::string("url(../") + kImagesFolder + kStripPictureName + ")";
    }
    // The posts' and editor's rules follow the design's sheet, so where specificity is equal
    // theirs win.
    return "/* Desenho feito no Pagimar */\n" +
           DesignStyleSheet(model, tokens, TitlePictureAs::kImage, urls) +
           "/* Postagens do Ghost dentro dos blocos */\n" + BlogPostRules() + EditorRules();
}

// The ordered JSON type keeps the keys in the order they are assigned, and the library escapes
// quotes and backslashes in the title and author. The empty tests look at the text PlainTextLine
// returns, not at the model's raw field.
std::string GhostPackageJson(const PageModel& model) {
    const std::string title = PlainTextLine(model.title);
    const std::string author = PlainTextLine(model.author);
    nlohmann::ordered_json package;
    package["name"] = GhostThemeName(model);
    package["description"] = title.empty()
                                 ? std::string("Tema feito no Pagimar.")
                                 : "Tema feito no Pagimar com o desenho \"" + title + "\".";
    package["version"] = kThemeVersion;
    // Ghost's theme check asks for an author's e-mail, which a design does not hold: the
    // maker's contact stands in.
    package["author"]["name"] = author.empty() ? std::string(kDefaultAuthor) : author;
    package["author"]["email"] = addresses::MakerEmailAddress;
    // Without an address the key is left out rather than written empty.
    if (!model.authorUri.empty()) {
        package["author"]["url"] = model.authorUri;
    }
    package["keywords"] = {"ghost-theme"};
    package["engines"]["ghost"] = kGhostVersions;
    package["config"]["posts_per_page"] = kPostsPerPage;
    package["config"]["card_assets"] = true;
    return package.dump(2) + "\n";
}

// Paths are relative to the theme's folder and use "/"; ExportGhostTheme puts the folder's name in
// front.
std::vector<ThemeFile> GhostThemeTextFiles(const PageModel& model) {
    return {
        {"package.json", GhostPackageJson(model)},
        {"default.hbs", DefaultLayout(model)},
        {"index.hbs", IndexTemplate()},
        {"post.hbs", PostTemplate()},
        {"page.hbs", PageTemplate()},
        {"partials/titulo.hbs", TitlePartial(model)},
        {"partials/perfil.hbs", ProfilePartial(model)},
        {"partials/data.hbs", DatePartial()},
        {"partials/destaque.hbs", FeaturePartial()},
        {"partials/navigation.hbs", NavigationPartial()},
        {"partials/pagination.hbs", PaginationPartial()},
        {std::string(kAssetsFolder) + kStyleSheetPath, GhostStyleSheet(model)},
    };
}

// Finish runs before WriteFileAtomically is entered, so an exception while the entries are
// gathered leaves an existing zip as it was.
void ExportGhostTheme(const PageModel& model, const std::filesystem::path& zipFile) {
    const std::string top = GhostThemeName(model) + "/";
    ZipWriter zip(zipFile);
    for (const ThemeFile& file : GhostThemeTextFiles(model)) {
        zip.AddFileInFolders(top + file.path, file.bytes, true);
    }
    for (const ThemePicture& picture : ThemePictures(model)) {
        zip.AddFileInFolders(top + kAssetsFolder + kImagesFolder + picture.name, picture.bytes,
                             false);
    }
    WriteFileAtomically(zipFile, zip.Finish());
}

} // namespace pagimar
