/*
 * The message is built while the base is constructed, and the cause is kept beside it so a
 * decoder's fault can be worded again with the file's name.
 */
#include "common/errors.h"

#include "common/messages.h"

namespace pagimar {

FileError::FileError(FileAction action, const std::filesystem::path& path, int err)
    : Error(FileErrorMessage(action, path, err)), action_(action), err_(err) {}

// The base comes first, so the message reads `detail` before it is moved.
InvalidPicture::InvalidPicture(PictureFault fault, std::string detail)
    : Error(PictureFaultMessage(fault, {}, detail)), fault_(fault), detail_(std::move(detail)) {}

InvalidPicture::InvalidPicture(const InvalidPicture& from, const std::filesystem::path& file)
    : Error(PictureFaultMessage(from.fault_, file, from.detail_)), fault_(from.fault_),
      detail_(from.detail_) {}

} // namespace pagimar
