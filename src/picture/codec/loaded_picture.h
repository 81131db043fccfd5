#pragma once

#include "picture/bitmap.h"

namespace pagimar {

// A decoded layout picture and whether its file held all of it.
struct LoadedPicture {
    Bitmap picture;
    // The decoder met missing or damaged data and went on (a JPEG cut short, or corrupt
    // entropy data): the picture has its full size, but what could not be decoded is libjpeg's
    // flat grey. The person should be told (IncompletePictureMessage).
    bool incomplete = false;
    // The file is an animation (a GIF with more than one frame): only its first frame is used
    // (AnimatedPictureMessage).
    bool animated = false;
    // Some pixel shows the backdrop it was laid over, wholly or in part (a PNG or WebP with
    // alpha, a GIF's transparent colour): another backdrop makes another picture.
    bool transparent = false;
};

} // namespace pagimar
