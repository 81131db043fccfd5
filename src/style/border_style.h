#pragma once

#include <optional>
#include <string>

namespace pagimar {

// The CSS border-style word of a BordaTipo item index 0..8; nothing for any other index.
std::optional<std::string> BorderStyleWord(int itemIndex);

// Stores the word of the chosen item in `borderStyle`; index -1 (or any index outside the
// list) keeps the current word.
void TipoBorda(int bordaTipoIndex, std::string& borderStyle);

} // namespace pagimar
