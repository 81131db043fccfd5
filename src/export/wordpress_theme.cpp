/*
 * Turns a page model into a WordPress theme zip. ExportWordPressTheme decodes the pictures, takes
 * their main colours, and has WordPressThemeTextFiles build the text files from them and the
 * model; it then adds the pictures and a screenshot. All of this happens in memory, and the target
 * is written in the last step, so a failure before it leaves an existing zip as it was. One slug,
 * made from the theme's name, ties together the folder, the pattern names and the PHP names.
 */
#include "export/wordpress_theme.h"

#include "analysis/palette.h"
#include "common/atomic_file.h"
#include "export/design_css.h"
#include "export/screenshot_png.h"
#include "export/theme_files.h"
#include "export/theme_screenshot.h"
#include "export/wordpress_style_sheet.h"
#include "export/wordpress_templates.h"
#include "export/wordpress_theme_info.h"
#include "export/wordpress_theme_json.h"
#include "export/zip_writer.h"
#include "style/color_to_hex.h"

#include <tuple>

namespace pagimar {

namespace {

using namespace wordpress;

// A PHP name from the slug: "-" is "_", and a name starts with no digit.
std::string PhpName(const std::string& slug) {
    // "meu-blog" gives "meu_blog" and "2024-blog" gives "tema_2024_blog". Only dashes are
    // replaced, so the slug must hold no other character PHP refuses in a name.
    std::string name = !slug.empty() && slug[0] >= '0' && slug[0] <= '9' ? "tema_" + slug : slug;
    for (char& c : name) {
        if (c == '-') {
            c = '_';
        }
    }
    return name;
}

std::string FunctionsPhp(const std::string& slug) {
    // PHP functions share one global space with WordPress and its plugins; the slug in front keeps
    // the name apart from theirs.
    const std::string function = PhpName(slug) + "_estilo";
    std::string php = "<?php\n";
    php += "/**\n * Tema feito no Pagimar: carrega a folha de estilo do tema nas páginas do site.\n"
           " *\n * @package " +
           slug + "\n */\n\n";
    // WordPress defines ABSPATH, so the file stops here when it is requested directly, where the
    // functions below do not exist.
    php += "if ( ! defined( 'ABSPATH' ) ) {\n\texit;\n}\n\n";
    php += "/**\n"
           " * Enfileira style.css antes dos estilos globais: o que se muda no editor do site\n"
           " * (cores, fontes) vale mais que os valores do desenho.\n"
           " */\n";
    php += "function " + function + "() {\n";
    // The sheet's modification time is its version in the URL, so browsers fetch it anew after
    // style.css changes.
    php += "\twp_enqueue_style( '" + slug +
           "', get_stylesheet_uri(), array(), (string) filemtime( get_stylesheet_directory() . "
           "'/style.css' ) );\n";
    php += "}\n";
    // Priority 9 runs before the default 10, at which WordPress enqueues its global styles;
    // between equal selectors the later sheet wins, so the editor's changes do.
    php += "add_action( 'wp_enqueue_scripts', '" + function + "', 9 );\n";
    return php;
}

std::string Readme(const PageModel& m) {
    std::string text = "=== " + ThemeName(m) + " ===\n";
    text += std::string("Requires at least: ") + kRequiresWordPress + "\n";
    text += std::string("Tested up to: ") + kTestedWordPress + "\n";
    text += std::string("Requires PHP: ") + kRequiresPhp + "\n";
    text += std::string("Version: ") + kThemeVersion + "\n";
    text += "License: GPLv2 or later\n";
    text += std::string("License URI: ") + kLicenseUri + "\n\n";
    text += ThemeDescription(m) + "\n\n";
    text += "== Description ==\n\n";
    // This text describes what the templates and style.css do, so it has to change with them.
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
    text += ThemeName(m) + ", de " + ThemeAuthor(m) + ".\n";
    text += "As imagens em assets/images e screenshot.png são do desenho de quem fez este tema.\n";
    return text;
}

} // namespace

std::vector<ThemeFile> WordPressThemeTextFiles(const PageModel& model,
                                               const std::vector<std::string>& pictureColors) {
    // ExportWordPressTheme computes the slug for the folder the same way; the two must agree, as
    // the folder's name is the theme's text domain.
    const std::string slug = WordPressThemeSlug(ThemeName(model));
    // style.css and theme.json get the same presets, since the sheet's values refer to CSS
    // variables WordPress makes from theme.json.
    const ThemePresets presets = MakeThemePresets(model, pictureColors);
    std::vector<ThemeFile> files = {
        {"style.css", StyleSheet(model, presets, slug)},
        {"theme.json", ThemeJson(model, presets)},
        {"functions.php", FunctionsPhp(slug)},
        {"readme.txt", Readme(model)},
        {"templates/index.html", IndexTemplate(model, slug)},
        {"templates/single.html", SingleTemplate(model, slug)},
        {"templates/page.html", PageTemplate(model, slug)},
        {"parts/titulo.html", TitlePart(slug)},
        {"parts/perfil.html", ProfilePart(model, slug)},
        {"patterns/titulo.php", TitlePattern(model, slug)},
    };
    // The tuples hold addresses, so no block or picture is copied: *image is the optional and
    // **image the picture in it.
    for (const auto& [block, image, which] :
         {std::tuple{&model.posts, &model.postsTitleImage, "posts"},
          std::tuple{&model.profile, &model.profileTitleImage, "perfil"}}) {
        // The same test as in TitlePatternBlock, so the markup names a block title's pattern
        // exactly when its file is written.
        if (*image) {
            files.push_back(
                {BlockTitlePatternPath(which), BlockTitlePattern(*block, **image, which, slug)});
        }
    }
    return files;
}

void ExportWordPressTheme(const PageModel& model, const std::filesystem::path& zipFile) {
    // Both pictures are decoded before anything is built: a bad one changes nothing.
    const ComposedPicture& pictures = *model.pictures;
    const Bitmap& pictureBitmap = pictures.Shown();
    const Bitmap noStrip;
    // Without a strip the reference is bound to the empty noStrip, which has to live until the
    // screenshot is drawn.
    const Bitmap& stripBitmap = model.strip ? pictures.ShownStrip() : noStrip;

    std::vector<std::string> colors;
    // The order is kept, as MakeThemePresets numbers the palette's "imagem-1", "imagem-2" and so
    // on by it.
    for (const TColor color : DominantColors(pictureBitmap)) {
        colors.push_back(ColorToHex(color));
    }

    const std::string top = WordPressThemeSlug(ThemeName(model)) + "/";
    // The writer takes the path just to name it in errors; it opens nothing on disk.
    ZipWriter zip(zipFile);
    for (const ThemeFile& file : WordPressThemeTextFiles(model, colors)) {
        // The text is deflated; the pictures and the screenshot below are stored as they are,
        // being compressed already.
        zip.AddFileInFolders(top + file.path, file.bytes, true);
    }
    for (const ThemePicture& picture : ThemePictures(model)) {
        zip.AddFileInFolders(top + kImagesFolder + picture.name, picture.bytes, false);
    }
    zip.AddFileInFolders(top + "screenshot.png",
                         ScreenshotPng(ThemeScreenshot(model, pictureBitmap, stripBitmap)), false);
    // Finish closes the archive and moves its bytes out, so no entry can be added after it.
    WriteFileAtomically(zipFile, zip.Finish());
}

} // namespace pagimar
