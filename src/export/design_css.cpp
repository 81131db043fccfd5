#include "export/design_css.h"

#include "export/markup.h"
#include "settings/value_text.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace pagimar {

namespace {

std::string Px(int value) {
    return std::to_string(value) + "px";
}

// The old pages set no border width, so a border took the browsers' "medium", 3px.
constexpr const char* kBorderWidth = "3px";

std::string BlockRule(const char* selector, const PageBlock& block, const BlockTokens& t) {
    std::string rule = std::string(selector) + " {\n";
    rule += "  position: absolute;\n  z-index: 10;\n";
    rule += "  left: " + Px(block.left) + ";\n  top: " + Px(block.top) + ";\n";
    rule += "  width: " + Px(block.width) + ";\n";
    if (block.height) {
        rule += "  height: " + Px(*block.height) + ";\n";
    }
    rule += "  overflow: auto;\n";
    rule += "  background-color: " + t.background + ";\n";
    rule += "  border-width: " + std::string(kBorderWidth) + ";\n";
    rule += "  border-style: " + block.borderStyle + ";\n";
    rule += "  border-color: " + t.borderColor + ";\n";
    rule += "}\n";
    return rule;
}

// A block title's picture where the title stood on the title picture: over the picture (z-index
// 2) and under the blocks (10), as the stamp was.
std::string TitleImageRule(const char* selector, const BlockTitleImage& image) {
    return std::string(selector) + " {\n  position: absolute;\n  z-index: 5;\n  display: block;\n" +
           "  left: " + Px(image.left) + ";\n  top: " + Px(image.top) +
           ";\n  width: " + Px(image.width) + ";\n  height: " + Px(image.height) +
           ";\n  margin: 0;\n}\n";
}

// numerator / denominator in percent, at most four decimals: 500 / 800 gives "62.5%".
std::string Percent(int numerator, int denominator) {
    const long long scaled = (static_cast<long long>(numerator) * 1000000 + denominator / 2) /
                             denominator; // in 1/10000 of a percent
    std::string text = std::to_string(scaled / 10000);
    std::string decimals = std::to_string(scaled % 10000);
    decimals.insert(0, 4 - decimals.size(), '0');
    while (!decimals.empty() && decimals.back() == '0') {
        decimals.pop_back();
    }
    if (!decimals.empty()) {
        text += "." + decimals;
    }
    return text + "%";
}

} // namespace

std::string FontShorthand(const PageFont& font) {
    return std::string("normal ") + (font.bold ? "bold " : "normal ") + Px(font.sizePx) + " " +
           font.families;
}

std::string TranslucentColor(const std::string& color, int opacityPercent) {
    const std::optional<TColor> value = ReadColorText(color);
    if (!value) {
        // The model holds nothing else; a caller that breaks that learns it here rather than
        // from a sheet that lost the colour.
        throw std::invalid_argument("TranslucentColor: \"" + color + "\" is not #RRGGBB");
    }
    if (opacityPercent >= 100) {
        return color;
    }
    return "rgba(" + std::to_string(RedOf(*value)) + "," + std::to_string(GreenOf(*value)) + "," +
           std::to_string(BlueOf(*value)) + "," + OpacityText(opacityPercent) + ")";
}

CssTokens LiteralTokens(const PageModel& model) {
    CssTokens t;
    t.background = model.colors.background;
    t.text = model.colors.text;
    t.scrollbar = model.colors.scrollbar;
    t.link = model.colors.link;
    t.visited = model.colors.visited;
    t.hoverBackground = model.colors.hoverBackground;
    t.textFont = FontShorthand(model.textFont);
    t.headingFont = FontShorthand(model.headingFont);
    t.linkFont = FontShorthand(model.linkFont);
    for (const auto& [block, out] :
         {std::pair{&model.posts, &t.posts}, {&model.profile, &t.profile}}) {
        *out = {TranslucentColor(block->background, block->opacityPercent), block->borderColor,
                TranslucentColor(block->scrollbarTrack, block->opacityPercent)};
    }
    return t;
}

std::string BlockTitleTag(const PageBlock& block, const BlockTitleImage& image,
                          std::string_view which, const std::string& src,
                          const std::string& src2x) {
    const std::string srcset =
        src2x.empty() ? std::string() : " srcset=\"" + src + " 1x, " + src2x + " 2x\"";
    return "<img class=\"pagimar-titulo-bloco pagimar-titulo-" + std::string(which) + "\" src=\"" +
           src + "\"" + srcset + " width=\"" + std::to_string(image.width) + "\" height=\"" +
           std::to_string(image.height) + "\" alt=\"" + EscapeMarkup(block.title) + "\">";
}

std::string BlogPostRules() {
    std::string css = ".pagimar-post {\n  margin: 0 0 1.5em;\n}\n";
    // A post's title is a heading first: its link takes the heading's letters.
    css += ".subtitulo a {\n  font: inherit;\n}\n";
    css += ".pagimar-data {\n  margin: 0 0 4px;\n  text-align: center;\n}\n";
    css += ".pagimar-conteudo img {\n  max-width: 100%;\n  height: auto;\n}\n";
    css += ".pagimar-paginas {\n  display: flex;\n  justify-content: space-between;\n"
           "  gap: 1em;\n}\n";
    return css;
}

std::string DesignStyleSheet(const PageModel& model, const CssTokens& t, TitlePictureAs title,
                             const CssPictureUrls& urls) {
    const PagePicture& picture = model.titlePicture;
    std::string css;
    css += "*, *::before, *::after {\n  box-sizing: border-box;\n}\n";
    // The page's own scrollbar belongs to the root element.
    css += "html {\n  scrollbar-color: " + t.scrollbar + " " + t.background + ";\n}\n";
    css += "body {\n  margin: 0;\n";
    css += "  background-color: " + t.background + ";\n";
    if (!urls.strip.empty()) {
        // The strip continues the picture's bottom edge to the end of the page.
        css += "  background-image: " + urls.strip + ";\n";
        css += "  background-repeat: repeat-y;\n  background-position: 0 0;\n";
    }
    css += "  color: " + t.text + ";\n  font: " + t.textFont + ";\n}\n";

    css += ".pagimar-titulo {\n  position: absolute;\n  z-index: 2;\n  left: 0;\n  top: 0;\n";
    css += "  display: block;\n  width: " + Px(picture.width) +
           ";\n  height: " + Px(picture.height) + ";\n";
    if (title == TitlePictureAs::kBackground) {
        css += "  background-image: " + urls.title + ";\n";
        css += "  background-repeat: no-repeat;\n  background-size: 100% 100%;\n";
    }
    css += "}\n";

    css += BlockRule(".pagimar-posts", model.posts, t.posts);
    css += BlockRule(".pagimar-perfil", model.profile, t.profile);
    css += ".pagimar-posts {\n  scrollbar-color: " + t.scrollbar + " " + t.posts.scrollbarTrack +
           ";\n}\n";
    css += ".pagimar-perfil {\n  scrollbar-color: " + t.scrollbar + " " + t.profile.scrollbarTrack +
           ";\n}\n";

    const bool titleImages = model.postsTitleImage || model.profileTitleImage;
    if (model.postsTitleImage) {
        css += TitleImageRule(".pagimar-titulo-posts", *model.postsTitleImage);
    }
    if (model.profileTitleImage) {
        css += TitleImageRule(".pagimar-titulo-perfil", *model.profileTitleImage);
    }

    // What a table cell with cellpadding=5 gave the old blocks.
    css += ".pagimar-conteudo {\n  padding: 5px;\n}\n";
    css += ".subtitulo {\n  margin: 0 0 4px;\n  text-align: center;\n  color: " + t.text +
           ";\n  font: " + t.headingFont + ";\n}\n";
    css +=
        ".perfil {\n  margin: 0 0 1em;\n  color: " + t.text + ";\n  font: " + t.textFont + ";\n}\n";
    css += ".perfil.centro {\n  text-align: center;\n}\n";
    css += ".texto {\n  margin: 0 0 1em;\n  color: " + t.text + ";\n  font: " + t.textFont +
           ";\n  text-align: justify;\n}\n";
    css += "a {\n  color: " + t.link + ";\n  font: " + t.linkFont +
           ";\n  text-decoration: " + (model.linkUnderline ? "underline" : "none") + ";\n}\n";
    // Browsers let a visited link change its colours only, so its underline and size stay
    // those of the links.
    css += "a:visited {\n  color: " + t.visited + ";\n}\n";
    css += "a:hover {\n  background-color: " + t.hoverBackground + ";\n}\n";

    if (picture.width > 1) {
        // Narrower than the picture (a phone): the picture fits the screen's width and the
        // blocks follow it in one column.
        css += "@media (max-width: " + Px(picture.width - 1) + ") {\n";
        css += "  body {\n    background-size: 100% auto;\n  }\n";
        css += "  .pagimar-titulo {\n    position: relative;\n    width: 100%;\n";
        if (title == TitlePictureAs::kBackground) {
            // An element's height follows its width through a padding in percent; an image
            // keeps its proportions by itself.
            css += "    height: 0;\n    padding-top: " + Percent(picture.height, picture.width) +
                   ";\n";
        } else {
            css += "    height: auto;\n";
        }
        css += "  }\n";
        css += "  .pagimar-posts, .pagimar-perfil {\n    position: relative;\n"
               "    left: auto;\n    top: auto;\n    width: auto;\n    height: auto;\n"
               "    margin: 8px;\n  }\n";
        if (titleImages) {
            // A block title keeps its size (narrowed to fit) and stands right above its block.
            css += "  .pagimar-titulo-bloco {\n    position: relative;\n    left: auto;\n"
                   "    top: auto;\n    width: auto;\n    max-width: calc(100% - 16px);\n"
                   "    height: auto;\n    margin: 8px 8px 0;\n  }\n";
            css += "  .pagimar-titulo-bloco + .pagimar-posts, .pagimar-titulo-bloco + "
                   ".pagimar-perfil {\n    margin-top: 0;\n  }\n";
        }
        css += "  .pagimar-conteudo {\n    overflow-wrap: anywhere;\n  }\n";
        css += "}\n";
    }
    return css;
}

} // namespace pagimar
