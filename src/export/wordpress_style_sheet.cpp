#include "export/wordpress_style_sheet.h"

#include "export/plain_text.h"
#include "export/wordpress_theme_info.h"

namespace pagimar::wordpress {

namespace {

// A header value is one line of plain text. WordPress ends a value at "*/" or "?>", and "*/"
// would also end the comment that holds it.
std::string HeaderValue(const std::string& value) {
    std::string text = PlainTextLine(value);
    for (const char* end : {"*/", "?>"}) {
        for (std::size_t at; (at = text.find(end)) != std::string::npos;) {
            text.insert(at + 1, " ");
        }
    }
    return text;
}

// What the blocks need around WordPress's own markup.
std::string WordPressRules(const PageModel& m) {
    std::string css = "/* Ajustes para a marcação do WordPress */\n";
    // The blocks are placed against the body, which follows the toolbar WordPress adds above
    // the page for a logged-in person. Its own formatting context keeps the margins of the
    // empty boxes WordPress wraps around parts from collapsing through it and moving it down.
    css += "body {\n  position: relative;\n  display: flow-root;\n}\n";
    // The blog's name stays in the page for readers and search engines; the picture shows it.
    css += ".pagimar-nome {\n  position: absolute;\n  width: 1px;\n  height: 1px;\n"
           "  margin: 0;\n  overflow: hidden;\n  clip: rect(0 0 0 0);\n  white-space: nowrap;\n}\n";
    // Gaps between blocks (a theme's or one set in the site editor) must not move the blocks
    // while they stand at their pixels.
    std::string still = ".wp-site-blocks .pagimar-titulo, .wp-site-blocks .pagimar-posts, "
                        ".wp-site-blocks .pagimar-perfil {\n  margin: 0;\n}\n";
    if (m.postsTitleImage || m.profileTitleImage) {
        still += ".wp-site-blocks .pagimar-titulo-bloco {\n  margin: 0;\n}\n";
    }
    if (m.titlePicture.width > 1) {
        css += "@media (min-width: " + std::to_string(m.titlePicture.width) + "px) {\n" + still +
               "}\n";
        if (m.postsTitleImage || m.profileTitleImage) {
            // In the column a block title stays right above its block, whatever gap the site
            // editor sets between blocks.
            css += "@media (max-width: " + std::to_string(m.titlePicture.width - 1) +
                   "px) {\n.wp-site-blocks .pagimar-titulo-bloco {\n  margin: 8px 8px 0;\n}\n"
                   ".wp-site-blocks .pagimar-titulo-bloco + .pagimar-posts, .wp-site-blocks "
                   ".pagimar-titulo-bloco + .pagimar-perfil {\n  margin-top: 0;\n}\n}\n";
        }
    } else {
        css += still;
    }
    css += ".pagimar-posts .wp-block-post-content {\n  text-align: justify;\n}\n";
    // The profile's headings and paragraphs take their letters from theme.json, where the
    // site editor changes them, and keep the design page's spacing.
    css += ".pagimar-perfil h2 {\n  margin: 0 0 4px;\n}\n";
    css += ".pagimar-perfil p {\n  margin: 0 0 1em;\n}\n";
    // A post's title is a heading first: its link takes the heading's font, not the links'.
    css += ".pagimar-posts .wp-block-post-title a {\n  font: inherit;\n}\n";
    return css;
}

} // namespace

std::string ThemeName(const PageModel& m) {
    const std::string title = HeaderValue(m.title);
    return title.empty() ? std::string("Pagimar") : title;
}

std::string ThemeDescription(const PageModel& m) {
    const std::string title = HeaderValue(m.title);
    return title.empty() ? std::string("Tema de blocos feito no Pagimar.")
                         : "Tema de blocos feito no Pagimar com o desenho \"" + title + "\".";
}

std::string ThemeAuthor(const PageModel& m) {
    const std::string author = HeaderValue(m.author);
    return author.empty() ? std::string(kDefaultAuthor) : author;
}

std::string StyleSheet(const PageModel& m, const ThemePresets& d, const std::string& slug) {
    std::string css = "/*\n";
    css += "Theme Name: " + ThemeName(m) + "\n";
    css += "Author: " + ThemeAuthor(m) + "\n";
    // The address is a web address (IsWebAddress), one line without spaces; one that would
    // end the comment is left out rather than changed.
    if (!m.authorUri.empty() && m.authorUri.find("*/") == std::string::npos) {
        css += "Author URI: " + m.authorUri + "\n";
    }
    css += "Description: " + ThemeDescription(m) + "\n";
    css += std::string("Version: ") + kThemeVersion + "\n";
    css += std::string("Requires at least: ") + kRequiresWordPress + "\n";
    css += std::string("Tested up to: ") + kTestedWordPress + "\n";
    css += std::string("Requires PHP: ") + kRequiresPhp + "\n";
    css += std::string("License: ") + kLicense + "\n";
    css += std::string("License URI: ") + kLicenseUri + "\n";
    css += "Text Domain: " + slug + "\n";
    css += "Tags: block-patterns, full-site-editing\n";
    css += "*/\n\n";
    css += "/* Desenho feito no Pagimar. As cores e as fontes vêm do theme.json e mudam no\n"
           "   editor do site (Aparência > Editor > Estilos); as posições dos blocos ficam\n"
           "   aqui. */\n";
    CssPictureUrls urls;
    if (m.strip) {
        // Relative to this sheet: the theme's own folder wherever WordPress keeps it.
        urls.strip = std::string("url(") + kImagesFolder + kStripName + ")";
    }
    css += DesignStyleSheet(m, d.tokens, TitlePictureAs::kImage, urls);
    css += WordPressRules(m);
    return css;
}

} // namespace pagimar::wordpress
