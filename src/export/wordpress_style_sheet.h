#pragma once

#include "export/page_model.h"
#include "export/wordpress_theme_json.h"

#include <string>

namespace pagimar::wordpress {

// The name and the description WordPress shows for the theme; style.css's header says them
// and readme.txt repeats them.
std::string ThemeName(const PageModel& model);
std::string ThemeDescription(const PageModel& model);

// style.css: the header WordPress reads the theme from, the design's sheet with its colours
// and fonts taken from theme.json's presets, and what the blocks need around WordPress's own
// markup.
std::string StyleSheet(const PageModel& model, const ThemePresets& presets,
                       const std::string& slug);

} // namespace pagimar::wordpress
