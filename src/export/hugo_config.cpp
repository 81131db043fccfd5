/*
 * Writes the TOML files of a Hugo theme and the contents of its example site, as strings the
 * theme's exporter puts on disk. The design's texts pass through TomlString before they reach a
 * file, while the fixed lines are written as TOML directly. ThemeConfig supplies the parameters
 * that the profile and head templates read, and ExampleSiteConfig points a small site back at the
 * theme it lies in. Key order matters throughout, since a TOML key belongs to the last table
 * header above it.
 */
#include "export/hugo_config.h"

#include "export/hugo_theme_info.h"
#include "export/toml_string.h"

namespace pagimar::hugo {

namespace {

std::string Name(const PageModel& m) {
    return m.title.empty() ? std::string("Pagimar") : m.title;
}

// The title is put between plain quotes here; TomlString escapes them later, when ThemeToml passes
// it the whole sentence.
std::string Description(const PageModel& m) {
    return m.title.empty() ? std::string("Tema do Hugo feito no Pagimar.")
                           : "Tema do Hugo feito no Pagimar com o desenho \"" + m.title + "\".";
}

} // namespace

// The constant must stay at the very start: HugoFolderNeedsAsking recognises an earlier export by
// theme.toml beginning with it.
std::string ThemeToml(const PageModel& m) {
    std::string toml = kThemeTomlFirstLine;
    toml += "name = " + TomlString(Name(m)) + "\n";
    toml += "license = \"GPL-2.0-or-later\"\n";
    toml += "licenselink = \"https://www.gnu.org/licenses/gpl-2.0.html\"\n";
    toml += "description = " + TomlString(Description(m)) + "\n";
    toml += "tags = [\"blog\", \"responsive\"]\n";
    toml += "features = [\"posts\", \"profile\", \"menu\"]\n";
    toml += std::string("min_version = \"") + kMinHugoVersion + "\"\n\n";
    // From here on keys belong to the author table, so any new top-level key has to go above this
    // line.
    toml += "[author]\n";
    toml += "  name = " + TomlString(m.author) + "\n";
    if (!m.authorUri.empty()) {
        toml += "  homepage = " + TomlString(m.authorUri) + "\n";
    }
    return toml;
}

std::string ThemeConfig(const PageModel& m) {
    std::string toml = "# O que o bloco do perfil mostra quando o site não diz outra coisa: um\n"
                       "# [params] no hugo.toml do site vale mais que este.\n";
    toml += "[params]\n";
    toml += "  description = " + TomlString(m.description) + "\n";
    toml += "  author = " + TomlString(m.author) + "\n";
    // When the key is missing, the profile template finds no authoruri and prints the author's
    // name without a link.
    if (!m.authorUri.empty()) {
        toml += "  authoruri = " + TomlString(m.authorUri) + "\n";
    }
    return toml;
}

// HugoFolderNeedsAsking searches this text for the whole line `theme = ` with the quoted folder
// name, between two line breaks. Changing its spacing or quoting here would make earlier exports
// look like foreign folders.
std::string ExampleSiteConfig(const PageModel& m, const std::string& themeName) {
    std::string toml =
        "# Site de exemplo do tema. Nesta pasta, \"hugo\" escreve o site em public/ e\n"
        "# \"hugo server\" o mostra em http://localhost:1313/.\n";
    toml += "baseURL = \"/\"\n";
    // An untitled design gives the site its description as a title, not the "Pagimar" that names
    // the theme.
    toml += "title = " + TomlString(m.title.empty() ? m.description : m.title) + "\n";
    toml += "languageCode = " + TomlString(m.language) + "\n";
    // The theme is the folder this example site is in: its name, in the folder above it.
    toml += "theme = " + TomlString(themeName) + "\n";
    // Counted from the example site's folder: for themes/azul/exampleSite, "../.." is themes,
    // where the theme "azul" is found.
    toml += "themesDir = \"../..\"\n";
    // The written pages address each other relatively, so they also open from the disk.
    toml += "relativeURLs = true\n\n";
    toml += "# A descrição e o autor que o perfil mostra vêm do tema (config.toml); para outros,\n"
            "# escreva aqui:\n# [params]\n#   description = \"...\"\n#   author = \"...\"\n\n";
    // The menu tables come last, because top-level keys written after them would become part of a
    // menu entry. Hugo puts lower weights first, so 10 comes before 20.
    toml += "[[menu.main]]\n  name = \"Início\"\n  pageRef = \"/\"\n  weight = 10\n\n";
    toml += "[[menu.main]]\n  name = \"Postagens\"\n  pageRef = \"/posts\"\n  weight = 20\n";
    return toml;
}

// The posts are dated one day apart, so Hugo's newest-first order lists them in the reverse of the
// order here. The second holds a <!--more--> mark and so shows the "Continue lendo" branch of
// PostsPartial; the other two are listed whole.
std::vector<SamplePost> SamplePosts() {
    return {
        {"bem-vindo.md",
         "+++\ntitle = \"Bem-vindo ao blog\"\ndate = 2024-03-01T10:00:00-03:00\n+++\n\n"
         "Este é o site de exemplo do tema. As postagens aparecem no bloco dos posts, da mais\n"
         "nova para a mais antiga, e o bloco do perfil mostra a descrição do blog, quem escreve\n"
         "e o menu do site.\n\n"
         "Cada postagem é um arquivo em `content/posts`, com o título e a data no começo.\n"},
        {"como-escrever.md",
         "+++\ntitle = \"Como escrever uma postagem\"\ndate = 2024-03-02T10:00:00-03:00\n+++\n\n"
         "Crie um arquivo novo em `content/posts`, por exemplo com `hugo new posts/minha.md`,\n"
         "e escreva em Markdown:\n\n"
         "- **negrito** e *itálico*;\n"
         "- listas como esta;\n"
         "- [links](https://gohugo.io/) e imagens.\n\n"
         "<!--more-->\n\n"
         "O que vem depois da marca `more` só aparece na página da postagem; na lista aparece\n"
         "um link para continuar lendo.\n"},
        {"o-desenho.md",
         "+++\ntitle = \"O desenho do blog\"\ndate = 2024-03-03T10:00:00-03:00\n+++\n\n"
         "A imagem do título, as cores e o lugar de cada bloco vêm do desenho feito no Pagimar.\n"
         "Numa tela mais estreita que a imagem, como a de um celular, os blocos ficam um embaixo\n"
         "do outro.\n\n"
         "Para usar o tema no seu site, copie a pasta do tema para `themes/` e escreva o nome\n"
         "dela em `theme` no `hugo.toml` do site.\n"},
    };
}

} // namespace pagimar::hugo
