#include "export/site_export.h"

#include "common/atomic_file.h"
#include "common/errors.h"
#include "export/design_css.h"
#include "export/markup.h"
#include "export/site_icons.h"
#include "picture/codec/webp_encoder.h"
#include "picture/composed_names.h"

#include <string>
#include <system_error>
#include <utility>

namespace pagimar {

namespace {

constexpr const char* kImagesFolder = "images";
constexpr const char* kTitlePictureName = kComposedPictureName;
constexpr const char* kStripName = kStripPictureName;
// The title picture again as WebP, which browsers take instead of the JPEG: smaller for the
// same look.
constexpr const char* kTitleWebpName = "1image.webp";
constexpr const char* kTitleWebp2xName = "1image-2x.webp";
constexpr int kWebpQuality = 80;

std::string InImages(const std::string& name) {
    return std::string(kImagesFolder) + "/" + name;
}

// A comment's text may not hold "--".
std::string CommentText(std::string text) {
    for (std::size_t at; (at = text.find("--")) != std::string::npos;) {
        text.replace(at, 2, "- ");
    }
    return text;
}

std::string Label(const PageBlock& block) {
    return block.title.empty() ? std::string()
                               : " aria-label=\"" + EscapeMarkup(block.title) + "\"";
}

// The page's name as the browser, the heading and search engines read it: the title, else the
// description (never empty).
std::string PageName(const PageModel& model) {
    return model.title.empty() ? model.description : model.title;
}

// The title picture's candidates: the picture itself, and at twice its pixels when the model
// has them.
std::string Srcset(const PageModel& model, const char* name, const char* name2x) {
    std::string srcset = InImages(name);
    if (model.picture2x) {
        srcset += " 1x, " + InImages(name2x) + " 2x";
    }
    return srcset;
}

void AddSection(std::string& html, const SampleSection& section) {
    if (!section.heading.empty()) {
        html += "<h2 class=\"subtitulo\">" + EscapeMarkup(section.heading) + "</h2>\n";
    }
    if (!section.note.empty()) {
        html += "<!-- " + CommentText(section.note) + " -->\n";
    }
    std::vector<std::string> lines;
    for (const auto& line : section.lines) {
        lines.push_back(EscapeMarkup(line));
    }
    for (const auto& link : section.links) {
        lines.push_back("<a href=\"" + EscapeMarkup(link.href) + "\">" + EscapeMarkup(link.text) +
                        "</a>");
    }
    if (lines.empty()) {
        return;
    }
    html += section.centered ? "<p class=\"perfil centro\">" : "<p class=\"perfil\">";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        html += lines[i] + (i + 1 < lines.size() ? "<br>\n" : "</p>\n");
    }
}

void MakeFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw FileError(FileAction::kCreateFolder, folder, ec.value());
    }
}

// What only this page needs beyond the designed sheet: the heading that holds the title
// picture takes no room of its own, the links are targets a finger can hit, the footer is
// there for the page's structure without changing the design, and in the phone's column a
// picture taller than the screen is cut at 85% of it, so that the blocks start on the first
// screen (a browser takes a picture that fills the whole screen for a background, and the
// page would have nothing to show as its largest paint).
std::string SiteOnlyRules(const PageModel& model) {
    std::string css;
    css += ".pagimar-cabeca, .pagimar-nome {\n  margin: 0;\n}\n";
    css += ".pagimar-nome picture {\n  display: block;\n}\n";
    css += ".pagimar-perfil a {\n  display: inline-block;\n  min-width: 24px;\n"
           "  min-height: 24px;\n  line-height: 24px;\n}\n";
    css += ".pagimar-rodape {\n  position: absolute;\n  width: 1px;\n  height: 1px;\n"
           "  margin: -1px;\n  padding: 0;\n  border: 0;\n  overflow: hidden;\n"
           "  clip: rect(0 0 0 0);\n  white-space: nowrap;\n}\n";
    if (model.titlePicture.width > 1) {
        css += "@media (max-width: " + std::to_string(model.titlePicture.width - 1) + "px) {\n";
        css += "  .pagimar-titulo {\n    max-height: 85vh;\n    object-fit: cover;\n"
               "    object-position: left top;\n  }\n";
        // A block title's picture keeps its width (narrowed to fit) from the start, so its
        // height is known before it loads and the blocks below do not jump.
        for (const auto& [image, selector] :
             {std::pair{&model.postsTitleImage, ".pagimar-titulo-posts"},
              {&model.profileTitleImage, ".pagimar-titulo-perfil"}}) {
            if (*image) {
                css += "  " + std::string(selector) +
                       " {\n    width: " + std::to_string((*image)->width) + "px;\n  }\n";
            }
        }
        css += "}\n";
    }
    return css;
}

} // namespace

std::string SiteStyleSheet(const PageModel& model) {
    CssPictureUrls urls;
    if (model.strip) {
        urls.strip = std::string("url(") + kImagesFolder + "/" + kStripName + ")";
    }
    return "/* Desenho feito no Pagimar */\n" +
           DesignStyleSheet(model, LiteralTokens(model), TitlePictureAs::kImage, urls) +
           SiteOnlyRules(model);
}

std::string SiteIndexHtml(const PageModel& model) {
    const std::string name = EscapeMarkup(PageName(model));
    const std::string webpSrcset = Srcset(model, kTitleWebpName, kTitleWebp2xName);
    std::string html;
    html += "<!DOCTYPE html>\n";
    html += "<html lang=\"" + EscapeMarkup(model.language) + "\">\n<head>\n";
    html += "<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<meta name=\"generator\" content=\"Pagimar\">\n";
    html += "<meta name=\"description\" content=\"" + EscapeMarkup(model.description) + "\">\n";
    html += "<title>" + name + "</title>\n";
    html += "<link rel=\"icon\" type=\"image/png\" sizes=\"32x32\" href=\"" +
            InImages("favicon-32.png") + "\">\n";
    html += "<link rel=\"apple-touch-icon\" href=\"" + InImages("apple-touch-icon.png") + "\">\n";
    // The title picture is the largest thing on the first screen: asked for first.
    html += "<link rel=\"preload\" as=\"image\" type=\"image/webp\" href=\"" +
            InImages(kTitleWebpName) + "\"" +
            (model.picture2x ? " imagesrcset=\"" + webpSrcset + "\"" : std::string()) +
            " fetchpriority=\"high\">\n";
    // The sheet is small: inside the page, nothing waits for another file before showing it.
    html += "<style>\n" + SiteStyleSheet(model) + "</style>\n";
    html += "</head>\n<body>\n";

    html += "<header class=\"pagimar-cabeca\">\n";
    html += "<h1 class=\"pagimar-nome\"><picture><source type=\"image/webp\" srcset=\"" +
            webpSrcset + "\"><img class=\"pagimar-titulo\" src=\"" + InImages(kTitlePictureName) +
            "\"" +
            (model.picture2x
                 ? " srcset=\"" + Srcset(model, kTitlePictureName, kComposedPicture2xName) + "\""
                 : std::string()) +
            " width=\"" + std::to_string(model.titlePicture.width) + "\" height=\"" +
            std::to_string(model.titlePicture.height) + "\" alt=\"" + name +
            "\" fetchpriority=\"high\"></picture></h1>\n";
    html += "</header>\n";

    // Each block's landmark holds its title's picture and the block, so that on a phone the
    // title stays right above its block.
    html += "<main" + Label(model.posts) + ">\n";
    if (model.postsTitleImage) {
        html += BlockTitleTag(
                    model.posts, *model.postsTitleImage, "posts", InImages(kPostsTitleImageName),
                    model.postsTitleImage->png2x.empty() ? std::string()
                                                         : InImages(kPostsTitleImage2xName)) +
                "\n";
    }
    html += "<div class=\"pagimar-posts\">\n<div class=\"pagimar-conteudo\">\n";
    for (const auto& paragraph : model.postsSample) {
        html += "<p class=\"texto\">" + EscapeMarkup(paragraph) + "</p>\n";
    }
    html += "</div>\n</div>\n</main>\n";

    html += "<aside" + Label(model.profile) + ">\n";
    if (model.profileTitleImage) {
        html += BlockTitleTag(model.profile, *model.profileTitleImage, "perfil",
                              InImages(kProfileTitleImageName),
                              model.profileTitleImage->png2x.empty()
                                  ? std::string()
                                  : InImages(kProfileTitleImage2xName)) +
                "\n";
    }
    html += "<div class=\"pagimar-perfil\">\n<div class=\"pagimar-conteudo\">\n";
    for (const auto& section : model.profileSample) {
        AddSection(html, section);
    }
    html += "</div>\n</div>\n</aside>\n";
    html += "<footer class=\"pagimar-rodape\">\n<p>Desenho feito no Pagimar</p>\n</footer>\n";
    html += "</body>\n</html>\n";
    return html;
}

std::vector<std::filesystem::path> ExportSite(const PageModel& model,
                                              const std::filesystem::path& folder) {
    const std::filesystem::path images = folder / kImagesFolder;
    MakeFolder(images);

    std::vector<std::filesystem::path> written;
    const auto write = [&](const std::filesystem::path& file, std::string_view bytes) {
        WriteFileAtomically(file, bytes);
        written.push_back(file);
    };
    if (model.strip) {
        write(images / kStripName, model.pictures->StripBytes());
    }
    write(images / kTitlePictureName, model.pictures->PictureBytes());
    write(images / kTitleWebpName, EncodeWebp(model.pictures->Shown(), kWebpQuality));
    if (model.picture2x) {
        write(images / kComposedPicture2xName, model.picture2x->PictureBytes());
        write(images / kTitleWebp2xName, EncodeWebp(model.picture2x->Shown(), kWebpQuality));
    }
    for (const SiteIcon& icon : MakeSiteIcons(model.pictures->Shown())) {
        write(images / icon.name, icon.png);
    }
    if (model.postsTitleImage) {
        write(images / kPostsTitleImageName, model.postsTitleImage->png);
        if (!model.postsTitleImage->png2x.empty()) {
            write(images / kPostsTitleImage2xName, model.postsTitleImage->png2x);
        }
    }
    if (model.profileTitleImage) {
        write(images / kProfileTitleImageName, model.profileTitleImage->png);
        if (!model.profileTitleImage->png2x.empty()) {
            write(images / kProfileTitleImage2xName, model.profileTitleImage->png2x);
        }
    }
    write(folder / "index.html", SiteIndexHtml(model));
    return written;
}

} // namespace pagimar
