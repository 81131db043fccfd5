#pragma once

#include "settings/layout_settings.h"
#include "settings/style_state.h"
#include "writers/line_list.h"

#include <string_view>

namespace pagimar {

// The settings and style a page writer reads.
struct PageInputs {
    const TLayoutSettings& settings;
    const TStyleState& style;
};

// What a page is written for: the preview with measuring marks, the page after a save, or a
// service's template (which then carries the credits block).
enum class PageMode { kPreview, kIndex, kPagina };

// The mode a text names, as the pages' mode texts always read: only the exact text "preview"
// is the preview; "pagina" is a template; anything else is a page after a save.
[[nodiscard]] PageMode PageModeFromText(std::string_view text);

// The fragments every page and template is built from. Each appends a fixed sequence of
// lines; see the callers for what they close.
void Cabecalho(const PageInputs& in, LineList& lines); // 17 lines, ends inside "BODY {"
void BodyPost(const PageInputs& in, LineList& lines);  // 6 lines, leaves the posts DIV open
void Perfil1(const PageInputs& in, LineList& lines);   // 5 lines, leaves the profile DIV open
void Perfil2(LineList& lines);                         // 5 lines
void BlogsAmigos(LineList& lines);                     // 7 lines
void Rodape(PageMode mode, LineList& lines);           // 9 lines, or 5 for kPreview

// Cabecalho followed by what every page closes its head with: the background strip line
// (only with comfundo), the text colour that ends the BODY rule, the end of the head and the
// title picture at the top-left corner. `pictureFolder` ("images/", "img/" or "") is where
// the page finds 1image.jpg and 1image_fnd.jpg.
void CabecalhoEImagem(const PageInputs& in, std::string_view pictureFolder, LineList& lines);


} // namespace pagimar
