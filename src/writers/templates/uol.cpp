/*
 * Builds the UOL page, a template full of WHILE, IF and VAR tags that are left for the service to
 * evaluate; the C++ only adds their text. CriarUol fixes the order: head and script block, posts,
 * profile, switches, links, closing scripts, footer, declarations. The pieces depend on each other
 * through names inside that text. The popup function abre, written in the head, serves the
 * comment, vote and recommendation links, and the variables tested along the way get their type
 * and starting value in AddDeclarations.
 */
#include "writers/addresses.h"
#include "writers/templates.h"

namespace pagimar {

namespace {

// The three comment texts and the functions abre and commentText.
void AddScriptBlock(LineList& lines) {
    lines.Add("<script>");
    // The service's texts land inside double-quoted JavaScript strings, so they must hold no
    // double quote or line break. The starting values in AddDeclarations, such as "Um comentário",
    // hold neither.
    lines.Add(R"(var zeroComm = "<%VAR BLOG_TEXT_NO_COMMENT%>";)");
    lines.Add(R"(var humComm = "<%VAR BLOG_TEXT_ONE_COMMENT%>";)");
    lines.Add(R"(var enesComm = "<%VAR BLOG_TEXT_MORE_COMMENTS%>";)");
    lines.Add("");
    lines.Add("var url;");
    lines.Add("function abre(url,w,h,scr) {");
    // The adjacent literals join into a single line of script. Sizes arrive as strings and are
    // concatenated: abre(u,'356','478','1') asks for width=356,height=478 and scrollbars=1. The
    // window name is fixed, so comments, vote and recommendation share one popup, and opening one
    // replaces what another showed there.
    lines.Add("window.open(url,'comentarios','width='+w+',height='+h+',location=0,menubar=0,"
              "resizable=0,scrollbars='+scr+',status=0,toolbar=0,marginleft=0,margintop=0,"
              "left=25,top=25')");
    lines.Add("}");
    lines.Add("");
    lines.Add("function commentText(qtd) {");
    // The count is compared with text and picks the wording. With the starting values, "0" gives
    // "(0) Sem comentários", "1" gives "(1) Um comentário" and "3" falls through to "(3)
    // Comentários".
    lines.Add(R"(if(qtd == "0") {txtFinal = "("+qtd+") "+ zeroComm;})");
    lines.Add(R"(else if (qtd == "1") {txtFinal = "("+qtd+") "+ humComm;})");
    lines.Add(R"(else {txtFinal = "("+qtd+") "+ enesComm;})");
    lines.Add("return txtFinal;");
    lines.Add("}");
    lines.Add("</script>");
}

// The post loop inside the posts block, and the block's end.
void AddPostLoop(LineList& lines) {
    using addresses::UolCommentPageUrl;
    lines.Add("<Table cellpadding=5><Td>");
    // This WHILE stays open until the ENDWHILE after the rule, so all the lines between are
    // repeated for each post.
    lines.Add(R"(<%WHILE POST_TITLE%><div class="data_hora"><SCRIPT>)");
    lines.Add(R"(dataPost = "<%VAR POST_DATE_HEADER%>";)");
    // The first closing parenthesis belongs to the JavaScript condition; only the second, followed
    // by the quote, ends the raw string.
    lines.Add(R"(if (dataPost != ""))");
    // Both branches write an anchor named after the post's id, so a link to that id works even for
    // a post whose date header is empty. The branches differ only in where the blank stands.
    // document.write puts the text in place because the script runs during parsing.
    lines.Add(R"({document.write("<a name=<%VAR POST_ID%>> </A><%VAR POST_DATE_HEADER%>");})");
    lines.Add(R"(else {document.write("<a name=<%VAR POST_ID%>></A> <%VAR POST_DATE_HEADER%>");})");
    lines.Add("</SCRIPT></div><P>");
    // The comparison with a lone single quote is the service's own way of writing it.
    lines.Add(
        R"(<div class="subtitulo" align=center><%IFNOT POST_TITLE='%><%VAR POST_TITLE%><%ENDIF%></div><p>)");
    lines.Add(R"(<div class="data"><%VAR POST_TEXT%><P>)");
    lines.Add("Escrito por <%VAR POST_USER%> às <%VAR POST_DATE%></div><BR>");
    // The comment link's line ends with a blank.
    lines.Add(
        R"(<%IF BLOG_ACCEPT_COMMENT%>[<a id=g href="javascript:abre(')" + UolCommentPageUrl +
        R"(?postFileName=<%VAR POST_ID%>&idBlog=<%VAR BLOG_ID%>','356','478','1');"><span id="post<%VAR POST_ID%>"></span></a>] )");
    // With comments switched off for the blog, the link is still written for a post that already
    // has some, so these stay reachable. The inner ENDIF ends that test and the next line's ENDIF
    // ends the outer one.
    lines.Add("<%ELSE%>");
    lines.Add(
        R"(<%IF POST_HAS_COMMENT%>[<a id=g href="javascript:abre(')" + UolCommentPageUrl +
        R"(?postFileName=<%VAR POST_ID%>&idBlog=<%VAR BLOG_ID%>','356','478','1');"><span id="post<%VAR POST_ID%>"></span></a>]<%ENDIF%>)");
    lines.Add("<%ENDIF%><P>");
    lines.Add(R"(<HR width="80%"><%ENDWHILE%>)");
    lines.Add("</td></table></DIV>");
    lines.Add("");
}

// The service's profile data, one conditional per field.
void AddProfileData(LineList& lines) {
    // This test encloses the whole section down to the last ENDIF. While BLOG_GENDER is still
    // NULL, its starting value, no other field is shown, even if city or age is filled in.
    lines.Add("<%IFNOT BLOG_GENDER='NULL'%>");
    // The only comparison written with double quotes around NULL.
    lines.Add(R"(<%IFNOT BLOG_EMOTICON_HEAD="NULL"%>)");
    // The test on the head picture decides for all three parts; body and foot have no test of
    // their own.
    lines.Add(R"(<img src="<%VAR BLOG_EMOTICON_HEAD%>" border="0"><br>)");
    lines.Add(R"(<img src="<%VAR BLOG_EMOTICON_BODY%>" border="0"><br>)");
    lines.Add(R"(<img src="<%VAR BLOG_EMOTICON_FOOT%>" border="0"></center><br>)");
    lines.Add("<%ENDIF%>");
    lines.Add("<br>");
    // The country comes without a comma and each of the next fields brings its own, so an absent
    // field leaves no stray comma: Brasil, no state and Santos give the country, one comma and the
    // city.
    lines.Add(R"(<span class="perfil"><%IFNOT BLOG_COUNTRY='NULL'%><%VAR BLOG_COUNTRY%><%ENDIF%>)");
    lines.Add("<%IFNOT BLOG_STATE='NULL'%>, <%VAR BLOG_STATE%><%ENDIF%>");
    lines.Add("<%IFNOT BLOG_CITY='NULL'%>, <%VAR BLOG_CITY%><%ENDIF%>");
    lines.Add("<%IFNOT BLOG_DISTRICT='NULL'%>, <%VAR BLOG_DISTRICT%><%ENDIF%>");
    lines.Add("<%IFNOT BLOG_REGION='NULL'%>, <%VAR BLOG_REGION%><%ENDIF%>");
    // Any value other than M is shown as Mulher. The ENDIF on this line ends only the M test; the
    // one added next ends the NULL test.
    lines.Add(
        R"(<%IFNOT BLOG_GENDER='NULL'%>, <%IF BLOG_GENDER="M"%>Homem<%ELSE%> Mulher<%ENDIF%>)");
    lines.Add("<%ENDIF%>");
    lines.Add("<%IFNOT BLOG_AGE='NULL'%>, <%VAR BLOG_AGE%><%ENDIF%>");
    lines.Add("<%IFNOT BLOG_LANGUAGE1='NULL'%>, <%VAR BLOG_LANGUAGE1%><%ENDIF%>");
    lines.Add("<%IFNOT BLOG_LANGUAGE2='NULL'%>, <%VAR BLOG_LANGUAGE2%><%ENDIF%>");
    lines.Add("<%IFNOT BLOG_INTEREST1='NULL'%>, <%VAR BLOG_INTEREST1%><%ENDIF%>");
    lines.Add("<%IFNOT BLOG_INTEREST2='NULL'%>, <%VAR BLOG_INTEREST2%><%ENDIF%>");
    lines.Add("<%IFNOT BLOG_INTEREST='NULL'%>, <%VAR BLOG_INTEREST%><%ENDIF%>");
    // Type and id are tested separately. The line break and the dash belong to the type, so an id
    // without a type follows the earlier fields directly.
    lines.Add("<%IFNOT BLOG_IM_TYPE='NULL'%><br>");
    lines.Add("<%VAR BLOG_IM_TYPE%> - <%ENDIF%>");
    lines.Add("<%IFNOT BLOG_IM_ID='NULL'%><%VAR BLOG_IM_ID%><%ENDIF%>");
    lines.Add("</span><P>");
    lines.Add("<%ENDIF%>");
    lines.Add("");
}

// Mood, archive, vote, recommendation and the visitor counter.
void AddSwitchesAndCounter(const PageInputs& in, LineList& lines) {
    using namespace addresses;
    lines.Add("<%IF BLOG_OWNER_MOOD%>");
    lines.Add(R"(<div class="subtitulo" align=center>Meu Humor</div>)");
    // The span is written empty and well before the mood.js tag that CriarUol adds under the same
    // condition, so the element exists by the time that script runs.
    lines.Add(R"(<SPAN id="mood"></SPAN><%ENDIF%><P>)");
    lines.Add("");
    lines.Add(R"(<div class="subtitulo" align=center>Passado</div>)");
    // Either one link leads to the archive page, or the ELSE part lists the periods one by one.
    // BLOG_ARCHIVE_LINK starts as FALSE, which selects the list.
    lines.Add(R"(<center><%IF BLOG_ARCHIVE_LINK%><a href="<%VAR BLOG_ARCHIVE_LINK_URL%>">)");
    lines.Add("<b>Ver mensagens anteriores</b></a><br>");
    lines.Add("<%ELSE%>");
    lines.Add("<%WHILE ARCHIVE_LINK%>");
    lines.Add(R"(<a href="<%VAR ARCHIVE_LINK%>">)");
    lines.Add("<b> <%VAR ARCHIVE_DATE_BEGIN%> a <%VAR ARCHIVE_DATE_END%></b></a><br>");
    lines.Add("<%ENDWHILE%><%ENDIF%></center><!-- / Histórico de mensagens --><P>");
    lines.Add("");
    lines.Add("<%IF BLOG_VOTE%>");
    // The vote link is split over two lines; the id is followed by a blank.
    lines.Add(R"(<div class="subtitulo" align=center>Votação</div><center><a)");
    // The second literal needs its own delimiter because the text holds ')"'. The recommendation
    // link further down has a semicolon after the parenthesis and manages with the plain form.
    lines.Add(R"(href="javascript:abre(')" + UolVotePageUrl +
              R"~(?id=<%VAR BLOG_ID%> ','250','370','1')">)~");
    lines.Add("<b>Dê uma nota para meu blog</b></a><%ENDIF%></center><P>");
    lines.Add("");
    lines.Add("<!-- indicação do blog -->");
    lines.Add(R"(<div class="subtitulo" align=center>Indicação</div>)");
    lines.Add("<center><%IF BLOG_RECOMMEND_BLOG%>");
    lines.Add(R"(<a href="javascript:abre(')" + UolRecommendPageUrl +
              R"(?idBlog=<%VAR BLOG_ID%>','365','400','1');">)");
    lines.Add("<B>Indique meu blog a um amigo</B></a><%ENDIF%></center><P>");
    lines.Add("");
    lines.Add(R"(<div class="subtitulo" align=center>Visitantes</div>)");
    // BackgroundHex is inserted as it stands, with no '#' added, so it must already be a complete
    // CSS colour. The condition opened here keeps the counter picture, and so its request, off
    // archive pages.
    lines.Add(R"(<span style="background-color: )" + in.style.BackgroundHex +
              R"(" align=center><%IFNOT BLOG_ARCHIVE_PAGE%>)");
    // The counter's address stands unquoted.
    lines.Add("<img src=" + UolCounterImageUrl + "?tipo=18&tam=10&borda=0&cor=0,0,0>");
    lines.Add("<%ENDIF%></center><P>");
    lines.Add("");
}

// The declarations of the service's variables, after the page's end.
void AddDeclarations(LineList& lines) {
    // Each DEFINE gives name, type and starting value, and the tests above rely on these: strings
    // start as the NULL that AddProfileData compares with, booleans start as FALSE and keep their
    // sections hidden, and BLOG_LINK_QTTY starts at 0, which suppresses the link list. A variable
    // newly used in the page belongs here too.
    lines.Add("<%DEFINE POST_TEXT STRING NULL%><%DEFINE POST_TITLE STRING NULL%>");
    lines.Add("<%DEFINE POST_DATE STRING NULL%><%DEFINE POST_USER STRING NULL%>");
    lines.Add("<%DEFINE POST_DATE_HEADER STRING NULL%><%DEFINE BLOG_POST_QTTY INTEGER 0%>");
    lines.Add("<%DEFINE BLOG_LINK_QTTY INTEGER 0%><%DEFINE LINK_URL STRING NULL%>");
    lines.Add("<%DEFINE LINK_TITLE STRING NULL%><%DEFINE BLOG_NEIGHBOOR_QTTY INTEGER 0%>");
    lines.Add("<%DEFINE NEIGHBOOR_URL STRING NULL%><%DEFINE NEIGHBOOR_TITLE STRING NULL%>");
    lines.Add("<%DEFINE BLOG_OWNER_NAME STRING NULL%><%DEFINE BLOG_CURRENT_DATE STRING NULL%>");
    lines.Add("<%DEFINE ARCHIVE_DATE_BEGIN STRING NULL%><%DEFINE ARCHIVE_DATE_END STRING NULL%>");
    lines.Add("<%DEFINE ARCHIVE_LINK STRING NULL%><%DEFINE BLOG_ARCHIVE_QTTY INTEGER 0%>");
    lines.Add("<%DEFINE BLOG_ARCHIVE_LINK BOOLEAN FALSE%>"
              "<%DEFINE BLOG_ARCHIVE_PAGE BOOLEAN FALSE%>");
    lines.Add("<%DEFINE BLOG_ARCHIVE_LINK_URL STRING NULL%><%DEFINE BLOG_ID STRING NULL%>");
    lines.Add("<%DEFINE BLOG_SCRIPT_URI STRING NULL%><%DEFINE POST_ID STRING NULL%>");
    lines.Add("<%DEFINE BLOG_EMOTICON_HEAD STRING NULL%>"
              "<%DEFINE BLOG_EMOTICON_BODY STRING NULL%>");
    lines.Add("<%DEFINE BLOG_EMOTICON_FOOT STRING NULL%><%DEFINE BLOG_VOTE BOOLEAN FALSE%>");
    lines.Add("<%DEFINE BLOG_RECOMMEND_BLOG BOOLEAN FALSE%>"
              "<%DEFINE BLOG_RECOMMEND_POST BOOLEAN FALSE%>");
    lines.Add("<%DEFINE BLOG_ACCEPT_COMMENT BOOLEAN FALSE%>"
              "<%DEFINE POST_HAS_COMMENT BOOLEAN FALSE%>");
    lines.Add("<%DEFINE BLOG_TITLE STRING NULL%>"
              "<%DEFINE BLOG_TEXT_NO_COMMENT STRING Sem comentários%>");
    lines.Add("<%DEFINE BLOG_TEXT_ONE_COMMENT STRING Um comentário%>"
              "<%DEFINE BLOG_TEXT_MORE_COMMENTS STRING Comentários%>");
    lines.Add("<%DEFINE BLOG_COUNTRY STRING NULL%><%DEFINE BLOG_STATE STRING NULL%>");
    lines.Add("<%DEFINE BLOG_CITY STRING NULL%><%DEFINE BLOG_DISTRICT STRING NULL%>");
    lines.Add("<%DEFINE BLOG_REGION STRING NULL%><%DEFINE BLOG_GENDER STRING NULL%>");
    lines.Add("<%DEFINE BLOG_AGE STRING NULL%><%DEFINE BLOG_LANGUAGE1 STRING NULL%>");
    lines.Add("<%DEFINE BLOG_LANGUAGE2 STRING NULL%><%DEFINE BLOG_INTEREST1 STRING NULL%>");
    lines.Add("<%DEFINE BLOG_INTEREST2 STRING NULL%><%DEFINE BLOG_INTEREST STRING NULL%>");
    lines.Add("<%DEFINE BLOG_IM_TYPE STRING NULL%><%DEFINE BLOG_IM_ID STRING NULL%>");
    // The template's last line ends with a blank.
    lines.Add("<%DEFINE BLOG_OWNER_MOOD BOOLEAN FALSE%> ");
}

} // namespace

// The UOL template, the page followed by 26 lines of variable declarations.
void CriarUol(const PageInputs& in, LineList& lines) {
    using namespace addresses;
    lines.Add("<HTML><HEAD><TITLE><%VAR BLOG_TITLE%> - UOL Blog</TITLE>");
    // No line here closes the head, so the script block has to be added before CabecalhoEImagem
    // moves the page on.
    AddScriptBlock(lines);
    CabecalhoEImagem(in, "images/", lines);
    BodyPost(in, lines);
    // Runs straight after BodyPost because it fills the block opened there and also closes it;
    // Perfil1 then starts from outside the posts.
    AddPostLoop(lines);
    Perfil1(in, lines);
    lines.Add("<Table cellpadding=5><Td>");
    lines.Add(R"(<center><a href=")" + UolBlogHomeUrl + R"(" target="_blank">)");
    lines.Add(R"(<img src=")" + UolBlogBadgeImageUrl +
              R"(" width="82" height="22" alt="" border="0"></a><P>)");
    lines.Add("");
    // Perfil2 is not called: the service's own profile data takes its place.
    AddProfileData(lines);
    AddSwitchesAndCounter(in, lines);
    BlogsAmigos(lines);
    // The service's own links continue the list begun by BlogsAmigos. A count of 0 skips the loop
    // altogether.
    lines.Add("<%IFNOT BLOG_LINK_QTTY=0%><%WHILE LINK_TITLE%>");
    lines.Add(R"(<a href="<%VAR LINK_URL%>" target="_blank"><%VAR LINK_TITLE%></a>)");
    lines.Add("<BR><%ENDWHILE%><%ENDIF%>");
    lines.Add("<%IF BLOG_ACCEPT_COMMENT%>");
    // Loaded this late so that the post spans and the functions and texts from the head are
    // already there when the script runs.
    lines.Add("<script src=<%VAR BLOG_SCRIPT_URI%>></SCRIPT><%ENDIF%>");
    lines.Add(R"(<%IF BLOG_OWNER_MOOD%><script src="mood.js"></SCRIPT><%ENDIF%><P>)");
    lines.Add("");
    Rodape(PageMode::kPagina, lines);
    lines.Add("");
    AddDeclarations(lines);
}

} // namespace pagimar
