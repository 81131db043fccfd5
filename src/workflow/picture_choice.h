#pragma once

#include "picture/bitmap.h"
#include "picture/compose/composed_pictures.h"
#include "picture/text/maketext.h"
#include "settings/layout_settings.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

namespace pagimar {

// The slow part of a picture choice, in steps that read only what they are given: the window
// runs them off its thread, the command line in line. The program makes the request and puts
// the outcome in place (Program::RequestPicture, Program::ApplyPictureChoice).

// What the steps need, fixed when the choice is made.
struct PictureRequest {
    std::filesystem::path file;
    // The picture's folder, absolute, and its images/ folder.
    std::filesystem::path folder;
    std::filesystem::path images;
    TLayoutSettings settings;
    std::vector<TextStamp> stamps;
    // What a transparent picture is laid over.
    TColor backdrop = kWhiteBackdrop;
};

// A picture decoded (and maybe reduced), with the first preview's pictures made for it.
struct ChosenPicture {
    PictureRequest request;
    LoadedAndComposed loaded;
    // The width it was reduced to, or 0 when it keeps its own.
    int reducedTo = 0;
    // Twice the reduced width, when the file had that many pixels across; else empty.
    Bitmap twice;
    // Why the decode or the reduction failed (InvalidPicture naming the file, FileError, no
    // memory); thrown when the choice is put in place.
    std::exception_ptr error;
};

// Decodes the request's file, its pictures composed meanwhile. Nothing when `stop` was asked
// before the decode began or by the time it ended.
[[nodiscard]] std::optional<ChosenPicture> DecodeChosenPicture(PictureRequest request,
                                                               std::stop_token stop = {});

// A picture reduced for the web, and at twice that width where the file had that many pixels
// across (empty otherwise): screens with twice the pixels get them.
struct ReducedPicture {
    Bitmap picture;
    Bitmap twice;
};

// `picture` reduced to `width`; nothing when `width` is not below its width (it is kept as it
// is) or when `stop` was asked meanwhile.
[[nodiscard]] std::optional<ReducedPicture> ReduceToWidth(const Bitmap& picture, int width,
                                                          std::stop_token stop = {});

// Reduces a decoded picture to `width` (and to twice that when it is wide enough) and composes
// its pictures afresh; a width that is not below the picture's keeps it as it is. False when
// `stop` was asked meanwhile: the picture is then of no use.
[[nodiscard]] bool ReduceChosenPicture(ChosenPicture& chosen, int width, std::stop_token stop = {});

} // namespace pagimar
