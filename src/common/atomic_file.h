#pragma once

#include <filesystem>
#include <string_view>

namespace pagimar {

// Replaces `target` with `bytes` as one step: the bytes go to a new temporary file in the same
// folder (mode 0666 less the umask; named as atomic_file_leftovers.h says), are forced to the
// disk, and the temporary file is renamed over the target; then the folder is synced, as far
// as it can be, so that the rename survives a power cut too. A failure at any point throws
// FileError(kWrite) naming the target and the system's reason, removes the temporary file and
// leaves an earlier file of that name as it was. A process killed at any moment leaves the
// earlier file or the new one, whole, and perhaps its temporary file, which the first write of
// a later process into that folder removes. Safe to call from several threads at once.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace pagimar
