/*
 * Builds the Handlebars templates and partials of a Ghost theme as text. Model values and picture
 * names are filled in at export, while the double-brace expressions stay for Ghost to evaluate on
 * each page. The index, post and page templates name the default layout, which receives their
 * result at its body expression and adds the title and profile partials around it. A partial's
 * file must carry the name used after the > sign, such as data or destaque.
 */
#include "export/ghost_templates.h"

#include "export/ghost_theme_info.h"
#include "export/template_text.h"

namespace pagimar::ghost {

namespace {

// A file of the theme's assets folder, as Ghost serves it (with a version for caches).
std::string AssetUrl(const std::string& path) {
    return "{{asset \"" + path + "\"}}";
}

std::string ImageUrl(const char* name) {
    return AssetUrl(std::string(kImagesFolder) + name);
}

// The post's content as Ghost gives it (its cards with their kg- classes), after what
// `before` holds.
std::string Article(const std::string& before) {
    // The content and post_class expressions need a post as their context, so callers place this
    // text inside a post or foreach block.
    return "<article class=\"pagimar-post {{post_class}}\">\n" + before +
           "<div class=\"texto\">\n{{content}}\n</div>\n</article>\n";
}

} // namespace

// The body takes triple braces because it is already rendered HTML, which double braces would
// escape. ghost_head and ghost_foot are where Ghost inserts its own metadata, scripts and the
// site's injected code.
std::string DefaultLayout(const PageModel& model) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"{{@site.locale}}\">\n<head>\n";
    html += "<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>{{meta_title}}</title>\n";
    html += "<link rel=\"stylesheet\" href=\"" + AssetUrl(kStyleSheetPath) + "\">\n";
    html += "{{ghost_head}}\n</head>\n<body class=\"{{body_class}}\">\n";
    html += "{{> titulo}}\n";
    html += PostsBlockTemplate(model, ImageUrl, "{{{body}}}");
    html += "{{> perfil}}\n";
    html += "{{ghost_foot}}\n</body>\n</html>\n";
    return html;
}

// The else belongs to foreach and shows its message when there are no posts. Pagination stays
// outside the loop, so it appears once.
std::string IndexTemplate() {
    return "{{!< default}}\n"
           "{{#is \"tag\"}}{{#tag}}<h1 class=\"subtitulo\">{{name}}</h1>{{/tag}}{{/is}}\n"
           "{{#foreach posts}}\n" +
           Article("<h2 class=\"subtitulo\"><a href=\"{{url}}\">{{title}}</a></h2>\n"
                   "{{> data}}\n") +
           "{{else}}\n"
           "<p class=\"texto\">Ainda não há postagens.</p>\n"
           "{{/foreach}}\n"
           "{{pagination}}\n";
}

std::string PostTemplate() {
    return "{{!< default}}\n{{#post}}\n" +
           Article("<h1 class=\"subtitulo\">{{title}}</h1>\n{{> data}}\n{{> destaque}}\n") +
           "{{comments}}\n{{/post}}\n";
}

// A page is also read through the post block. Its title and picture follow the editor's switch for
// showing them, and it has no date or comments.
std::string PageTemplate() {
    return "{{!< default}}\n{{#post}}\n" +
           Article("{{#match @page.show_title_and_feature_image}}\n"
                   "<h1 class=\"subtitulo\">{{title}}</h1>\n{{> destaque}}\n{{/match}}\n") +
           "{{/post}}\n";
}

std::string TitlePartial(const PageModel& model) {
    return TitlePictureTemplate(model, ImageUrl, " fetchpriority=\"high\"");
}

// The two texts are chosen at different times: Ghost prefers the site's current description and
// falls back to the model's, while the author is fixed at export.
std::string ProfilePartial(const PageModel& model) {
    std::string html = ProfileBlockStart(model, ImageUrl);
    html += "<h2 class=\"subtitulo\">Sobre</h2>\n<p class=\"perfil centro\">"
            "{{#if @site.description}}{{@site.description}}{{else}}" +
            TemplateText(model.description) + "{{/if}}</p>\n";
    const std::string author = TemplateText(model.author);
    html += "<h2 class=\"subtitulo\">Quem escreve</h2>\n<p class=\"perfil centro\">";
    // Without an address the name stands as plain text, which avoids a link with an empty href.
    html += model.authorUri.empty() ? author
                                    : "<a href=\"" + TemplateText(model.authorUri) +
                                          "\" rel=\"author\">" + author + "</a>";
    html += "</p>\n";
    // An empty menu counts as false, so its heading disappears with it.
    html += "{{#if @site.navigation}}<h2 class=\"subtitulo\">Menu</h2>\n{{navigation}}{{/if}}\n";
    html += kProfileBlockEnd;
    return html;
}

// 5 March 2024 gives 2024-03-05 for machines and 05/03/2024 for readers.
std::string DatePartial() {
    return "<p class=\"pagimar-data\"><time datetime=\"{{date format=\"YYYY-MM-DD\"}}\">"
           "{{date format=\"DD/MM/YYYY\"}}</time></p>\n";
}

// Writes nothing for a post without a picture; a picture without a description of its own takes
// the post's title as its alt text.
std::string FeaturePartial() {
    return "{{#if feature_image}}\n<figure class=\"pagimar-destaque\">\n"
           "<img src=\"{{img_url feature_image}}\" alt=\"{{#if feature_image_alt}}"
           "{{feature_image_alt}}{{else}}{{title}}{{/if}}\">\n"
           "{{#if feature_image_caption}}<figcaption>{{feature_image_caption}}</figcaption>"
           "{{/if}}\n</figure>\n{{/if}}\n";
}

// The break is skipped after the last item, so three links get two breaks.
std::string NavigationPartial() {
    return "<nav class=\"pagimar-menu\" aria-label=\"Menu\"><p class=\"perfil centro\">"
           "{{#foreach navigation}}<a href=\"{{url absolute=\"true\"}}\""
           "{{#if current}} aria-current=\"page\"{{/if}}>{{label}}</a>"
           "{{#unless @last}}<br>{{/unless}}{{/foreach}}</p></nav>\n";
}

// A single page of posts gets no nav. With three pages, the first shows only the older link, the
// second both and the third only the newer one.
std::string PaginationPartial() {
    return "{{#match pages \">\" 1}}\n"
           "<nav class=\"pagimar-paginas\" aria-label=\"Mais postagens\">\n"
           "{{#if prev}}<a href=\"{{page_url prev}}\" rel=\"prev\">Mais recentes</a>{{/if}}\n"
           "{{#if next}}<a href=\"{{page_url next}}\" rel=\"next\">Mais antigas</a>{{/if}}\n"
           "</nav>\n{{/match}}\n";
}

} // namespace pagimar::ghost
