#pragma once

#include <filesystem>

namespace pagimar {

// Whether the Hugo theme would be written among files it did not write before, so the person
// should be asked first: false for a folder that is absent or empty, or that holds an earlier
// Hugo export of the same theme (its theme.toml written by this program, its example site
// naming the theme as the folder is named); true for any other folder. A path that is no
// folder, or a folder that cannot be read, is false: the export itself fails there and says
// why.
[[nodiscard]] bool HugoFolderNeedsAsking(const std::filesystem::path& folder);

} // namespace pagimar
