/*
 * Reduces a user's text to one line by cleaning it, then copying it while skipping tags and
 * folding spaces. TagEnd only finds where a tag stops; PlainTextLine does the copying.
 */
#include "export/plain_text.h"

#include "export/markup.h"

namespace pagimar {

namespace {

bool AsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where the tag that starts at `at` (a "<") ends, past its ">"; `at` itself when no tag
// starts there.
std::size_t TagEnd(const std::string& text, std::size_t at) {
    if (at + 1 >= text.size()) {
        return at;
    }
    const char next = text[at + 1];
    // Tested before the general case because a comment may hold ">": "<!-- a > b -->" has to end
    // at "-->".
    if (text.compare(at, 4, "<!--") == 0) {
        const std::size_t close = text.find("-->", at + 4);
        return close == std::string::npos ? text.size() : close + 3;
    }
    if (!AsciiLetter(next) && next != '/' && next != '!' && next != '?') {
        return at;
    }
    const std::size_t close = text.find('>', at + 1);
    return close == std::string::npos ? text.size() : close + 1;
}

} // namespace

std::string PlainTextLine(std::string_view text) {
    const std::string clean = CleanUtf8(text); // line breaks and tabs are spaces now
    std::string line;
    line.reserve(clean.size());
    bool space = false;
    for (std::size_t at = 0; at < clean.size();) {
        if (clean[at] == '<') {
            if (const std::size_t end = TagEnd(clean, at); end != at) {
                at = end;
                continue;
            }
        }
        if (clean[at] == ' ') {
            // A space is only remembered here and written before the next kept character, so none
            // lands at either end. The flag outlives a dropped tag: "a <b> c" gives "a c".
            space = space || !line.empty();
            ++at;
            continue;
        }
        if (space) {
            line += ' ';
            space = false;
        }
        line += clean[at++];
    }
    return line;
}

} // namespace pagimar
