#pragma once

#include "export/page_model.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pagimar {

// The modern exports.
enum class ExportKind { kSite, kBlogger, kWordPress, kHugo, kGhost };

// One kind of output for a service of today: everything the window, the command line and their
// documents say of it, and its writer. Adding a kind is its writer's files and one row here.
struct OutputKind {
    ExportKind kind;
    const char* name;        // the command line's KIND in --export KIND=PATH
    const char* menuCaption; // the item of "Arquivo > Exportar" (UTF-8)
    const char* menuObject;  // that item's object name
    bool writesFolder;       // a folder (chosen as one) or a single file
    const char* dialogTitle; // the folder or save dialog's title (UTF-8)
    const char* filter;      // the save dialog's filter; empty for a folder (UTF-8)
    const char* defaultName; // the save dialog's file name; empty for a folder
    const char* extension;   // the written file's extension, for completion; empty for a folder
    const char* helpText;    // what --help says it writes
    const char* entryFile;   // a folder's page that the browser opens; empty for a file
    // Writes the design's page model to `target`; returns every file written. Throws Error.
    std::vector<std::filesystem::path> (*write)(const PageModel& model,
                                                const std::filesystem::path& target);
};

std::span<const OutputKind> OutputKinds();
const OutputKind& OutputKindOf(ExportKind kind);
// By its command-line name, in any letter case; null when there is none.
const OutputKind* FindOutputKind(std::string_view name);
// Whether writing `kind` to `target` would mix its files with others there, so the person is
// asked first (a Hugo theme into a folder that holds something else than that theme).
[[nodiscard]] bool ExportNeedsAsking(ExportKind kind, const std::filesystem::path& target);
// "site, blogger, wordpress, hugo or ghost".
std::string OutputKindNames();
// The lines of --help that list the kinds, one per kind, each ending with a line feed.
std::string OutputKindHelp();

} // namespace pagimar
