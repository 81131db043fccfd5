#include "settings/publishing_texts.h"

#include <array>

namespace pagimar {

namespace {

constexpr std::size_t kMaxAddress = 2000;

const std::array<PublishingTextSpec, 4> kFields{{
    {"Description", "Descrição do blog", &PublishingTexts::Description, false},
    {"Author", "Autor", &PublishingTexts::Author, false},
    {"AuthorUri", "Endereço do autor", &PublishingTexts::AuthorUri, true},
    {"PictureAddress", "Endereço das imagens", &PublishingTexts::PictureAddress, true},
}};

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 3986's unreserved, reserved and '%' characters, less the ones that end an attribute
// value or a CSS url() on their own: quotes, parentheses and the comma of a srcset list.
bool IsAddressCharacter(char c) {
    if (IsAsciiLetterOrDigit(c)) {
        return true;
    }
    constexpr std::string_view kAllowed = "-._~:/?#[]@!$&*+;=%";
    return kAllowed.find(c) != std::string_view::npos;
}

} // namespace

std::span<const PublishingTextSpec> PublishingTextFields() {
    return kFields;
}

const PublishingTextSpec* FindPublishingTextField(std::string_view name) {
    for (const PublishingTextSpec& spec : kFields) {
        if (name == spec.name) {
            return &spec;
        }
    }
    return nullptr;
}

bool IsWebAddress(std::string_view text) {
    if (text.size() > kMaxAddress) {
        return false;
    }
    std::string_view rest;
    if (text.starts_with("https://")) {
        rest = text.substr(8);
    } else if (text.starts_with("http://")) {
        rest = text.substr(7);
    } else {
        return false;
    }
    // A host: letters, digits, dots and dashes up to the port, the path or the end.
    const std::size_t hostEnd = rest.find_first_of(":/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty() || host.front() == '.' || host.front() == '-') {
        return false;
    }
    for (char c : host) {
        if (!IsAsciiLetterOrDigit(c) && c != '.' && c != '-') {
            return false;
        }
    }
    for (char c : rest) {
        if (!IsAddressCharacter(c)) {
            return false;
        }
    }
    return true;
}

} // namespace pagimar
