#pragma once

#include "export/page_model.h"

#include <string>
#include <string_view>

namespace pagimar::wordpress {

// The theme's block markup. Every template is the title part, the posts block holding what
// the template shows (after its title's pattern when the block title has a picture), and the
// profile part; the blocks carry the design's class names, which style.css places.

// templates/index.html: the latest posts, ten to a page, with links to the older ones.
std::string IndexTemplate(const PageModel& model, const std::string& slug);
// templates/single.html: one post and its comments.
std::string SingleTemplate(const PageModel& model, const std::string& slug);
// templates/page.html: one page.
std::string PageTemplate(const PageModel& model, const std::string& slug);

// parts/titulo.html: the site's name, hidden but there for readers and search engines, and
// the title picture's pattern.
std::string TitlePart(const std::string& slug);
// parts/perfil.html: the profile block title's pattern when it has a picture, then the block:
// the site's tagline, "Sobre" with the profile sample's own lines, the pages and the archives.
std::string ProfilePart(const PageModel& model, const std::string& slug);

// patterns/titulo.php: the title picture at its size, addressed through the theme's own URL
// so it shows wherever the site lives, loaded at once and before the other pictures.
std::string TitlePattern(const PageModel& model, const std::string& slug);

// The block titles' pictures, where the block has one (BlockTitleImage): the pattern's path in
// the theme ("patterns/titulo-posts.php", "patterns/titulo-perfil.php") and the PHP that shows
// the picture (assets/images/titulo-posts.png, titulo-perfil.png) at its size, the title as its
// text. `which` is "posts" or "perfil".
std::string BlockTitlePatternPath(std::string_view which);
std::string BlockTitlePattern(const PageBlock& block, const BlockTitleImage& image,
                              std::string_view which, const std::string& slug);

} // namespace pagimar::wordpress
