#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pagimar {

// Every error an action can meet derives from Error. Its text is one Portuguese sentence
// made by the message table (common/messages.h); the action boundary shows it in the error
// box and the program goes on.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the program tried to do with a file or folder when the system refused.
enum class FileAction {
    kRead,         // reading a picture or a design
    kWrite,        // replacing a written file
    kCreateFolder, // making the folder "images"
};

// A file or folder that cannot be read, created or written. The text names the path and the
// system's reason in Portuguese.
class FileError : public Error {
public:
    FileError(FileAction action, const std::filesystem::path& path, int err);

    FileAction Action() const { return action_; }
    int SystemError() const { return err_; }

private:
    FileAction action_;
    int err_;
};

// Why a picture's content could not be used. The decoders raise these without the file's
// name; the loader adds the name.
enum class PictureFault {
    kNotAPicture, // no known format starts this way
    kDamaged,     // a known format, but the data is broken beyond use
    kUnsupported, // a valid variant the program does not read (12-bit JPEG, ...)
    kTooLarge,    // over the size limit, refused before any large allocation
};

class InvalidPicture : public Error {
public:
    // Raised by a decoder: the file's name is not known there.
    InvalidPicture(PictureFault fault, std::string detail);
    // The same fault, now naming the file.
    InvalidPicture(const InvalidPicture& from, const std::filesystem::path& file);

    PictureFault Fault() const { return fault_; }
    const std::string& Detail() const { return detail_; }

private:
    PictureFault fault_;
    std::string detail_;
};

// A request the program declines with one of its fixed texts ("Selecione a imagem do
// Template", ...): not a failure of the machine, so nothing else is said.
class Refusal : public Error {
public:
    using Error::Error;
};

} // namespace pagimar
