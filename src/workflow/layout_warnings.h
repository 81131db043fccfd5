#pragma once

#include "settings/layout_settings.h"
#include "settings/style_state.h"

#include <string>
#include <vector>

namespace pagimar {

// What would look wrong once the design is published, told before it is: a title stamped past
// the picture's right or bottom edge (cut off there), and a block title stamped over the other
// block (hidden under it). One message for each, naming the title, in the order of the stamps:
// the posts title, the profile title, the page title. Nothing for an empty title.
[[nodiscard]] std::vector<std::string> LayoutWarnings(const TLayoutSettings& settings,
                                                      const TStyleState& style, int pictureWidth,
                                                      int pictureHeight);

} // namespace pagimar
