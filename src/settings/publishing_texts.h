#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pagimar {

// What the modern exports say about the blog beyond its look: read by the exports only, never
// by the classic page or the templates. Every text is one line without control characters.
struct PublishingTexts {
    std::string Description;    // "Descrição do blog"; empty: the page title
    std::string Author;         // "Autor"; empty: kDefaultAuthor
    std::string AuthorUri;      // "Endereço do autor": a web address, or empty
    std::string PictureAddress; // "Endereço das imagens": where the person hosts the pictures,
                                // a web address the Blogger theme then points at; empty: the
                                // theme carries its pictures inside it

    bool operator==(const PublishingTexts& other) const = default;
};

// Who a theme names as its author when the design names nobody.
constexpr const char* kDefaultAuthor = "Pagimar";

// The publishing texts by their names, for the command line and design files. An address
// field takes only what IsWebAddress accepts (or nothing).
struct PublishingTextSpec {
    const char* name;    // kept in design files and taken by --set NAME=
    const char* caption; // the window's label (UTF-8)
    std::string PublishingTexts::*field;
    bool address;
};
std::span<const PublishingTextSpec> PublishingTextFields();
const PublishingTextSpec* FindPublishingTextField(std::string_view name);

// An absolute http or https address of at most 2000 bytes, with a host, made only of the
// characters an address may hold unescaped (no spaces, quotes, angle brackets, backslashes or
// control characters), so that it can stand in an attribute or a style sheet as it is.
[[nodiscard]] bool IsWebAddress(std::string_view text);

} // namespace pagimar
