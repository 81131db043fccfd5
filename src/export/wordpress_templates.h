#pragma once

#include "export/page_model.h"

#include <string>

namespace pagimar::wordpress {

// The theme's block markup. Every template is the title part, the posts block holding what
// the template shows, and the profile part; the blocks carry the design's class names, which
// style.css places.

// templates/index.html: the latest posts, ten to a page, with links to the older ones.
std::string IndexTemplate();
// templates/single.html: one post and its comments.
std::string SingleTemplate();
// templates/page.html: one page.
std::string PageTemplate();

// parts/titulo.html: the site's name, hidden but there for readers and search engines, and
// the title picture's pattern.
std::string TitlePart(const std::string& slug);
// parts/perfil.html: the site's tagline, "Sobre" with the profile sample's own lines, the
// pages and the archives.
std::string ProfilePart(const PageModel& model);

// patterns/titulo.php: the title picture at its size, addressed through the theme's own URL
// so it shows wherever the site lives.
std::string TitlePattern(const PageModel& model, const std::string& slug);

} // namespace pagimar::wordpress
