/*
 * Writes the Blig page from top to bottom, setting bracketed placeholders such as [#LISTAGEM#]
 * between the shared fragments. Add appends in sequence, so the order of the calls is the order of
 * the page.
 */
#include "writers/addresses.h"
#include "writers/templates.h"

namespace pagimar {

// The Blig template, the shortest of the five.
void CriarBlig(const PageInputs& in, LineList& lines) {
    using namespace addresses;
    lines.Add("<html><head><title>[#TITULO#]</title>");
    lines.Add(R"(<script language="JavaScript1.2" src=")" + BligFunctionsScriptUrl +
              R"("></script>)");
    CabecalhoEImagem(in, "", lines);
    BodyPost(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    lines.Add(R"(<div class="texto">[#LISTAGEM#]</div></td></table>)");
    // Closes the posts block that BodyPost leaves open. It has to come before Perfil1, or the
    // profile would end up nested inside the posts.
    lines.Add("</div>");
    lines.Add("");
    Perfil1(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    lines.Add("[#BONECO#]<P>");
    Perfil2(lines);
    lines.Add(R"(<div class="subtitulo" align=center>Passado</div>)");
    lines.Add(R"(<div class="perfil" align=center>[#ARQUIVO#]<BR></div><P>)");
    lines.Add("");
    lines.Add(R"(<div class="subtitulo" align=center>Visitantes</div>)");
    lines.Add("<center><!--contador--></center><P>");
    BlogsAmigos(lines);
    lines.Add("[#AMIGO#]<br>");
    lines.Add("<!--amigos--><!--/amigos--><P>");
    Rodape(PageMode::kPagina, lines);
}

} // namespace pagimar
