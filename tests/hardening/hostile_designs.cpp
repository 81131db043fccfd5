#include "hostile_designs.h"

#include "settings/layout_settings.h"
#include "settings/publishing_texts.h"
#include "settings/text_fonts.h"
#include "settings/value_text.h"
#include "style/border_style.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace pagimar::test {

namespace {

constexpr auto kPieces = std::to_array<std::string_view>(
    {// Accents and other Latin letters.
     "ção", "Zé", "ÀÉÎÕÜ", "ñandú", "Ærøß", "Ýÿ",
     // Emoji: one code point, joined ones, a flag, a variation selector.
     "😀", "👩‍💻", "🇧🇷", "❤️", "🏳️‍🌈",
     // Right-to-left text, and the marks and overrides of direction.
     "שלום", "مرحبا بالعالم", "\u202Eabc\u202C", "\u200F", "\u200E", "\u2067x\u2069",
     // Combining marks, one standing first, and a pile of them.
     "e\u0301", "a\u0308\u0304", "\u0301", "Z\u0351\u036B\u0343\u036A\u0302\u036B\u033D",
     // Other scripts.
     "日本語", "中文", "Ελληνικά", "русский",
     // Markup.
     "<", ">", "&", "\"", "'", "<b>", "</title>", "</style>", "</script>",
     "<script>alert(1)</script>", "<img src=x onerror=alert(1)>", "&amp;", "&lt;", "&#123;", "&#0;",
     "&nbsp", "<p", "/>",
     // XML: CDATA, comments, processing instructions.
     "]]>", "<![CDATA[", "-->", "<!--", "--", "<?xml", "<!DOCTYPE x>",
     // PHP.
     "<?php echo 1; ?>", "<?php", "?>", "<?=", "<%",
     // Template languages: Go templates, Handlebars.
     "{{", "}}", "{{ .Title }}", "{{/* x */}}", "{{< x >}}", "{{{body}}}", "{{!-- --}}", "{", "}",
     // Block comments of WordPress.
     "<!-- wp:paragraph -->", "<!-- /wp:group -->", "<!-- wp:", " /-->",
     // Blogger's variables and data.
     "$(", "$(body.font)", ")", "<data:blog.title/>", "expr:href", "data:post.body",
     // Strings, comments and escapes of CSS, JSON, TOML and PHP.
     "\\", "\\u0000", "\\\"", "\\n", "*/", "/*", "${x}", "`", "%s", "'''", "\"\"\"",
     // Separators and spaces that are no control characters.
     "\u2028", "\u2029", "\uFEFF", "\u00A0", "  "});

// Pieces of a path and a query an address may hold as they are.
constexpr auto kAddressPieces =
    std::to_array<std::string_view>({"/", "*/", "/*", "&", "$", "#fim", "%C3%A9", "[1]", "@", "!",
                                     ";", "=", "~", "?a=1&b=2", "--", ":8080", "_"});

} // namespace

std::uint64_t PropertySeed(const char* name) {
    std::uint64_t seed = 0;
    if (const char* given = std::getenv(name); given != nullptr && *given != '\0') {
        seed = std::strtoull(given, nullptr, 10);
    } else {
        std::random_device device;
        seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    std::cout << name << "=" << seed << std::endl;
    return seed;
}

int PropertyCount(int count, const char* name) {
    if (const char* given = std::getenv(name); given != nullptr && *given != '\0') {
        return std::atoi(given);
    }
    return count;
}

std::span<const std::string_view> HostilePieces() {
    return kPieces;
}

int HostileDesigns::Between(int min, int max) {
    return std::uniform_int_distribution<int>(min, max)(random_);
}

bool HostileDesigns::OneIn(int n) {
    return Between(1, n) == 1;
}

std::string HostileDesigns::Color() {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", Between(0, 0xFFFFFF));
    return text;
}

std::string HostileDesigns::Text() {
    const int kind = Between(0, 99);
    if (kind < 6) {
        return {};
    }
    const auto piece = [&] {
        return std::string(kPieces[static_cast<std::size_t>(Between(0, kPieces.size() - 1))]);
    };
    std::string text;
    if (kind < 16) {
        // As long as a design takes: pieces until the next would pass the limit.
        for (;;) {
            const std::string next = (OneIn(3) ? " " : "") + piece();
            if (CharacterCount(text) + CharacterCount(next) > kMostTextCharacters) {
                return text;
            }
            text += next;
        }
    }
    for (int pieces = Between(1, 6); pieces > 0; --pieces) {
        text += (OneIn(2) ? " " : "") + piece();
    }
    return text;
}

std::string HostileDesigns::Address() {
    if (OneIn(3)) {
        return {};
    }
    std::string address = OneIn(2) ? "https://exemplo.com.br" : "http://a-b.c";
    for (int pieces = Between(0, 6); pieces > 0; --pieces) {
        address += kAddressPieces[static_cast<std::size_t>(Between(0, kAddressPieces.size() - 1))];
    }
    return IsWebAddress(address) ? address : std::string("https://exemplo.com.br/");
}

HostileCase HostileDesigns::Next() {
    HostileCase c;
    Design& d = c.design;
    TLayoutSettings& s = d.settings;
    for (const TextFieldSpec& spec : TextFields()) {
        s.*spec.field = Text();
    }
    for (const FlagFieldSpec& spec : FlagFields()) {
        s.*spec.field = OneIn(2);
    }
    for (const NumberFieldSpec& spec : NumberFields()) {
        s.*spec.field = Between(spec.limits.min, spec.limits.max);
    }
    s.NomeBlog = Between(-1, static_cast<int>(ServiceItems().size()) - 1);
    s.BordaTipo = Between(-1, static_cast<int>(BorderItems().size()) - 1);

    TStyleState& st = d.style;
    for (const StyleColorTextSpec& spec : StyleColorTextFields()) {
        st.*spec.field = Color();
    }
    st.BorderStyle =
        BorderStyleWord(Between(0, static_cast<int>(BorderItems().size()) - 1)).value_or("none");
    st.TitleColor = static_cast<TColor>(Between(0, 0xFFFFFF));
    st.ShadowColor = static_cast<TColor>(Between(0, 0xFFFFFF));
    st.TitleFontName = Text();
    st.TitleFontSize = Between(0, 1000);
    st.BlockHex = Color();
    st.TextFont = TextFonts()[static_cast<std::size_t>(Between(0, TextFonts().size() - 1))].name;

    // Inside the design file's folder (kept relative) or elsewhere (kept absolute), in a
    // folder named with pieces too; as the program keeps paths, without "." or ".." steps.
    const std::string folder = OneIn(2) ? "/pagimar/projeto/" : "/pagimar/fotos/";
    d.picture = (std::filesystem::path(folder + Text()) / "layout.jpg").lexically_normal();
    d.pictureWidth = OneIn(2) ? 0 : Between(1, 1600);
    d.publishing.Description = Text();
    d.publishing.Author = Text();
    d.publishing.AuthorUri = Address();
    d.publishing.PictureAddress = OneIn(2) ? std::string() : Address();

    c.postsTitleImage = OneIn(2);
    c.profileTitleImage = OneIn(2);
    c.picture2x = OneIn(2);
    return c;
}

std::string Visible(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        }
    }
    return out;
}

} // namespace pagimar::test
