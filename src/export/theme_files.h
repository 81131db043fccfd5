#pragma once

#include "export/page_model.h"

#include <string>
#include <string_view>
#include <vector>

namespace pagimar {

// A text file of a theme that is one zip (the WordPress and the Ghost themes).
struct ThemeFile {
    std::string path; // inside the theme's folder: "style.css", "templates/index.html", ...
    std::string bytes;
};

// A picture a theme carries in its images folder.
struct ThemePicture {
    std::string name;       // "1image.jpg", "titulo-posts.png", ...
    std::string_view bytes; // the model's own, as the picture export wrote them
};

// Every picture of the model a theme carries, in the order the themes write them: the title
// picture, the strip, the title picture at twice the pixels and the block titles' pictures;
// those the model has. The bytes live as long as the model.
std::vector<ThemePicture> ThemePictures(const PageModel& model);

} // namespace pagimar
