#pragma once

#include "design/design.h"

#include <functional>
#include <span>
#include <string>

namespace pagimar {

// What a change of a design value must redo. A picture value changes a composed picture (the
// layout picture, the titles with their face, size, colour and shadow, the title's place, the
// blocks' places because their titles are stamped above them, the strip); a page value changes
// only the pages written over the pictures, which can then be kept as they are.
enum class DesignValueGroup { kPicture, kPage };

struct DesignValue {
    std::string name; // as design files and --set name it
    DesignValueGroup group;
    // Whether two designs hold the same value.
    std::function<bool(const Design&, const Design&)> same;
    // Gives `to` the value `from` holds.
    std::function<void(Design& to, const Design& from)> take;
};

// Every value of a Design, each once.
std::span<const DesignValue> DesignValues();

// Whether the two designs compose the same pictures: every picture value the same.
[[nodiscard]] bool SamePictures(const Design& a, const Design& b);

} // namespace pagimar
