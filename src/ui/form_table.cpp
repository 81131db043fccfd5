/*
 * Describes the form as data: its pages, the controls on them with their places, and the focus
 * order of each page. The form's builder reads it through FormPages and FormControls, while
 * ControlCaption finds the words a person knows a control by. Names tie the tables together, so
 * renaming a control means changing its row, its page's focus order and any label or caption entry
 * that mentions it.
 */
#include "ui/form_table.h"

#include "settings/layout_settings.h"

#include <array>
#include <utility>

namespace pagimar {

namespace {

using K = ControlKind;

// The focus order of page 0, independent of the row order in kControls. Labels take no part, so
// the ten rows of this page leave eight names. The array size must match the names: a larger one
// would compile and leave null pointers at the end.
constexpr std::array<const char*, 8> kConfiguracaoOrder = {"titulopag", "ImgTopo",  "FonteTitulo",
                                                           "comfundo",  "corbarra", "corimg",
                                                           "NomeBlog",  "SombraBto"};
// The two controls for the modern pages come last, so Tab goes from TextSize up to CorBlocos and
// then over to FonteTexto.
constexpr std::array<const char*, 9> kLinksOrder = {"LinkSub",  "CorLink",   "CorVis",
                                                    "VisSub",   "FndLnk",    "cortexto",
                                                    "TextSize", "CorBlocos", "FonteTexto"};
// Runs down one column and then on to the next: AltMens at x 100, y 0, then LarMens below it at y
// 23, then AltPerfil at x 260. A height field disabled by its infinite box is passed over.
constexpr std::array<const char*, 6> kDimensaoOrder = {"AltMens",   "LarMens",      "AltPerfil",
                                                       "LarPerfil", "Infin_Perfil", "Infin_Mens"};
constexpr std::array<const char*, 5> kBordasOrder = {"PostsName", "PerfilName", "BordaTipo",
                                                     "BordaCorBto", "Opaco"};
// The position fields come in pairs, horizontal before vertical, and the buttons follow after the
// last pair.
constexpr std::array<const char*, 9> kPosicaoOrder = {"HorMen",     "VerMen",    "HorPerfil",
                                                      "VerPerfil",  "HorTit",    "VerTit",
                                                      "PreviewBtn", "SalvarBtn", "BitBtn1"};

// A page's position here is the number its controls carry as their first value, from 0 for
// Configuracao to 4 for Posicao. Inserting or moving a page therefore means renumbering rows in
// kControls. The second value is the tab's text.
const std::array kPages = {
    PageSpec{"Configuracao", "Configuração", kConfiguracaoOrder},
    PageSpec{"LinksTextos", "Links e Textos", kLinksOrder},
    PageSpec{"Dimensao", "Dimensão", kDimensaoOrder},
    PageSpec{"Bordas", "Bordas", kBordasOrder},
    PageSpec{"Posicao", "Posição", kPosicaoOrder},
};

// A row gives page, name, kind, caption and place, the last as x, y, width and height within the
// page. For example, titulopag starts at x 238 and is 90 wide, so it ends before corbarra at 338.
// Names must be unique, because the form keys its maps by them; captions need not be, as LinkSub
// and VisSub share one. Controls that hold a setting must bear the name of its field spec.
const std::array kControls = {
    // Configuração
    ControlSpec{0, "comfundo", K::kCheckBox, "Com Imagem de Fundo", {2, 3, 137, 17}},
    ControlSpec{0, "Label1", K::kLabel, "Título da Página", {150, 5, 0, 0}},
    ControlSpec{0, "titulopag", K::kTextField, "", {238, 0, 90, 21}},
    ControlSpec{0, "corbarra", K::kButton, "Cor da Barra de Rolagem", {338, 0, 135, 25}},
    ControlSpec{0, "NomeBlog", K::kChoiceBox, "", {484, 2, 89, 21}},
    ControlSpec{0, "Label4", K::kLabel, "Imagem do Layout", {2, 29, 0, 0}},
    ControlSpec{0, "ImgTopo", K::kButton, "", {96, 24, 32, 21}},
    ControlSpec{0, "FonteTitulo", K::kButton, "Fonte do Título", {150, 26, 89, 25}},
    ControlSpec{0, "SombraBto", K::kButton, "Cor da Sombra", {244, 26, 85, 25}},
    ControlSpec{0, "corimg", K::kButton, "Cor do fundo", {338, 26, 73, 25}},
    // Links e Textos
    ControlSpec{1, "CorLink", K::kButton, "Cor dos Links", {6, 0, 75, 25}},
    ControlSpec{1, "LinkSub", K::kCheckBox, "Sublinhado", {96, 6, 81, 17}},
    ControlSpec{1, "FndLnk", K::kButton, "Fundo Pairado", {184, 0, 81, 25}},
    ControlSpec{1, "CorVis", K::kButton, "Cor Visitado", {6, 26, 75, 25}},
    ControlSpec{1, "VisSub", K::kCheckBox, "Sublinhado", {96, 30, 81, 17}},
    ControlSpec{1, "cortexto", K::kButton, "Cor do Texto", {184, 26, 81, 25}},
    ControlSpec{1, "Label16", K::kLabel, "Tamanho do Texto", {274, 32, 0, 0}},
    ControlSpec{1, "TextSize", K::kNumberField, "", {372, 26, 40, 22}},
    // The modern pages' own values.
    ControlSpec{1, "CorBlocos", K::kButton, "Cor dos blocos", {274, 0, 95, 25}},
    ControlSpec{1, "Label17", K::kLabel, "Fonte do texto", {424, 5, 0, 0}},
    ControlSpec{1, "FonteTexto", K::kChoiceBox, "", {424, 26, 150, 22}},
    // Dimensão
    ControlSpec{2, "Label10", K::kLabel, "Altura dos Posts", {0, 5, 0, 0}},
    ControlSpec{2, "AltMens", K::kNumberField, "", {100, 0, 50, 22}},
    ControlSpec{2, "Label11", K::kLabel, "Largura dos Posts", {0, 26, 0, 0}},
    ControlSpec{2, "LarMens", K::kNumberField, "", {100, 23, 50, 22}},
    ControlSpec{2, "Label8", K::kLabel, "Altura do Perfil", {168, 5, 0, 0}},
    ControlSpec{2, "AltPerfil", K::kNumberField, "", {260, 0, 50, 22}},
    ControlSpec{2, "Label9", K::kLabel, "Largura do Perfil", {168, 26, 0, 0}},
    ControlSpec{2, "LarPerfil", K::kNumberField, "", {260, 25, 50, 22}},
    ControlSpec{2, "Infin_Perfil", K::kCheckBox, "Altura infinita do Perfil", {320, 0, 137, 17}},
    ControlSpec{2, "Infin_Mens", K::kCheckBox, "Altura infinita dos Posts", {320, 24, 137, 17}},
    // Bordas
    ControlSpec{3, "Label2", K::kLabel, "Título \"Posts\"", {2, 5, 0, 0}},
    ControlSpec{3, "PostsName", K::kTextField, "", {88, 0, 81, 21}},
    ControlSpec{3, "Label3", K::kLabel, "Título \"Perfil\"", {2, 29, 0, 0}},
    ControlSpec{3, "PerfilName", K::kTextField, "", {88, 24, 81, 21}},
    ControlSpec{3, "BordaTipo", K::kChoiceBox, "", {184, 0, 95, 21}},
    ControlSpec{3, "BordaCorBto", K::kButton, "Cor da Borda", {184, 24, 95, 25}},
    ControlSpec{3, "Label12", K::kLabel, "Transparência dos Blocos", {296, 5, 0, 0}},
    ControlSpec{3, "Opaco", K::kNumberField, "", {426, 2, 50, 22}},
    // Posição
    ControlSpec{4, "Label6", K::kLabel, "Esq. Posts", {4, 5, 0, 0}},
    ControlSpec{4, "HorMen", K::kNumberField, "", {64, 0, 50, 22}},
    ControlSpec{4, "Label14", K::kLabel, "Topo Post", {4, 29, 0, 0}},
    ControlSpec{4, "VerMen", K::kNumberField, "", {64, 24, 50, 22}},
    ControlSpec{4, "Label13", K::kLabel, "Esq. Perfil", {130, 5, 0, 0}},
    ControlSpec{4, "HorPerfil", K::kNumberField, "", {186, 0, 50, 22}},
    ControlSpec{4, "Label7", K::kLabel, "Topo Perfil", {130, 29, 0, 0}},
    ControlSpec{4, "VerPerfil", K::kNumberField, "", {186, 24, 50, 22}},
    ControlSpec{4, "Label5", K::kLabel, "Esq. Título", {250, 5, 0, 0}},
    ControlSpec{4, "HorTit", K::kNumberField, "", {314, 0, 50, 22}},
    ControlSpec{4, "Label15", K::kLabel, "Topo Título", {250, 29, 0, 0}},
    ControlSpec{4, "VerTit", K::kNumberField, "", {314, 24, 50, 22}},
    ControlSpec{4, "PreviewBtn", K::kButton, "Pré-Visualizar", {374, 0, 86, 25}},
    ControlSpec{4, "SalvarBtn", K::kButton, "Salvar", {374, 26, 46, 25}},
    ControlSpec{4, "BitBtn1", K::kButton, "Sair", {425, 26, 34, 25}},
};

// The label beside each field, which names it; buttons and boxes carry their own caption.
constexpr std::pair<std::string_view, const char*> kFieldLabels[] = {
    {"titulopag", "Label1"}, {"TextSize", "Label16"},   {"AltMens", "Label10"},
    {"LarMens", "Label11"},  {"AltPerfil", "Label8"},   {"LarPerfil", "Label9"},
    {"PostsName", "Label2"}, {"PerfilName", "Label3"},  {"Opaco", "Label12"},
    {"HorMen", "Label6"},    {"VerMen", "Label14"},     {"HorPerfil", "Label13"},
    {"VerPerfil", "Label7"}, {"HorTit", "Label5"},      {"VerTit", "Label15"},
    {"ImgTopo", "Label4"},   {"FonteTexto", "Label17"},
};

// Choice boxes show their prompt, not a caption.
constexpr std::pair<std::string_view, const char*> kChoiceCaptions[] = {
    {"NomeBlog", kServicePrompt},
    {"BordaTipo", kBorderPrompt},
    // Not a control of the form: the publishing texts' dialog, one undo step.
    {"DadosPublicacao", "Dados de publicação"},
};

// The returned pointer leads into kControls and stays valid while the program runs; an unknown
// name gives null.
const ControlSpec* FindControl(std::string_view name) {
    for (const ControlSpec& control : kControls) {
        if (name == control.name) {
            return &control;
        }
    }
    return nullptr;
}

} // namespace

// Tries the label beside the field, then the prompts, then the control's own caption. "titulopag"
// leads to Label1 and so to "Título da Página", while "corbarra" is in neither list and gives its
// button text.
const char* ControlCaption(std::string_view name) {
    for (const auto& [field, label] : kFieldLabels) {
        if (field == name) {
            // Used without a null check, so each label named in kFieldLabels must have a row in
            // kControls.
            return FindControl(label)->caption;
        }
    }
    // Has to come before the fallback: NomeBlog and BordaTipo have empty captions in kControls,
    // and DadosPublicacao has no row there at all.
    for (const auto& [box, caption] : kChoiceCaptions) {
        if (box == name) {
            return caption;
        }
    }
    const ControlSpec* control = FindControl(name);
    // A name found nowhere gives an empty string, never null, so the result can be used as text
    // directly.
    return control != nullptr ? control->caption : "";
}

// A view of the static table, not a copy; the caller's index into it is the page number.
std::span<const PageSpec> FormPages() {
    return kPages;
}

// Rows come in table order, which is also the order in which the form creates the controls of a
// page.
std::span<const ControlSpec> FormControls() {
    return kControls;
}

} // namespace pagimar
