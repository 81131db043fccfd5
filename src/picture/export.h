#pragma once

#include "picture/bitmap.h"
#include "picture/maketext.h"

#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace pagimar {

// The composed pictures' names in the images folder; every page and template points at them.
inline constexpr char kComposedPictureName[] = "1image.jpg";
inline constexpr char kStripPictureName[] = "1image_fnd.jpg";

// Writes the composed pictures into `imagesFolder`: when `writeStrip` is set, kStripPictureName
// (the bottom two rows of the working picture, quality 90), and then kComposedPictureName (a
// fresh copy of the working picture with `stamps` made on it in order, quality 75). Each file is
// replaced atomically. `processEvents` (may be empty) runs once, after the strip is written.
// Returns the files written, in the order written. Throws FileError; a file written before the
// failure stays.
std::vector<std::filesystem::path>
WriteComposedPictures(const Bitmap& working, std::span<const TextStamp> stamps, bool writeStrip,
                      const std::filesystem::path& imagesFolder,
                      const std::function<void()>& processEvents = {});

} // namespace pagimar
