#pragma once

#include <optional>
#include <string>

namespace pagimar {

// The CSS border-style word of a BordaTipo item index 0..8; nothing for any other index.
[[nodiscard]] std::optional<std::string> BorderStyleWord(int itemIndex);

// The border style after a choice: the word of the chosen item; index -1 (or any index
// outside the list) keeps the current word.
[[nodiscard]] std::string TipoBorda(int bordaTipoIndex, const std::string& current);

} // namespace pagimar
