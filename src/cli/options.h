#pragma once

#include "settings/layout_settings.h"
#include "settings/style_state.h"

#include <string>
#include <vector>

namespace pagimar::cli {

struct Options {
    TLayoutSettings settings;
    TStyleState style;
    int service = -1; // NomeBlog index, -1 without --service
    std::string picture;
    bool help = false;
};

// A bad option, an unknown name or a value outside its limits; the text is the one line
// shown to the user.
struct UsageError {
    std::string text;
};

// Parses the arguments (without the program name). Throws UsageError.
Options ParseOptions(const std::vector<std::string>& args);

// Applies one "NAME=VALUE" to the options. Throws UsageError.
void ApplySetting(const std::string& assignment, Options& options);

extern const char* const kUsage;

} // namespace pagimar::cli
