#pragma once

#include "export/page_model.h"

#include <string>
#include <string_view>

namespace pagimar {

// The style sheet of the designed page, shared by the modern exports. Each export says what
// stands for each colour and font: the values themselves in a plain page, references to its
// variables in a theme.

struct BlockTokens {
    std::string background;
    std::string borderColor;
    std::string scrollbarTrack;
};

struct CssTokens {
    std::string background;
    std::string text;
    std::string scrollbar;
    std::string link;
    std::string visited;
    std::string hoverBackground;
    std::string textFont; // values of the `font` shorthand
    std::string headingFont;
    std::string linkFont;
    BlockTokens posts;
    BlockTokens profile;
};

// The `font` shorthand of a model font: "normal normal 12px Arial, ..., sans-serif".
std::string FontShorthand(const PageFont& font);

// A model colour ("#RRGGBB") at an opacity in percent, as CSS writes it: "#202020" at 80 gives
// "rgba(32,32,32,0.8)", at 100 or more the colour itself. The blocks' backgrounds take their
// opacity this way, so that only the background lets the picture through.
std::string TranslucentColor(const std::string& color, int opacityPercent);

// The model's own values; each block's background and scrollbar track at its opacity.
CssTokens LiteralTokens(const PageModel& model);

// How the title picture stands in the page: an <img> of its own, or the background of an
// element sized like it (a theme that carries the picture in its style sheet).
enum class TitlePictureAs { kImage, kBackground };

// The CSS value that stands for each picture, "url(...)" with anything the export puts
// around it.
struct CssPictureUrls {
    std::string title; // used only when the title picture is a background
    std::string strip; // empty when the model has no strip
};

// The block titles' pictures as the exports name them where they are files.
constexpr const char* kPostsTitleImageName = "titulo-posts.png";
constexpr const char* kProfileTitleImageName = "titulo-perfil.png";
// Their pictures at twice the pixels, where an export writes them.
constexpr const char* kPostsTitleImage2xName = "titulo-posts-2x.png";
constexpr const char* kProfileTitleImage2xName = "titulo-perfil-2x.png";

// The tag of a block title's picture, which the markup puts right before its block: an <img>
// of classes "pagimar-titulo-bloco pagimar-titulo-<which>" ("posts" or "perfil") at its size,
// the block's title as its text. `src` goes in as it is (a theme may put code there); it
// must hold no double quote of its own.
// `src2x`, when not empty, is the picture at twice the pixels, offered in a srcset.
std::string BlockTitleTag(const PageBlock& block, const BlockTitleImage& image,
                          std::string_view which, const std::string& src,
                          const std::string& src2x = {});

// What a blog engine's posts need inside the designed blocks, for the themes that list them:
// space between posts (.pagimar-post), a post title's link in the heading's letters
// (.subtitulo a), the date line (.pagimar-data), pictures no wider than their block
// (.pagimar-conteudo img) and the links to newer and older posts (.pagimar-paginas).
std::string BlogPostRules();

// The whole sheet: the blocks absolutely placed at their pixels over the title picture and
// the strip repeated down the page, and below the picture's width (a phone) one column that
// never scrolls sideways. A block is never translucent as a whole: the tokens' background is
// what lets the picture through. A block title with a picture of its own (postsTitleImage,
// profileTitleImage) has it at the pixels where it stood on the title picture, over the picture and
// under the blocks, and in the column right above its block. Selectors: .pagimar-titulo,
// .pagimar-posts, .pagimar-perfil, .pagimar-titulo-bloco, .pagimar-titulo-posts,
// .pagimar-titulo-perfil, .pagimar-conteudo, .subtitulo, .perfil, .texto, a.
std::string DesignStyleSheet(const PageModel& model, const CssTokens& tokens, TitlePictureAs title,
                             const CssPictureUrls& urls);

} // namespace pagimar
