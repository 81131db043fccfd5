/*
 * Assembles a sample page in memory from the shared fragments and filler text, then saves it as
 * preview.html. In preview mode a ruler of pixel marks goes between the posts and profile blocks,
 * and the profile's height and top decide how far down it runs. The mark count is worked out by
 * arithmetic that must agree with the loop drawing the marks.
 */
#include "writers/preview_page.h"

#include <string>

namespace pagimar {

namespace {

constexpr int kFirstMark = 100;
constexpr int kMarkStep = 50;

void AddMeasuringMarks(const TLayoutSettings& settings, LineList& lines,
                       const ProcessEvents& processEvents) {
    lines.Add("");
    const int bound = MarkBound(settings);
    for (int n = kFirstMark; n < bound; n += kMarkStep) {
        // Runs once before each mark, so a caller can handle events during a long ruler; an empty
        // callback is skipped.
        if (processEvents) {
            processEvents();
        }
        const std::string top = std::to_string(n);
        lines.Add(R"(<span width=50 style="position: absolute; top:)" + top +
                  "px; left: 0px; z-index=15;");
        // The colour word has no hash sign in the page; it is kept as it always was.
        lines.Add(R"(background-color:FFFFFF">)" + top + "px</span>");
        lines.Add(R"(<div style="position: absolute; top:)" + top +
                  R"(px; left: 40px; z-index=15"><Hr width=100></div>)");
    }
    lines.Add("");
}

} // namespace

int MarkBound(const TLayoutSettings& settings) {
    return settings.AltPerfil + settings.VerPerfil - 10;
}

int MarkCount(const TLayoutSettings& settings) {
    const int bound = MarkBound(settings);
    // Without this check a low bound could give a negative count: -10 would lead to -61 / 50,
    // which is -1.
    if (bound <= kFirstMark) {
        return 0;
    }
    // Rounds up because the loop stops before the bound: AltPerfil 300 and VerPerfil 60 give 350,
    // and (350 - 100 + 49) / 50 is 5, for the marks 100 to 300.
    return (bound - kFirstMark + kMarkStep - 1) / kMarkStep;
}

LineList BuildPreviewPage(PageMode mode, const PageInputs& in,
                          const ProcessEvents& processEvents) {
    const auto& s = in.settings;
    LineList lines;
    lines.Add("<html><head><title>" + s.titulopag + "</title>");
    CabecalhoEImagem(in, "images/", lines);
    lines.Add("");
    BodyPost(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    lines.Add("Aqui é onde vai aparecer o conteúdo. É claro que este texto que");
    lines.Add("você está vendo agora não irá aparecer na página final. Isto é só um teste");
    lines.Add("para ver a largura e altura disponíveis para os textos e imagens");
    lines.Add("</td></table></div>");
    if (mode == PageMode::kPreview) {
        AddMeasuringMarks(s, lines, processEvents);
    }
    // The DIV opened here stays open through the sections below until Rodape closes it along with
    // the table.
    Perfil1(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    lines.Add(R"(<div class="subtitulo" align=center>Patrocinado por</div>)");
    lines.Add("<div class=perfil align=center>Vuzu Rereda</div><P>");
    lines.Add("");
    Perfil2(lines);
    BlogsAmigos(lines);
    lines.Add(R"(<div class="subtitulo" align=center>Passado</div><BR>)");
    lines.Add("<div class=perfil align=center>Arquivos</div><P>");
    lines.Add("");
    lines.Add(R"(<div class="subtitulo" align=center>Visitantes</div>)");
    lines.Add("<center><!--contador--></center><P>");
    lines.Add("");
    // The preview page never carries the credits block, in either mode.
    Rodape(PageMode::kPreview, lines);
    return lines;
}

std::filesystem::path PreviewPagePath(const std::string& outputFolder) {
    // The texts are simply joined, so the folder must end with a separator: "out/" gives
    // out/preview.html, but "out" gives outpreview.html.
    return std::filesystem::path(outputFolder + "preview.html");
}

void CriarPagina(PageMode mode, const PageInputs& in, const std::string& outputFolder,
                 const ProcessEvents& processEvents) {
    LineList lines = BuildPreviewPage(mode, in, processEvents);
    SaveLineList(lines, PreviewPagePath(outputFolder));
}

} // namespace pagimar
