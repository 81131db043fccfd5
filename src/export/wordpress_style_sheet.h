#pragma once

#include "export/page_model.h"
#include "export/wordpress_theme_json.h"

#include <string>

namespace pagimar::wordpress {

// The name, the description and the author WordPress shows for the theme, as style.css's
// header says them and readme.txt repeats them: plain text (PlainTextLine), with a space
// inside every "*/" and "?>", where WordPress would end the value. The name is the page
// title, else "Pagimar"; the author the model's, else kDefaultAuthor.
std::string ThemeName(const PageModel& model);
std::string ThemeDescription(const PageModel& model);
std::string ThemeAuthor(const PageModel& model);

// style.css: the header WordPress reads the theme from, the design's sheet with its colours
// and fonts taken from theme.json's presets, and what the blocks need around WordPress's own
// markup.
std::string StyleSheet(const PageModel& model, const ThemePresets& presets,
                       const std::string& slug);

} // namespace pagimar::wordpress
