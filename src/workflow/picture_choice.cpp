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
    const PictureRequest& asked = chosen.request;
    try {
        try {
            chosen.loaded =
                LoadAndComposePictures(asked.file, asked.stamps, asked.settings.comfundo,
                                       asked.backdrop);
        } catch (const InvalidPicture& e) {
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

bool ReduceChosenPicture(ChosenPicture& chosen, int width, std::stop_token stop) {
    Bitmap& picture = chosen.loaded.loaded.picture;
    const int fullWidth = picture.Width();
    if (chosen.error || width <= 0 || width >= fullWidth) {
        return !stop.stop_requested();
    }
    try {
        // Screens with twice the pixels get them where the file has them.
        Bitmap twice;
        if (fullWidth >= 2 * width) {
            twice = ReducePicture(picture, 2 * width, stop);
        }
        Bitmap reduced = ReducePicture(picture, width, stop);
        if (stop.stop_requested()) {
            return false;
        }
        // The pictures made while it decoded are of the whole picture: made again for this one.
        const PictureRequest& asked = chosen.request;
        chosen.loaded.pictures =
            EncodeComposedPictures(reduced, asked.stamps, asked.settings.comfundo);
        picture = std::move(reduced);
        chosen.twice = std::move(twice);
        chosen.reducedTo = width;
    } catch (...) {
        chosen.error = std::current_exception();
    }
    return !stop.stop_requested();
}

} // namespace pagimar
