#pragma once

#include <filesystem>
#include <string_view>

namespace pagimar {

// Replaces `target` with `bytes` as one step: the bytes go to a temporary file in the same
// folder, all of them are written out and the temporary file is renamed over the target. A failure
// at any point throws FileError naming the target and the system's reason, removes the
// temporary file and leaves an earlier file of that name as it was.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace pagimar
