#include "export/hugo_folder.h"

#include "common/errors.h"
#include "common/read_file.h"
#include "export/hugo_theme.h"
#include "export/hugo_theme_info.h"
#include "export/toml_string.h"

#include <optional>
#include <string>
#include <system_error>

namespace pagimar {

namespace {

namespace fs = std::filesystem;

// The theme's own small files; a larger one is no file of the theme.
constexpr std::uintmax_t kMostConfigBytes = 64 * 1024;

std::optional<std::string> SmallFile(const fs::path& file) {
    try {
        return ReadFileUpTo(file, kMostConfigBytes);
    } catch (const Error&) {
        return std::nullopt; // missing or unreadable: not an earlier export
    }
}

bool IsEarlierExportOfTheme(const fs::path& folder) {
    const std::optional<std::string> theme = SmallFile(folder / "theme.toml");
    if (!theme || !theme->starts_with(hugo::kThemeTomlFirstLine)) {
        return false;
    }
    // The example site names the theme it was written for: a folder renamed since holds
    // another theme.
    const std::optional<std::string> site = SmallFile(folder / "exampleSite" / "hugo.toml");
    const std::string line = "\ntheme = " + TomlString(HugoThemeName(folder)) + "\n";
    return site && site->find(line) != std::string::npos;
}

} // namespace

bool HugoFolderNeedsAsking(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return false;
    }
    fs::directory_iterator entries(folder, ec);
    if (ec) {
        return false;
    }
    if (entries == fs::directory_iterator()) {
        return false; // empty
    }
    return !IsEarlierExportOfTheme(folder);
}

} // namespace pagimar
