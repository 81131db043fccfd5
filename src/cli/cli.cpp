/*
 * Carries one pagimar-cli command line from its arguments to an exit status. Run parses the
 * options, settles one effective design from the design files and the assignments laid over it,
 * and picks the picture before any work on it begins. From there it either prints a contrast
 * report and stops, or drives Program through a HeadlessShell: picture choice, exports, then the
 * service save. Each stage returns at its first failure, so later stages can rely on the earlier
 * ones. Results go to `out` and messages to `err`, which keeps `out` fit for another program to
 * read.
 */
#include "cli/cli.h"

#include "cli/headless_shell.h"
#include "cli/options.h"
#include "common/messages.h"
#include "common/version.h"
#include "design/design_file.h"
#include "picture/codec/picture_loader.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"
#include "settings/text_fonts.h"
#include "workflow/contrast_check.h"
#include "workflow/layout_warnings.h"
#include "workflow/output_kinds.h"
#include "workflow/picture_layout.h"
#include "workflow/program.h"
#include "workflow/service_table.h"
#include "workflow/setting_labels.h"
#include "writers/preview_page.h"

#include <algorithm>
#include <iostream>

namespace pagimar::cli {

namespace {

// Ends in the middle of the --set entry: SettingsHelp's indented lines complete it, so Run must
// print the two back to back. The newline right after the opening parenthesis gives the blank line
// below the usage text.
const char* const kHelpIntro = R"(
Writes the pictures and pages of a blog layout next to a layout picture, as the window does
after a picture choice: images/1image.jpg, images/1image_fnd.jpg and preview.html.
With --service it then saves that service's template (blig.txt, blogger.txt, theblog.txt,
uol.txt or weblogger.txt) and rewrites preview.html without measuring marks.

Options:
  --design FILE      load a design file (.pagimar): its settings, style and picture
                     (PICTURE, when given, replaces the design's picture)
  --write-design FILE  write the effective design (after every --design and --set)
  --set NAME=VALUE   set one design value before the run (may be repeated; applies after
                     any --design); NAME in any letter case, shown here with the label
                     the window shows for it:
)";

const char* const kHelpBeforeKinds =
    R"(  --export KIND=PATH write the design for a service of today, after the picture choice and
                     before any --service save (may be repeated):
)";

// "NAME (Label)": the setting and what the window calls it.
std::string Named(std::string_view name) {
    // A name with no label entry still gets its line, with empty parentheses after it.
    const SettingLabel* label = FindSettingLabel(name);
    return std::string(name) + " (" + std::string(label != nullptr ? label->label : "") + ")";
}

// The names of --set by kind, each with its label, under the option.
std::string SettingsHelp() {
    const std::string indent = "                       ";
    std::string text;
    auto group = [&](const std::string& heading, const std::vector<std::string_view>& names) {
        text += indent + heading + "\n";
        for (std::string_view name : names) {
            text += indent + "  " + Named(name) + "\n";
        }
    };
    // Takes the table by value and keeps only views, so the characters of each name must outlive
    // that copy.
    auto names = [](auto specs) {
        std::vector<std::string_view> list;
        for (const auto& spec : specs) {
            list.emplace_back(spec.name);
        }
        return list;
    };
    group("numbers (within their limits):", names(NumberFields()));
    group("flags (0/1/true/false):", names(FlagFields()));
    std::vector<std::string_view> texts = names(TextFields());
    // The names added by hand, here and to the colors below, join their group after the ones read
    // from the field tables.
    texts.emplace_back("TitleFontName");
    group("texts (UTF-8):", texts);
    // The border styles by number, wrapped within the help's width.
    text += indent + Named("BordaTipo") + ": 0-" + std::to_string(BorderItems().size() - 1) + ",";
    // Mirrors what the current output line holds, only to measure it; the help itself grows in
    // `text`. Being empty at the start, it also puts the first style on a new line below the
    // "0-N," heading.
    std::string line;
    for (std::size_t i = 0; i < BorderItems().size(); ++i) {
        const std::string item =
            std::string(BorderItems()[i]) + (i + 1 < BorderItems().size() ? "," : "");
        // The sum is in bytes and leaves out two spaces, the one after the indent and the one
        // before the item. A sum of exactly 88 therefore stays on the line and prints 90
        // characters, while 89 starts a new line.
        if (line.empty() || indent.size() + line.size() + item.size() > 88) {
            text += "\n" + indent + " ";
            line.clear();
        }
        text += " " + item;
        line += " " + item;
    }
    text += "\n";
    std::vector<std::string_view> colors = names(StyleColorTextFields());
    colors.emplace_back("TitleColor");
    colors.emplace_back("ShadowColor");
    group("colors (#RRGGBB):", colors);
    text += indent + Named("TitleFontSize") + ": 0-1000 (0 = default height)\n";
    text += indent + Named("TitleFontStyle") + ": regular, bold, italic, bold-italic or a\n" +
            indent + "  style of the family (SemiBold, Condensed Bold, ...)\n";
    text += indent + Named("TitleFontUnderline") + ", " + Named("TitleFontStrikeOut") +
            " (flags):\n" + indent + "  the titles' underline and strike-out\n";
    text += indent + Named("PictureWidth") + ": 0-1600, the width a wider picture\n" + indent +
            "  is reduced to (0 keeps it; the window offers 1000, 1200 or 1600 above\n" + indent +
            "  1600)\n";
    text += indent + "for the modern exports only:\n";
    text += indent + Named("BlockHex") + ", #RRGGBB: the blocks' background\n";
    std::string fonts;
    for (const TextFontSpec& font : TextFonts()) {
        fonts += (fonts.empty() ? "" : ", ") + std::string(font.name);
    }
    text += indent + Named("TextFont") + ", the blocks' text:\n" + indent + "  " + fonts + "\n";
    text += indent + Named("Description") + ", " + Named("Author") + ", texts:\n" + indent +
            "  what the exports say of the blog (empty: the title, and Pagimar)\n";
    text += indent + Named("AuthorUri") + ", " + Named("PictureAddress") + ":\n" + indent +
            "  http:// or https:// addresses, or empty; with PictureAddress the\n" + indent +
            "  Blogger theme points at the pictures hosted there, written beside it\n" + indent +
            "  to upload\n";
    return text;
}

// The kinds of --export come from the table of outputs, between these two.
const char* const kHelpAfterKinds =
    R"(  --service NAME     Blig, Blogger, Theblog, Uol or Weblogger (any letter case)
  --check            write nothing; print the contrast of each block's text, link and
                     visited colors over the picture (WCAG 2 ratios, worst pixel and
                     median) and a suggested text color, as one JSON object; the same
                     for the modern exports (opaque text over BlockHex at Opaco) under
                     "modern"
  --help             show this text
  --version          print the program's name and version

Exit status: 0 on success, 1 when the run fails, 2 for a bad command line.
)";

// Keeps each message on a single line of `err`. Characters are replaced one for one, so "\r\n"
// becomes two spaces and the length does not change.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

} // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    try {
        options = ParseOptions(args);
    } catch (const UsageError& e) {
        err << "pagimar-cli: " << e.what() << "\n" << kUsage << "\n";
        return kExitUsage;
    }
    // Help and version are answered before any design or picture is needed. Help wins when both
    // are given, but a command line that fails to parse has already returned the usage status.
    if (options.help) {
        out << kUsage << "\n"
            << kHelpIntro << SettingsHelp() << kHelpBeforeKinds << OutputKindHelp()
            << kHelpAfterKinds;
        return kExitOk;
    }
    if (options.version) {
        out << "pagimar-cli " << kVersion << "\n";
        return kExitOk;
    }

    // The designs first, in order, then every --set over them.
    Design design;
    try {
        for (const std::string& file : options.designs) {
            DesignReadResult read = ReadDesignFile(file);
            for (const std::string& warning : read.warnings) {
                err << "pagimar-cli: aviso: " << OneLine(warning) << "\n";
            }
            // Each file replaces the whole design instead of merging into it: after two --design
            // options nothing of the first remains, though its warnings have been printed.
            design = std::move(read.design);
        }
    } catch (const Error& e) {
        err << "pagimar-cli: " << OneLine(e.what()) << "\n";
        return kExitFailed;
    }
    // An Options object because ApplySetting writes into one. Only these four design parts are
    // filled in; the picture, exports, service and other switches must still be read from
    // `options`.
    Options effective;
    effective.settings = design.settings;
    effective.style = design.style;
    effective.pictureWidth = design.pictureWidth;
    effective.publishing = design.publishing;
    for (const std::string& assignment : options.sets) {
        ApplySetting(assignment, effective);
    }
    try {
        // Runs after the last assignment, since it judges the combined result of the designs and
        // every --set. A failure counts as a bad command line, not as a failed run.
        CheckTitleFontStyle(effective);
    } catch (const UsageError& e) {
        err << "pagimar-cli: " << e.what() << "\n" << kUsage << "\n";
        return kExitUsage;
    }
    const std::filesystem::path picture =
        options.picture.empty() ? design.picture : std::filesystem::path(options.picture);
    if (picture.empty()) {
        err << "pagimar-cli: no PICTURE given, and the design names none\n" << kUsage << "\n";
        return kExitUsage;
    }
    // Only a picture named by the design is looked up here. One given on the command line goes
    // straight to the loader, which reports its own failure.
    if (options.picture.empty() && !PictureExists(design)) {
        err << "pagimar-cli: " << OneLine(DesignPictureMissingMessage(design.picture)) << "\n";
        return kExitFailed;
    }
    // Returns on every path, before --write-design and before a Program exists. This is what keeps
    // the promise to write nothing, even when exports or a service are also given.
    if (options.check) {
        // The contrast of the design, measured on its picture composed in memory.
        try {
            LoadedPicture loaded =
                LoadPictureChecked(picture, nullptr, PictureBackdrop(effective.style));
            out << ContrastReportJson(CheckContrastOnBothPages(loaded.picture, effective.settings,
                                                               effective.style))
                << "\n";
            return kExitOk;
        } catch (const InvalidPicture& e) {
            // Rebuilt with the picture's path before its message is read. This handler must stay
            // ahead of the catch-all, which would otherwise take the exception without the path.
            err << "pagimar-cli: " << OneLine(InvalidPicture(e, picture).what()) << "\n";
        } catch (...) {
            err << "pagimar-cli: " << OneLine(MessageForException(std::current_exception()))
                << "\n";
        }
        return kExitFailed;
    }
    if (!options.writeDesign.empty()) {
        // The design stores an absolute path, so that it does not depend on the directory the
        // command ran in. If the path cannot be made absolute, it is stored as given. The file is
        // written before the program runs and stays on disk if a later stage fails.
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(picture, ec);
        try {
            WriteDesignFile(Design{effective.settings, effective.style, ec ? picture : absolute,
                                   effective.pictureWidth, effective.publishing},
                            options.writeDesign);
        } catch (const Error& e) {
            err << "pagimar-cli: " << OneLine(e.what()) << "\n";
            return kExitFailed;
        }
    }

    // The layout settings reach the program through the shell; style, picture width and publishing
    // are set on it directly. All are in place before IniciaForm and the picture load. The shell
    // is declared first, so it is destroyed after the program built on it.
    HeadlessShell shell(effective.settings, err);
    Program program(shell);
    program.SetStyle(effective.style);
    program.SetPictureWidth(effective.pictureWidth);
    program.SetPublishing(effective.publishing);
    program.IniciaForm();

    // Reports the first error the shell collected, or a fixed text when it collected none, so a
    // failed run is never silent.
    auto fail = [&] {
        const std::string text =
            shell.Errors().empty() ? std::string("a execução falhou") : shell.Errors().front();
        err << "pagimar-cli: " << OneLine(text) << "\n";
        return kExitFailed;
    };
    // Every file the run wrote, once each, in the order first written.
    std::vector<std::filesystem::path> written;
    // Called after each successful stage. A file written again, as preview.html is by the service
    // save, keeps its first place in the list.
    auto collectWritten = [&] {
        for (const std::filesystem::path& file : program.WrittenFiles()) {
            if (std::find(written.begin(), written.end(), file) == written.end()) {
                written.push_back(file);
            }
        }
    };

    if (!program.LoadPictureFile(picture)) {
        return fail();
    }
    collectWritten();
    // What would look wrong once published is told; the run still succeeds.
    for (const std::string& warning :
         LayoutWarnings(effective.settings, effective.style, program.WorkingPicture().Width(),
                        program.WorkingPicture().Height())) {
        shell.ShowWarning(warning);
    }
    for (const ExportRequest& request : options.exports) {
        // The first export that fails ends the run: files of earlier exports stay on disk, but
        // their paths are not printed.
        if (!program.ExportDesign(request.kind, request.path)) {
            return fail();
        }
        // What the export weighs: the files it wrote at its target, the pictures included.
        std::uintmax_t bytes = 0;
        int files = 0;
        // Both sides are normalized as text, without touching the disk, so "./site" and "site"
        // compare equal.
        const std::filesystem::path target = std::filesystem::path(request.path).lexically_normal();
        for (const std::filesystem::path& file : program.WrittenFiles()) {
            const std::filesystem::path normal = file.lexically_normal();
            // Compares whole path components, and reaching the target's end means the file is the
            // target or lies under it. With target "out/site", "out/site/images/a.jpg" counts and
            // "out/site2/a.jpg" does not.
            const auto [end, unused] =
                std::mismatch(target.begin(), target.end(), normal.begin(), normal.end());
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(file, ec);
            // A file whose size cannot be read is left out of both the total and the count,
            // without failing the run.
            if (end == target.end() && !ec) {
                bytes += size;
                ++files;
            }
        }
        err << "pagimar-cli: " << OutputKindOf(request.kind).name << ": " << WeightText(bytes)
            << " em " << files << (files == 1 ? " arquivo" : " arquivos") << "\n";
        collectWritten();
    }
    // A negative value means no --service was given. The index is stored in the shell's settings
    // only now, after the exports have run.
    if (options.service >= 0) {
        shell.Settings().NomeBlog = options.service;
        if (!program.SalvarBtnClick()) {
            return fail();
        }
        collectWritten();
    }
    // Goes in front because it was written before the program's own files.
    if (!options.writeDesign.empty()) {
        written.insert(written.begin(), options.writeDesign);
    }
    // Reached only when every stage succeeded, so a failed run prints no paths at all.
    for (const std::filesystem::path& file : written) {
        out << file.string() << "\n";
    }
    return kExitOk;
}

// Drops the program name, which requires argc to be at least 1.
int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Run(args, std::cout, std::cerr);
}

} // namespace pagimar::cli
