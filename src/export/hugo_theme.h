#pragma once

#include "export/page_model.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pagimar {

// Writes the designed page as a Hugo theme into `folder`, whose name is the theme's name:
//   theme.toml, config.toml  what the theme says of itself; the profile's default parameters
//   layouts/_default/        baseof.html (the page and its blocks), list.html, single.html
//   layouts/partials/        head.html, titulo.html (the title picture), posts.html (the
//                            posts of a list), perfil.html (the profile block)
//   static/css/pagimar.css   the design's style sheet
//   static/images/           1image.jpg and, when the model has them, 1image_fnd.jpg and
//                            1image-2x.jpg byte for byte; the block titles' pictures
//   exampleSite/             hugo.toml, which finds the theme in the folder above it, and
//                            three posts in content/posts: `hugo` builds it as it is
// Folders are created when missing; each file is replaced atomically, the pictures first, so
// a failure never leaves templates that point at pictures not yet written; other files are
// left alone. Returns the paths written, in the order written. Throws FileError: a folder that
// cannot be made (kCreateFolder), a file that cannot be written (kWrite).
std::vector<std::filesystem::path> ExportHugoTheme(const PageModel& model,
                                                   const std::filesystem::path& folder);

// The theme's name: the folder's own name, as the example site must give it.
std::string HugoThemeName(const std::filesystem::path& folder);

struct HugoThemeFile {
    std::string path; // inside the theme's folder: "theme.toml", "layouts/_default/list.html"
    std::string bytes;
};

// Every text file of the theme (ExportHugoTheme adds the pictures), in the order written.
std::vector<HugoThemeFile> HugoThemeTextFiles(const PageModel& model, const std::string& themeName);

// The theme's style sheet: the design's, and what the posts of a Hugo site need beside it.
std::string HugoStyleSheet(const PageModel& model);

} // namespace pagimar
