/*
 * Maps a list position to its CSS word through a fixed table, where index 3 gives "solid". The
 * order of the words is therefore the meaning of the index, and TipoBorda relies on the empty
 * result to keep the current word.
 */
#include "style/border_style.h"

#include <array>

namespace pagimar {

namespace {
constexpr std::array<const char*, 9> kWords = {"none",   "dotted", "dashed", "solid", "double",
                                               "groove", "ridge",  "inset",  "outset"};
}

std::optional<std::string> BorderStyleWord(int itemIndex) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(kWords.size())) {
        return std::nullopt;
    }
    return std::string(kWords[static_cast<std::size_t>(itemIndex)]);
}

std::string TipoBorda(int bordaTipoIndex, const std::string& current) {
    return BorderStyleWord(bordaTipoIndex).value_or(current);
}

} // namespace pagimar
