#include "export/template_text.h"

#include "export/design_css.h"
#include "export/markup.h"
#include "picture/composed_names.h"

namespace pagimar {

namespace {

// Braces and backslashes as references, in HTML that is already escaped: Handlebars reads a
// "{{" right after a backslash as text, so a text ending in one would swallow the action that
// follows it.
std::string WithoutBraces(std::string_view html) {
    std::string text;
    text.reserve(html.size());
    for (const char c : html) {
        if (c == '{') {
            text += "&#123;";
        } else if (c == '}') {
            text += "&#125;";
        } else if (c == '\\') {
            text += "&#92;";
        } else {
            text += c;
        }
    }
    return text;
}

std::string Label(const PageBlock& block) {
    return block.title.empty() ? std::string()
                               : " aria-label=\"" + TemplateText(block.title) + "\"";
}

// The block title's picture and a line break, when it has one.
std::string BlockTitle(const PageBlock& block, const std::optional<BlockTitleImage>& image,
                       std::string_view which, const char* name, const ImageUrlCode& imageUrl) {
    if (!image) {
        return {};
    }
    // The tag is made with a stand-in address that no text of the model holds (they have no
    // control characters), its braces made safe, and then given the template's address.
    const std::string standIn = "\x01";
    std::string tag = WithoutBraces(BlockTitleTag(block, *image, which, standIn));
    tag.replace(tag.find(standIn), standIn.size(), imageUrl(name));
    return tag + "\n";
}

} // namespace

std::string TemplateText(std::string_view text) {
    return WithoutBraces(EscapeMarkup(text));
}

std::string TitlePictureTemplate(const PageModel& model, const ImageUrlCode& imageUrl,
                                 const std::string& attributes) {
    const std::string src = imageUrl(kComposedPictureName);
    const std::string srcset =
        model.picture2x ? " srcset=\"" + src + " 1x, " + imageUrl(kComposedPicture2xName) + " 2x\""
                        : std::string();
    const std::string& name = model.title.empty() ? model.description : model.title;
    return "<img class=\"pagimar-titulo\" src=\"" + src + "\"" + srcset + " width=\"" +
           std::to_string(model.titlePicture.width) + "\" height=\"" +
           std::to_string(model.titlePicture.height) + "\" alt=\"" + TemplateText(name) + "\"" +
           attributes + ">\n";
}

std::string PostsBlockTemplate(const PageModel& model, const ImageUrlCode& imageUrl,
                               const std::string& body) {
    return BlockTitle(model.posts, model.postsTitleImage, "posts", kPostsTitleImageName, imageUrl) +
           "<main class=\"pagimar-posts\"" + Label(model.posts) +
           ">\n<div class=\"pagimar-conteudo\">\n" + body + "\n</div>\n</main>\n";
}

std::string ProfileBlockStart(const PageModel& model, const ImageUrlCode& imageUrl) {
    return BlockTitle(model.profile, model.profileTitleImage, "perfil", kProfileTitleImageName,
                      imageUrl) +
           "<aside class=\"pagimar-perfil\"" + Label(model.profile) +
           ">\n<div class=\"pagimar-conteudo\">\n";
}

} // namespace pagimar
