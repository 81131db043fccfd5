#pragma once

#include "common/errors.h"

#include <exception>
#include <filesystem>
#include <string>

namespace pagimar {

// The one table of texts that reach the person when something fails. Every text is one
// Portuguese sentence; a library's own English text never appears in it.

// The usual system causes in Portuguese ("não existe", "sem permissão", ...), for errno.
std::string SystemCauseText(int err);

std::string FileErrorMessage(FileAction action, const std::filesystem::path& path, int err);

// `file` may be empty when the decoder's caller does not know it.
std::string PictureFaultMessage(PictureFault fault, const std::filesystem::path& file,
                                const std::string& detail);

// The sentence for an error that escaped an action: the program's own errors keep their
// text, anything else (out of memory, a library's exception) gets a plain sentence instead
// of its raw text.
std::string MessageForException(const std::exception_ptr& error);

// The warning for a JPEG that decoded only in part.
std::string IncompletePictureMessage(const std::filesystem::path& file);

} // namespace pagimar
