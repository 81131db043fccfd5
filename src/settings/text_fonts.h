#pragma once

#include <span>
#include <string_view>

namespace pagimar {

// The font families the modern pages may set the blocks' text in: stacks every browser can
// resolve, each ending with a generic family. A design names one by its `name`; the pages write
// its `families`.
struct TextFontSpec {
    const char* name;     // kept in design files and taken by --set TextFont=
    const char* caption;  // what the window's "Fonte do texto" box shows
    const char* families; // the CSS font-family list
};

// In the order the window lists them; the first is the default.
std::span<const TextFontSpec> TextFonts();
// nullptr for a name that is no stack of the table.
const TextFontSpec* FindTextFont(std::string_view name);
// The stack of `name`, or the default's when it is none of the table.
const TextFontSpec& TextFontOrDefault(std::string_view name);

constexpr const char* kDefaultTextFont = "classica";

} // namespace pagimar
