#pragma once

#include <string>

namespace pagimar {

// The theme's folder and text domain: "pagimar-" and the title in lower-case ASCII, accents
// dropped and every other run of characters a "-" ("Diário da Zé" gives
// "pagimar-diario-da-ze"), at most 60 characters after the prefix, cut between words; just
// "pagimar" for a title without letters or digits. Bytes that are not UTF-8 count as a gap
// between words.
std::string WordPressThemeSlug(const std::string& title);

} // namespace pagimar
