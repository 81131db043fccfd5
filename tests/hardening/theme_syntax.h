#pragma once

// Readers of the pieces of theme languages the exports write around the person's texts, as
// their own engines read them: WordPress's block comments, PHP's code regions, the "{{ }}"
// actions of Go templates and Handlebars, TOML's basic strings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagimar::test {

// One block comment of WordPress's block markup: "<!-- wp:group {...} -->", its closer
// "<!-- /wp:group -->" or a void block "<!-- wp:pattern {...} /-->".
struct BlockDelimiter {
    std::string name;       // "core/" is left out, as WordPress writes it
    std::string attributes; // the JSON between the name and the end, "" when none
    bool closer = false;
    bool isVoid = false;
};

struct BlockMarkup {
    std::vector<BlockDelimiter> delimiters;
    std::vector<std::string> errors; // a comment that is no delimiter, openers left unclosed, ...
};

// The block delimiters of `html` as WordPress's block parser finds them, and whether they nest:
// every opener closed by its own closer, every closer after its opener. Any other comment is
// reported, since a template of this program holds none.
BlockMarkup ReadBlockMarkup(std::string_view html);

// A PHP file split as PHP reads it: the code between "<?php" (or "<?" and "<?=") and "?>" or
// the end, and the inline HTML around it. Strings, comments and heredocs are skipped while
// looking for the "?>" that ends the code.
struct PhpRegions {
    std::vector<std::string> code;
    std::string html; // every inline part, joined
};
PhpRegions ReadPhp(std::string_view php);

// The "{{ ... }}" actions of a template, in order, and the template with them taken out.
// Handlebars reads a "{{" after one backslash as text (and after two as one backslash and an
// action); Go templates know no such escape.
enum class TemplateLanguage { kGo, kHandlebars };
struct TemplateActions {
    std::vector<std::string> actions;
    std::string rest;
    std::vector<std::string> errors; // an action left open
};
TemplateActions ReadTemplateActions(std::string_view text,
                                    TemplateLanguage language = TemplateLanguage::kGo);

// A TOML line `key = "basic string"` (a comment may follow): the key and the decoded string;
// nothing when the line is no such line or the string is not valid TOML.
struct TomlEntry {
    std::string key;
    std::string value;
};
std::optional<TomlEntry> ReadTomlStringLine(std::string_view line);

} // namespace pagimar::test
