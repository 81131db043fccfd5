/*
 * Builds the theme's block markup, and the PHP of its patterns, as strings. The index, single and
 * page templates share one frame, Template, and differ in what they put inside its posts block.
 * Template and part files are plain HTML that runs no PHP, while a picture's address is known when
 * the site runs, so each picture sits in a PHP pattern that the markup names by slug. TitlePart
 * names the pattern TitlePattern writes, and TitlePatternBlock those BlockTitlePattern writes, so
 * all of them must be given the same slug.
 */
#include "export/wordpress_templates.h"

#include "export/design_css.h"
#include "export/markup.h"
#include "export/wordpress_theme_info.h"

#include <vector>

namespace pagimar::wordpress {

namespace {

// The alignment is said twice, in the block's attributes and in the element's class, and both must
// change together: the site editor compares saved markup with what the block would write and
// reports a difference as invalid content.
std::string Heading(const std::string& text) {
    return "<!-- wp:heading {\"textAlign\":\"center\"} -->\n"
           "<h2 class=\"has-text-align-center\">" +
           EscapeMarkup(text) + "</h2>\n<!-- /wp:heading -->\n\n";
}

// Joins the lines into one paragraph block with a line break between neighbours: three lines give
// two breaks, one line none.
std::string Paragraph(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each line is escaped before it is joined; escaping the whole text afterwards would turn
        // the breaks into visible letters.
        text += (i > 0 ? "<br>" : "") + EscapeMarkup(lines[i]);
    }
    return "<!-- wp:paragraph -->\n<p>" + text + "</p>\n<!-- /wp:paragraph -->\n\n";
}

// The lines the design leaves for the person to say who they are: the profile sample's
// parts that have neither a heading nor links.
std::vector<std::string> AboutLines(const PageModel& m) {
    // A section with a heading or even one link is left out whole; the others add their lines in
    // the sample's order. The result can be empty, which ProfilePart handles.
    std::vector<std::string> lines;
    for (const SampleSection& section : m.profileSample) {
        if (section.heading.empty() && section.links.empty()) {
            lines.insert(lines.end(), section.lines.begin(), section.lines.end());
        }
    }
    return lines;
}

// The block's title picture, when it has one, through its pattern.
std::string TitlePatternBlock(const std::optional<BlockTitleImage>& image, std::string_view which,
                              const std::string& slug) {
    // An empty string lets the callers join the result without asking whether there is a picture.
    if (!image) {
        return {};
    }
    // The name must equal the Slug line BlockTitlePattern writes: slug "meu-blog" and which
    // "posts" give "meu-blog/titulo-posts" in both places.
    return "<!-- wp:pattern {\"slug\":\"" + slug + "/titulo-" + std::string(which) + "\"} /-->\n\n";
}

// A template: the title picture, the posts block holding `posts` after its title, the profile
// block.
std::string Template(const PageModel& m, const std::string& slug, const std::string& posts) {
    // The landmark holds the block's title picture and the block, as the standards page does.
    return "<!-- wp:template-part {\"slug\":\"titulo\",\"tagName\":\"header\"} /-->\n\n"
           "<!-- wp:group {\"tagName\":\"main\",\"className\":\"pagimar-bloco\"} -->\n"
           "<main class=\"wp-block-group pagimar-bloco\">" +
           TitlePatternBlock(m.postsTitleImage, "posts", slug) +
           "<!-- wp:group {\"className\":\"pagimar-posts\"} -->\n"
           "<div class=\"wp-block-group pagimar-posts\">"
           "<!-- wp:group {\"className\":\"pagimar-conteudo\"} -->\n"
           "<div class=\"wp-block-group pagimar-conteudo\">" +
           posts +
           "</div>\n<!-- /wp:group --></div>\n<!-- /wp:group --></main>\n<!-- /wp:group -->\n\n"
           "<!-- wp:template-part {\"slug\":\"perfil\"} /-->\n";
}

} // namespace

// With "inherit" true the block lists the posts of the address being visited, so the month links
// of the profile's archives block, which also land on this template, show their own month. What
// stands between the post-template comments is repeated for each post.
std::string IndexTemplate(const PageModel& m, const std::string& slug) {
    return Template(
        m, slug,
        "<!-- wp:query {\"queryId\":1,\"query\":{\"perPage\":10,\"pages\":0,\"offset\":0,"
        "\"postType\":\"post\",\"order\":\"desc\",\"orderBy\":\"date\",\"author\":\"\","
        "\"search\":\"\",\"exclude\":[],\"sticky\":\"\",\"inherit\":true}} -->\n"
        "<div class=\"wp-block-query\"><!-- wp:post-template -->\n"
        "<!-- wp:post-title {\"isLink\":true} /-->\n\n"
        "<!-- wp:post-date /-->\n\n"
        "<!-- wp:post-content /-->\n\n"
        "<!-- wp:read-more {\"content\":\"Comentários\"} /-->\n"
        "<!-- /wp:post-template -->\n\n"
        "<!-- wp:query-pagination -->\n"
        "<!-- wp:query-pagination-previous {\"label\":\"Mais recentes\"} /-->\n\n"
        "<!-- wp:query-pagination-next {\"label\":\"Mais antigas\"} /-->\n"
        "<!-- /wp:query-pagination --></div>\n"
        "<!-- /wp:query -->");
}

// The title is no link here, as the reader is already on the post. The markup inside
// comment-template is repeated for each comment, while the title, the pagination and the form
// around it appear once.
std::string SingleTemplate(const PageModel& m, const std::string& slug) {
    return Template(m, slug,
                    "<!-- wp:post-title {\"level\":1} /-->\n\n"
                    "<!-- wp:post-date /-->\n\n"
                    "<!-- wp:post-content /-->\n\n"
                    "<!-- wp:comments -->\n"
                    "<div class=\"wp-block-comments\"><!-- wp:comments-title /-->\n\n"
                    "<!-- wp:comment-template -->\n"
                    "<!-- wp:comment-author-name /-->\n\n"
                    "<!-- wp:comment-date /-->\n\n"
                    "<!-- wp:comment-content /-->\n\n"
                    "<!-- wp:comment-reply-link /-->\n"
                    "<!-- /wp:comment-template -->\n\n"
                    "<!-- wp:comments-pagination -->\n"
                    "<!-- wp:comments-pagination-previous /-->\n\n"
                    "<!-- wp:comments-pagination-numbers /-->\n\n"
                    "<!-- wp:comments-pagination-next /-->\n"
                    "<!-- /wp:comments-pagination -->\n\n"
                    "<!-- wp:post-comments-form /--></div>\n"
                    "<!-- /wp:comments -->");
}

// Like SingleTemplate without the date and the comments block, so a page shows no comments even if
// it allows them.
std::string PageTemplate(const PageModel& m, const std::string& slug) {
    return Template(m, slug, "<!-- wp:post-title {\"level\":1} /-->\n\n<!-- wp:post-content /-->");
}

// Needs no model: the picture's size, address and text are all in the pattern, whose Slug line in
// TitlePattern must stay slug + "/titulo".
std::string TitlePart(const std::string& slug) {
    return "<!-- wp:site-title {\"level\":1,\"className\":\"pagimar-nome\"} /-->\n\n"
           "<!-- wp:pattern {\"slug\":\"" +
           slug + "/titulo\"} /-->\n";
}

// Opens three nested groups, the aside, "pagimar-perfil" and "pagimar-conteudo", fills the
// innermost and closes them at the end. The title picture's pattern goes inside the aside but
// before "pagimar-perfil", as Template does for the posts.
std::string ProfilePart(const PageModel& m, const std::string& slug) {
    std::string html = "<!-- wp:group {\"tagName\":\"aside\",\"className\":\"pagimar-bloco\"} -->\n"
                       "<aside class=\"wp-block-group pagimar-bloco\">" +
                       TitlePatternBlock(m.profileTitleImage, "perfil", slug);
    html += "<!-- wp:group {\"className\":\"pagimar-perfil\"} -->\n"
            "<div class=\"wp-block-group pagimar-perfil\">"
            "<!-- wp:group {\"className\":\"pagimar-conteudo\"} -->\n"
            "<div class=\"wp-block-group pagimar-conteudo\">"
            "<!-- wp:site-tagline {\"textAlign\":\"center\"} /-->"
            "\n\n";
    html += Heading("Sobre");
    const std::vector<std::string> about = AboutLines(m);
    // Without lines from the sample, a placeholder sentence gives the person something to replace
    // in the editor instead of an empty paragraph.
    html += Paragraph(about.empty() ? std::vector<std::string>{"Escreva aqui sobre você."} : about);
    html += Heading("Páginas");
    html += "<!-- wp:page-list /-->\n\n";
    html += Heading("Passado");
    // Closes the three groups from the innermost out; a new block for the profile has to be added
    // before this line.
    html += "<!-- wp:archives /--></div>\n<!-- /wp:group --></div>\n<!-- /wp:group --></aside>\n"
            "<!-- /wp:group -->\n";
    return html;
}

// WordPress finds the pattern by the comment at the top of the PHP: Title and Slug are required
// there, and "Inserter: no" keeps the pattern out of the editor's list.
std::string TitlePattern(const PageModel& m, const std::string& slug) {
    std::string php = "<?php\n";
    php += "/**\n * Title: Imagem do título\n * Slug: " + slug + "/titulo\n";
    php += " * Description: A imagem do desenho, com o título, no canto de cima da página.\n";
    php += " * Inserter: no\n *\n * @package " + slug + "\n */\n\n";
    php += "?>\n";
    php += "<!-- wp:html -->\n";
    // Gives PHP text, not an address: it runs on the site and there becomes the picture's URL
    // inside the theme. The name goes between single quotes, so it must hold none.
    const auto uri = [](const char* name) {
        return "<?php echo esc_url( get_theme_file_uri( '" + std::string(kImagesFolder) + name +
               "' ) ); ?>";
    };
    // Without a double-size picture the attribute is left out entirely, and every screen loads the
    // one in src.
    const std::string srcset = m.picture2x ? " srcset=\"" + uri(kTitlePictureName) + " 1x, " +
                                                 uri(kComposedPicture2xName) + " 2x\""
                                           : std::string();
    // The page's largest paint: fetched first, and never lazily (WordPress marks the pictures
    // of a template loading="lazy" unless they say how to load).
    php += "<img class=\"pagimar-titulo\" src=\"" + uri(kTitlePictureName) + "\"" + srcset +
           " width=\"" + std::to_string(m.titlePicture.width) + "\" height=\"" +
           std::to_string(m.titlePicture.height) + "\" alt=\"" + EscapeMarkup(m.title) +
           "\" loading=\"eager\" fetchpriority=\"high\">\n";
    php += "<!-- /wp:html -->\n";
    return php;
}

// WordPress registers a pattern by its Slug line, not by its file name, so this path matters for
// the folder and the ".php" ending.
std::string BlockTitlePatternPath(std::string_view which) {
    return "patterns/titulo-" + std::string(which) + ".php";
}

std::string BlockTitlePattern(const PageBlock& block, const BlockTitleImage& image,
                              std::string_view which, const std::string& slug) {
    // One name serves the slug and the picture: "perfil" gives the slug's ending "titulo-perfil"
    // and the file "titulo-perfil.png". The theme must hold the picture under that same name.
    const std::string name = "titulo-" + std::string(which);
    std::string php = "<?php\n";
    // Any value but "posts" is titled as the profile's.
    php += "/**\n * Title: Título do bloco " +
           std::string(which == "posts" ? "dos posts" : "do perfil") + "\n * Slug: " + slug + "/" +
           name + "\n";
    php += " * Description: O título do bloco, onde estava na imagem do desenho.\n";
    php += " * Inserter: no\n *\n * @package " + slug + "\n */\n\n";
    php += "?>\n";
    php += "<!-- wp:html -->\n";
    // The address handed to BlockTitleTag is PHP code, so it has to reach the tag unescaped for
    // the server to run it.
    php += BlockTitleTag(block, image, which,
                         "<?php echo esc_url( get_theme_file_uri( '" + std::string(kImagesFolder) +
                             name + ".png' ) ); ?>") +
           "\n";
    php += "<!-- /wp:html -->\n";
    return php;
}

} // namespace pagimar::wordpress
