#pragma once

#include "export/page_model.h"
#include "export/theme_files.h"
#include "export/wordpress_slug.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pagimar {

// Writes the designed page as a WordPress block theme: one zip the person uploads through
// "Aparência > Temas > Adicionar novo > Enviar tema". Everything lies under one folder named
// by WordPressThemeSlug of the theme's name, which is also its text domain:
//   style.css       the theme's header and the design's style sheet (what theme.json cannot say)
//   theme.json      version 2: the palette (the design's colours and the picture's own), fonts,
//                   font sizes, layout sizes, the page's, links' and headings' styles
//   functions.php   loads style.css on the site's pages, nothing else
//   templates/      index.html, single.html, page.html in block markup
//   parts/          titulo.html (the title picture), perfil.html (the profile block)
//   patterns/       titulo.php: the title picture, addressed through the theme's own URL; and
//                   titulo-posts.php, titulo-perfil.php for the block titles that have pictures
//   assets/images/  1image.jpg and, with a strip, 1image_fnd.jpg, byte for byte, and the block
//                   titles' pictures (titulo-posts.png, titulo-perfil.png)
//   screenshot.png  the page drawn from the composed picture, 1200 x 900 (880 x 660 for a busy
//                   one), at most kMostScreenshotBytes (ScreenshotPng)
//   readme.txt      in the form of WordPress themes
// The zip is built in memory and replaces `zipFile` atomically. Throws FileError (kWrite) when
// it cannot be written; InvalidPicture naming the composed picture when the model's does not
// decode (nothing written).
void ExportWordPressTheme(const PageModel& model, const std::filesystem::path& zipFile);

// The theme's text files, in the order the zip holds them (ExportWordPressTheme adds the
// pictures and the screenshot). `pictureColors` are "#RRGGBB" texts of the picture's main
// colours, most common first; they join the palette.
std::vector<ThemeFile> WordPressThemeTextFiles(const PageModel& model,
                                               const std::vector<std::string>& pictureColors);

} // namespace pagimar
