#pragma once

// Where the Hugo theme keeps what more than one of its files names.

#include "picture/composed_names.h"

namespace pagimar::hugo {

// Paths under the theme's "static" folder, which Hugo copies to the site's root: the layouts
// address them from the site's root, the style sheet from its own folder.
inline constexpr const char* kImagesFolder = "images/";
inline constexpr const char* kStyleSheetPath = "css/pagimar.css";
inline constexpr const char* kTitlePictureName = kComposedPictureName;
inline constexpr const char* kStripName = kStripPictureName;

// theme.toml's first line, by which a later export knows the folder for one of its own.
inline constexpr const char* kThemeTomlFirstLine = "# Tema feito no Pagimar.\n";

// The Hugo the theme is built and tested with; theme.toml names it as the oldest it needs.
inline constexpr const char* kMinHugoVersion = "0.111.0";

} // namespace pagimar::hugo
