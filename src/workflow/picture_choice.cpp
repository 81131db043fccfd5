/*
 * Does the decoding and reducing of a chosen picture as plain steps that can run on another
 * thread. DecodeChosenPicture fills a ChosenPicture, and ReduceChosenPicture may then shrink it in
 * place through ReduceToWidth. Failures travel inside the result as an exception pointer, while a
 * stop is told by an empty or false return.
 */
#include "workflow/picture_choice.h"

#include "common/errors.h"
#include "picture/reduce.h"

#include <utility>

namespace pagimar {

std::optional<ChosenPicture> DecodeChosenPicture(PictureRequest request, std::stop_token stop) {
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    ChosenPicture chosen;
    chosen.request = std::move(request);
    // The request has been moved from, so it is read from its new home in chosen.
    const PictureRequest& asked = chosen.request;
    try {
        try {
            chosen.loaded = LoadAndComposePictures(asked.file, asked.stamps,
                                                   asked.settings.comfundo, asked.backdrop);
        } catch (const InvalidPicture& e) {
            // Thrown inside the outer try, so the version naming the file is the one stored below.
            throw InvalidPicture(e, asked.file);
        }
    } catch (...) {
        chosen.error = std::current_exception();
    }
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    return chosen;
}

std::optional<ReducedPicture> ReduceToWidth(const Bitmap& picture, int width,
                                            std::stop_token stop) {
    const int fullWidth = picture.Width();
    if (width <= 0 || width >= fullWidth) {
        return std::nullopt;
    }
    ReducedPicture reduced;
    // Both sizes are made from the full picture: 1000 pixels reduced to 500 also gives a 1000-wide
    // twice, 999 gives none.
    if (fullWidth >= 2 * width) {
        reduced.twice = ReducePicture(picture, 2 * width, stop);
    }
    reduced.picture = ReducePicture(picture, width, stop);
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    return reduced;
}

bool ReduceChosenPicture(ChosenPicture& chosen, int width, std::stop_token stop) {
    Bitmap& picture = chosen.loaded.loaded.picture;
    // An earlier decode error also returns true here, so it stays in chosen for whoever puts the
    // choice in place.
    if (chosen.error || width <= 0 || width >= picture.Width()) {
        return !stop.stop_requested();
    }
    try {
        std::optional<ReducedPicture> reduced = ReduceToWidth(picture, width, stop);
        // The widths were checked above, so an empty result can only mean a stop.
        if (!reduced) {
            return false;
        }
        // The pictures made while it decoded are of the whole picture: made again for this one.
        const PictureRequest& asked = chosen.request;
        chosen.loaded.pictures =
            EncodeComposedPictures(reduced->picture, asked.stamps, asked.settings.comfundo);
        // Moved only after the encoding has read it; if that throws, chosen keeps the full picture
        // and records the error.
        picture = std::move(reduced->picture);
        chosen.twice = std::move(reduced->twice);
        chosen.reducedTo = width;
    } catch (...) {
        chosen.error = std::current_exception();
    }
    return !stop.stop_requested();
}

} // namespace pagimar
