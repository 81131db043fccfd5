#pragma once

#include "export/page_model.h"

#include <functional>
#include <string>
#include <string_view>

namespace pagimar {

// The design's texts and blocks in the templates of a theme whose template language opens its
// actions with "{{" (Hugo's Go templates, Ghost's Handlebars). Texts go in as HTML whose braces
// and backslashes are character references, so that no text of the person's can open an
// action there, nor escape the one that follows it (Handlebars' "\{{").

// Text for the templates' HTML, in an element or an attribute value: EscapeMarkup's, with "{",
// "}" and "\" as references too. "{{ x }}" gives "&#123;&#123; x &#125;&#125;", "a\" gives
// "a&#92;".
std::string TemplateText(std::string_view text);

// Template code for the address of a picture of the theme, by its name ("titulo-posts.png").
using ImageUrlCode = std::function<std::string(const char* name)>;

// The title picture at its size, and at twice its pixels in a srcset where the model has
// them; its text the page title (the description for a design without one), then
// `attributes` as they are (" fetchpriority=\"high\"").
std::string TitlePictureTemplate(const PageModel& model, const ImageUrlCode& imageUrl,
                                 const std::string& attributes = {});

// The posts block around `body` (template code), right after its title's picture when the
// model has one (BlockTitleTag, its address from `imageUrl`, everything else made safe as
// TemplateText makes a text):
//   <img class="pagimar-titulo-bloco pagimar-titulo-posts" ...>
//   <main class="pagimar-posts" aria-label="TITLE">
//   <div class="pagimar-conteudo">
//   BODY
//   </div>
//   </main>
// The label only when the block has a title.
std::string PostsBlockTemplate(const PageModel& model, const ImageUrlCode& imageUrl,
                               const std::string& body);

// The profile block's opening, as the posts block's: its title's picture, then
// <aside class="pagimar-perfil" aria-label="TITLE"> and <div class="pagimar-conteudo">, each
// on a line. kProfileBlockEnd closes it.
std::string ProfileBlockStart(const PageModel& model, const ImageUrlCode& imageUrl);
inline constexpr const char* kProfileBlockEnd = "</div>\n</aside>\n";

} // namespace pagimar
