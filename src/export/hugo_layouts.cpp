/*
 * Produces the Hugo templates as strings of Go template code, which Hugo runs later when it builds
 * a site. BaseOfLayout is the frame: it calls the head, title and profile partials and leaves a
 * "main" block that ListLayout and SingleLayout define. ListLayout hands its work to PostsPartial.
 * Picture addresses go through ImageUrl, which is passed to the shared block builders so that they
 * can write Hugo's form of an address.
 */
#include "export/hugo_layouts.h"

#include "export/hugo_theme_info.h"
#include "export/template_text.h"

namespace pagimar::hugo {

namespace {

// A file of the theme's static folder, addressed from the site's root wherever the site lives.
std::string StaticUrl(const std::string& path) {
    // The path is given without "static/", which Hugo drops when it publishes, and without a
    // leading slash, so that relURL can put the site's base path in front: under /blog/,
    // "css/a.css" becomes "/blog/css/a.css".
    return "{{ \"" + path + "\" | relURL }}";
}

// The theme's pictures, in its static folder's images folder.
std::string ImageUrl(const char* name) {
    return StaticUrl(std::string(kImagesFolder) + name);
}

// The page's date as the posts show it, when it has one.
std::string DateLine() {
    // Go describes date formats by writing out its reference date, so these digits are a pattern
    // and must not be changed: 1 March 2024 gives 2024-03-01 for the attribute and 01/03/2024 for
    // the reader. The dot must be a page here, as it is in SingleLayout and inside the range of
    // PostsPartial.
    return "{{ if not .Date.IsZero }}<p class=\"pagimar-data\"><time datetime=\""
           "{{ .Date.Format \"2006-01-02\" }}\">{{ .Date.Format \"02/01/2006\" }}</time></p>"
           "{{ end }}\n";
}

} // namespace

std::string BaseOfLayout(const PageModel& model) {
    std::string html = "<!DOCTYPE html>\n";
    // The site's own language code wins; the design's is the default, written through TemplateText
    // because it lands inside a template string.
    html += "<html lang=\"{{ site.LanguageCode | default \"" + TemplateText(model.language) +
            "\" }}\">\n";
    html += "<head>\n{{ partial \"head.html\" . }}\n</head>\n<body>\n";
    html += "{{ partial \"titulo.html\" . }}\n";
    // The dot passes the current page into the block. The block's default body is empty, so a
    // layout that defines no "main" shows an empty posts block.
    html += PostsBlockTemplate(model, ImageUrl, "{{ block \"main\" . }}{{ end }}");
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

// The description starts as the site's and gives way to the page's own. It is assigned with "="
// inside the `with`, since ":=" would make a new variable that ends with that block. The title
// reads "Post | Site", or the site's title alone on the home page and on pages without one. The
// feed link appears only where the page has an RSS output.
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
    return TitlePictureTemplate(model, ImageUrl);
}

// The page list is chosen before .Paginate, because Hugo keeps the first paginator made for a
// page. Inside the range the dot is the post, so the outer list is reached through $paginator.
// Hugo also sets .Truncated when it shortens a text by itself; the search of .RawContent limits
// the summary to posts where the writer placed the mark. The range's `else` covers a list with no
// posts. Prev leads to newer posts and Next to older ones.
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
    std::string html = ProfileBlockStart(model, ImageUrl);
    html += "{{ with site.Params.description }}<h2 class=\"subtitulo\">Sobre</h2>\n"
            "<p class=\"perfil centro\">{{ . }}</p>{{ end }}\n";
    // The author is kept in $author because the inner `with` moves the dot to the address. An
    // empty author leaves out the heading too.
    html += "{{ $author := site.Params.author }}{{ with $author }}"
            "<h2 class=\"subtitulo\">Quem escreve</h2>\n<p class=\"perfil centro\">"
            "{{ with site.Params.authoruri }}<a href=\"{{ . }}\" rel=\"author\">{{ $author }}</a>"
            "{{ else }}{{ $author }}{{ end }}</p>{{ end }}\n";
    // The first index is 0, which Go templates count as false, so line breaks fall between the
    // links and not before the first.
    html += "{{ with site.Menus.main }}<h2 class=\"subtitulo\">Menu</h2>\n"
            "<nav aria-label=\"Menu\"><p class=\"perfil centro\">"
            "{{ range $i, $item := . }}{{ if $i }}<br>{{ end }}"
            "<a href=\"{{ $item.URL }}\">{{ $item.Name }}</a>{{ end }}</p></nav>{{ end }}\n";
    // Closes the markup that ProfileBlockStart opened, so additions to the block belong above it.
    html += kProfileBlockEnd;
    return html;
}

} // namespace pagimar::hugo
