#pragma once

#include "picture/bitmap.h"
#include "picture/codec/jpeg_encoder.h"
#include "picture/codec/loaded_picture.h"
#include "picture/codec/over_backdrop.h"
#include "picture/compose/composed_picture.h"
#include "picture/composed_names.h"
#include "picture/text/maketext.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace pagimar {

// What writing the composed pictures left: the files, in the order written, and the pictures
// themselves as they were written.
struct WrittenPictures {
    std::vector<std::filesystem::path> files;
    std::shared_ptr<const ComposedPicture> composed;
};

// Writes the composed pictures into `imagesFolder`: when `writeStrip` is set, kStripPictureName
// (the bottom two rows of the working picture, quality 90), and then kComposedPictureName (a
// fresh copy of the working picture with `stamps` made on it in order, quality 75). Each file is
// replaced atomically. `processEvents` (may be empty) runs once, after the strip is written.
// Throws FileError; a file written before the failure stays.
WrittenPictures WriteComposedPictures(const Bitmap& working, std::span<const TextStamp> stamps,
                                      bool writeStrip, const std::filesystem::path& imagesFolder,
                                      const std::function<void()>& processEvents = {});

// The composed pictures of one export, encoded but not yet written.
struct EncodedPictures {
    bool writeStrip = false;
    int width = 0; // the decoded picture's size
    int height = 0;
    JpegBytes strip;   // kStripPictureName's bytes, when writeStrip
    JpegBytes picture; // kComposedPictureName's bytes
    // Why the strip, or the stamped picture, could not be made (a face that cannot be loaded,
    // no memory): thrown when the pictures are written, where WriteComposedPictures throws it.
    std::exception_ptr stripError;
    std::exception_ptr pictureError;
};

// The pictures WriteComposedPictures would write for `working`, made in memory for
// WriteEncodedPictures: a failure of the stamping or the encoding is kept in the result, to be
// thrown where WriteComposedPictures would throw it.
[[nodiscard]] EncodedPictures
EncodeComposedPictures(const Bitmap& working, std::span<const TextStamp> stamps, bool writeStrip);

// A picture choice: the decoded picture, and its first export made while it decoded.
struct LoadedAndComposed {
    LoadedPicture loaded;
    EncodedPictures pictures;
};

// Decodes `file` as LoadPictureChecked does and, on a second thread while it decodes, makes the
// bytes WriteComposedPictures would write for the decoded picture with `stamps` and
// `writeStrip`. Each row is encoded as soon as it is decoded and every stamp that crosses it is
// drawn (a stamp's rows come from its box, StampRows); the stamps are drawn on copies of the
// rows they cross, so the decoded picture itself stays unstamped. The strip is encoded when the
// last rows are in. Nothing is written to disk.
// Throws what LoadPictureChecked throws; a failure of the stamping or the encoding is kept in
// the result for WriteEncodedPictures.
[[nodiscard]] LoadedAndComposed LoadAndComposePictures(const std::filesystem::path& file,
                                                       std::span<const TextStamp> stamps,
                                                       bool writeStrip,
                                                       TColor backdrop = kWhiteBackdrop);

// Writes pictures made ahead as WriteComposedPictures writes them: the strip (when made), then
// `processEvents` (may be empty), then the picture, each file replaced atomically. Throws
// FileError, or the error met while composing at the point where WriteComposedPictures would
// meet it; a file written before the failure stays.
WrittenPictures WriteEncodedPictures(EncodedPictures pictures,
                                     const std::filesystem::path& imagesFolder,
                                     const std::function<void()>& processEvents = {});

// The composed pictures made in memory only, as WriteComposedPictures would write them.
[[nodiscard]] std::shared_ptr<const ComposedPicture>
ComposePictures(const Bitmap& working, std::span<const TextStamp> stamps, bool writeStrip);

} // namespace pagimar
