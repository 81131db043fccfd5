/*
 * Builds a table of design values, each entry holding a name, a group and two functions that
 * compare and copy the value. MakeValues walks the field specs and adds further values by hand;
 * DesignValues keeps the finished table and hands out a view of it. SamePictures goes by the
 * picture entries alone, so the two name sets above the table decide which differences count.
 */
#include "workflow/design_groups.h"

#include "settings/layout_settings.h"
#include "settings/publishing_texts.h"
#include "settings/style_state.h"

#include <set>
#include <string_view>
#include <vector>

namespace pagimar {

namespace {

// The values that reach the composed pictures (workflow/picture_layout.cpp's TitleStamps and
// the strip); every other value is the pages' alone.
const std::set<std::string_view> kPictureValues{
    "picture",       "pictureWidth",  "titulopag",  "PostsName",   "PerfilName", "comfundo",
    "HorTit",        "VerTit",        "HorMen",     "VerMen",      "HorPerfil",  "VerPerfil",
    "TitleFontName", "TitleFontSize", "TitleColor", "ShadowColor",
};
// The title font's style reaches them too.
const std::set<std::string_view> kPictureStyleValues{"TitleFontStyle", "TitleFontUnderline",
                                                     "TitleFontStrikeOut"};

// `get` gives the value's place in a design, const or not.
template <typename Get> DesignValue Value(std::string name, Get get) {
    // A name in neither set falls to kPage without any notice. A value that starts to reach the
    // pictures must therefore be added to a set under exactly this spelling, or SamePictures will
    // overlook its changes. The group is settled here, before the name is moved away.
    const DesignValueGroup group =
        kPictureValues.contains(name) || kPictureStyleValues.contains(name)
            ? DesignValueGroup::kPicture
            : DesignValueGroup::kPage;
    // One accessor serves both functions: on const designs it gives something to compare, on `to`
    // a place to assign to.
    return {std::move(name), group,
            [get](const Design& a, const Design& b) { return get(a) == get(b); },
            [get](Design& to, const Design& from) { get(to) = get(from); }};
}

std::vector<DesignValue> MakeValues() {
    std::vector<DesignValue> values;
    // The accessors hold a reference to their spec and stay in the table until the program ends,
    // so the specs walked here must live as long.
    for (const TextFieldSpec& spec : TextFields()) {
        values.push_back(Value(
            spec.name, [&spec](auto& d) -> auto& { return d.settings.*spec.field; }));
    }
    for (const FlagFieldSpec& spec : FlagFields()) {
        values.push_back(Value(
            spec.name, [&spec](auto& d) -> auto& { return d.settings.*spec.field; }));
    }
    for (const NumberFieldSpec& spec : NumberFields()) {
        values.push_back(Value(
            spec.name, [&spec](auto& d) -> auto& { return d.settings.*spec.field; }));
    }
    // The `auto&` return matters: a plain `auto` would yield a copy instead of the value's place
    // in the design, and `take` would have nothing to write to.
    values.push_back(Value(
        "NomeBlog", [](auto& d) -> auto& { return d.settings.NomeBlog; }));
    values.push_back(Value(
        "BordaTipo", [](auto& d) -> auto& { return d.settings.BordaTipo; }));
    for (const StyleColorTextSpec& spec : StyleColorTextFields()) {
        values.push_back(Value(
            spec.name, [&spec](auto& d) -> auto& { return d.style.*spec.field; }));
    }
    values.push_back(Value(
        "BorderStyle", [](auto& d) -> auto& { return d.style.BorderStyle; }));
    values.push_back(Value(
        "TitleColor", [](auto& d) -> auto& { return d.style.TitleColor; }));
    values.push_back(Value(
        "ShadowColor", [](auto& d) -> auto& { return d.style.ShadowColor; }));
    values.push_back(Value(
        "TitleFontName", [](auto& d) -> auto& { return d.style.TitleFontName; }));
    values.push_back(Value(
        "TitleFontSize", [](auto& d) -> auto& { return d.style.TitleFontSize; }));
    values.push_back(Value(
        "TitleFontStyle", [](auto& d) -> auto& { return d.style.TitleFontStyle; }));
    values.push_back(Value(
        "TitleFontUnderline", [](auto& d) -> auto& { return d.style.TitleFontUnderline; }));
    values.push_back(Value(
        "TitleFontStrikeOut", [](auto& d) -> auto& { return d.style.TitleFontStrikeOut; }));
    values.push_back(Value(
        "BlockHex", [](auto& d) -> auto& { return d.style.BlockHex; }));
    values.push_back(Value(
        "TextFont", [](auto& d) -> auto& { return d.style.TextFont; }));
    values.push_back(Value(
        "picture", [](auto& d) -> auto& { return d.picture; }));
    values.push_back(Value(
        "pictureWidth", [](auto& d) -> auto& { return d.pictureWidth; }));
    for (const PublishingTextSpec& spec : PublishingTextFields()) {
        values.push_back(Value(
            spec.name, [&spec](auto& d) -> auto& { return d.publishing.*spec.field; }));
    }
    return values;
}

} // namespace

std::span<const DesignValue> DesignValues() {
    // Built once, on the first call, and not altered afterwards, so spans handed out earlier stay
    // valid.
    static const std::vector<DesignValue> values = MakeValues();
    return values;
}

bool SamePictures(const Design& a, const Design& b) {
    for (const DesignValue& value : DesignValues()) {
        // Page values are passed over before they are compared: designs that differ only in
        // TextFont count as the same, while a different TitleFontSize ends the search with false.
        if (value.group == DesignValueGroup::kPicture && !value.same(a, b)) {
            return false;
        }
    }
    return true;
}

} // namespace pagimar
