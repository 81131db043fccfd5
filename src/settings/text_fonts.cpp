/*
 * Holds one fixed table of font stacks and looks names up in it by exact, case-sensitive match.
 * Results point into the table, so nobody frees them.
 */
#include "settings/text_fonts.h"

#include <array>

namespace pagimar {

namespace {

// Order matters: TextFontOrDefault falls back to the first entry, which has to stay the one
// kDefaultTextFont names.
const std::array kTextFonts = {
    // The families the classic pages name, as a real list.
    TextFontSpec{"classica", "Clássica (Arial)", "Arial, Times, Tahoma, sans-serif"},
    TextFontSpec{"sistema", "Sem serifa do sistema",
                 "system-ui, -apple-system, \"Segoe UI\", Roboto, \"Helvetica Neue\", Arial, "
                 "sans-serif"},
    TextFontSpec{"serifa", "Com serifa", "Georgia, \"Times New Roman\", Times, serif"},
    TextFontSpec{"mono", "Monoespaçada",
                 "ui-monospace, \"DejaVu Sans Mono\", Menlo, Consolas, monospace"},
};

} // namespace

std::span<const TextFontSpec> TextFonts() {
    return kTextFonts;
}

const TextFontSpec* FindTextFont(std::string_view name) {
    for (const TextFontSpec& font : kTextFonts) {
        if (name == font.name) {
            return &font;
        }
    }
    return nullptr;
}

// An empty or unknown name, such as "Serifa" for "serifa", gives the first entry.
const TextFontSpec& TextFontOrDefault(std::string_view name) {
    const TextFontSpec* font = FindTextFont(name);
    return font != nullptr ? *font : kTextFonts.front();
}

} // namespace pagimar
