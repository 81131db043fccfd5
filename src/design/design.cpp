/*
 * Tells whether a design's picture path names a regular file; lookup errors mean no.
 */
#include "design/design.h"

#include <system_error>

namespace pagimar {

bool PictureExists(const Design& design) {
    std::error_code ec;
    return !design.picture.empty() && std::filesystem::is_regular_file(design.picture, ec);
}

} // namespace pagimar
