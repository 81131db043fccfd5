#pragma once

#include "picture/bitmap.h"
#include "picture/codec/decode_observer.h"
#include "picture/codec/loaded_picture.h"
#include "picture/codec/over_backdrop.h"

#include <filesystem>

namespace pagimar {

// Decodes a layout picture. The decoder is chosen by the file's content, never by its name: the
// row of the format table (picture_formats.h) whose signature the file starts with, so
// "\x89PNG\r\n\x1a\n" is a PNG, "RIFF" with "WEBP" at byte 8 a WebP, "GIF87a"/"GIF89a" a GIF,
// the JPEG start-of-image marker a JPEG. A JPEG comes out upright by its Exif orientation.
// Throws FileError when the file cannot be read and InvalidPicture, naming the file, when its
// content is not a picture we can decode (or claims more than 100 megapixels, refused before
// the pixels are allocated).
[[nodiscard]] Bitmap LoadPicture(const std::filesystem::path& file);

// The same load, telling also whether the picture decoded only in part (a JPEG cut short or
// with corrupt data: the missing part is grey). A PNG, GIF or WebP is whole or refused.
// `observer` (may be null) sees the picture's rows as they are decoded (decode_observer.h):
// a plain JPEG and a PNG that is not interlaced row by row, any other picture all at once when
// it is done. What is transparent in a PNG, GIF or WebP is laid over `backdrop`.
[[nodiscard]] LoadedPicture LoadPictureChecked(const std::filesystem::path& file,
                                               DecodeObserver* observer = nullptr,
                                               TColor backdrop = kWhiteBackdrop);

} // namespace pagimar
