#include "cli/options.h"

#include "workflow/service_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace pagimar::cli {

const char* const kUsage = "usage: pagimar-cli [--set NAME=VALUE]... [--service NAME] PICTURE";

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool ParseInt(const std::string& text, long long& value) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return begin != end && ec == std::errc() && ptr == end;
}

int ParseIntInRange(const std::string& name, const std::string& value, long long min,
                    long long max) {
    long long number = 0;
    if (!ParseInt(value, number) || number < min || number > max) {
        throw UsageError{name + " must be a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not \"" + value + "\""};
    }
    return static_cast<int>(number);
}

bool ParseFlag(const std::string& name, const std::string& value) {
    const std::string v = Lower(value);
    if (v == "1" || v == "true") {
        return true;
    }
    if (v == "0" || v == "false") {
        return false;
    }
    throw UsageError{name + " takes 0, 1, true or false, not \"" + value + "\""};
}

// "#RRGGBB" in either letter case; returns the red, green and blue.
void ParseRgb(const std::string& name, const std::string& value, int rgb[3]) {
    auto bad = [&] {
        return UsageError{name + " takes a colour as #RRGGBB, not \"" + value + "\""};
    };
    if (value.size() != 7 || value[0] != '#') {
        throw bad();
    }
    for (int i = 0; i < 3; ++i) {
        const char* p = value.data() + 1 + 2 * i;
        auto [ptr, ec] = std::from_chars(p, p + 2, rgb[i], 16);
        if (ec != std::errc() || ptr != p + 2) {
            throw bad();
        }
    }
}

std::string HexText(const int rgb[3]) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex = "#";
    for (int i = 0; i < 3; ++i) {
        hex += digits[(rgb[i] >> 4) & 0xF];
        hex += digits[rgb[i] & 0xF];
    }
    return hex;
}

} // namespace

void ApplySetting(const std::string& assignment, Options& options) {
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        throw UsageError{"--set takes NAME=VALUE, not \"" + assignment + "\""};
    }
    const std::string name = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    TLayoutSettings& s = options.settings;
    TStyleState& st = options.style;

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
            s.*text.field = value;
            return;
        }
    }
    if (name == "BordaTipo") {
        s.BordaTipo =
            ParseIntInRange(name, value, 0, static_cast<long long>(BorderItems().size()) - 1);
        return;
    }
    const struct {
        const char* name;
        std::string TStyleState::*field;
    } hexFields[] = {
        {"BackgroundHex", &TStyleState::BackgroundHex},
        {"TextHex", &TStyleState::TextHex},
        {"ScrollbarHex", &TStyleState::ScrollbarHex},
        {"BorderHex", &TStyleState::BorderHex},
        {"LinkHex", &TStyleState::LinkHex},
        {"VisitedHex", &TStyleState::VisitedHex},
        {"HoverHex", &TStyleState::HoverHex},
    };
    for (const auto& hex : hexFields) {
        if (name == hex.name) {
            int rgb[3];
            ParseRgb(name, value, rgb);
            st.*hex.field = HexText(rgb);
            return;
        }
    }
    if (name == "TitleColor" || name == "ShadowColor") {
        int rgb[3];
        ParseRgb(name, value, rgb);
        (name == "TitleColor" ? st.TitleColor : st.ShadowColor) = RgbColor(rgb[0], rgb[1], rgb[2]);
        return;
    }
    if (name == "TitleFontName") {
        st.TitleFontName = value;
        return;
    }
    if (name == "TitleFontSize") {
        st.TitleFontSize = ParseIntInRange(name, value, 0, 1000);
        return;
    }
    throw UsageError{"unknown setting \"" + name + "\""};
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw UsageError{arg + " needs a value"};
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--set") {
            ApplySetting(value(), options);
        } else if (arg == "--service") {
            const std::string& name = value();
            options.service = ServiceIndexByName(name);
            if (options.service < 0) {
                throw UsageError{"unknown service \"" + name +
                                 "\" (Blig, Blogger, Theblog, Uol or Weblogger)"};
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            throw UsageError{"unknown option \"" + arg + "\""};
        } else {
            if (arg == "--") {
                if (i + 1 >= args.size()) {
                    break;
                }
                ++i;
            }
            if (!options.picture.empty()) {
                throw UsageError{"only one PICTURE may be given"};
            }
            options.picture = args[i];
        }
    }
    if (!options.help && options.picture.empty()) {
        throw UsageError{"no PICTURE given"};
    }
    return options;
}

} // namespace pagimar::cli
