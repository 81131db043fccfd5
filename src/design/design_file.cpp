#include "design/design_file.h"

#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/read_file.h"
#include "settings/publishing_texts.h"
#include "settings/text_fonts.h"
#include "settings/value_text.h"
#include "style/border_style.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <system_error>

namespace pagimar {

namespace {

// Keeps the keys in the order they were written or read, for a stable file and warnings in
// the file's order.
using Json = nlohmann::ordered_json;

constexpr int kMaxTitleFontSize = 1000;
// The picture's path and the addresses: limited elsewhere (the system, IsWebAddress).
constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();
// A reduced picture is at most as wide as the widest width offered.
constexpr int kMaxPictureWidth = 1600;

struct ChoiceFieldSpec {
    const char* name;
    int TLayoutSettings::*field;
    std::span<const char* const> (*items)();
};

// A choice box holds an item index, or -1 while its prompt shows (null in the file).
const ChoiceFieldSpec kChoiceFields[] = {
    {"NomeBlog", &TLayoutSettings::NomeBlog, ServiceItems},
    {"BordaTipo", &TLayoutSettings::BordaTipo, BorderItems},
};

int LastItem(const ChoiceFieldSpec& spec) {
    return static_cast<int>(spec.items().size()) - 1;
}

std::string FieldName(std::string_view object, std::string_view key) {
    std::string name(object);
    if (!name.empty()) {
        name += '.';
    }
    name += key;
    return name;
}

std::string ColorText(TColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(color), GreenOf(color), BlueOf(color));
    return text;
}

bool IsUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

std::string FromU8(const std::u8string& text) {
    return {text.begin(), text.end()};
}

std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The folder of the design file, absolute and without "." or ".." steps.
std::filesystem::path DesignFolder(FileAction action, const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) {
        throw FileError(action, file, ec.value());
    }
    return absolute.lexically_normal().parent_path();
}

// The rules every value of a design file keeps. Reading and writing share them, so a file
// this program writes always reads back.
class Rules {
public:
    Rules(FileAction action, const std::filesystem::path& file) : action_(action), file_(file) {}

    [[noreturn]] void Fail(const std::string& field, DesignFault fault) const {
        throw DesignError(DesignFieldMessage(action_, file_, field, fault), field);
    }

    void InLimits(const std::string& field, long long value, long long min, long long max) const {
        if (value < min || value > max) {
            FailLimits(field, std::to_string(value), min, max);
        }
    }

    [[noreturn]] void FailLimits(const std::string& field, const std::string& value, long long min,
                                 long long max) const {
        throw DesignError(DesignLimitsMessage(action_, file_, field, value, min, max), field);
    }

    // A text of the person's: UTF-8 without control characters, of at most `most` characters.
    void Text(const std::string& field, const std::string& text,
              std::size_t most = kMostTextCharacters) const {
        if (!IsUtf8(text)) {
            Fail(field, DesignFault::kNotUtf8);
        }
        if (FindControlCharacter(text)) {
            Fail(field, DesignFault::kControlCharacter);
        }
        if (const std::size_t count = CharacterCount(text); count > most) {
            throw DesignError(DesignTextTooLongMessage(action_, file_, field, count, most), field);
        }
    }

    // A colour text in the one form the pages carry: "#" and six upper-case digits.
    std::string Color(const std::string& field, std::string_view text) const {
        const std::optional<TColor> color = ReadColorText(text);
        if (!color) {
            Fail(field, DesignFault::kNotColor);
        }
        return ColorText(*color);
    }

    void TextFont(const std::string& field, const std::string& name) const {
        if (FindTextFont(name) == nullptr) {
            Fail(field, DesignFault::kNotTextFont);
        }
    }

    // An address of the publishing texts: empty or a web address.
    void Address(const std::string& field, const std::string& text) const {
        if (!text.empty() && !IsWebAddress(text)) {
            Fail(field, DesignFault::kNotWebAddress);
        }
    }

    void BorderStyle(const std::string& field, const std::string& word) const {
        for (int i = 0;; ++i) {
            const std::optional<std::string> known = BorderStyleWord(i);
            if (!known) {
                Fail(field, DesignFault::kNotBorderStyle);
            }
            if (*known == word) {
                return;
            }
        }
    }

private:
    FileAction action_;
    const std::filesystem::path& file_;
};

// The picture as the file stores it: relative to the design file's folder when it lies in
// it or below it, absolute otherwise, with "/" between the names on every system.
std::string PictureText(const std::filesystem::path& picture, const std::filesystem::path& folder) {
    if (picture.empty()) {
        return {};
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(picture, ec);
    const std::filesystem::path normal = (ec ? picture : absolute).lexically_normal();
    const std::filesystem::path relative = normal.lexically_relative(folder);
    if (!relative.empty() && relative != "." && *relative.begin() != "..") {
        return FromU8(relative.generic_u8string());
    }
    return FromU8(normal.generic_u8string());
}

// Reads the members of one JSON object by their keys and remembers which were asked for, so
// the others can be reported as unknown.
class ObjectReader {
public:
    ObjectReader(const Rules& rules, const Json& object, std::string name)
        : rules_(rules), object_(object), name_(std::move(name)) {}

    const Json* Find(const char* key) {
        seen_.insert(key);
        const auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }

    const Json& Get(const char* key) {
        const Json* value = Find(key);
        if (value == nullptr) {
            rules_.Fail(FieldName(name_, key), DesignFault::kMissing);
        }
        return *value;
    }

    const Json& Object(const char* key) {
        const Json& value = Get(key);
        if (!value.is_object()) {
            rules_.Fail(FieldName(name_, key), DesignFault::kNotObject);
        }
        return value;
    }

    std::string Text(const char* key, std::size_t most = kMostTextCharacters) {
        const Json& value = Get(key);
        if (!value.is_string()) {
            rules_.Fail(FieldName(name_, key), DesignFault::kNotText);
        }
        rules_.Text(FieldName(name_, key), value.get_ref<const std::string&>(), most);
        return value.get<std::string>();
    }

    bool Flag(const char* key) {
        const Json& value = Get(key);
        if (!value.is_boolean()) {
            rules_.Fail(FieldName(name_, key), DesignFault::kNotFlag);
        }
        return value.get<bool>();
    }

    int WholeNumber(const char* key, int min, int max) {
        const Json& value = Get(key);
        if (!value.is_number_integer()) {
            rules_.Fail(FieldName(name_, key), DesignFault::kNotWholeNumber);
        }
        return InLimits(key, value, min, max);
    }

    // An item index of a choice box, or -1 for null (the prompt shows).
    int Choice(const char* key, int lastItem) {
        const Json& value = Get(key);
        if (value.is_null()) {
            return -1;
        }
        if (!value.is_number_integer()) {
            rules_.Fail(FieldName(name_, key), DesignFault::kNotChoice);
        }
        return InLimits(key, value, -1, lastItem);
    }

    std::string ColorText(const char* key) {
        const Json& value = Get(key);
        if (!value.is_string()) {
            rules_.Fail(FieldName(name_, key), DesignFault::kNotColor);
        }
        return rules_.Color(FieldName(name_, key), value.get_ref<const std::string&>());
    }

    TColor Color(const char* key) { return *ReadColorText(ColorText(key)); }

    std::size_t UnknownKeys() const {
        std::size_t count = 0;
        for (const auto& [key, value] : object_.items()) {
            count += seen_.contains(key) ? 0 : 1;
        }
        return count;
    }

    void WarnOfUnknownKeys(const std::filesystem::path& file,
                           std::vector<std::string>& warnings) const {
        for (const auto& [key, value] : object_.items()) {
            if (!seen_.contains(key)) {
                warnings.push_back(DesignUnknownKeyMessage(file, FieldName(name_, key)));
            }
        }
    }

private:
    int InLimits(const char* key, const Json& value, int min, int max) {
        // Above the signed range only an unsigned number fits; it is over every limit.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
            rules_.FailLimits(FieldName(name_, key), value.dump(), min, max);
        }
        const long long number = value.get<long long>();
        rules_.InLimits(FieldName(name_, key), number, min, max);
        return static_cast<int>(number);
    }

    const Rules& rules_;
    const Json& object_;
    std::string name_;
    std::set<std::string, std::less<>> seen_;
};

// The parse, refusing text that is not JSON and a key given twice in one object (JSON keeps
// the last silently, which would hide a mistake made by hand).
Json Parse(std::string_view text, const std::filesystem::path& file) {
    struct Object {
        std::set<std::string> keys;
        std::string key;
    };
    std::vector<Object> open;
    std::optional<std::string> duplicate;
    // Stops the parse at a group too deep: copying a value nested hundreds of thousands deep
    // (an unknown key's, inside a file within the size limit) would overflow the stack.
    struct TooDeep {};
    const auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= kMostDesignDepth) {
            throw TooDeep{};
        }
        if (event == Json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            open.pop_back();
        } else if (event == Json::parse_event_t::key && !open.empty()) {
            open.back().key = parsed.get<std::string>();
            if (!open.back().keys.insert(open.back().key).second && !duplicate) {
                std::string field;
                for (const Object& o : open) {
                    field = FieldName(field, o.key);
                }
                duplicate = field;
            }
        }
        return true;
    };
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), watch);
    } catch (const Json::parse_error& e) {
        // `byte` counts from 1 and points at the character that broke the parse.
        const std::size_t at = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        const std::string_view before = text.substr(0, at);
        const std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(before, '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
        throw DesignError(DesignNotJsonMessage(file, line, column + 1), "");
    } catch (const Json::exception&) {
        // A number too large for any value (1e999): no position is known.
        throw DesignError(DesignNotJsonMessage(file, 0, 0), "");
    } catch (const TooDeep&) {
        throw DesignError(DesignTooDeepMessage(file, kMostDesignDepth), "");
    }
    if (duplicate) {
        throw DesignError(
            DesignFieldMessage(FileAction::kRead, file, *duplicate, DesignFault::kDuplicate),
            *duplicate);
    }
    return root;
}

} // namespace

std::string DesignToJson(const Design& design, const std::filesystem::path& file) {
    const Rules rules(FileAction::kWrite, file);
    const TLayoutSettings& s = design.settings;
    const TStyleState& st = design.style;

    Json settings = Json::object();
    for (const TextFieldSpec& spec : TextFields()) {
        rules.Text(FieldName("settings", spec.name), s.*spec.field);
        settings[spec.name] = s.*spec.field;
    }
    for (const FlagFieldSpec& spec : FlagFields()) {
        settings[spec.name] = s.*spec.field;
    }
    for (const ChoiceFieldSpec& spec : kChoiceFields) {
        const int index = s.*spec.field;
        rules.InLimits(FieldName("settings", spec.name), index, -1, LastItem(spec));
        settings[spec.name] = index < 0 ? Json(nullptr) : Json(index);
    }
    for (const NumberFieldSpec& spec : NumberFields()) {
        rules.InLimits(FieldName("settings", spec.name), s.*spec.field, spec.limits.min,
                       spec.limits.max);
        settings[spec.name] = s.*spec.field;
    }

    Json style = Json::object();
    for (const StyleColorTextSpec& spec : StyleColorTextFields()) {
        style[spec.name] = rules.Color(FieldName("style", spec.name), st.*spec.field);
    }
    rules.BorderStyle("style.BorderStyle", st.BorderStyle);
    style["BorderStyle"] = st.BorderStyle;
    // A system colour reference (top byte set) has no #RRGGBB form.
    for (const auto& [name, color] :
         {std::pair{"TitleColor", st.TitleColor}, std::pair{"ShadowColor", st.ShadowColor}}) {
        if (color > 0xFFFFFF) {
            rules.Fail(FieldName("style", name), DesignFault::kNotColor);
        }
        style[name] = ColorText(color);
    }
    rules.Text("style.TitleFontName", st.TitleFontName);
    style["TitleFontName"] = st.TitleFontName;
    rules.InLimits("style.TitleFontSize", st.TitleFontSize, 0, kMaxTitleFontSize);
    style["TitleFontSize"] = st.TitleFontSize;
    // Written only when set, so that a design without a style keeps the file it always had
    // and the programs that came before them read it without a warning.
    if (!st.TitleFontStyle.empty()) {
        rules.Text("style.TitleFontStyle", st.TitleFontStyle);
        style["TitleFontStyle"] = st.TitleFontStyle;
    }
    if (st.TitleFontUnderline) {
        style["TitleFontUnderline"] = true;
    }
    if (st.TitleFontStrikeOut) {
        style["TitleFontStrikeOut"] = true;
    }
    style["BlockHex"] = rules.Color("style.BlockHex", st.BlockHex);
    rules.TextFont("style.TextFont", st.TextFont);
    style["TextFont"] = st.TextFont;

    const std::string picture = PictureText(design.picture, DesignFolder(FileAction::kWrite, file));
    rules.Text("picture", picture, kAnyLength);

    rules.InLimits("pictureWidth", design.pictureWidth, 0, kMaxPictureWidth);

    Json publishing = Json::object();
    for (const PublishingTextSpec& spec : PublishingTextFields()) {
        const std::string& text = design.publishing.*spec.field;
        const std::string field = FieldName("publishing", spec.name);
        rules.Text(field, text, spec.address ? kAnyLength : kMostTextCharacters);
        if (spec.address) {
            rules.Address(field, text);
        }
        publishing[spec.name] = text;
    }

    Json root = Json::object();
    root["format"] = kDesignFormat;
    root["version"] = kDesignFormatVersion;
    root["picture"] = picture;
    root["pictureWidth"] = design.pictureWidth;
    root["settings"] = std::move(settings);
    root["style"] = std::move(style);
    root["publishing"] = std::move(publishing);
    return root.dump(4) + "\n";
}

DesignReadResult DesignFromJson(std::string_view json, const std::filesystem::path& file) {
    const Json root = Parse(json, file);
    const Rules rules(FileAction::kRead, file);
    if (!root.is_object()) {
        throw DesignError(DesignNotOursMessage(file), "format");
    }
    ObjectReader top(rules, root, "");
    const Json* format = top.Find("format");
    if (format == nullptr || *format != kDesignFormat) {
        throw DesignError(DesignNotOursMessage(file), "format");
    }
    // The version first: a newer file may differ in anything else.
    const Json& version = top.Get("version");
    if (!version.is_number_integer()) {
        rules.Fail("version", DesignFault::kNotWholeNumber);
    }
    if (version.is_number_unsigned()
            ? version.get<std::uint64_t>() > static_cast<std::uint64_t>(kDesignFormatVersion)
            : version.get<long long>() > kDesignFormatVersion) {
        throw DesignError(DesignNewerVersionMessage(file, version.dump(), kDesignFormatVersion),
                          "version");
    }
    top.WholeNumber("version", kDesignFormatVersion, kDesignFormatVersion);

    DesignReadResult result;
    Design& design = result.design;

    const Json& picture = top.Get("picture");
    if (!picture.is_null() && !picture.is_string()) {
        rules.Fail("picture", DesignFault::kNotTextOrNull);
    }
    if (picture.is_string() && !picture.get_ref<const std::string&>().empty()) {
        const std::string& text = picture.get_ref<const std::string&>();
        rules.Text("picture", text, kAnyLength);
        design.picture =
            (DesignFolder(FileAction::kRead, file) / PathFromUtf8(text)).lexically_normal();
    }

    // Added after the first files were written: none means the picture as the file has it.
    if (top.Find("pictureWidth") != nullptr) {
        design.pictureWidth = top.WholeNumber("pictureWidth", 0, kMaxPictureWidth);
    }

    ObjectReader settings(rules, top.Object("settings"), "settings");
    TLayoutSettings& s = design.settings;
    for (const TextFieldSpec& spec : TextFields()) {
        s.*spec.field = settings.Text(spec.name);
    }
    for (const FlagFieldSpec& spec : FlagFields()) {
        s.*spec.field = settings.Flag(spec.name);
    }
    for (const ChoiceFieldSpec& spec : kChoiceFields) {
        s.*spec.field = settings.Choice(spec.name, LastItem(spec));
    }
    for (const NumberFieldSpec& spec : NumberFields()) {
        s.*spec.field = settings.WholeNumber(spec.name, spec.limits.min, spec.limits.max);
    }

    ObjectReader style(rules, top.Object("style"), "style");
    TStyleState& st = design.style;
    for (const StyleColorTextSpec& spec : StyleColorTextFields()) {
        st.*spec.field = style.ColorText(spec.name);
    }
    st.BorderStyle = style.Text("BorderStyle");
    rules.BorderStyle("style.BorderStyle", st.BorderStyle);
    st.TitleColor = style.Color("TitleColor");
    st.ShadowColor = style.Color("ShadowColor");
    st.TitleFontName = style.Text("TitleFontName");
    st.TitleFontSize = style.WholeNumber("TitleFontSize", 0, kMaxTitleFontSize);
    // Added after the first files were written, and written only when set: a file without
    // them has the regular face, neither underlined nor struck out. A style the family has
    // not here still reads; the stamp takes what its words say.
    if (style.Find("TitleFontStyle") != nullptr) {
        st.TitleFontStyle = style.Text("TitleFontStyle");
    }
    if (style.Find("TitleFontUnderline") != nullptr) {
        st.TitleFontUnderline = style.Flag("TitleFontUnderline");
    }
    if (style.Find("TitleFontStrikeOut") != nullptr) {
        st.TitleFontStrikeOut = style.Flag("TitleFontStrikeOut");
    }
    // Added after the first files were written: a file without them takes the defaults, and
    // programs that came before them warn of them and read on.
    if (style.Find("BlockHex") != nullptr) {
        st.BlockHex = style.ColorText("BlockHex");
    }
    if (style.Find("TextFont") != nullptr) {
        st.TextFont = style.Text("TextFont");
        rules.TextFont("style.TextFont", st.TextFont);
    }

    // Added after the first files were written, as a whole and key by key: what is absent
    // stays empty.
    std::optional<ObjectReader> publishing;
    if (top.Find("publishing") != nullptr) {
        publishing.emplace(rules, top.Object("publishing"), "publishing");
        for (const PublishingTextSpec& spec : PublishingTextFields()) {
            if (publishing->Find(spec.name) == nullptr) {
                continue;
            }
            std::string& text = design.publishing.*spec.field;
            text = publishing->Text(spec.name, spec.address ? kAnyLength : kMostTextCharacters);
            if (spec.address) {
                rules.Address(FieldName("publishing", spec.name), text);
            }
        }
    }

    // A few unknown keys come from a later version and are told one by one; a flood of them
    // is no design of ours.
    std::vector<const ObjectReader*> readers = {&top, &settings, &style};
    if (publishing) {
        readers.insert(readers.begin(), &*publishing);
    }
    std::size_t unknown = 0;
    for (const ObjectReader* reader : readers) {
        unknown += reader->UnknownKeys();
    }
    if (unknown > kMostUnknownDesignKeys) {
        throw DesignError(DesignTooManyUnknownKeysMessage(file, unknown, kMostUnknownDesignKeys),
                          "");
    }
    for (const ObjectReader* reader : readers) {
        reader->WarnOfUnknownKeys(file, result.warnings);
    }
    return result;
}

void WriteDesignFile(const Design& design, const std::filesystem::path& file) {
    WriteFileAtomically(file, DesignToJson(design, file));
}

DesignReadResult ReadDesignFile(const std::filesystem::path& file) {
    std::uintmax_t size = 0;
    const std::optional<std::string> text = ReadFileUpTo(file, kMostDesignFileBytes, &size);
    if (!text) {
        throw DesignError(DesignFileTooLargeMessage(file, size > kMostDesignFileBytes ? size : 0,
                                                    kMostDesignFileBytes),
                          "");
    }
    return DesignFromJson(*text, file);
}

} // namespace pagimar
