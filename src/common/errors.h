#pragma once

#include <stdexcept>
#include <string>

namespace pagimar {

// Every error an action can meet derives from Error; the action boundary shows its text
// in the error box and the program goes on.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file or folder that cannot be read, created or written. The text names the path and
// the system's reason.
class FileError : public Error {
public:
    using Error::Error;
};

// A picture file whose content is not a JPEG or GIF we can decode.
class InvalidPicture : public Error {
public:
    using Error::Error;
};

// Builds the text of a FileError from a verb phrase, the path and errno.
std::string FileErrorText(const std::string& what, const std::string& path, int err);

} // namespace pagimar
