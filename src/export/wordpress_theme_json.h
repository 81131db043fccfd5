#pragma once

#include "export/design_css.h"
#include "export/page_model.h"

#include <string>
#include <vector>

namespace pagimar::wordpress {

// One preset of theme.json: a colour, a font family or a font size the site editor shows by
// name and changes.
struct Preset {
    std::string slug;
    std::string name;
    std::string value;
};

// The design's colours and fonts as theme.json presets, and the style sheet's values as
// references to their CSS variables, so that a change in the site editor reaches the sheet.
struct ThemePresets {
    std::vector<Preset> palette;
    std::vector<Preset> families;
    std::vector<Preset> sizes;
    std::string linkFamily; // the slugs the links' letters take: "links", or "texto" when
    std::string linkSize;   // the design's links are like its text
    CssTokens tokens;
};

// `pictureColors` are "#RRGGBB" texts of the picture's main colours, most common first; they
// join the palette after the design's own colours.
ThemePresets MakeThemePresets(const PageModel& model,
                              const std::vector<std::string>& pictureColors);

// theme.json, version 2: the presets, the layout sizes, the page's, links' and headings'
// styles and the template parts' names.
std::string ThemeJson(const PageModel& model, const ThemePresets& presets);

} // namespace pagimar::wordpress
