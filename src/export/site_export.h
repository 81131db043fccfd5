#pragma once

#include "export/page_model.h"

#include <filesystem>
#include <vector>

namespace pagimar {

// Writes the designed page as a standards page into `folder`, ready for any static host:
// "index.html" (HTML5, UTF-8, its style sheet inside) and "images/" with the model's composed
// pictures byte for byte ("1image.jpg"; "1image_fnd.jpg" when the model has a strip,
// "1image-2x.jpg" when it has the 2x picture), the title picture again as WebP ("1image.webp",
// "1image-2x.webp"), the page's icons (site_icons.h) and the block titles' own pictures
// ("titulo-posts.png", "titulo-perfil.png", when the model has them). The folder and its
// "images" are created when missing. Each of those files is replaced atomically, the page
// last, so a failure never leaves a page that points at pictures not yet written; other files
// in the folder are left alone. Returns the paths written, in the order written.
// Throws FileError: a folder that cannot be made (kCreateFolder), a file that cannot be written
// (kWrite); what EncodeWebp and MakeSiteIcons throw.
std::vector<std::filesystem::path> ExportSite(const PageModel& model,
                                              const std::filesystem::path& folder);

// The page and its style sheet (which the page holds), for the writer and its tests.
std::string SiteIndexHtml(const PageModel& model);
std::string SiteStyleSheet(const PageModel& model);

} // namespace pagimar
