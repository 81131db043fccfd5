#pragma once

// What the WordPress theme says about itself in more than one of its files, and where it
// keeps the design's pictures.

#include "picture/composed_names.h"

namespace pagimar::wordpress {

inline constexpr const char* kThemeVersion = "1.0";
// The oldest WordPress with everything the templates use: patterns read from the theme's
// "patterns" folder (6.0) and the Comments block (6.1). Tested on the same version.
inline constexpr const char* kRequiresWordPress = "6.1";
inline constexpr const char* kTestedWordPress = "6.1";
inline constexpr const char* kRequiresPhp = "7.0";
inline constexpr const char* kLicense = "GNU General Public License v2 or later";
inline constexpr const char* kLicenseUri = "https://www.gnu.org/licenses/gpl-2.0.html";

inline constexpr const char* kImagesFolder = "assets/images/";
inline constexpr const char* kTitlePictureName = kComposedPictureName;
inline constexpr const char* kStripName = kStripPictureName;

} // namespace pagimar::wordpress
