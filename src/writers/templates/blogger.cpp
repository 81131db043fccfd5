/*
 * Assembles the Blogger page by alternating literal lines, which carry the service's <$...$>
 * placeholders, with the shared fragments that take the user's inputs. The placeholders pass
 * through as plain text, so nothing here checks them. Perfil1 and Perfil2 are separate calls so
 * that the service's button can stand between them.
 */
#include "writers/addresses.h"
#include "writers/templates.h"

namespace pagimar {

// The Blogger template.
void CriarBlogger(const PageInputs& in, LineList& lines) {
    using namespace addresses;
    lines.Add("<html><head><TITLE><$BlogTitle$></title>");
    lines.Add("<META NAME='title' CONTENT='<$BlogTitle$>'RDX_TYPE='TITLE'>");
    lines.Add("<META NAME='description' CONTENT= '<$BlogDescription$>'RDX_TYPE='DESCRIPTION'>");
    lines.Add("<META NAME='categoria' CONTENT='Blogger' RDX_TYPE='CATEGORY' LEVEL='0'>");
    // The script tag goes in the head because the inline getComments call in the post body runs
    // while the page is being parsed and needs its function by then.
    lines.Add(R"(<script src=")" + BloggerCommentScriptUrl + R"("></script>)");
    CabecalhoEImagem(in, "", lines);
    BodyPost(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    lines.Add(R"(<div class="texto"><Blogger><b class="data">)");
    lines.Add("<BlogDateHeader><$BlogDateHeaderDate$></BlogDateHeader></b><BR>");
    lines.Add("<$BlogItemBody$><P>Escrito por Blogador às <$BlogItemDateTime$><BR>");
    // "Commentários" is spelled as the service's template always had it; the raw string
    // needs its own delimiter because the line holds ')"'.
    lines.Add(R"~(<a href="javascript:goToComments('<$BlogItemNumber$>')">Commentários:)~");
    lines.Add("<script>getComments('<$BlogItemNumber$>');</script></a><BR>");
    lines.Add("<hr width=80%><P>");
    // The Blogger element was opened inside the texto div, so it closes first. Everything between
    // its two tags is the pattern for one post.
    lines.Add("</Blogger></div>");
    lines.Add("</td></table></div>");
    lines.Add("");
    Perfil1(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    lines.Add(R"(<a href=")" + BloggerHomeUrl + R"(" target="_blank">)");
    lines.Add(R"(<img src=")" + BloggerButtonImageUrl +
              R"(" alt="Blogger" border="0" hspace="10"></a><P>)");
    Perfil2(lines);
    BlogsAmigos(lines);
    lines.Add(R"(<div class="subtitulo" align=center>Passado</div>)");
    lines.Add(R"(<center><a href="<$BlogArchiveFileName$>">Clique aqui</a></center><P>)");
    lines.Add("");
    lines.Add(R"(<div class="subtitulo" align=center>Visitantes</div>)");
    lines.Add("<center><!--contador--></center><P>");
    Rodape(PageMode::kPagina, lines);
}

} // namespace pagimar
