#pragma once

#include <span>
#include <string_view>

namespace pagimar {

// A design value as the command line names it, with what the window shows for it: the
// caption of its control, or of the label beside the field.
struct SettingLabel {
    std::string_view name;    // the --set name, in its own letter case
    std::string_view control; // the form's control that shows it; empty when not on the form
    std::string_view label;   // UTF-8, exactly as the window shows it
};

// Every name --set takes, each once.
std::span<const SettingLabel> SettingLabels();

// The entry whose name equals `name` in any letter case; nullptr for no setting.
const SettingLabel* FindSettingLabel(std::string_view name);

} // namespace pagimar
