#pragma once

namespace pagimar {

// The composed pictures as every page, template and export knows them: their names in the
// images folder and the JPEG quality each is encoded with.
inline constexpr char kComposedPictureName[] = "1image.jpg";
inline constexpr char kStripPictureName[] = "1image_fnd.jpg";
// The modern pages' title picture at twice the pixels, for screens that have them.
inline constexpr char kComposedPicture2xName[] = "1image-2x.jpg";
inline constexpr int kComposedQuality = 75;
inline constexpr int kStripQuality = 90;

} // namespace pagimar
