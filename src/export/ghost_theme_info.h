#pragma once

// What more than one file of the Ghost theme names.

namespace pagimar::ghost {

inline constexpr const char* kThemeVersion = "1.0.0";
// The Ghost the theme is made and tested for: its templates use @page (5.x) and the
// custom-font variables Ghost sets (--gh-font-body, --gh-font-heading).
inline constexpr const char* kGhostVersions = ">=5.0.0";
// As the Hugo theme: ten posts to a page.
inline constexpr int kPostsPerPage = 10;

// The theme's assets folder, which Ghost serves at /assets/ and the templates address through
// {{asset}}; the style sheet addresses the pictures from its own folder.
inline constexpr const char* kAssetsFolder = "assets/";
inline constexpr const char* kImagesFolder = "images/";          // in the assets folder
inline constexpr const char* kStyleSheetPath = "css/screen.css"; // in the assets folder

} // namespace pagimar::ghost
