#pragma once

// The template actions of a theme's file: what a template language that opens its actions
// with "{{" (Hugo's, Ghost's Handlebars) would run.

#include <regex>
#include <string>
#include <vector>

namespace pagimar::test {

// Every "{{ ... }}" of a text, in order.
inline std::vector<std::string> TemplateActions(const std::string& text) {
    static const std::regex action(R"(\{\{[\s\S]*?\}\})");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), action);
         it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

} // namespace pagimar::test
