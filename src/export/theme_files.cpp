/*
 * Collects the model's pictures as pairs of name and bytes, testing each optional one, without
 * copying the bytes it points to.
 */
#include "export/theme_files.h"

#include "export/design_css.h"
#include "picture/composed_names.h"

namespace pagimar {

std::vector<ThemePicture> ThemePictures(const PageModel& model) {
    // The composed pictures are used untested, so the model must already hold them.
    std::vector<ThemePicture> pictures = {{kComposedPictureName, model.pictures->PictureBytes()}};
    if (model.strip) {
        pictures.push_back({kStripPictureName, model.pictures->StripBytes()});
    }
    if (model.picture2x) {
        pictures.push_back({kComposedPicture2xName, model.picture2x->PictureBytes()});
    }
    if (model.postsTitleImage) {
        pictures.push_back({kPostsTitleImageName, model.postsTitleImage->png});
    }
    if (model.profileTitleImage) {
        pictures.push_back({kProfileTitleImageName, model.profileTitleImage->png});
    }
    return pictures;
}

} // namespace pagimar
