#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pagimar {

// The whole file's bytes. Throws FileError (FileAction::kRead) naming the file and the
// system's reason; a folder is refused with its own reason (EISDIR).
[[nodiscard]] std::string ReadWholeFile(const std::filesystem::path& file);

// A file that must be small: its bytes, or nothing when it holds more than `most`. A regular
// file's size is asked first, so a large one is refused without reading it; anything else (a
// pipe, a device that never ends) is read no further than `most` + 1 bytes. `size` gets the
// regular file's size (0 when it has none). Throws as ReadWholeFile.
[[nodiscard]] std::optional<std::string> ReadFileUpTo(const std::filesystem::path& file,
                                                      std::uintmax_t most,
                                                      std::uintmax_t* size = nullptr);

} // namespace pagimar
