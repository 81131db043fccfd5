#pragma once

#include <string>
#include <string_view>

namespace pagimar {

// A user's text as one line of plain text, for the places that show it as it is (a theme's
// header fields, a readme): CleanUtf8, then every tag and markup comment dropped ("<b>", "</a>",
// "<?php ... ?>", "<!-- ... -->"; what a tag holds between its brackets goes with it, a tag
// left open takes the rest of the text) and nothing put in its place, runs of spaces made
// one, and no space at either end. A "<" that opens no tag ("a < b", "<3") stays.
// "Zé <script>alert(1)</script>" gives "Zé alert(1)".
std::string PlainTextLine(std::string_view text);

} // namespace pagimar
