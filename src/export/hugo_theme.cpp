/*
 * Writes a Hugo theme straight into a folder, file by file. ExportHugoTheme writes the pictures
 * first and then the texts that HugoThemeTextFiles gathers from the layout and config builders,
 * and returns the paths it wrote. The theme's name is derived from the target folder, because Hugo
 * finds a theme by its folder's name.
 */
#include "export/hugo_theme.h"

#include "common/atomic_file.h"
#include "common/errors.h"
#include "export/design_css.h"
#include "export/hugo_config.h"
#include "export/hugo_layouts.h"
#include "export/hugo_theme_info.h"
#include "export/theme_files.h"

#include <system_error>

namespace pagimar {

namespace {

using namespace hugo;

namespace fs = std::filesystem;

// The sheet lies in static/css, beside static/images.
std::string FromStyleSheet(const char* name) {
    // Climbs from the sheet's folder to its sibling; the relative address holds wherever the site
    // is served.
    return std::string("url(../") + kImagesFolder + name + ")";
}

void MakeFolder(const fs::path& folder) {
    std::error_code ec;
    // A folder that already exists is no error here, so exporting again over an earlier theme
    // works.
    fs::create_directories(folder, ec);
    if (ec) {
        throw FileError(FileAction::kCreateFolder, folder, ec.value());
    }
}

} // namespace

std::string HugoStyleSheet(const PageModel& model) {
    CssPictureUrls urls;
    if (model.strip) {
        urls.strip = FromStyleSheet(kStripName);
    }
    return "/* Desenho feito no Pagimar */\n" +
           DesignStyleSheet(model, LiteralTokens(model), TitlePictureAs::kImage, urls) +
           "/* Postagens do Hugo dentro dos blocos */\n" + BlogPostRules();
}

// The path is made absolute and normal first, so "." also gets a real name: in /sites/azul it
// becomes "/sites/azul/", whose last part is empty, and the parent path then yields "azul". A root
// folder has no name and gives "pagimar". HugoFolderNeedsAsking uses the same function, so both
// compare equal names.
std::string HugoThemeName(const fs::path& folder) {
    fs::path path = fs::absolute(folder).lexically_normal();
    if (path.filename().empty()) { // "theme/" names "theme"
        path = path.parent_path();
    }
    const std::string name = path.filename().string();
    return name.empty() ? std::string("pagimar") : name;
}

std::vector<HugoThemeFile> HugoThemeTextFiles(const PageModel& model,
                                              const std::string& themeName) {
    std::vector<HugoThemeFile> files = {
        {std::string("static/") + kStyleSheetPath, HugoStyleSheet(model)},
        {"layouts/partials/head.html", HeadPartial()},
        {"layouts/partials/titulo.html", TitlePartial(model)},
        {"layouts/partials/posts.html", PostsPartial()},
        {"layouts/partials/perfil.html", ProfilePartial(model)},
        {"layouts/_default/baseof.html", BaseOfLayout(model)},
        {"layouts/_default/list.html", ListLayout()},
        {"layouts/_default/single.html", SingleLayout()},
        {"config.toml", ThemeConfig(model)},
        {"theme.toml", ThemeToml(model)},
        {"exampleSite/hugo.toml", ExampleSiteConfig(model, themeName)},
    };
    // The list is a temporary owned by this loop, so each text can be moved out instead of copied.
    for (SamplePost& post : SamplePosts()) {
        files.push_back({"exampleSite/content/posts/" + post.name, std::move(post.text)});
    }
    return files;
}

std::vector<fs::path> ExportHugoTheme(const PageModel& model, const fs::path& folder) {
    std::vector<fs::path> written;
    // A path is recorded only after its file is in place. A failure throws and ends the export
    // there, with the files already written left in the folder; other files in it are not touched.
    const auto write = [&](const fs::path& file, std::string_view bytes) {
        MakeFolder(file.parent_path());
        WriteFileAtomically(file, bytes);
        written.push_back(file);
    };
    const fs::path images = folder / "static" / kImagesFolder;
    for (const ThemePicture& picture : ThemePictures(model)) {
        write(images / picture.name, picture.bytes);
    }
    for (const HugoThemeFile& file : HugoThemeTextFiles(model, HugoThemeName(folder))) {
        write(folder / file.path, file.bytes);
    }
    return written;
}

} // namespace pagimar
