#pragma once

#include <string>

namespace pagimar {

// The theme's folder and text domain: the slug WordPress makes of the theme's name, so that
// the theme sits where WordPress expects it. Lower-case ASCII: other scripts transliterated
// to Latin letters and accents dropped (ICU's Any-Latin and Latin-ASCII: "Diário da Zé" gives
// "diario-da-ze", "Привет" gives "privet"); letters, digits and "_" kept; spaces, ".", "/"
// and "-" a "-" between words; other signs dropped without a gap, as WordPress drops them
// ("Zé's" gives "zes"). At most 100 characters, cut between words. A name that leaves
// nothing (only signs, or what ICU cannot transliterate, like emoji) gives "tema-" and eight
// hexadecimal digits of a hash of the name, so that two such themes do not install over
// each other. Bytes that are not UTF-8 count as a gap between words.
std::string WordPressThemeSlug(const std::string& themeName);

} // namespace pagimar
