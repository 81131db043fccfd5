#pragma once

#include "export/page_model.h"

#include <string>
#include <vector>

namespace pagimar::hugo {

// The theme's TOML files and its example site. Every text of the model goes in through
// TomlString.

// theme.toml: the theme's name, description, licence, the Hugo it needs and its author.
std::string ThemeToml(const PageModel& model);

// The theme's own config.toml: the site parameters the profile block shows (description,
// author, the author's address), which a site that uses the theme takes unless it sets its own.
std::string ThemeConfig(const PageModel& model);

// exampleSite/hugo.toml: a site in Portuguese with the design's title and a main menu, that
// finds the theme as `themeName` in the folder above the theme's own.
std::string ExampleSiteConfig(const PageModel& model, const std::string& themeName);

struct SamplePost {
    std::string name; // the file's name in exampleSite/content/posts
    std::string text; // TOML front matter and Markdown
};
// The example site's three posts, which say how to use the theme.
std::vector<SamplePost> SamplePosts();

} // namespace pagimar::hugo
