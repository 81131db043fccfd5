#pragma once

#include "settings/layout_settings.h"
#include "settings/publishing_texts.h"
#include "settings/style_state.h"

#include <filesystem>

namespace pagimar {

// Everything that decides how the pages, templates and composed pictures look: what undo
// keeps, what a design file holds and what every export reads.
struct Design {
    TLayoutSettings settings;
    TStyleState style;
    std::filesystem::path picture; // the layout picture; empty when none was chosen
    // The width the picture was reduced to when chosen (its positions are in those pixels); 0
    // when it is used as the file has it.
    int pictureWidth = 0;
    // What the modern exports say about the blog (its description, author, hosted pictures).
    PublishingTexts publishing;

    // Field by field, every field of the settings record and the style state included.
    bool operator==(const Design& other) const = default;
};

// Whether the layout picture names an existing file (a design file may outlive its picture).
[[nodiscard]] bool PictureExists(const Design& design);

} // namespace pagimar
