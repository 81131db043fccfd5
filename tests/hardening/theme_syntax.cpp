/*
 * Takes theme text apart with small hand-written scanners, each moving an index forward over a
 * string_view and copying what it finds into its result. The four readers share no state and can
 * be called in any order. ReadBlockMarkup hands each comment to ReadDelimiter and checks the
 * nesting with a stack of names; ReadPhp relies on PastString to step over quoted text;
 * ReadTomlStringLine decodes escapes through AppendUtf8. Block markup and template actions report
 * problems in an errors list beside what was read, while a TOML line that doesn't fit gives
 * nothing at all.
 */
#include "theme_syntax.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace pagimar::test {

namespace {

bool IsSpace(char c) {
    // Compares plain characters instead of calling isspace, so the locale has no say.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsNameStart(char c) {
    // Lower case only: a block called "Group" is refused as a name.
    return c >= 'a' && c <= 'z';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The inside of a comment as a block delimiter (WordPress's pattern:
// \s+ /? wp: (ns/)? name \s+ ({...}\s+)? /?), or nothing.
std::optional<BlockDelimiter> ReadDelimiter(std::string_view inside) {
    // `at` is the one cursor, moved by both lambdas below, so the order of the steps is the
    // grammar. Traced on ` wp:core/group {"a":1} /`: space, "wp:", name "core", slash, name
    // "group", space, attributes `{"a":1}`, space, then the slash that sets isVoid, with the
    // cursor at the end.
    std::size_t at = 0;
    const auto spaces = [&] {
        const std::size_t start = at;
        while (at < inside.size() && IsSpace(inside[at])) {
            ++at;
        }
        return at > start;
    };
    BlockDelimiter d;
    if (!spaces()) {
        return std::nullopt;
    }
    if (at < inside.size() && inside[at] == '/') {
        d.closer = true;
        ++at;
    }
    // The cursor never passes the end here, so substr can't throw; a text that is too short just
    // fails the comparison.
    if (inside.substr(at, 3) != "wp:") {
        return std::nullopt;
    }
    at += 3;
    const auto name = [&] {
        std::string word;
        if (at < inside.size() && IsNameStart(inside[at])) {
            while (at < inside.size() && IsNameChar(inside[at])) {
                word += inside[at++];
            }
        }
        return word;
    };
    d.name = name();
    if (d.name.empty()) {
        return std::nullopt;
    }
    if (at < inside.size() && inside[at] == '/') {
        ++at;
        const std::string second = name();
        if (second.empty()) {
            return std::nullopt;
        }
        // Dropping "core" gives "wp:core/group" and "wp:group" the same name, so either can close
        // the other. Any other namespace stays: "acme/card".
        d.name = d.name == "core" ? second : d.name + "/" + second;
    }
    // The space is required even when nothing follows: "<!-- wp:group-->" is no delimiter.
    if (!spaces()) {
        return std::nullopt;
    }
    if (at < inside.size() && inside[at] == '{') {
        // The attributes run to the last "}" before the end; they may hold no "--".
        std::size_t end = inside.rfind('}');
        d.attributes = std::string(inside.substr(at, end - at + 1));
        at = end + 1;
        if (!spaces()) {
            return std::nullopt;
        }
    }
    if (at < inside.size() && inside[at] == '/') {
        d.isVoid = true;
        ++at;
    }
    // The whole comment has to be used up, so stray words after the name, as in " wp:group x ",
    // make it no delimiter.
    if (at != inside.size()) {
        return std::nullopt;
    }
    return d;
}

// Where the quoted string that starts at `at` ends, past its closing quote.
std::size_t PastString(std::string_view php, std::size_t at) {
    // The character at `at` must be the opening quote. A backslash skips whatever follows it: for
    // `'it\'s'` at 0 the escaped quote at 4 is passed and the result is 7. A string without an end
    // runs to the end of the text.
    const char quote = php[at];
    for (std::size_t i = at + 1; i < php.size(); ++i) {
        if (php[i] == '\\') {
            ++i;
        } else if (php[i] == quote) {
            return i + 1;
        }
    }
    return php.size();
}

void AppendUtf8(std::string& out, std::uint32_t c) {
    // Picks the shortest form by range: U+00E1 is below 0x800 and becomes C3 A1. The caller has
    // already refused surrogates and values above 0x10FFFF, so four bytes are enough.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

BlockMarkup ReadBlockMarkup(std::string_view html) {
    BlockMarkup markup;
    // Names of the openers still waiting for their closer, innermost last.
    std::vector<std::string> open;
    for (std::size_t at = 0; (at = html.find("<!--", at)) != std::string_view::npos;) {
        const std::size_t end = html.find("-->", at + 4);
        if (end == std::string_view::npos) {
            markup.errors.push_back("a comment left open");
            // Nothing after an unclosed comment can be read, but the openers found so far are
            // still checked below.
            break;
        }
        const std::string_view inside = html.substr(at + 4, end - at - 4);
        at = end + 3;
        const std::optional<BlockDelimiter> d = ReadDelimiter(inside);
        if (!d) {
            markup.errors.push_back("a comment that is no block: <!--" + std::string(inside) +
                                    "-->");
            continue;
        }
        if (d->closer) {
            // A closer that doesn't match leaves the stack as it is. After openers "group" and
            // "columns", a "/wp:group" is reported as closing "columns", and a later "/wp:columns"
            // can still match.
            if (open.empty() || open.back() != d->name) {
                markup.errors.push_back("/wp:" + d->name + " closes " +
                                        (open.empty() ? std::string("nothing") : open.back()));
            } else {
                open.pop_back();
            }
        } else if (!d->isVoid) {
            open.push_back(d->name);
        }
        // Closers that matched nothing are listed too; the error is kept beside them.
        markup.delimiters.push_back(*d);
    }
    for (const std::string& name : open) {
        markup.errors.push_back("wp:" + name + " never closed");
    }
    return markup;
}

PhpRegions ReadPhp(std::string_view php) {
    PhpRegions regions;
    std::size_t at = 0;
    while (at < php.size()) {
        const std::size_t open = php.find("<?", at);
        // With no further "<?" the whole remainder is HTML. The parts are joined without a
        // separator: `a<?php echo '?>'; ?>b` gives html "ab" and a single code region, as the "?>"
        // inside the string is stepped over.
        regions.html +=
            php.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at);
        if (open == std::string_view::npos) {
            break;
        }
        std::size_t i = open + 2;
        std::string code = "<?";
        // The code runs to "?>" outside strings and block comments; a line comment ends there
        // too, as PHP has it.
        while (i < php.size()) {
            if (php.compare(i, 2, "?>") == 0) {
                code += "?>";
                i += 2;
                break;
            }
            const char c = php[i];
            if (c == '\'' || c == '"' || c == '`') {
                const std::size_t end = PastString(php, i);
                code += php.substr(i, end - i);
                i = end;
            } else if (php.compare(i, 2, "/*") == 0) {
                const std::size_t close = php.find("*/", i + 2);
                const std::size_t end = close == std::string_view::npos ? php.size() : close + 2;
                code += php.substr(i, end - i);
                i = end;
            } else {
                code += c;
                ++i;
            }
        }
        // Each region keeps its opening and closing marks, and one that reaches the end of the
        // text without "?>" is stored as well.
        regions.code.push_back(code);
        at = i;
    }
    return regions;
}

TemplateActions ReadTemplateActions(std::string_view text, TemplateLanguage language) {
    TemplateActions read;
    // `at` is where the text not yet copied to `rest` begins, `from` is where the next "{{" is
    // looked for. They part only when an escaped "{{" is passed over.
    std::size_t at = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t open = text.find("{{", from);
        if (open == std::string_view::npos) {
            break;
        }
        std::size_t backslashes = 0;
        // Counting stops at `at`, which keeps the index from running below zero and leaves out
        // anything belonging to the previous action.
        while (open - backslashes > at && text[open - backslashes - 1] == '\\') {
            ++backslashes;
        }
        // Exactly one backslash escapes. In `a\{{b}}{{c}}` Handlebars gives the single action
        // "{{c}}", and `a\{{b}}` goes to `rest` with the next copy; for Go both are actions and
        // `rest` is `a\`.
        if (language == TemplateLanguage::kHandlebars && backslashes == 1) {
            from = open + 2; // an escaped "{{": text, as the text after it
            continue;
        }
        read.rest += text.substr(at, open - at);
        const std::size_t close = text.find("}}", open + 2);
        if (close == std::string_view::npos) {
            // The message quotes at most 40 bytes. Moving `at` to the end keeps the unfinished
            // action out of `rest`.
            read.errors.push_back("an action left open: " + std::string(text.substr(open, 40)));
            at = text.size();
            break;
        }
        // "}}}" closes a triple-stash of Handlebars.
        const std::size_t end = text.compare(close, 3, "}}}") == 0 ? close + 3 : close + 2;
        read.actions.emplace_back(text.substr(open, end - open));
        at = from = end;
    }
    // The tail after the last action, or the whole text when there was none.
    read.rest += text.substr(std::min(at, text.size()));
    return read;
}

std::optional<TomlEntry> ReadTomlStringLine(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && IsSpace(line[at])) {
        ++at;
    }
    TomlEntry entry;
    while (at < line.size() && (std::isalnum(static_cast<unsigned char>(line[at])) ||
                                line[at] == '_' || line[at] == '-')) {
        entry.key += line[at++];
    }
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    // Needs a key, an "=" and at least one character after it.
    if (entry.key.empty() || at + 1 >= line.size() || line[at] != '=') {
        return std::nullopt;
    }
    ++at;
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    if (at >= line.size() || line[at] != '"') {
        return std::nullopt;
    }
    for (++at; at < line.size(); ++at) {
        const auto c = static_cast<unsigned char>(line[at]);
        if (c == '"') {
            // After the string: spaces, then the end or a comment.
            std::size_t after = at + 1;
            while (after < line.size() && line[after] == ' ') {
                ++after;
            }
            if (after < line.size() && line[after] != '#') {
                return std::nullopt;
            }
            return entry;
        }
        if (c < 0x20 || c == 0x7F) {
            return std::nullopt; // TOML's basic strings hold no raw control character
        }
        // Bytes of 0x80 and above are copied unchanged, so UTF-8 written directly in the string
        // passes through.
        if (c != '\\') {
            entry.value += static_cast<char>(c);
            continue;
        }
        // Steps onto the letter of the escape; a backslash that ends the line leaves nothing to
        // read.
        if (++at >= line.size()) {
            return std::nullopt;
        }
        switch (line[at]) {
        case 'b':
            entry.value += '\b';
            break;
        case 't':
            entry.value += '\t';
            break;
        case 'n':
            entry.value += '\n';
            break;
        case 'f':
            entry.value += '\f';
            break;
        case 'r':
            entry.value += '\r';
            break;
        case '"':
            entry.value += '"';
            break;
        case '\\':
            entry.value += '\\';
            break;
        case 'u':
        case 'U': {
            const std::size_t digits = line[at] == 'u' ? 4 : 8;
            // The digits stand at at + 1 to at + digits, so this check keeps the loop below inside
            // the line.
            if (at + digits >= line.size()) {
                return std::nullopt;
            }
            std::uint32_t code = 0;
            for (std::size_t k = 1; k <= digits; ++k) {
                const char h = line[at + k];
                if (!std::isxdigit(static_cast<unsigned char>(h))) {
                    return std::nullopt;
                }
                // Shifts in one hex digit a turn: "00e1" goes 0, 0, 14, 225, which is U+00E1.
                code =
                    code * 16 + static_cast<std::uint32_t>(
                                    std::isdigit(static_cast<unsigned char>(h))
                                        ? h - '0'
                                        : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
            }
            if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
                return std::nullopt; // only Unicode scalar values
            }
            AppendUtf8(entry.value, code);
            // Stops on the last digit, since the loop's own ++at moves past it.
            at += digits;
            break;
        }
        default:
            // An unknown escape refuses the whole line, not just the character.
            return std::nullopt;
        }
    }
    return std::nullopt; // the string never ends
}

} // namespace pagimar::test
