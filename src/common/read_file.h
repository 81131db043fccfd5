#pragma once

#include <filesystem>
#include <string>

namespace pagimar {

// The whole file's bytes. Throws FileError (FileAction::kRead) naming the file and the
// system's reason; a folder is refused with its own reason (EISDIR).
[[nodiscard]] std::string ReadWholeFile(const std::filesystem::path& file);

} // namespace pagimar
