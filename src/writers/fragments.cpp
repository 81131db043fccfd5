/*
 * Appends the pieces of HTML that pages are assembled from, reading the settings and style and
 * changing only the line list. Several pieces stop in the middle of a construct: the head stops
 * inside a style rule, and the posts and profile blocks leave their DIV open for later lines to
 * close. Calls must therefore follow page order, with the footer last, since it closes the body
 * and the document.
 */
#include "writers/fragments.h"

#include "writers/addresses.h"

#include <string>

namespace pagimar {

namespace {
std::string Num(int value) {
    return std::to_string(value);
}
} // namespace

// Starts with meta lines, so the caller must already have opened the head. One size string, such
// as 12px for a TextSize of 12, serves the date, profile, text and link rules.
void Cabecalho(const PageInputs& in, LineList& lines) {
    const auto& s = in.settings;
    const auto& st = in.style;
    const std::string size = Num(s.TextSize) + "px";
    lines.Add(R"(<meta name="Author" content="Lumivel">)");
    lines.Add(R"(<meta name="description" value="Layout criado pelo programa Pagimar,)");
    lines.Add("da Corporação Tavrosi. URL: " + addresses::MakerSiteUrl + R"(">)");
    lines.Add(
        R"(<meta name="keywords" content="templates, layouts, modelos, blogs, blog, blig, blogger,)");
    lines.Add(R"(theblog, uol, weblogger, tutorial">)");
    lines.Add("<style>");
    lines.Add(".subtitulo{ Color: " + st.TextHex + "; font-size:18px; font-weight: bold;}");
    lines.Add(".data { Font-size:" + size + "; Color: " + st.TextHex +
              R"(; Font-Family: "Arial,Times,Tahoma";})");
    lines.Add(".perfil { Font-Size:" + size + "; Color: " + st.TextHex +
              R"(; Font-Family: "Arial,Times,Tahoma"; })");
    lines.Add(".texto { Font-Size:" + size + R"(; Font-Family: "Arial,Times,Tahoma"; )");
    lines.Add("text-align: justify; Text-Decoration:none; }");
    // The rule stops after the colour value; the line chosen by LinkSub supplies the semicolon,
    // the decoration and the closing brace.
    lines.Add(R"(a { font-family:"times,arial,verdana"; font-size:)" + size +
              "; color:" + st.LinkHex);
    lines.Add(s.LinkSub ? "; text-decoration:underline; }" : "; text-decoration:none; }");
    lines.Add("a:hover{ background-color: " + st.HoverHex + " }");
    // Visited links keep 12px whatever the text size says.
    lines.Add(R"(a:visited { font-family:"times,arial,verdana"; font-size:12px; color:)" +
              st.VisitedHex);
    lines.Add(s.VisSub ? "; text-decoration:underline; }" : "; text-decoration:none; }");
    // The brace stays open so that CabecalhoEImagem can still add a background image to the same
    // rule.
    lines.Add("BODY { Scrollbar-Face-Color: " + st.ScrollbarHex + ";  Scrollbar-Track-color: " +
              st.BackgroundHex + "; background-color: " + st.BackgroundHex + ";");
}

void CabecalhoEImagem(const PageInputs& in, std::string_view pictureFolder, LineList& lines) {
    const std::string folder(pictureFolder);
    Cabecalho(in, lines);
    // Must come before the Color line, whose brace ends the BODY rule.
    if (in.settings.comfundo) {
        lines.Add("background-image: url(" + folder +
                  "1image_fnd.jpg); background-repeat: repeat-y;");
    }
    lines.Add("Color: " + in.style.TextHex + " }");
    lines.Add("</style></head><body>");
    // Z-INDEX 2 keeps the picture beneath the posts and profile blocks, which use 10.
    lines.Add(R"(<img src=")" + folder +
              R"(1image.jpg" style="Z-INDEX: 2; Position: absolute; Left:0px; Top: 0px">)");
}

void BodyPost(const PageInputs& in, LineList& lines) {
    const auto& s = in.settings;
    const auto& st = in.style;
    lines.Add(R"(<DIV id="postagem" style="Z-Index: 10; Position: absolute; top:)" + Num(s.VerMen) +
              "px; left:" + Num(s.HorMen) + "px; Width:" + Num(s.LarMens) + "px;");
    lines.Add("overflow:auto; background-color: #FFFFFF; Scrollbar-Track-color: #FFFFFF;");
    lines.Add("filter: alpha(opacity=" + Num(s.Opaco) +
              ", style=0); border-style:" + st.BorderStyle);
    lines.Add("; border-color:" + st.BorderHex + ";");
    // The style attribute is still open here. With Infin_Mens it closes without a height, so the
    // block can grow with its content; otherwise an AltMens of 400 writes Height:400px; before
    // closing.
    lines.Add(s.Infin_Mens ? std::string(R"(">)") : "Height:" + Num(s.AltMens) + R"(px;">)");
    lines.Add("");
}

// Follows the layout of BodyPost but with the profile's own position, size and Infin_Perfil. Opaco
// and the border style and colour are shared, so changing them alters both blocks.
void Perfil1(const PageInputs& in, LineList& lines) {
    const auto& s = in.settings;
    const auto& st = in.style;
    lines.Add(R"(<DIV id="perfil" style="Z-Index: 10; Position: absolute; top:)" +
              Num(s.VerPerfil) + "px; left:" + Num(s.HorPerfil) + "px; Width:" + Num(s.LarPerfil) +
              "px;");
    lines.Add("overflow:auto; background-color: #FFFFFF; Scrollbar-Track-color: #FFFFFF;");
    lines.Add("filter: alpha(opacity=" + Num(s.Opaco) + ", style=0); border-style:" +
              st.BorderStyle + "; border-color:" + st.BorderHex + ";");
    lines.Add(s.Infin_Perfil ? std::string(R"(">)") : "Height:" + Num(s.AltPerfil) + R"(px;">)");
    lines.Add("");
}

// Closes the div it opens, so the profile DIV around it stays open for more sections.
void Perfil2(LineList& lines) {
    lines.Add(R"(<div class="perfil">Nome: escreva seu nome ou apelido<BR>)");
    lines.Add("Cidade: escreva o nome de sua cidade<BR>");
    lines.Add("Gosto: escreva do que gosta<BR>");
    lines.Add("Não gosto: escreva do que não gosta</div><P>");
    lines.Add("");
}

void BlogsAmigos(LineList& lines) {
    lines.Add(R"(<DIV class="subtitulo" align=center>Blogs Amigos</div>)");
    lines.Add("<!-- Altere os links dos amigos -->");
    lines.Add(R"(<A href=")" + addresses::FriendBloggerExampleUrl +
              R"(" target="_blank">Blogger Página Exemplo</a><BR>)");
    lines.Add(R"(<A href=")" + addresses::FriendTheblogExampleUrl +
              R"(" target="_blank">Theblog Página Exemplo</a><BR>)");
    lines.Add(R"(<A href=")" + addresses::FriendUolExampleUrl +
              R"(" target="_blank">Uol Página Exemplo</a><BR>)");
    lines.Add(R"(<A href=")" + addresses::FriendWebloggerExampleUrl +
              R"(" target="_blank">Weblogger Página Exemplo</a><P>)");
    lines.Add("<!-- Fim dos links dos amigos -->");
}

// The comparison is case-sensitive, so "Preview" gives kIndex, as an empty text does.
PageMode PageModeFromText(std::string_view text) {
    if (text == "preview") {
        return PageMode::kPreview;
    }
    return text == "pagina" ? PageMode::kPagina : PageMode::kIndex;
}

void Rodape(PageMode mode, LineList& lines) {
    lines.Add(R"(<div class="subtitulo" align=center>Música</div>)");
    lines.Add(
        R"(<center><embed src="musica.mid" width="80" height="28" autostart="true" loop="true"></center><P>)");
    lines.Add("");
    // The credits add four lines, for kIndex as well as kPagina.
    if (mode != PageMode::kPreview) {
        lines.Add("<!-- Créditos - NÃO REMOVER -->");
        lines.Add(R"(<center><a href=")" + addresses::CreditsSiteUrl + R"(" target="_blank">)");
        lines.Add(R"(<img src=")" + addresses::CreditsLogoUrl + R"(" border=0></a></center>)");
        lines.Add("<!-- /Créditos - NÃO REMOVER -->");
    }
    // Closes the cell, table and DIV that the caller must have left open; in BuildPreviewPage the
    // DIV is the one from Perfil1.
    lines.Add("</td></table></div>");
    lines.Add("</body></html>");
}

} // namespace pagimar
