#include "export/wordpress_theme.h"

#include "analysis/palette.h"
#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/read_file.h"
#include "export/design_css.h"
#include "export/markup.h"
#include "export/theme_screenshot.h"
#include "export/zip_writer.h"
#include "picture/jpeg_decoder.h"
#include "style/color_to_hex.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string_view>

namespace pagimar {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kThemeVersion = "1.0";
// The oldest WordPress with everything the templates use: patterns read from the theme's
// "patterns" folder (6.0) and the Comments block (6.1). Tested on the same version.
constexpr const char* kRequiresWordPress = "6.1";
constexpr const char* kTestedWordPress = "6.1";
constexpr const char* kRequiresPhp = "7.0";
constexpr const char* kLicense = "GNU General Public License v2 or later";
constexpr const char* kLicenseUri = "https://www.gnu.org/licenses/gpl-2.0.html";

constexpr const char* kTitlePictureName = "1image.jpg";
constexpr const char* kStripName = "1image_fnd.jpg";
constexpr const char* kImagesFolder = "assets/images/";
constexpr std::size_t kMostSlugCharacters = 60;

// ---- the theme's name ----

// The ASCII letters of U+00C0 to U+00FF; "" for the two signs among them.
constexpr const char* kLatin1Letters[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};

// The code points of valid UTF-8 (the model's texts are).
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k) {
            c = (c << 6) |
                (static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string AsciiLetters(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return std::string(1, static_cast<char>(c));
    }
    if (c >= 'A' && c <= 'Z') {
        return std::string(1, static_cast<char>(c - 'A' + 'a'));
    }
    if (c >= 0xC0 && c <= 0xFF) {
        return kLatin1Letters[c - 0xC0];
    }
    switch (c) {
    case 0x152: // Œ œ
    case 0x153:
        return "oe";
    case 0x160: // Š š
    case 0x161:
        return "s";
    case 0x17D: // Ž ž
    case 0x17E:
        return "z";
    case 0x178: // Ÿ
        return "y";
    default:
        return "";
    }
}

// ---- colours and fonts: theme.json presets, used by the style sheet as CSS variables ----

struct Preset {
    std::string slug;
    std::string name;
    std::string value;
};

std::string PresetVar(const char* kind, const std::string& slug) {
    return "var(--wp--preset--" + std::string(kind) + "--" + slug + ")";
}

std::string ColorVar(const std::string& slug) {
    return PresetVar("color", slug);
}

struct Design {
    std::vector<Preset> palette;
    std::vector<Preset> families;
    std::vector<Preset> sizes;
    CssTokens tokens;
};

// Each block's colours; its scrollbar's track is its background unless the model says
// otherwise.
BlockTokens AddBlock(std::vector<Preset>& palette, const std::string& prefix,
                     const std::string& what, const PageBlock& block) {
    palette.push_back({prefix + "-fundo", "Fundo do bloco " + what, block.background});
    palette.push_back({prefix + "-borda", "Borda do bloco " + what, block.borderColor});
    BlockTokens t{ColorVar(prefix + "-fundo"), ColorVar(prefix + "-borda"),
                  ColorVar(prefix + "-fundo")};
    if (block.scrollbarTrack != block.background) {
        palette.push_back({prefix + "-trilho", "Trilho da barra de rolagem do bloco " + what,
                           block.scrollbarTrack});
        t.scrollbarTrack = ColorVar(prefix + "-trilho");
    }
    return t;
}

Design MakeDesign(const PageModel& m, const std::vector<std::string>& pictureColors) {
    Design d;
    d.palette = {
        {"fundo", "Fundo da página", m.colors.background},
        {"texto", "Texto", m.colors.text},
        {"link", "Links", m.colors.link},
        {"link-visitado", "Links visitados", m.colors.visited},
        {"link-destaque", "Fundo do link sob o ponteiro", m.colors.hoverBackground},
        {"barra-de-rolagem", "Barras de rolagem", m.colors.scrollbar},
    };
    d.tokens.posts = AddBlock(d.palette, "posts", "dos posts", m.posts);
    d.tokens.profile = AddBlock(d.palette, "perfil", "do perfil", m.profile);
    for (std::size_t i = 0; i < pictureColors.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        d.palette.push_back({"imagem-" + n, "Cor da imagem " + n, pictureColors[i]});
    }

    d.families = {{"texto", "Texto", m.textFont.families}, {"links", "Links", m.linkFont.families}};
    d.sizes = {{"texto", "Texto", std::to_string(m.textFont.sizePx) + "px"},
               {"subtitulo", "Subtítulos", std::to_string(m.headingFont.sizePx) + "px"}};
    if (m.linkFont.sizePx != m.textFont.sizePx) {
        d.sizes.push_back({"links", "Links", std::to_string(m.linkFont.sizePx) + "px"});
    }

    const auto font = [](const PageFont& f, const std::string& size, const std::string& family) {
        return std::string("normal ") + (f.bold ? "bold " : "normal ") +
               PresetVar("font-size", size) + " " + PresetVar("font-family", family);
    };
    const std::string linkSize = m.linkFont.sizePx != m.textFont.sizePx ? "links" : "texto";
    CssTokens& t = d.tokens;
    t.background = ColorVar("fundo");
    t.text = ColorVar("texto");
    t.scrollbar = ColorVar("barra-de-rolagem");
    t.link = ColorVar("link");
    t.visited = ColorVar("link-visitado");
    t.hoverBackground = ColorVar("link-destaque");
    t.textFont = font(m.textFont, "texto", "texto");
    t.headingFont = font(m.headingFont, "subtitulo", "texto");
    t.linkFont = font(m.linkFont, linkSize, "links");
    return d;
}

Json PresetList(const std::vector<Preset>& presets, const char* valueKey) {
    Json list = Json::array();
    for (const Preset& p : presets) {
        list.push_back({{"slug", p.slug}, {"name", p.name}, {valueKey, p.value}});
    }
    return list;
}

std::string ThemeJson(const PageModel& m, const Design& d) {
    const std::string linkSize = m.linkFont.sizePx != m.textFont.sizePx ? "links" : "texto";
    Json settings = {
        {"appearanceTools", false},
        {"useRootPaddingAwareAlignments", false},
        {"color",
         {{"custom", true},
          {"customGradient", false},
          {"defaultPalette", false},
          {"defaultGradients", false},
          {"defaultDuotone", false},
          {"palette", PresetList(d.palette, "color")}}},
        {"typography",
         {{"customFontSize", true},
          {"dropCap", false},
          {"fontFamilies", PresetList(d.families, "fontFamily")},
          {"fontSizes", PresetList(d.sizes, "size")}}},
        // The editor lays posts out as wide as the posts block, and wide things as the picture.
        {"layout",
         {{"contentSize", std::to_string(m.posts.width) + "px"},
          {"wideSize", std::to_string(m.titlePicture.width) + "px"}}},
    };
    Json link = {
        {"color", {{"text", ColorVar("link")}}},
        {"typography",
         {{"fontFamily", PresetVar("font-family", "links")},
          {"fontSize", PresetVar("font-size", linkSize)},
          {"textDecoration", m.linkUnderline ? "underline" : "none"}}},
        {":visited", {{"color", {{"text", ColorVar("link-visitado")}}}}},
        {":hover", {{"color", {{"background", ColorVar("link-destaque")}}}}},
    };
    Json heading = {
        {"color", {{"text", ColorVar("texto")}}},
        {"typography",
         {{"fontFamily", PresetVar("font-family", "texto")},
          {"fontSize", PresetVar("font-size", "subtitulo")},
          {"fontWeight", m.headingFont.bold ? "bold" : "normal"}}},
    };
    Json styles = {
        {"color", {{"background", ColorVar("fundo")}, {"text", ColorVar("texto")}}},
        {"typography",
         {{"fontFamily", PresetVar("font-family", "texto")},
          {"fontSize", PresetVar("font-size", "texto")}}},
        {"spacing",
         {{"padding", {{"top", "0px"}, {"right", "0px"}, {"bottom", "0px"}, {"left", "0px"}}}}},
        {"elements", {{"link", link}, {"heading", heading}}},
    };
    Json json = {
        {"$schema", "https://schemas.wp.org/wp/6.1/theme.json"},
        {"version", 2},
        {"settings", settings},
        {"styles", styles},
        {"templateParts",
         {{{"name", "titulo"}, {"title", "Imagem do título"}, {"area", "header"}},
          {{"name", "perfil"},
           {"title", m.profile.title.empty() ? std::string("Perfil") : m.profile.title},
           {"area", "uncategorized"}}}},
    };
    return json.dump(1, '\t') + "\n";
}

// ---- style.css ----

// A header value is one line, and "*/" would end the comment that holds it.
std::string HeaderValue(std::string text) {
    for (std::size_t at; (at = text.find("*/")) != std::string::npos;) {
        text.replace(at, 2, "* /");
    }
    return text;
}

std::string ThemeName(const PageModel& m) {
    return m.title.empty() ? std::string("Pagimar") : m.title;
}

std::string Description(const PageModel& m) {
    return m.title.empty() ? std::string("Tema de blocos feito no Pagimar.")
                           : "Tema de blocos feito no Pagimar com o desenho \"" + m.title + "\".";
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
    const std::string still = ".wp-site-blocks .pagimar-titulo, .wp-site-blocks .pagimar-posts, "
                              ".wp-site-blocks .pagimar-perfil {\n  margin: 0;\n}\n";
    if (m.titlePicture.width > 1) {
        css += "@media (min-width: " + std::to_string(m.titlePicture.width) + "px) {\n" + still +
               "}\n";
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

std::string StyleSheet(const PageModel& m, const Design& d, const std::string& slug) {
    std::string css = "/*\n";
    css += "Theme Name: " + HeaderValue(ThemeName(m)) + "\n";
    css += "Description: " + HeaderValue(Description(m)) + "\n";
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

// ---- PHP ----

std::string PhpName(const std::string& slug) {
    std::string name = slug;
    for (char& c : name) {
        if (c == '-') {
            c = '_';
        }
    }
    return name;
}

std::string FunctionsPhp(const std::string& slug) {
    const std::string function = PhpName(slug) + "_estilo";
    std::string php = "<?php\n";
    php += "/**\n * Tema feito no Pagimar: carrega a folha de estilo do tema nas páginas do site.\n"
           " *\n * @package " +
           slug + "\n */\n\n";
    php += "if ( ! defined( 'ABSPATH' ) ) {\n\texit;\n}\n\n";
    php += "/**\n"
           " * Enfileira style.css antes dos estilos globais: o que se muda no editor do site\n"
           " * (cores, fontes) vale mais que os valores do desenho.\n"
           " */\n";
    php += "function " + function + "() {\n";
    php += "\twp_enqueue_style( '" + slug +
           "', get_stylesheet_uri(), array(), (string) filemtime( get_stylesheet_directory() . "
           "'/style.css' ) );\n";
    php += "}\n";
    php += "add_action( 'wp_enqueue_scripts', '" + function + "', 9 );\n";
    return php;
}

std::string TitlePattern(const PageModel& m, const std::string& slug) {
    std::string php = "<?php\n";
    php += "/**\n * Title: Imagem do título\n * Slug: " + slug + "/titulo\n";
    php += " * Description: A imagem do desenho, com o título, no canto de cima da página.\n";
    php += " * Inserter: no\n *\n * @package " + slug + "\n */\n\n";
    php += "?>\n";
    php += "<!-- wp:html -->\n";
    php += "<img class=\"pagimar-titulo\" src=\"<?php echo esc_url( get_theme_file_uri( '" +
           std::string(kImagesFolder) + kTitlePictureName + "' ) ); ?>\" width=\"" +
           std::to_string(m.titlePicture.width) + "\" height=\"" +
           std::to_string(m.titlePicture.height) + "\" alt=\"" + EscapeMarkup(m.title) + "\">\n";
    php += "<!-- /wp:html -->\n";
    return php;
}

// ---- block markup ----

std::string Heading(const std::string& text) {
    return "<!-- wp:heading {\"textAlign\":\"center\"} -->\n"
           "<h2 class=\"has-text-align-center\">" +
           EscapeMarkup(text) + "</h2>\n<!-- /wp:heading -->\n\n";
}

std::string Paragraph(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i > 0 ? "<br>" : "") + EscapeMarkup(lines[i]);
    }
    return "<!-- wp:paragraph -->\n<p>" + text + "</p>\n<!-- /wp:paragraph -->\n\n";
}

// The lines the design leaves for the person to say who they are: the profile sample's
// parts that have neither a heading nor links.
std::vector<std::string> AboutLines(const PageModel& m) {
    std::vector<std::string> lines;
    for (const SampleSection& section : m.profileSample) {
        if (section.heading.empty() && section.links.empty()) {
            lines.insert(lines.end(), section.lines.begin(), section.lines.end());
        }
    }
    return lines;
}

std::string ProfilePart(const PageModel& m) {
    std::string html =
        "<!-- wp:group {\"tagName\":\"aside\",\"className\":\"pagimar-perfil\"} -->\n"
        "<aside class=\"wp-block-group pagimar-perfil\">"
        "<!-- wp:group {\"className\":\"pagimar-conteudo\"} -->\n"
        "<div class=\"wp-block-group pagimar-conteudo\">"
        "<!-- wp:site-tagline {\"textAlign\":\"center\"} /-->"
        "\n\n";
    html += Heading("Sobre");
    const std::vector<std::string> about = AboutLines(m);
    html += Paragraph(about.empty() ? std::vector<std::string>{"Escreva aqui sobre você."} : about);
    html += Heading("Páginas");
    html += "<!-- wp:page-list /-->\n\n";
    html += Heading("Passado");
    html += "<!-- wp:archives /--></div>\n<!-- /wp:group --></aside>\n<!-- /wp:group -->\n";
    return html;
}

std::string TitlePart(const std::string& slug) {
    return "<!-- wp:site-title {\"level\":1,\"className\":\"pagimar-nome\"} /-->\n\n"
           "<!-- wp:pattern {\"slug\":\"" +
           slug + "/titulo\"} /-->\n";
}

// A template: the title picture, the posts block holding `posts`, the profile block.
std::string Template(const std::string& posts) {
    return "<!-- wp:template-part {\"slug\":\"titulo\",\"tagName\":\"header\"} /-->\n\n"
           "<!-- wp:group {\"tagName\":\"main\",\"className\":\"pagimar-posts\"} -->\n"
           "<main class=\"wp-block-group pagimar-posts\">"
           "<!-- wp:group {\"className\":\"pagimar-conteudo\"} -->\n"
           "<div class=\"wp-block-group pagimar-conteudo\">" +
           posts +
           "</div>\n<!-- /wp:group --></main>\n<!-- /wp:group -->\n\n"
           "<!-- wp:template-part {\"slug\":\"perfil\"} /-->\n";
}

std::string IndexTemplate() {
    return Template(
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

std::string SingleTemplate() {
    return Template("<!-- wp:post-title {\"level\":1} /-->\n\n"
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

std::string PageTemplate() {
    return Template("<!-- wp:post-title {\"level\":1} /-->\n\n<!-- wp:post-content /-->");
}

// ---- readme.txt ----

std::string Readme(const PageModel& m) {
    std::string text = "=== " + ThemeName(m) + " ===\n";
    text += std::string("Requires at least: ") + kRequiresWordPress + "\n";
    text += std::string("Tested up to: ") + kTestedWordPress + "\n";
    text += std::string("Requires PHP: ") + kRequiresPhp + "\n";
    text += std::string("Version: ") + kThemeVersion + "\n";
    text += "License: GPLv2 or later\n";
    text += std::string("License URI: ") + kLicenseUri + "\n\n";
    text += Description(m) + "\n\n";
    text += "== Description ==\n\n";
    text +=
        "A imagem do desenho fica no canto de cima da página e a faixa de fundo se repete\n"
        "para baixo. Os dois blocos ficam onde foram desenhados: o dos posts mostra as\n"
        "postagens do blog (título, data, texto e o link para os comentários) e, numa\n"
        "postagem, os comentários; o do perfil mostra a descrição do site, um texto \"Sobre\",\n"
        "as páginas e os arquivos. Em telas mais estreitas que a imagem, os blocos ficam um\n"
        "embaixo do outro.\n\n"
        "No editor do site (Aparência > Editor) mudam-se as cores da paleta, as fontes, os\n"
        "tamanhos de letra e o conteúdo dos blocos; as posições e os tamanhos dos blocos\n"
        "ficam na folha de estilo (style.css).\n\n";
    text += "== Installation ==\n\n";
    text += "1. No painel do WordPress, abra Aparência > Temas > Adicionar novo > Enviar tema.\n"
            "2. Escolha este arquivo .zip e clique em \"Instalar agora\".\n"
            "3. Clique em \"Ativar\".\n\n";
    text += "== Changelog ==\n\n";
    text += std::string("= ") + kThemeVersion + " =\n* Tema feito no Pagimar.\n\n";
    text += "== Copyright ==\n\n";
    text += "As imagens em assets/images e screenshot.png são do desenho de quem fez este tema.\n";
    return text;
}

Bitmap DecodeComposed(const std::string& bytes, const std::filesystem::path& file) {
    try {
        return DecodeJpeg(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    } catch (const InvalidPicture& e) {
        throw InvalidPicture(e, file);
    }
}

} // namespace

std::string WordPressThemeSlug(const std::string& title) {
    std::string words;
    bool gap = false;
    for (const char32_t c : CodePoints(title)) {
        const std::string letters = AsciiLetters(c);
        if (letters.empty()) {
            gap = true;
            continue;
        }
        if (gap && !words.empty()) {
            words += '-';
        }
        gap = false;
        words += letters;
    }
    if (words.size() > kMostSlugCharacters) {
        // Cut between words when one ends inside the limit.
        const bool inWord = words[kMostSlugCharacters] != '-';
        words.resize(kMostSlugCharacters);
        const std::size_t lastGap = words.rfind('-');
        if (inWord && lastGap != std::string::npos) {
            words.resize(lastGap);
        }
    }
    while (!words.empty() && words.back() == '-') {
        words.pop_back();
    }
    return words.empty() ? std::string("pagimar") : "pagimar-" + words;
}

std::vector<ThemeFile> WordPressThemeTextFiles(const PageModel& model,
                                               const std::vector<std::string>& pictureColors) {
    const std::string slug = WordPressThemeSlug(model.title);
    const Design design = MakeDesign(model, pictureColors);
    return {
        {"style.css", StyleSheet(model, design, slug)},
        {"theme.json", ThemeJson(model, design)},
        {"functions.php", FunctionsPhp(slug)},
        {"readme.txt", Readme(model)},
        {"templates/index.html", IndexTemplate()},
        {"templates/single.html", SingleTemplate()},
        {"templates/page.html", PageTemplate()},
        {"parts/titulo.html", TitlePart(slug)},
        {"parts/perfil.html", ProfilePart(model)},
        {"patterns/titulo.php", TitlePattern(model, slug)},
    };
}

void ExportWordPressTheme(const PageModel& model, const std::filesystem::path& zipFile) {
    // Both pictures are read and decoded before anything is built: a bad one changes nothing.
    const std::string picture = ReadWholeFile(model.titlePicture.file);
    const std::string strip = model.strip ? ReadWholeFile(model.strip->file) : std::string();
    const Bitmap pictureBitmap = DecodeComposed(picture, model.titlePicture.file);
    const Bitmap stripBitmap = model.strip ? DecodeComposed(strip, model.strip->file) : Bitmap();

    std::vector<std::string> colors;
    for (const TColor color : DominantColors(pictureBitmap)) {
        colors.push_back(ColorToHex(color));
    }

    const std::string top = WordPressThemeSlug(model.title) + "/";
    ZipWriter zip(zipFile);
    std::set<std::string> folders;
    const auto add = [&](const std::string& path, std::string_view bytes, bool compress) {
        const std::string name = top + path;
        // Each folder's own entry before its first file, for unzip programs that want them.
        for (std::size_t slash = 0; (slash = name.find('/', slash)) != std::string::npos; ++slash) {
            const std::string folder = name.substr(0, slash + 1);
            if (folders.insert(folder).second) {
                zip.AddFolder(folder);
            }
        }
        zip.AddFile(name, bytes, compress);
    };
    for (const ThemeFile& file : WordPressThemeTextFiles(model, colors)) {
        add(file.path, file.bytes, true);
    }
    add(kImagesFolder + std::string(kTitlePictureName), picture, false);
    if (model.strip) {
        add(kImagesFolder + std::string(kStripName), strip, false);
    }
    add("screenshot.png", EncodePng(ThemeScreenshot(model, pictureBitmap, stripBitmap)), false);
    WriteFileAtomically(zipFile, zip.Finish());
}

} // namespace pagimar
