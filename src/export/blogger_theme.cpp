#include "export/blogger_theme.h"

#include "common/atomic_file.h"
#include "common/errors.h"
#include "export/blogger_widgets.h"
#include "export/design_css.h"
#include "export/markup.h"
#include "picture/composed_names.h"

#include <cassert>
#include <system_error>
#include <utility>
#include <vector>

namespace pagimar {

namespace {

struct Variable {
    std::string name;
    std::string description;
    std::string type; // "color" or "font"
    std::string value;
};

struct VariableGroup {
    std::string description;
    std::string selector;
    std::vector<Variable> variables;
};

// A font variable's value: the shorthand with its family names in single quotes. Blogger reads
// the declarations out of a comment in the skin's character data, where a double quote would
// end the attribute and an entity would stay as written.
std::string SkinFont(const PageFont& font) {
    std::string text = FontShorthand(font);
    for (char& c : text) {
        if (c == '"') {
            c = '\'';
        }
    }
    return text;
}

// Theme Designer shows each group under its description and lets the person change every
// variable; the sheet uses them only as $(name). A block's background and its scrollbar's track
// are colour variables at the block's opacity, rgba() as Blogger's colour variables take it: the
// block's text, links and border stay opaque.
std::vector<VariableGroup> Variables(const PageModel& m) {
    const auto block = [](const std::string& prefix, const std::string& what, const PageBlock& b) {
        return std::vector<Variable>{
            {prefix + ".background.color", "Fundo do bloco " + what, "color",
             TranslucentColor(b.background, b.opacityPercent)},
            {prefix + ".border.color", "Borda do bloco " + what, "color", b.borderColor},
            {prefix + ".scrollbar.track.color", "Trilho da barra de rolagem do bloco " + what,
             "color", TranslucentColor(b.scrollbarTrack, b.opacityPercent)},
        };
    };
    return {
        {"Página",
         "body",
         {
             {"body.background.color", "Fundo da página", "color", m.colors.background},
             {"body.text.color", "Cor do texto", "color", m.colors.text},
             {"scrollbar.color", "Barras de rolagem", "color", m.colors.scrollbar},
             {"body.font", "Fonte do texto", "font", SkinFont(m.textFont)},
             {"heading.font", "Fonte dos subtítulos", "font", SkinFont(m.headingFont)},
         }},
        {"Links",
         "a",
         {
             {"link.color", "Cor dos links", "color", m.colors.link},
             {"link.visited.color", "Cor dos links visitados", "color", m.colors.visited},
             {"link.hover.color", "Fundo do link sob o ponteiro", "color",
              m.colors.hoverBackground},
             {"link.font", "Fonte dos links", "font", SkinFont(m.linkFont)},
         }},
        {"Bloco dos posts", ".pagimar-posts", block("posts", "dos posts", m.posts)},
        {"Bloco do perfil", ".pagimar-perfil", block("perfil", "do perfil", m.profile)},
    };
}

// Each colour and font of the sheet as a reference to its variable.
CssTokens Tokens(const std::vector<VariableGroup>& groups) {
    const auto ref = [&](const std::string& name) {
        for (const auto& group : groups) {
            for (const auto& v : group.variables) {
                if (v.name == name) {
                    return "$(" + name + ")";
                }
            }
        }
        assert(!"a variable the sheet uses is not declared");
        return std::string();
    };
    CssTokens t;
    t.background = ref("body.background.color");
    t.text = ref("body.text.color");
    t.scrollbar = ref("scrollbar.color");
    t.textFont = ref("body.font");
    t.headingFont = ref("heading.font");
    t.link = ref("link.color");
    t.visited = ref("link.visited.color");
    t.hoverBackground = ref("link.hover.color");
    t.linkFont = ref("link.font");
    for (const auto& [prefix, block] : {std::pair{"posts", &t.posts}, {"perfil", &t.profile}}) {
        const std::string p = prefix;
        *block = {ref(p + ".background.color"), ref(p + ".border.color"),
                  ref(p + ".scrollbar.track.color")};
    }
    return t;
}

// A value in a declaration's double quotes. Colours and font shorthands hold none of these
// characters (SkinFont turns the quotes to single ones, which stay as they are); the
// references only keep a change to the font table from breaking the declarations.
std::string DeclarationValue(const std::string& value) {
    std::string text;
    for (const char c : value) {
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        default:
            text += c;
        }
    }
    return text;
}

std::string Declarations(const std::vector<VariableGroup>& groups) {
    std::string text = "/* Variáveis do Designer de temas\n";
    for (const auto& group : groups) {
        text += "<Group description=\"" + EscapeMarkup(group.description) + "\" selector=\"" +
                EscapeMarkup(group.selector) + "\">\n";
        for (const auto& v : group.variables) {
            text += "  <Variable name=\"" + v.name + "\" description=\"" +
                    EscapeMarkup(v.description) + "\" type=\"" + v.type + "\" default=\"" +
                    DeclarationValue(v.value) + "\" value=\"" + DeclarationValue(v.value) +
                    "\"/>\n";
        }
        text += "</Group>\n";
    }
    return text + "*/\n";
}

// What the Blogger widgets' own markup needs to look like the blocks of the design page.
std::string WidgetRules(const CssTokens& t) {
    std::string css;
    // The blog's name stays in the page for readers and search engines; the picture shows it.
    css += ".pagimar-nome {\n  position: absolute;\n  width: 1px;\n  height: 1px;\n"
           "  margin: 0;\n  overflow: hidden;\n  clip: rect(0 0 0 0);\n  white-space: nowrap;\n}\n";
    css += ".pagimar-posts .widget, .pagimar-perfil .widget {\n  margin: 0;\n  padding: 5px;\n"
           "  color: " +
           t.text + ";\n  font: " + t.textFont + ";\n}\n";
    css += ".pagimar-posts .post-body {\n  text-align: justify;\n}\n";
    css += ".pagimar-perfil .widget h2, .pagimar-perfil .widget h3 {\n  margin: 0 0 4px;\n"
           "  text-align: center;\n  color: " +
           t.text + ";\n  font: " + t.headingFont + ";\n}\n";
    return css;
}

std::string LeadingComment(bool withStrip, bool withBlockTitles, bool hosted) {
    std::string text = "<!--\n";
    text += "  Tema do Blogger feito no Pagimar (layouts versão 3).\n\n";
    text +=
        "  Como instalar: no painel do Blogger, abra \"Tema\", clique na seta ao lado de\n"
        "  \"Personalizar\" e escolha \"Backup\" para guardar uma cópia do tema atual. Depois,\n"
        "  no mesmo menu, escolha \"Restaurar\" e envie este arquivo.\n\n";
    if (hosted) {
        // The address itself stays out: a comment may not hold "--", an address may.
        text +=
            "  As imagens do desenho ficam no endereço das imagens que você informou: envie\n"
            "  para lá os arquivos da pasta cujo nome termina em \"-imagens\", gravada ao lado\n"
            "  deste arquivo, sem mudar os nomes deles, antes de restaurar o tema.\n"
            "-->\n";
        return text;
    }
    if (withStrip) {
        text += "  As duas imagens do desenho estão dentro deste arquivo, no b:skin, como\n"
                "  endereços data: (1image.jpg, a imagem do título, e 1image_fnd.jpg, a faixa que\n"
                "  se repete para baixo). Para usar imagens hospedadas no lugar delas:\n";
    } else {
        text += "  A imagem do desenho (1image.jpg, a imagem do título) está dentro deste\n"
                "  arquivo, no b:skin, como endereço data:. Para usar uma imagem hospedada:\n";
    }
    text += "  1. envie as imagens da pasta images para um serviço de imagens (ou para uma\n"
            "     postagem do próprio blog, que pode ficar como rascunho) e copie o endereço\n"
            "     de cada uma;\n"
            "  2. no b:skin, procure o comentário com o nome da imagem: logo depois dele,\n"
            "     troque todo o url(data:image/jpeg;base64,...) por url(endereço da imagem);\n"
            "  3. envie o tema de novo (ou cole o texto em \"Editar HTML\" e salve).\n"
            "  Com as imagens hospedadas o tema fica bem menor.\n";
    if (withBlockTitles) {
        text += "  Os títulos dos blocos também são imagens (PNG) dentro deste arquivo: cada um\n"
                "  num <img src=\"data:image/png;base64,...\"> logo antes da sua seção. Para\n"
                "  hospedá-los, troque o src de cada um pelo endereço da imagem.\n";
    }
    text += "-->\n";
    return text;
}

std::string DataUrl(const char* name, std::string_view bytes) {
    return std::string("/* ") + name + " */ url(data:image/jpeg;base64," + Base64(bytes) + ")";
}

// A picture where the person hosts it: the address holds no quote, parenthesis or space, so
// it stands in url() as it is.
std::string HostedUrl(const PageModel& model, const char* name) {
    return std::string("/* ") + name + " */ url(" + model.pictureAddress + name + ")";
}

// A block title's picture in the body, right before its section: XML wants the tag closed.
// `hostedAddress`, when not empty, is where the person hosts `name`.
std::string TitleTag(const PageBlock& block, const std::optional<BlockTitleImage>& image,
                     const char* which, const std::string& hostedAddress, const char* name) {
    if (!image) {
        return {};
    }
    const std::string src = hostedAddress.empty() ? "data:image/png;base64," + Base64(image->png)
                                                  : EscapeMarkup(hostedAddress + name);
    std::string tag = BlockTitleTag(block, *image, which, src);
    tag.back() = '/';
    return tag + ">\n";
}

std::string SectionName(const std::string& title, const char* fallback) {
    return EscapeMarkup(title.empty() ? std::string(fallback) : title);
}

} // namespace

std::string BloggerThemeXml(const PageModel& model) {
    const auto groups = Variables(model);
    const CssTokens tokens = Tokens(groups);
    CssPictureUrls urls;
    const bool hosted = !model.pictureAddress.empty();
    urls.title = hosted ? HostedUrl(model, kComposedPictureName)
                        : DataUrl(kComposedPictureName, model.pictures->PictureBytes());
    if (model.strip) {
        urls.strip = hosted ? HostedUrl(model, kStripPictureName)
                            : DataUrl(kStripPictureName, model.pictures->StripBytes());
    }
    const std::string css = Declarations(groups) +
                            DesignStyleSheet(model, tokens, TitlePictureAs::kBackground, urls) +
                            WidgetRules(tokens);

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    xml += LeadingComment(model.strip.has_value(),
                          model.postsTitleImage.has_value() || model.profileTitleImage.has_value(),
                          hosted);
    xml += "<!DOCTYPE html>\n";
    xml += "<html b:defaultwidgetversion='2' b:layoutsVersion='3' b:responsive='true' "
           "expr:dir='data:blog.languageDirection' lang='" +
           EscapeMarkup(model.language) +
           "' xmlns='http://www.w3.org/1999/xhtml' "
           "xmlns:b='http://www.google.com/2005/gml/b' "
           "xmlns:data='http://www.google.com/2005/gml/data' "
           "xmlns:expr='http://www.google.com/2005/gml/expr'>\n";
    xml += "<head>\n";
    xml += "<meta content='width=device-width, initial-scale=1' name='viewport'/>\n";
    xml += "<b:include data='blog' name='all-head-content'/>\n";
    xml += "<title><data:blog.pageTitle/></title>\n";
    xml += "<b:skin><![CDATA[\n" + css + "]]></b:skin>\n";
    xml += "</head>\n<body>\n";
    xml += "<header class='pagimar-titulo'>\n"
           "<h1 class='pagimar-nome'><a expr:href='data:blog.homepageUrl'><data:blog.title/>"
           "</a></h1>\n"
           "</header>\n";
    xml += TitleTag(model.posts, model.postsTitleImage, "posts", model.pictureAddress,
                    kPostsTitleImageName);
    xml += "<b:section class='pagimar-posts' id='postagem' maxwidgets='1' name='" +
           SectionName(model.posts.title, "Posts") + "' showaddelement='no'>\n";
    xml += blogger::BlogWidget();
    xml += "</b:section>\n";
    xml += TitleTag(model.profile, model.profileTitleImage, "perfil", model.pictureAddress,
                    kProfileTitleImageName);
    xml += "<b:section class='pagimar-perfil' id='perfil' name='" +
           SectionName(model.profile.title, "Perfil") + "' showaddelement='yes'>\n";
    xml += blogger::ProfileWidget();
    xml += blogger::LinkListWidget();
    xml += blogger::BlogArchiveWidget();
    xml += "</b:section>\n";
    xml += "</body>\n</html>\n";
    return xml;
}

std::filesystem::path BloggerPicturesFolder(const std::filesystem::path& xmlFile) {
    std::filesystem::path folder = xmlFile;
    folder.replace_filename(xmlFile.stem().string() + kHostedPicturesSuffix);
    return folder;
}

std::vector<std::filesystem::path> ExportBloggerTheme(const PageModel& model,
                                                      const std::filesystem::path& xmlFile) {
    std::vector<std::filesystem::path> written;
    if (!model.pictureAddress.empty()) {
        // The pictures the theme points at, for the person to upload where they said.
        const std::filesystem::path folder = BloggerPicturesFolder(xmlFile);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            throw FileError(FileAction::kCreateFolder, folder, ec.value());
        }
        const auto write = [&](const char* name, std::string_view bytes) {
            WriteFileAtomically(folder / name, bytes);
            written.push_back(folder / name);
        };
        write(kComposedPictureName, model.pictures->PictureBytes());
        if (model.strip) {
            write(kStripPictureName, model.pictures->StripBytes());
        }
        if (model.postsTitleImage) {
            write(kPostsTitleImageName, model.postsTitleImage->png);
        }
        if (model.profileTitleImage) {
            write(kProfileTitleImageName, model.profileTitleImage->png);
        }
    }
    WriteFileAtomically(xmlFile, BloggerThemeXml(model));
    written.push_back(xmlFile);
    return written;
}

} // namespace pagimar
