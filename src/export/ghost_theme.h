#pragma once

#include "export/page_model.h"
#include "export/theme_files.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pagimar {

// Writes the designed page as a Ghost theme: one zip the person uploads through "Settings >
// Design > Change theme > Upload theme". Everything lies under one folder named by
// GhostThemeName:
//   package.json            name, description, version, author, engines.ghost, keywords and
//                           config (posts_per_page, card_assets: Ghost's own card styles)
//   default.hbs             the page: the title picture, the posts block around each
//                           template's body, the profile block; {{ghost_head}}, {{ghost_foot}}
//   index.hbs, post.hbs, page.hbs
//   partials/               titulo, perfil, data, destaque, navigation, pagination (.hbs)
//   assets/css/screen.css   the design's style sheet, the posts' and the editor cards' rules
//   assets/images/          1image.jpg and, when the model has them, 1image_fnd.jpg and
//                           1image-2x.jpg byte for byte; the block titles' pictures
// The zip is built in memory and replaces `zipFile` atomically. Throws FileError (kWrite) when
// it cannot be written.
void ExportGhostTheme(const PageModel& model, const std::filesystem::path& zipFile);

// The theme's name, its folder in the zip and its package's name: the slug of the page title
// (WordPressThemeSlug, "Pagimar" when it has none) as Ghost wants a theme's name, lower-case
// words of letters and digits joined by single hyphens ("Diário da Zé" gives "diario-da-ze").
std::string GhostThemeName(const PageModel& model);

// The theme's text files, in the order the zip holds them (ExportGhostTheme adds the
// pictures).
std::vector<ThemeFile> GhostThemeTextFiles(const PageModel& model);

// assets/css/screen.css: the design's sheet, its fonts open to the site's own choice in Ghost
// (--gh-font-body, --gh-font-heading; the design's stacks otherwise), what the posts need
// inside the blocks and the editor's width classes and cards kept to a block's width.
std::string GhostStyleSheet(const PageModel& model);

// package.json.
std::string GhostPackageJson(const PageModel& model);

} // namespace pagimar
