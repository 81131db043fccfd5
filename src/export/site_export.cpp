#include "export/site_export.h"

#include "common/atomic_file.h"
#include "common/errors.h"
#include "export/design_css.h"
#include "export/markup.h"
#include "picture/composed_names.h"

#include <string>
#include <system_error>

namespace pagimar {

namespace {

constexpr const char* kImagesFolder = "images";
constexpr const char* kTitlePictureName = kComposedPictureName;
constexpr const char* kStripName = kStripPictureName;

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

} // namespace

std::string SiteStyleSheet(const PageModel& model) {
    CssPictureUrls urls;
    if (model.strip) {
        urls.strip = std::string("url(") + kImagesFolder + "/" + kStripName + ")";
    }
    return "/* Desenho feito no Pagimar */\n" +
           DesignStyleSheet(model, LiteralTokens(model), TitlePictureAs::kImage, urls);
}

std::string SiteIndexHtml(const PageModel& model) {
    const std::string title = EscapeMarkup(model.title);
    std::string html;
    html += "<!DOCTYPE html>\n";
    html += "<html lang=\"" + EscapeMarkup(model.language) + "\">\n<head>\n";
    html += "<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<meta name=\"generator\" content=\"Pagimar\">\n";
    html += "<title>" + title + "</title>\n";
    html += "<link rel=\"stylesheet\" href=\"style.css\">\n";
    html += "</head>\n<body>\n";
    const std::string titleSrc = std::string(kImagesFolder) + "/" + kTitlePictureName;
    const std::string srcset = model.picture2x ? " srcset=\"" + titleSrc + " 1x, " + kImagesFolder +
                                                     "/" + kComposedPicture2xName + " 2x\""
                                               : std::string();
    html += "<img class=\"pagimar-titulo\" src=\"" + titleSrc + "\"" + srcset + " width=\"" +
            std::to_string(model.titlePicture.width) + "\" height=\"" +
            std::to_string(model.titlePicture.height) + "\" alt=\"" + title + "\">\n";

    if (model.postsTitleImage) {
        html += BlockTitleTag(model.posts, *model.postsTitleImage, "posts",
                              std::string(kImagesFolder) + "/" + kPostsTitleImageName) +
                "\n";
    }
    html += "<main class=\"pagimar-posts\"" + Label(model.posts) + ">\n";
    html += "<div class=\"pagimar-conteudo\">\n";
    for (const auto& paragraph : model.postsSample) {
        html += "<p class=\"texto\">" + EscapeMarkup(paragraph) + "</p>\n";
    }
    html += "</div>\n</main>\n";

    if (model.profileTitleImage) {
        html += BlockTitleTag(model.profile, *model.profileTitleImage, "perfil",
                              std::string(kImagesFolder) + "/" + kProfileTitleImageName) +
                "\n";
    }
    html += "<aside class=\"pagimar-perfil\"" + Label(model.profile) + ">\n";
    html += "<div class=\"pagimar-conteudo\">\n";
    for (const auto& section : model.profileSample) {
        AddSection(html, section);
    }
    html += "</div>\n</aside>\n";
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
    if (model.picture2x) {
        write(images / kComposedPicture2xName, model.picture2x->PictureBytes());
    }
    if (model.postsTitleImage) {
        write(images / kPostsTitleImageName, model.postsTitleImage->png);
    }
    if (model.profileTitleImage) {
        write(images / kProfileTitleImageName, model.profileTitleImage->png);
    }
    write(folder / "style.css", SiteStyleSheet(model));
    write(folder / "index.html", SiteIndexHtml(model));
    return written;
}

} // namespace pagimar
