#include "common/errors.h"

#include <cstring>

namespace pagimar {

std::string FileErrorText(const std::string& what, const std::string& path, int err) {
    return what + " \"" + path + "\": " + std::strerror(err);
}

} // namespace pagimar
