#include "export/hugo_layouts.h"

#include "export/design_css.h"
#include "export/hugo_theme_info.h"
#include "export/markup.h"

namespace pagimar::hugo {

namespace {

// Braces as references, in HTML that is already escaped.
std::string WithoutBraces(std::string_view html) {
    std::string text;
    for (const char c : html) {
        if (c == '{') {
            text += "&#123;";
        } else if (c == '}') {
            text += "&#125;";
        } else {
            text += c;
        }
    }
    return text;
}

// A file of the theme's static folder, addressed from the site's root wherever the site lives.
std::string StaticUrl(const std::string& path) {
    return "{{ \"" + path + "\" | relURL }}";
}

std::string Label(const PageBlock& block) {
    return block.title.empty() ? std::string()
                               : " aria-label=\"" + TemplateText(block.title) + "\"";
}

// The block title's picture, right before its block, when it has one.
std::string BlockTitle(const PageBlock& block, const std::optional<BlockTitleImage>& image,
                       std::string_view which, const char* name) {
    if (!image) {
        return {};
    }
    // The tag is made with a stand-in address that no text of the model holds (they have no
    // control characters), its braces made safe, and then given the template's address.
    const std::string standIn = "\x01";
    std::string tag = WithoutBraces(BlockTitleTag(block, *image, which, standIn));
    tag.replace(tag.find(standIn), standIn.size(), StaticUrl(std::string(kImagesFolder) + name));
    return tag + "\n";
}

// The page's date as the posts show it, when it has one.
std::string DateLine() {
    return "{{ if not .Date.IsZero }}<p class=\"pagimar-data\"><time datetime=\""
           "{{ .Date.Format \"2006-01-02\" }}\">{{ .Date.Format \"02/01/2006\" }}</time></p>"
           "{{ end }}\n";
}

} // namespace

std::string TemplateText(std::string_view text) {
    return WithoutBraces(EscapeMarkup(text));
}

std::string BaseOfLayout(const PageModel& model) {
    std::string html = "<!DOCTYPE html>\n";
    html += "<html lang=\"{{ site.LanguageCode | default \"" + TemplateText(model.language) +
            "\" }}\">\n";
    html += "<head>\n{{ partial \"head.html\" . }}\n</head>\n<body>\n";
    html += "{{ partial \"titulo.html\" . }}\n";
    html += BlockTitle(model.posts, model.postsTitleImage, "posts", kPostsTitleImageName);
    html += "<main class=\"pagimar-posts\"" + Label(model.posts) + ">\n";
    html += "<div class=\"pagimar-conteudo\">\n{{ block \"main\" . }}{{ end }}\n</div>\n</main>\n";
    html += "{{ partial \"perfil.html\" . }}\n";
    html += "</body>\n</html>\n";
    return html;
}

std::string ListLayout() {
    return "{{ define \"main\" }}\n{{ partial \"posts.html\" . }}\n{{ end }}\n";
}

std::string SingleLayout() {
    return "{{ define \"main\" }}\n"
           "<article class=\"pagimar-post\">\n"
           "<h1 class=\"subtitulo\">{{ .Title }}</h1>\n" +
           DateLine() +
           "<div class=\"texto\">\n{{ .Content }}\n</div>\n"
           "</article>\n"
           "{{ end }}\n";
}

std::string HeadPartial() {
    return "<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"Pagimar\">\n"
           "{{ $description := site.Params.description }}"
           "{{ with .Description }}{{ $description = . }}{{ end }}\n"
           "{{ with $description }}<meta name=\"description\" content=\"{{ . }}\">{{ end }}\n"
           "<title>{{ if or .IsHome (not .Title) }}{{ site.Title }}"
           "{{ else }}{{ .Title }} | {{ site.Title }}{{ end }}</title>\n"
           "<link rel=\"stylesheet\" href=\"" +
           StaticUrl(kStyleSheetPath) +
           "\">\n"
           "{{ with .OutputFormats.Get \"rss\" }}<link rel=\"alternate\" "
           "type=\"application/rss+xml\" href=\"{{ .RelPermalink }}\" "
           "title=\"{{ site.Title }}\">{{ end }}\n";
}

std::string TitlePartial(const PageModel& model) {
    const std::string src = StaticUrl(std::string(kImagesFolder) + kTitlePictureName);
    const std::string srcset =
        model.picture2x
            ? " srcset=\"" + src + " 1x, " +
                  StaticUrl(std::string(kImagesFolder) + kComposedPicture2xName) + " 2x\""
            : std::string();
    // The picture shows the page's title; a design without one is named by its description.
    const std::string& name = model.title.empty() ? model.description : model.title;
    return "<img class=\"pagimar-titulo\" src=\"" + src + "\"" + srcset + " width=\"" +
           std::to_string(model.titlePicture.width) + "\" height=\"" +
           std::to_string(model.titlePicture.height) + "\" alt=\"" + TemplateText(name) + "\">\n";
}

std::string PostsPartial() {
    return "{{ $pages := .Pages }}\n"
           // The home page lists the posts of the site's main sections, not the sections.
           "{{ if .IsHome }}{{ $pages = where site.RegularPages \"Type\" \"in\" "
           "site.Params.mainSections }}{{ end }}\n"
           "{{ $paginator := .Paginate $pages }}\n"
           "{{ if not .IsHome }}<h1 class=\"subtitulo\">{{ .Title }}</h1>{{ end }}\n"
           "{{ range $paginator.Pages }}\n"
           "<article class=\"pagimar-post\">\n"
           "<h2 class=\"subtitulo\"><a href=\"{{ .RelPermalink }}\">{{ .Title }}</a></h2>\n" +
           DateLine() +
           // The whole post, as a blog shows it, or what comes before the writer's own
           // <!--more--> and a link to the rest.
           "{{ if and .Truncated (strings.Contains .RawContent \"<!--more-->\") }}\n"
           "<div class=\"texto\">\n{{ .Summary }}\n</div>\n"
           "<p class=\"pagimar-mais\"><a href=\"{{ .RelPermalink }}\">Continue lendo</a></p>\n"
           "{{ else }}\n"
           "<div class=\"texto\">\n{{ .Content }}\n</div>\n"
           "{{ end }}\n"
           "</article>\n"
           "{{ else }}\n"
           "<p class=\"texto\">Ainda não há postagens.</p>\n"
           "{{ end }}\n"
           "{{ if gt $paginator.TotalPages 1 }}\n"
           "<nav class=\"pagimar-paginas\" aria-label=\"Mais postagens\">\n"
           "{{ with $paginator.Prev }}<a href=\"{{ .URL }}\" rel=\"prev\">Mais recentes</a>"
           "{{ end }}\n"
           "{{ with $paginator.Next }}<a href=\"{{ .URL }}\" rel=\"next\">Mais antigas</a>"
           "{{ end }}\n"
           "</nav>\n"
           "{{ end }}\n";
}

std::string ProfilePartial(const PageModel& model) {
    std::string html =
        BlockTitle(model.profile, model.profileTitleImage, "perfil", kProfileTitleImageName);
    html += "<aside class=\"pagimar-perfil\"" + Label(model.profile) + ">\n";
    html += "<div class=\"pagimar-conteudo\">\n";
    html += "{{ with site.Params.description }}<h2 class=\"subtitulo\">Sobre</h2>\n"
            "<p class=\"perfil centro\">{{ . }}</p>{{ end }}\n";
    html += "{{ $author := site.Params.author }}{{ with $author }}"
            "<h2 class=\"subtitulo\">Quem escreve</h2>\n<p class=\"perfil centro\">"
            "{{ with site.Params.authoruri }}<a href=\"{{ . }}\" rel=\"author\">{{ $author }}</a>"
            "{{ else }}{{ $author }}{{ end }}</p>{{ end }}\n";
    html += "{{ with site.Menus.main }}<h2 class=\"subtitulo\">Menu</h2>\n"
            "<nav aria-label=\"Menu\"><p class=\"perfil centro\">"
            "{{ range $i, $item := . }}{{ if $i }}<br>{{ end }}"
            "<a href=\"{{ $item.URL }}\">{{ $item.Name }}</a>{{ end }}</p></nav>{{ end }}\n";
    html += "</div>\n</aside>\n";
    return html;
}

} // namespace pagimar::hugo
