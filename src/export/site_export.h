#pragma once

#include "export/page_model.h"

#include <filesystem>
#include <vector>

namespace pagimar {

// Writes the designed page as a standards page into `folder`, ready for any static host:
// "index.html" (HTML5, UTF-8), "style.css" and "images/" with the model's composed pictures
// byte for byte ("1image.jpg", and "1image_fnd.jpg" when the model has a strip) and the block
// titles' own pictures ("titulo-posts.png", "titulo-perfil.png", when the model has them). The
// folder and its "images" are created when missing. Each of those files is replaced atomically, the
// page last, so a failure never leaves a page that points at pictures not yet written; other
// files in the folder are left alone. Returns the paths written, in the order written.
// Throws FileError: a folder that cannot be made (kCreateFolder), a file that cannot be written
// (kWrite).
std::vector<std::filesystem::path> ExportSite(const PageModel& model,
                                              const std::filesystem::path& folder);

// The two texts, for the writer and its tests.
std::string SiteIndexHtml(const PageModel& model);
std::string SiteStyleSheet(const PageModel& model);

} // namespace pagimar
