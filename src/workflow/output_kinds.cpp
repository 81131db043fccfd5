/*
 * Keeps one table of export kinds and answers every question about them from it: lookup by enum
 * value or by name, the list of names, and the help lines. Each row carries a pointer to a small
 * writer function that gives the exporters a common signature, so a caller finds a row and calls
 * its write without knowing the kind. Row order is visible to users, since the names and help text
 * are built by walking the table from front to back.
 */
#include "workflow/output_kinds.h"

#include "export/blogger_theme.h"
#include "export/ghost_theme.h"
#include "export/hugo_folder.h"
#include "export/hugo_theme.h"
#include "export/site_export.h"
#include "export/wordpress_theme.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pagimar {

namespace {

std::vector<std::filesystem::path> WriteSite(const PageModel& model,
                                             const std::filesystem::path& target) {
    return ExportSite(model, target);
}

std::vector<std::filesystem::path> WriteBlogger(const PageModel& model,
                                                const std::filesystem::path& target) {
    return ExportBloggerTheme(model, target);
}

// This exporter's result is the one file at target, so the list of written files is made here to
// match what the folder exporters return.
std::vector<std::filesystem::path> WriteWordPress(const PageModel& model,
                                                  const std::filesystem::path& target) {
    ExportWordPressTheme(model, target);
    return {target};
}

std::vector<std::filesystem::path> WriteHugo(const PageModel& model,
                                             const std::filesystem::path& target) {
    return ExportHugoTheme(model, target);
}

std::vector<std::filesystem::path> WriteGhost(const PageModel& model,
                                              const std::filesystem::path& target) {
    ExportGhostTheme(model, target);
    return {target};
}

// The values are positional and must follow the field order of OutputKind. Rows that write a
// folder leave filter, default name and extension empty; rows that write a file leave the entry
// page empty.
const std::array kKinds = {
    OutputKind{ExportKind::kSite, "site", "Página HTML moderna...", "ExportarSite", true,
               "Pasta da página HTML moderna", "", "", "", "a standards page: index.html, images/",
               "index.html", WriteSite},
    OutputKind{ExportKind::kBlogger, "blogger", "Tema do Blogger (XML)...", "ExportarBlogger",
               false, "Tema do Blogger", "Tema do Blogger (*.xml)", "tema-blogger.xml", "xml",
               "a Blogger theme (layouts version 3) to restore", "", WriteBlogger},
    OutputKind{ExportKind::kWordPress, "wordpress", "Tema do WordPress...", "ExportarWordPress",
               false, "Tema do WordPress", "Tema do WordPress (*.zip)", "tema-wordpress.zip", "zip",
               "a WordPress block theme, one .zip to upload", "", WriteWordPress},
    OutputKind{ExportKind::kHugo, "hugo", "Tema do Hugo...", "ExportarHugo", true,
               "Pasta do tema do Hugo", "", "", "",
               "a Hugo theme named as FOLDER, with an exampleSite/", "", WriteHugo},
    OutputKind{ExportKind::kGhost, "ghost", "Tema do Ghost...", "ExportarGhost", false,
               "Tema do Ghost", "Tema do Ghost (*.zip)", "tema-ghost.zip", "zip",
               "a Ghost theme, one .zip to upload", "", WriteGhost},
};

// The lengths are compared first, so b[i] stays in range and a prefix such as "hug" does not match
// "hugo". The casts matter because tolower is undefined for negative char values other than EOF.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

// The view and the row references and pointers returned below point into the constant table, so
// they stay valid for as long as the program runs and callers need not copy rows.
std::span<const OutputKind> OutputKinds() {
    return kKinds;
}

const OutputKind& OutputKindOf(ExportKind kind) {
    for (const OutputKind& row : kKinds) {
        if (row.kind == kind) {
            return row;
        }
    }
    return kKinds.front(); // every kind has its row
}

const OutputKind* FindOutputKind(std::string_view name) {
    for (const OutputKind& row : kKinds) {
        if (SameIgnoringCase(row.name, name)) {
            return &row;
        }
    }
    return nullptr;
}

// The folder is examined only for Hugo; the other kinds answer false without looking at target.
bool ExportNeedsAsking(ExportKind kind, const std::filesystem::path& target) {
    return kind == ExportKind::kHugo && HugoFolderNeedsAsking(target);
}

std::string OutputKindNames() {
    std::string names;
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (i > 0) {
            // The last name is joined with " or ", the ones between with a comma: with five rows,
            // i = 1 to 3 add ", " and i = 4 adds " or ".
            names += i + 1 == kKinds.size() ? " or " : ", ";
        }
        names += kKinds[i].name;
    }
    return names;
}

std::string OutputKindHelp() {
    // "                       site=FOLDER      a standards page: ..."
    constexpr std::size_t kIndent = 23;
    // Descriptions start at column 23 + 17 = 40, counted from zero.
    constexpr std::size_t kColumn = 17;
    std::string help;
    for (const OutputKind& row : kKinds) {
        std::string request = std::string(row.name) + (row.writesFolder ? "=FOLDER" : "=FILE");
        // "site=FOLDER" has 11 characters and is padded to 17. A request of 17 or more would grow
        // by one blank instead, so it never runs into its description.
        request.resize(std::max(kColumn, request.size() + 1), ' ');
        help += std::string(kIndent, ' ') + request + row.helpText + "\n";
    }
    return help;
}

} // namespace pagimar
