/*
 * Turns the argument list into one Options value, or throws UsageError at the first argument it
 * can't accept. ParseOptions walks the list once and hands the text of a --set to ApplySetting,
 * which finds the name in one table after another, checks the value and stores it in the settings,
 * style or publishing part of the Options. CheckTitleFontStyle stands apart from that walk because
 * it needs the final TitleFontName, which a later argument can still change.
 */
#include "cli/options.h"

#include "common/messages.h"
#include "picture/text/maketext.h"
#include "settings/text_fonts.h"
#include "settings/value_text.h"
#include "style/color_to_hex.h"
#include "workflow/output_kinds.h"
#include "workflow/service_table.h"
#include "workflow/setting_labels.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

namespace pagimar::cli {

const char* const kUsage =
    "usage: pagimar-cli [--design FILE]... [--set NAME=VALUE]... [--write-design FILE] "
    "[--export KIND=PATH]... [--service NAME] [--check] [PICTURE]";

namespace {

// A name typed in any letter case stands for the setting's own name from here on.
std::string CanonicalName(const std::string& typed) {
    // A name without a label passes unchanged: ApplySetting still compares it, letter case
    // included, with the names it handles, and quotes it in the error if none matches.
    const SettingLabel* label = FindSettingLabel(typed);
    return label != nullptr ? std::string(label->name) : typed;
}

std::string Lower(std::string text) {
    // The bytes go in as unsigned char because std::tolower is undefined for negative values,
    // which the bytes of accented UTF-8 letters are where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int ParseIntInRange(const std::string& name, const std::string& value, long long min,
                    long long max) {
    const std::optional<long long> number = ReadWholeNumber(value);
    // Both limits are allowed values. The comparison is made in long long, before the cast to int,
    // so 4294967297 is refused for a limit of 1600 instead of wrapping to 1. The cast relies on
    // callers passing limits that fit an int.
    if (!number || *number < min || *number > max) {
        throw UsageError(name + " must be a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not \"" + value + "\"");
    }
    return static_cast<int>(*number);
}

bool ParseFlag(const std::string& name, const std::string& value) {
    const std::string v = Lower(value);
    if (v == "1" || v == "true") {
        return true;
    }
    if (v == "0" || v == "false") {
        return false;
    }
    // Anything else, an empty value included, is refused rather than read as false.
    throw UsageError(name + " takes 0, 1, true or false, not \"" + value + "\"");
}

TColor ParseColor(const std::string& name, const std::string& value) {
    const std::optional<TColor> color = ReadColorText(value);
    if (!color) {
        throw UsageError(name + " takes a colour as #RRGGBB, not \"" + value + "\"");
    }
    return *color;
}

// A text of the design; `most` characters at most (an address has IsWebAddress's limit).
const std::string& CheckedText(const std::string& name, const std::string& value,
                               std::size_t most = kMostTextCharacters) {
    if (FindControlCharacter(value)) {
        throw UsageError(name + " may not hold control characters (line feed, carriage return, "
                                "tab and the like)");
    }
    if (const std::size_t count = CharacterCount(value); count > most) {
        throw UsageError(TextTooLongMessage(name, count, most));
    }
    // This is the caller's own string, not a copy, so the result must be used while `value` lives.
    return value;
}

ExportRequest ParseExport(const std::string& request) {
    // The first "=" splits the request, so a path may hold more of them: "HTML=a=b.htm" gives the
    // kind "html" and the path "a=b.htm". Without any "=", substr takes the whole text as the kind
    // and the next check refuses it.
    const auto eq = request.find('=');
    const std::string kind = Lower(request.substr(0, eq));
    if (eq == std::string::npos || eq + 1 == request.size()) {
        throw UsageError("--export takes KIND=PATH, not \"" + request + "\"");
    }
    const std::string path = request.substr(eq + 1);
    if (const OutputKind* output = FindOutputKind(kind)) {
        return {output->kind, path};
    }
    throw UsageError("unknown export kind \"" + request.substr(0, eq) + "\" (" + OutputKindNames() +
                     ")");
}

} // namespace

void ApplySetting(const std::string& assignment, Options& options) {
    // Split at the first "=" too, so an address with a query keeps its own. A missing name is
    // refused here, but an empty value goes on, and the setting's own check decides about it.
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        throw UsageError("--set takes NAME=VALUE, not \"" + assignment + "\"");
    }
    const std::string name = CanonicalName(assignment.substr(0, eq));
    const std::string value = assignment.substr(eq + 1);
    TLayoutSettings& s = options.settings;
    TStyleState& st = options.style;

    // The table entries hold pointers to members, so a setting added to a table is handled by
    // these lookups without a branch of its own.
    if (const NumberFieldSpec* spec = FindNumberField(name)) {
        s.*spec->field = ParseIntInRange(name, value, spec->limits.min, spec->limits.max);
        return;
    }
    for (const auto& flag : FlagFields()) {
        if (name == flag.name) {
            s.*flag.field = ParseFlag(name, value);
            return;
        }
    }
    for (const auto& text : TextFields()) {
        if (name == text.name) {
            s.*text.field = CheckedText(name, value);
            return;
        }
    }
    if (name == "BordaTipo") {
        // The value is an index into the border items: with five items, 0 to 4 are accepted. The
        // size is cast before 1 is taken off, so the subtraction is signed.
        s.BordaTipo =
            ParseIntInRange(name, value, 0, static_cast<long long>(BorderItems().size()) - 1);
        return;
    }
    for (const auto& hex : StyleColorTextFields()) {
        if (name == hex.name) {
            // Parsed and written back as text, so the field holds ColorToHex's spelling and not
            // the typed one.
            st.*hex.field = ColorToHex(ParseColor(name, value));
            return;
        }
    }
    if (name == "TitleColor" || name == "ShadowColor") {
        (name == "TitleColor" ? st.TitleColor : st.ShadowColor) = ParseColor(name, value);
        return;
    }
    if (const PublishingTextSpec* spec = FindPublishingTextField(name)) {
        std::string& text = options.publishing.*spec->field;
        text = CheckedText(name, value,
                           spec->address ? std::numeric_limits<std::size_t>::max()
                                         : kMostTextCharacters);
        // An empty address skips this check, so "NAME=" clears the field.
        if (spec->address && !text.empty() && !IsWebAddress(text)) {
            throw UsageError(name +
                             " takes an http:// or https:// address without spaces or "
                             "quotes, not \"" +
                             value + "\"");
        }
        return;
    }
    if (name == "PictureWidth") {
        options.pictureWidth = ParseIntInRange(name, value, 0, 1600);
        return;
    }
    if (name == "BlockHex") {
        st.BlockHex = ColorToHex(ParseColor(name, value));
        return;
    }
    if (name == "TextFont") {
        if (FindTextFont(value) == nullptr) {
            std::string names;
            for (const TextFontSpec& font : TextFonts()) {
                names += (names.empty() ? "" : ", ") + std::string(font.name);
            }
            throw UsageError(name + " takes one of " + names + ", not \"" + value + "\"");
        }
        st.TextFont = value;
        return;
    }
    if (name == "TitleFontName") {
        st.TitleFontName = CheckedText(name, value);
        return;
    }
    if (name == "TitleFontSize") {
        st.TitleFontSize = ParseIntInRange(name, value, 0, 1000);
        return;
    }
    if (name == "TitleFontStyle") {
        // The four words in any letter case; "regular" is no style. A style name of the
        // family is checked once the family is known (CheckTitleFontStyle).
        const std::string word = Lower(value);
        const bool known =
            word == "regular" || word == "bold" || word == "italic" || word == "bold-italic";
        // "Bold-Italic" is stored as "bold-italic", while any other value keeps its typed letters,
        // since it may be the name of a family's style.
        st.TitleFontStyle = known ? (word == "regular" ? "" : word) : CheckedText(name, value);
        // Marks the style as typed by the user; without it CheckTitleFontStyle returns at once and
        // leaves a style that came from elsewhere alone.
        options.titleFontStyleSet = true;
        return;
    }
    if (name == "TitleFontUnderline" || name == "TitleFontStrikeOut") {
        (name == "TitleFontUnderline" ? st.TitleFontUnderline : st.TitleFontStrikeOut) =
            ParseFlag(name, value);
        return;
    }
    throw UsageError("unknown setting \"" + name + "\"");
}

void CheckTitleFontStyle(const Options& options) {
    const std::string& style = options.style.TitleFontStyle;
    if (!options.titleFontStyleSet || FamilyHasFaceStyle(options.style.TitleFontName, style)) {
        return;
    }
    // The family is looked up only for the refusal, to list the styles the user can choose from.
    const FontFamilyStyles family = FindFamilyStyles(options.style.TitleFontName);
    std::string names;
    for (const std::string& name : family.styles) {
        names += (names.empty() ? "" : ", ") + name;
    }
    throw UsageError("TitleFontStyle takes regular, bold, italic, bold-italic or a style of " +
                     family.family + " (" + names + "), not \"" + style + "\"");
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves `i` past the value, so the loop never reads it as an option: "--design --check"
        // takes "--check" as the file name. `arg` still refers to the option itself, which the
        // error names.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw UsageError(arg + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--set") {
            // Checked now, so a bad value is a usage error; applied again after any design.
            options.sets.push_back(value());
            ApplySetting(options.sets.back(), options);
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--design") {
            options.designs.push_back(value());
        } else if (arg == "--write-design") {
            // Given twice, the later file replaces the earlier one, as with --service; --design,
            // --set and --export collect their values instead.
            options.writeDesign = value();
        } else if (arg == "--service") {
            const std::string& name = value();
            options.service = ServiceIndexByName(name);
            if (options.service < 0) {
                throw UsageError("unknown service \"" + name +
                                 "\" (Blig, Blogger, Theblog, Uol or Weblogger)");
            }
        } else if (arg == "--export") {
            options.exports.push_back(ParseExport(value()));
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            // A lone "-" doesn't come here, as its length is 1; it is taken as the PICTURE.
            throw UsageError("unknown option \"" + arg + "\"");
        } else {
            // "--" lets the next argument be a picture whose name starts with a dash: "-- -a.png"
            // gives "-a.png". It covers that one argument, and at the end of the list it has no
            // effect.
            if (arg == "--") {
                if (i + 1 >= args.size()) {
                    break;
                }
                ++i;
            }
            if (!options.picture.empty()) {
                throw UsageError("only one PICTURE may be given");
            }
            options.picture = args[i];
        }
    }
    // Checked after the loop, so the order of the arguments doesn't matter. A design alone is
    // enough to run on, and --help or --version needs neither.
    if (!options.help && !options.version && options.picture.empty() && options.designs.empty()) {
        throw UsageError("no PICTURE given");
    }
    return options;
}

} // namespace pagimar::cli
