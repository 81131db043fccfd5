#pragma once

#include "picture/bitmap.h"
#include "picture/compose/composed_pictures.h"
#include "picture/text/maketext.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace pagimar {

// Where the titles go on the composed picture, in the order they are stamped (a later stamp
// covers an earlier one): the maker's mark (an empty text) at the top-left corner, then the
// posts block title, the profile block title and the page title, each over its own shadow.
// A block title stands 45 pixels above its block's top and 4 to the right of its left edge,
// at font height 50, its shadow 4 pixels to the left and 3 lower; the page title stands at
// (HorTit, VerTit) at TitleFontSize, its shadow 5 to the left and 5 lower. Every stamp is
// unturned (rotate set, angle 0); a shadow draws colour glyphs as their silhouette. The titles
// and their shadows take the title font's style (TitleFontStyle, TitleFontUnderline,
// TitleFontStrikeOut); the mark has none.
[[nodiscard]] std::vector<TextStamp> TitleStamps(const TLayoutSettings& settings,
                                                 const TStyleState& style);

// What a layout picture's transparent parts are laid over: the page's background colour
// ("Cor do fundo"), white when it holds no colour that can be read.
[[nodiscard]] TColor PictureBackdrop(const TStyleState& style);

// Writes the composed pictures for these settings into `imagesFolder`: the strip when
// `comfundo` is checked, then the picture with TitleStamps made on it (WriteComposedPictures,
// picture/compose/composed_pictures.h). The stamps are fixed before `processEvents` runs, so a
// handler that runs there cannot change this run. Returns the files written, in the order
// written, and the pictures as written; throws FileError.
WrittenPictures EscreveImg(const Bitmap& working, const TLayoutSettings& settings,
                           const TStyleState& style, const std::filesystem::path& imagesFolder,
                           const std::function<void()>& processEvents = {});

} // namespace pagimar
