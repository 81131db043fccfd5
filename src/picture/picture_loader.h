#pragma once

#include "picture/bitmap.h"
#include "picture/loaded_picture.h"

#include <filesystem>

namespace pagimar {

// Decodes a layout picture. The decoder is chosen by the file's content ("GIF87a"/"GIF89a"
// is a GIF, the JPEG start-of-image marker a JPEG), never by its name.
// Throws FileError when the file cannot be read and InvalidPicture, naming the file, when its
// content is not a picture we can decode (or claims more than 100 megapixels).
[[nodiscard]] Bitmap LoadPicture(const std::filesystem::path& file);

// The same load, telling also whether the picture decoded only in part (a JPEG cut short or
// with corrupt data: the missing part is grey). A GIF is whole or refused.
[[nodiscard]] LoadedPicture LoadPictureChecked(const std::filesystem::path& file);

} // namespace pagimar
