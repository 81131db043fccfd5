#include "writers/addresses.h"
#include "writers/templates.h"

namespace pagimar {

// The Theblog template, closest of the five to the preview page's order.
void CriarTheblog(const PageInputs& in, LineList& lines) {
    using namespace addresses;
    lines.Add("<html><head><title><$TheBlogTitulo$></title>");
    lines.Add(R"(<script language="JavaScript">)");
    lines.Add("if (window != top) top.location.href = location.href;");
    lines.Add("</script>");
    CabecalhoEImagem(in, "", lines);
    BodyPost(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    lines.Add("<TheBlog><TheBlogCabecalhoData>");
    lines.Add(R"(<div class="data"><$TheBlogCabecalhoData$></div></TheBlogCabecalhoData>)");
    lines.Add(
        R"(<a name="<$TheBlogItemCodigo$>"></a><div class="texto"><$TheBlogItemCorpo$></div><br>)");
    // One link element split over two lines; the first ends with a blank.
    lines.Add(R"(Escrito por Blogador às <a class="data" )");
    lines.Add(
        R"(href="<$TheBlogItemArquivoNome$>#<$TheBlogItemCodigo$>"><$TheBlogItemDataHora$></a>)");
    lines.Add(
        R"(<a href="javascript:<$TheBlogComentario$> void(0);"> Comentários(<$TheBlogComentarioCont$>))");
    lines.Add(
        R"(</a><div class="data"><TheBlogRodapeData><hr></TheBlogRodapeData></div></TheBlog>)");
    lines.Add("</td></table></div>");
    lines.Add("");
    Perfil1(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    lines.Add(R"(<a href=")" + TheblogHomeUrl + R"(" target=_blank>)");
    // The doubled attribute is part of the template as it always was.
    lines.Add(R"(<img src=")" + TheblogBadgeImageUrl + R"(" border=0 border=0></a><P>)");
    lines.Add("");
    Perfil2(lines);
    BlogsAmigos(lines);
    lines.Add(R"(<div class="subtitulo" align=center>Passado</div><BR>)");
    lines.Add(
        R"(<center><script type="text/javascript" src="<$TheBlogArquivo$>"></script></center><P>)");
    lines.Add("");
    lines.Add(R"(<div class="subtitulo" align=center>Visitantes</div>)");
    lines.Add("<center><!--contador--></center><P>");
    lines.Add("");
    Rodape(PageMode::kPagina, lines);
}

} // namespace pagimar
