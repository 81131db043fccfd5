#pragma once

#include "common/errors.h"
#include "settings/layout_settings.h"
#include "settings/publishing_texts.h"
#include "settings/style_state.h"
#include "workflow/program.h"

#include <string>
#include <vector>

namespace pagimar::cli {

// One --export KIND=PATH.
struct ExportRequest {
    ExportKind kind;
    std::string path;
};

struct Options {
    TLayoutSettings settings;
    TStyleState style;
    PublishingTexts publishing;
    int pictureWidth = 0; // the width a wider picture is reduced to; 0 keeps it
    int service = -1;     // NomeBlog index, -1 without --service
    std::string picture;
    std::vector<ExportRequest> exports; // in the order given
    std::vector<std::string> designs;   // --design files, in the order given
    std::vector<std::string> sets;      // the --set assignments, applied after the designs
    std::string writeDesign;            // --write-design file, or empty
    bool check = false;                 // --check: measure the contrast, write nothing
    bool help = false;
    bool titleFontStyleSet = false; // a --set gave TitleFontStyle
    bool version = false; // --version: print the name and version, nothing else
};

// A bad option, an unknown name or a value outside its limits; the text is the one line
// shown to the user.
class UsageError : public Error {
public:
    explicit UsageError(const std::string& text) : Error(text) {}
};

// Parses the arguments (without the program name). Throws UsageError.
Options ParseOptions(const std::vector<std::string>& args);

// Applies one "NAME=VALUE" to the options. Throws UsageError.
void ApplySetting(const std::string& assignment, Options& options);

// Refuses a TitleFontStyle given by --set that is none of the four words and no style of the
// effective TitleFontName's family (the message names the family's styles). Throws UsageError.
void CheckTitleFontStyle(const Options& options);

extern const char* const kUsage;

} // namespace pagimar::cli
