#include "export/hugo_theme.h"

#include "common/atomic_file.h"
#include "common/errors.h"
#include "export/design_css.h"
#include "export/hugo_config.h"
#include "export/hugo_layouts.h"
#include "export/hugo_theme_info.h"

#include <system_error>

namespace pagimar {

namespace {

using namespace hugo;

namespace fs = std::filesystem;

// The sheet lies in static/css, beside static/images.
std::string FromStyleSheet(const char* name) {
    return std::string("url(../") + kImagesFolder + name + ")";
}

// What the posts of a Hugo site need inside the designed blocks.
std::string HugoOnlyRules() {
    std::string css = "/* Postagens do Hugo dentro dos blocos */\n";
    css += ".pagimar-post {\n  margin: 0 0 1.5em;\n}\n";
    // A post's title is a heading first: its link takes the heading's letters.
    css += ".subtitulo a {\n  font: inherit;\n}\n";
    css += ".pagimar-data {\n  margin: 0 0 4px;\n  text-align: center;\n}\n";
    css += ".pagimar-conteudo img {\n  max-width: 100%;\n  height: auto;\n}\n";
    css += ".pagimar-paginas {\n  display: flex;\n  justify-content: space-between;\n"
           "  gap: 1em;\n}\n";
    return css;
}

void MakeFolder(const fs::path& folder) {
    std::error_code ec;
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
           HugoOnlyRules();
}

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
    for (SamplePost& post : SamplePosts()) {
        files.push_back({"exampleSite/content/posts/" + post.name, std::move(post.text)});
    }
    return files;
}

std::vector<fs::path> ExportHugoTheme(const PageModel& model, const fs::path& folder) {
    std::vector<fs::path> written;
    const auto write = [&](const fs::path& file, std::string_view bytes) {
        MakeFolder(file.parent_path());
        WriteFileAtomically(file, bytes);
        written.push_back(file);
    };
    const fs::path images = folder / "static" / kImagesFolder;
    write(images / kTitlePictureName, model.pictures->PictureBytes());
    if (model.strip) {
        write(images / kStripName, model.pictures->StripBytes());
    }
    if (model.picture2x) {
        write(images / kComposedPicture2xName, model.picture2x->PictureBytes());
    }
    if (model.postsTitleImage) {
        write(images / kPostsTitleImageName, model.postsTitleImage->png);
    }
    if (model.profileTitleImage) {
        write(images / kProfileTitleImageName, model.profileTitleImage->png);
    }
    for (const HugoThemeFile& file : HugoThemeTextFiles(model, HugoThemeName(folder))) {
        write(folder / file.path, file.bytes);
    }
    return written;
}

} // namespace pagimar
