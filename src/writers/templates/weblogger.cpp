/*
 * Assembles the Weblogger page from the shared fragments and literal lines holding the service's
 * <#...#> placeholders, which go through untouched. The posts come first, then the profile with
 * the service's badge, the friends, the archive, the guest book and the visitor counter. That
 * sequence exists only as the order of the calls, so moving a call moves its section on the page.
 */
#include "writers/addresses.h"
#include "writers/templates.h"

namespace pagimar {

// The Weblogger template; pictures under "img/", nothing in the head but the title.
void CriarWeblog(const PageInputs& in, LineList& lines) {
    using namespace addresses;
    lines.Add("<html><head><title> <#TituloWebLog#> </title>");
    CabecalhoEImagem(in, "img/", lines);
    BodyPost(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    // The weblogger element encloses the pattern for one post and closes after the rule, while the
    // table around it is opened and closed outside, once for the whole list.
    lines.Add("<weblogger><weblogCabecalhodata>");
    lines.Add(R"(<div class="data_hora"><#weblogDataCabecalho#></weblogCabecalhodata><BR>)");
    lines.Add(R"(<div class="texto"><#weblogMensagem#></div><P>)");
    lines.Add("Escrito por <#weblogApelido#> às <#weblogHora#><BR>");
    // The raw string needs its own delimiter because the line holds ')"'.
    lines.Add(
        R"~(<a href="javascript:wb_comentario(<#weblogcodigo#>)">Comentar[<#weblogTotalComentarios#>]</a>)~");
    lines.Add("<P><#weblogEnviarTexto#><BR>");
    lines.Add("<hr width=60%></div></weblogger>");
    // Ends the table and then the block left open by BodyPost; Perfil1 relies on both being
    // closed.
    lines.Add("</td></table></div>");
    lines.Add("");
    Perfil1(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    // The badge goes in between Perfil1 and Perfil2, which is why the profile is added in two
    // calls.
    lines.Add(R"(<a href=")" + WebloggerHomeUrl + R"(" target=_blank>)");
    lines.Add(R"(<img src=")" + WebloggerBadgeImageUrl + R"(" border=0></a><P>)");
    lines.Add("");
    Perfil2(lines);
    BlogsAmigos(lines);
    lines.Add(R"(<div class="subtitulo">Passado</div>)");
    lines.Add(R"(<div class="subtitulo" align=center><#weblogArquivo#></div><p>)");
    lines.Add("");
    lines.Add(R"(<div class="subtitulo">Livro de Visitas</div>)");
    lines.Add(
        R"(<a href="<#weblogLivrodevisita#>" class="subtitulo" align=center>Clique aqui</a><p>)");
    lines.Add("");
    lines.Add(R"(<div class="subtitulo">Visitantes</div>)");
    lines.Add(R"(<div class="subtitulo" align=center><#weblogContador#></div><P>)");
    lines.Add("");
    Rodape(PageMode::kPagina, lines);
}

} // namespace pagimar
