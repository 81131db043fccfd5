/*
 * Joins the design form's fixed captions with entries made from the publishing texts into one
 * list, which name lookups then search in order. The list is built on first use and kept for the
 * rest of the program, so the spans and pointers handed out refer to that one shared copy. Several
 * names can share one control, so only the name identifies an entry.
 */
#include "workflow/setting_labels.h"

#include "settings/layout_settings.h"
#include "settings/publishing_texts.h"

#include <algorithm>
#include <vector>

namespace pagimar {

namespace {

// What the design form shows; tests/ui holds the form's captions to these.
constexpr SettingLabel kFormLabels[] = {
    {"TextSize", "TextSize", "Tamanho do Texto"},
    {"AltMens", "AltMens", "Altura dos Posts"},
    {"LarMens", "LarMens", "Largura dos Posts"},
    {"AltPerfil", "AltPerfil", "Altura do Perfil"},
    {"LarPerfil", "LarPerfil", "Largura do Perfil"},
    {"Opaco", "Opaco", "Transparência dos Blocos"},
    {"HorMen", "HorMen", "Esq. Posts"},
    {"VerMen", "VerMen", "Topo Post"},
    {"HorPerfil", "HorPerfil", "Esq. Perfil"},
    {"VerPerfil", "VerPerfil", "Topo Perfil"},
    {"HorTit", "HorTit", "Esq. Título"},
    {"VerTit", "VerTit", "Topo Título"},
    {"comfundo", "comfundo", "Com Imagem de Fundo"},
    {"LinkSub", "LinkSub", "Sublinhado"},
    {"VisSub", "VisSub", "Sublinhado"},
    {"Infin_Perfil", "Infin_Perfil", "Altura infinita do Perfil"},
    {"Infin_Mens", "Infin_Mens", "Altura infinita dos Posts"},
    {"titulopag", "titulopag", "Título da Página"},
    {"PostsName", "PostsName", "Título \"Posts\""},
    {"PerfilName", "PerfilName", "Título \"Perfil\""},
    {"BordaTipo", "BordaTipo", kBorderPrompt},
    {"BackgroundHex", "corimg", "Cor do fundo"},
    {"TextHex", "cortexto", "Cor do Texto"},
    {"ScrollbarHex", "corbarra", "Cor da Barra de Rolagem"},
    {"BorderHex", "BordaCorBto", "Cor da Borda"},
    {"LinkHex", "CorLink", "Cor dos Links"},
    {"VisitedHex", "CorVis", "Cor Visitado"},
    {"HoverHex", "FndLnk", "Fundo Pairado"},
    // The title's face, size and colour are chosen in one font dialog.
    {"TitleFontName", "FonteTitulo", "Fonte do Título"},
    {"TitleFontSize", "FonteTitulo", "Fonte do Título"},
    {"TitleFontStyle", "FonteTitulo", "Fonte do Título"},
    {"TitleFontUnderline", "FonteTitulo", "Fonte do Título"},
    {"TitleFontStrikeOut", "FonteTitulo", "Fonte do Título"},
    {"TitleColor", "FonteTitulo", "Fonte do Título"},
    {"ShadowColor", "SombraBto", "Cor da Sombra"},
    {"BlockHex", "CorBlocos", "Cor dos blocos"},
    {"TextFont", "FonteTexto", "Fonte do texto"},
};

// The form entries come first, then the picture width, then one entry per publishing text. The
// added entries have an empty control.
std::vector<SettingLabel> MakeLabels() {
    std::vector<SettingLabel> labels(std::begin(kFormLabels), std::end(kFormLabels));
    // Asked for when a picture wider than the web widths is chosen.
    labels.push_back({"PictureWidth", "", "Imagem grande"});
    // The publishing texts' dialog shows each text by its own caption.
    for (const PublishingTextSpec& spec : PublishingTextFields()) {
        // SettingLabel holds views, not copies, so the characters behind name and caption must
        // outlive the static list that keeps this entry.
        labels.push_back({spec.name, "", spec.caption});
    }
    return labels;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // Folds only A to Z, whatever the locale: 'T' is 84, and 84 - 65 + 97 gives 116, 't'. Bytes of
    // accented letters must match exactly.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(a, b, [&](char x, char y) {
        return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::span<const SettingLabel> SettingLabels() {
    // Initialised once, even when threads race to the first call; nothing changes the vector
    // later, so its elements stay where they are.
    static const std::vector<SettingLabel> labels = MakeLabels();
    return labels;
}

// A linear search in which the first match wins; the pointer refers to the static list, so the
// caller must not free it.
const SettingLabel* FindSettingLabel(std::string_view name) {
    for (const SettingLabel& label : SettingLabels()) {
        if (SameIgnoringCase(label.name, name)) {
            return &label;
        }
    }
    return nullptr;
}

} // namespace pagimar
