// The five service templates: own-line counts, placement of the shared fragments, exact
// text of selected lines, Windows-1252 bytes of accented letters and the UOL declarations.
// Expected lines are typed from the templates' documented line lists; list indices are
// 0-based and, unless a test says otherwise, for the default settings (comfundo checked).

#include "writers/addresses.h"
#include "writers/line_list.h"
#include "writers/templates.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pagimar {
namespace {

using namespace addresses;
using Writer = void (*)(const PageInputs&, LineList&);

// The six fragment lengths are typed by hand rather than measured, so a fragment that gains or
// loses a line shows up as a wrong total. Together they make 49 lines. They also fix where the
// next part begins: in Blig, Cabecalho starts at 2 and takes 17 lines, so the strip line is
// expected at 19.
constexpr std::size_t kCabecalhoLines = 17;
constexpr std::size_t kBodyPostLines = 6;
constexpr std::size_t kPerfil1Lines = 5;
constexpr std::size_t kPerfil2Lines = 5;
constexpr std::size_t kBlogsAmigosLines = 7;
constexpr std::size_t kRodapePaginaLines = 9;
// Marks a fragment that the template does not write. It is the largest std::size_t value, so it
// must be tested for before any arithmetic, because adding a length to it wraps round to a small
// number.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Positions in Templates().
constexpr std::size_t kBlig = 0;
// Both positions depend on the order of the entries in Templates(). Inserting or moving an entry
// there means changing these constants too, or the tests for a single template will examine the
// wrong one.
constexpr std::size_t kUol = 3;

// One expected line, found by its position in the whole page. The index counts fragment lines as
// well as the template's own, so a change in the length of a fragment shifts the index of every
// entry after it.
struct GoldenLine {
    std::size_t index;
    // In the golden list this is compared with the line as held in memory. In the windows1252 list
    // it holds the bytes expected after EncodeLineList, which is why accents are written there as
    // hexadecimal escapes.
    std::string text;
};

// Everything the tests know about one template. The positions have to agree with each other:
// cabecalho + 17 is background, and ownLines plus the fragment lengths is the page length. For
// Blig that gives 19 + 49 = 68 lines, so its last index is 67, the closing html tag.
struct TemplateCase {
    // Serves only as the trace label, so that a failure inside a loop over the templates says
    // which one it belongs to.
    const char* name;
    Writer write;
    // Lines written outside the six fragments, with the strip line included. Clearing comfundo
    // therefore lowers the expected number by exactly one.
    std::size_t ownLines; // with comfundo checked
    // Where each fragment begins (kNone: not called).
    std::size_t cabecalho, bodyPost, perfil1, perfil2, blogsAmigos, rodape;
    // Valid only while comfundo is checked. Without the strip, the same index holds the colour
    // line, and everything below it moves up by one.
    std::size_t background; // the background-strip line; "Color: ..." follows it
    std::vector<GoldenLine> golden;
    // Blig leaves this list empty, so the encoding test checks no line for it; the plain ASCII
    // test covers that template instead.
    std::vector<GoldenLine> windows1252; // index, expected bytes of that line without CR LF
};

// Built at run time: the addresses are namespace-scope strings of another unit.
const std::vector<TemplateCase>& Templates() {
    // clang-format off
    static const std::vector<TemplateCase> cases = {
        {"Blig", CriarBlig, 19, 2, 23, 33, 40, 50, 59, 19,
         {
             {0, "<html><head><title>[#TITULO#]</title>"},
             {1, R"(<script language="JavaScript1.2" src=")" + BligFunctionsScriptUrl +
                     R"("></script>)"},
             {19, "background-image: url(1image_fnd.jpg); background-repeat: repeat-y;"},
             {20, "Color: #000000 }"},
             {21, "</style></head><body>"},
             {22, R"(<img src="1image.jpg" style="Z-INDEX: 2; Position: absolute; Left:0px; Top: 0px">)"},
             {29, "<Table cellpadding=5><Td>"},
             {30, R"(<div class="texto">[#LISTAGEM#]</div></td></table>)"},
             {31, "</div>"},
             {32, ""},
             {38, "<Table cellpadding=5><Td>"},
             {39, "[#BONECO#]<P>"},
             {45, R"(<div class="subtitulo" align=center>Passado</div>)"},
             {46, R"(<div class="perfil" align=center>[#ARQUIVO#]<BR></div><P>)"},
             {47, ""},
             {48, R"(<div class="subtitulo" align=center>Visitantes</div>)"},
             {49, "<center><!--contador--></center><P>"},
             {57, "[#AMIGO#]<br>"},
             {58, "<!--amigos--><!--/amigos--><P>"},
             {62, "<!-- Créditos - NÃO REMOVER -->"},
             {67, "</body></html>"},
         },
         {}},
        {"Blogger", CriarBlogger, 27, 5, 26, 42, 50, 55, 67, 22,
         {
             {0, "<html><head><TITLE><$BlogTitle$></title>"},
             {1, "<META NAME='title' CONTENT='<$BlogTitle$>'RDX_TYPE='TITLE'>"},
             {2, "<META NAME='description' CONTENT= '<$BlogDescription$>'RDX_TYPE='DESCRIPTION'>"},
             {3, "<META NAME='categoria' CONTENT='Blogger' RDX_TYPE='CATEGORY' LEVEL='0'>"},
             {4, R"(<script src=")" + BloggerCommentScriptUrl + R"("></script>)"},
             {22, "background-image: url(1image_fnd.jpg); background-repeat: repeat-y;"},
             {23, "Color: #000000 }"},
             {25, R"(<img src="1image.jpg" style="Z-INDEX: 2; Position: absolute; Left:0px; Top: 0px">)"},
             {33, R"(<div class="texto"><Blogger><b class="data">)"},
             {34, "<BlogDateHeader><$BlogDateHeaderDate$></BlogDateHeader></b><BR>"},
             {35, "<$BlogItemBody$><P>Escrito por Blogador às <$BlogItemDateTime$><BR>"},
             {36, R"~(<a href="javascript:goToComments('<$BlogItemNumber$>')">Commentários:)~"},
             {37, "<script>getComments('<$BlogItemNumber$>');</script></a><BR>"},
             {38, "<hr width=80%><P>"},
             {39, "</Blogger></div>"},
             {40, "</td></table></div>"},
             {41, ""},
             {48, R"(<a href=")" + BloggerHomeUrl + R"(" target="_blank">)"},
             {49, R"(<img src=")" + BloggerButtonImageUrl +
                      R"(" alt="Blogger" border="0" hspace="10"></a><P>)"},
             {62, R"(<div class="subtitulo" align=center>Passado</div>)"},
             {63, R"(<center><a href="<$BlogArchiveFileName$>">Clique aqui</a></center><P>)"},
             {64, ""},
             {66, "<center><!--contador--></center><P>"},
             {75, "</body></html>"},
         },
         {
             {35, "<$BlogItemBody$><P>Escrito por Blogador \xE0s <$BlogItemDateTime$><BR>"},
             {36, R"~(<a href="javascript:goToComments('<$BlogItemNumber$>')">Comment)~"
                  "\xE1rios:"},
         }},
        {"Theblog", CriarTheblog, 28, 4, 25, 41, 50, 55, 68, 21,
         {
             {0, "<html><head><title><$TheBlogTitulo$></title>"},
             {1, R"(<script language="JavaScript">)"},
             {2, "if (window != top) top.location.href = location.href;"},
             {3, "</script>"},
             {22, "Color: #000000 }"},
             {24, R"(<img src="1image.jpg" style="Z-INDEX: 2; Position: absolute; Left:0px; Top: 0px">)"},
             {32, "<TheBlog><TheBlogCabecalhoData>"},
             {33, R"(<div class="data"><$TheBlogCabecalhoData$></div></TheBlogCabecalhoData>)"},
             {34, R"(<a name="<$TheBlogItemCodigo$>"></a><div class="texto"><$TheBlogItemCorpo$></div><br>)"},
             {35, R"(Escrito por Blogador às <a class="data" )"},
             {36, R"(href="<$TheBlogItemArquivoNome$>#<$TheBlogItemCodigo$>"><$TheBlogItemDataHora$></a>)"},
             {37, R"(<a href="javascript:<$TheBlogComentario$> void(0);"> Comentários(<$TheBlogComentarioCont$>))"},
             {38, R"(</a><div class="data"><TheBlogRodapeData><hr></TheBlogRodapeData></div></TheBlog>)"},
             {39, "</td></table></div>"},
             {47, R"(<a href=")" + TheblogHomeUrl + R"(" target=_blank>)"},
             {48, R"(<img src=")" + TheblogBadgeImageUrl + R"(" border=0 border=0></a><P>)"},
             {49, ""},
             {62, R"(<div class="subtitulo" align=center>Passado</div><BR>)"},
             {63, R"(<center><script type="text/javascript" src="<$TheBlogArquivo$>"></script></center><P>)"},
             {67, ""},
             {76, "</body></html>"},
         },
         {
             {35, "Escrito por Blogador \xE0s <a class=\"data\" "},
             {37, R"(<a href="javascript:<$TheBlogComentario$> void(0);"> Coment)"
                  "\xE1rios(<$TheBlogComentarioCont$>)"},
         }},
        {"UOL", CriarUol, 132, 18, 39, 62, kNone, 126, 140, 35,
         {
             {0, "<HTML><HEAD><TITLE><%VAR BLOG_TITLE%> - UOL Blog</TITLE>"},
             {2, R"(var zeroComm = "<%VAR BLOG_TEXT_NO_COMMENT%>";)"},
             {5, ""},
             {8, "window.open(url,'comentarios','width='+w+',height='+h+',location=0,menubar=0,"
                 "resizable=0,scrollbars='+scr+',status=0,toolbar=0,marginleft=0,margintop=0,"
                 "left=25,top=25')"},
             {12, R"(if(qtd == "0") {txtFinal = "("+qtd+") "+ zeroComm;})"},
             {17, "</script>"},
             {35, "background-image: url(images/1image_fnd.jpg); background-repeat: repeat-y;"},
             {38, R"(<img src="images/1image.jpg" style="Z-INDEX: 2; Position: absolute; Left:0px; Top: 0px">)"},
             {46, R"(<%WHILE POST_TITLE%><div class="data_hora"><SCRIPT>)"},
             {48, R"(if (dataPost != ""))"},
             {49, R"({document.write("<a name=<%VAR POST_ID%>> </A><%VAR POST_DATE_HEADER%>");})"},
             {52, R"(<div class="subtitulo" align=center><%IFNOT POST_TITLE='%><%VAR POST_TITLE%><%ENDIF%></div><p>)"},
             {54, "Escrito por <%VAR POST_USER%> às <%VAR POST_DATE%></div><BR>"},
             {55, R"(<%IF BLOG_ACCEPT_COMMENT%>[<a id=g href="javascript:abre(')" + UolCommentPageUrl +
                      R"(?postFileName=<%VAR POST_ID%>&idBlog=<%VAR BLOG_ID%>','356','478','1');"><span id="post<%VAR POST_ID%>"></span></a>] )"},
             {57, R"(<%IF POST_HAS_COMMENT%>[<a id=g href="javascript:abre(')" + UolCommentPageUrl +
                      R"(?postFileName=<%VAR POST_ID%>&idBlog=<%VAR BLOG_ID%>','356','478','1');"><span id="post<%VAR POST_ID%>"></span></a>]<%ENDIF%>)"},
             {59, R"(<HR width="80%"><%ENDWHILE%>)"},
             {60, "</td></table></DIV>"},
             {61, ""},
             {68, R"(<center><a href=")" + UolBlogHomeUrl + R"(" target="_blank">)"},
             {69, R"(<img src=")" + UolBlogBadgeImageUrl +
                      R"(" width="82" height="22" alt="" border="0"></a><P>)"},
             {70, ""},
             {71, "<%IFNOT BLOG_GENDER='NULL'%>"},
             {72, R"(<%IFNOT BLOG_EMOTICON_HEAD="NULL"%>)"},
             {83, R"(<%IFNOT BLOG_GENDER='NULL'%>, <%IF BLOG_GENDER="M"%>Homem<%ELSE%> Mulher<%ENDIF%>)"},
             {92, "<%VAR BLOG_IM_TYPE%> - <%ENDIF%>"},
             {95, "<%ENDIF%>"},
             {99, R"(<SPAN id="mood"></SPAN><%ENDIF%><P>)"},
             {108, "<%ENDWHILE%><%ENDIF%></center><!-- / Histórico de mensagens --><P>"},
             {111, R"(<div class="subtitulo" align=center>Votação</div><center><a)"},
             {112, R"(href="javascript:abre(')" + UolVotePageUrl +
                       R"~(?id=<%VAR BLOG_ID%> ','250','370','1')">)~"},
             {118, R"(<a href="javascript:abre(')" + UolRecommendPageUrl +
                       R"(?idBlog=<%VAR BLOG_ID%>','365','400','1');">)"},
             {122, R"(<span style="background-color: #FFFFFF" align=center><%IFNOT BLOG_ARCHIVE_PAGE%>)"},
             {123, "<img src=" + UolCounterImageUrl + "?tipo=18&tam=10&borda=0&cor=0,0,0>"},
             {124, "<%ENDIF%></center><P>"},
             {133, "<%IFNOT BLOG_LINK_QTTY=0%><%WHILE LINK_TITLE%>"},
             {137, "<script src=<%VAR BLOG_SCRIPT_URI%>></SCRIPT><%ENDIF%>"},
             {138, R"(<%IF BLOG_OWNER_MOOD%><script src="mood.js"></SCRIPT><%ENDIF%><P>)"},
             {139, ""},
             {148, "</body></html>"},
             {149, ""},
             {150, "<%DEFINE POST_TEXT STRING NULL%><%DEFINE POST_TITLE STRING NULL%>"},
             {167, "<%DEFINE BLOG_TEXT_ONE_COMMENT STRING Um comentário%>"
                   "<%DEFINE BLOG_TEXT_MORE_COMMENTS STRING Comentários%>"},
             {175, "<%DEFINE BLOG_OWNER_MOOD BOOLEAN FALSE%> "},
         },
         {
             {54, "Escrito por <%VAR POST_USER%> \xE0s <%VAR POST_DATE%></div><BR>"},
             {108, "<%ENDWHILE%><%ENDIF%></center><!-- / Hist\xF3rico de mensagens --><P>"},
             {111, R"(<div class="subtitulo" align=center>Vota)"
                   "\xE7\xE3o</div><center><a"},
             {113, "<b>D\xEA uma nota para meu blog</b></a><%ENDIF%></center><P>"},
             {115, "<!-- indica\xE7\xE3o do blog -->"},
             {116, R"(<div class="subtitulo" align=center>Indica)"
                   "\xE7\xE3o</div>"},
             {166, "<%DEFINE BLOG_TITLE STRING NULL%>"
                   "<%DEFINE BLOG_TEXT_NO_COMMENT STRING Sem coment\xE1rios%>"},
         }},
        {"Weblogger", CriarWeblog, 28, 1, 22, 38, 47, 52, 68, 18,
         {
             {0, "<html><head><title> <#TituloWebLog#> </title>"},
             {18, "background-image: url(img/1image_fnd.jpg); background-repeat: repeat-y;"},
             {19, "Color: #000000 }"},
             {21, R"(<img src="img/1image.jpg" style="Z-INDEX: 2; Position: absolute; Left:0px; Top: 0px">)"},
             {29, "<weblogger><weblogCabecalhodata>"},
             {30, R"(<div class="data_hora"><#weblogDataCabecalho#></weblogCabecalhodata><BR>)"},
             {31, R"(<div class="texto"><#weblogMensagem#></div><P>)"},
             {32, "Escrito por <#weblogApelido#> às <#weblogHora#><BR>"},
             {33, R"~(<a href="javascript:wb_comentario(<#weblogcodigo#>)">Comentar[<#weblogTotalComentarios#>]</a>)~"},
             {34, "<P><#weblogEnviarTexto#><BR>"},
             {35, "<hr width=60%></div></weblogger>"},
             {36, "</td></table></div>"},
             {44, R"(<a href=")" + WebloggerHomeUrl + R"(" target=_blank>)"},
             {45, R"(<img src=")" + WebloggerBadgeImageUrl + R"(" border=0></a><P>)"},
             {59, R"(<div class="subtitulo">Passado</div>)"},
             {60, R"(<div class="subtitulo" align=center><#weblogArquivo#></div><p>)"},
             {62, R"(<div class="subtitulo">Livro de Visitas</div>)"},
             {63, R"(<a href="<#weblogLivrodevisita#>" class="subtitulo" align=center>Clique aqui</a><p>)"},
             {66, R"(<div class="subtitulo" align=center><#weblogContador#></div><P>)"},
             {67, ""},
             {76, "</body></html>"},
         },
         {
             {32, "Escrito por <#weblogApelido#> \xE0s <#weblogHora#><BR>"},
         }},
    };
    // clang-format on
    return cases;
}

// Writes one page into a fresh list and returns it by value, so pages built with different
// settings can be compared side by side. The default arguments are temporaries that live until the
// full expression containing the call ends, which is long enough for the writer to read them.
LineList Build(const TemplateCase& c, const TLayoutSettings& s = {}, const TStyleState& st = {}) {
    LineList lines;
    c.write(PageInputs{s, st}, lines);
    return lines;
}

// Gives 49 for a template that writes all six fragments and 44 for UOL, where perfil2 is kNone.
// UOL's 132 own lines then make a page of 176 lines, with 175 as the last index.
std::size_t FragmentLines(const TemplateCase& c) {
    return kCabecalhoLines + kBodyPostLines + kPerfil1Lines +
           (c.perfil2 == kNone ? 0 : kPerfil2Lines) + kBlogsAmigosLines + kRodapePaginaLines;
}

// Checks totals only, so a line missing in one place and an extra one elsewhere would cancel out.
// The placement and golden tests pin down the positions.
TEST(Templates, OwnLineCountsWithAndWithoutTheBackgroundStrip) {
    for (const auto& c : Templates()) {
        SCOPED_TRACE(c.name);
        TLayoutSettings s;
        EXPECT_EQ(Build(c, s).Count(), c.ownLines + FragmentLines(c));
        s.comfundo = false;
        EXPECT_EQ(Build(c, s).Count(), c.ownLines - 1 + FragmentLines(c));
    }
}

// Builds each fragment directly, then looks for the same lines inside the full page at the
// position given in the table. The settings differ from the defaults so that a writer passing on
// anything but its own inputs can be told apart. comfundo must stay checked here, since the
// positions in the table count the strip line.
TEST(Templates, FragmentsStandWhereTheItemListPutsThem) {
    TLayoutSettings s;
    s.Infin_Mens = false;
    s.LinkSub = true;
    s.AltMens = 321;
    TStyleState st;
    st.BorderStyle = "dashed";
    const PageInputs in{s, st};
    // Each fragment gets its own empty list, so line i of a fragment corresponds to line start + i
    // of the page.
    LineList cab, body, perfil1, perfil2, amigos, rodape;
    Cabecalho(in, cab);
    BodyPost(in, body);
    Perfil1(in, perfil1);
    Perfil2(perfil2);
    BlogsAmigos(amigos);
    Rodape(PageMode::kPagina, rodape);
    for (const auto& c : Templates()) {
        SCOPED_TRACE(c.name);
        const LineList lines = Build(c, s, st);
        // Pairs each start position with the list expected there. The pointers refer to the locals
        // above, which outlive the loop.
        const std::pair<std::size_t, const LineList*> placed[] = {
            {c.cabecalho, &cab},   {c.bodyPost, &body},      {c.perfil1, &perfil1},
            {c.perfil2, &perfil2}, {c.blogsAmigos, &amigos}, {c.rodape, &rodape}};
        for (const auto& [start, fragment] : placed) {
            // The skip has to come before the bounds check. kNone plus Perfil2's five lines wraps
            // to 4, which would pass that check, and the loop would then read far outside the
            // page.
            if (start == kNone) {
                continue;
            }
            // Equality is allowed because a fragment may end the page: Blig's Rodape starts at 59
            // and has 9 lines, which reaches the count of 68. A failed ASSERT leaves the whole
            // test, so the remaining templates are not examined in that run.
            ASSERT_LE(start + fragment->Count(), lines.Count());
            for (std::size_t i = 0; i < fragment->Count(); ++i) {
                EXPECT_EQ(lines[start + i], (*fragment)[i]) << "line " << start + i;
            }
        }
    }
}

// Uses the default settings and style, which the indices in the table assume. The black text and
// white background in the expected lines come from those defaults as well.
TEST(Templates, GoldenLinesWithTheDefaults) {
    for (const auto& c : Templates()) {
        SCOPED_TRACE(c.name);
        const LineList lines = Build(c);
        for (const auto& g : c.golden) {
            // Guards the indexing below, so that a page that is too short gives a test failure
            // instead of a read past the end.
            ASSERT_LT(g.index, lines.Count());
            EXPECT_EQ(lines[g.index], g.text) << "line " << g.index;
        }
    }
}

// Builds the page twice, changing only comfundo, and requires the shorter page to equal the longer
// one with a single line taken out.
TEST(Templates, WithoutTheStripOnlyTheBackgroundLineIsMissing) {
    for (const auto& c : Templates()) {
        SCOPED_TRACE(c.name);
        TLayoutSettings s;
        const LineList with = Build(c, s);
        s.comfundo = false;
        const LineList without = Build(c, s);
        // Adding one to the shorter count avoids a subtraction that could wrap, and it guarantees
        // that i + 1 stays inside the longer list in the loop below.
        ASSERT_EQ(without.Count() + 1, with.Count());
        // Only the start is compared because the image path differs by template: Blig uses the
        // bare file name, UOL puts images/ before it and Weblogger img/.
        EXPECT_TRUE(with[c.background].starts_with("background-image: url("));
        // The colour line follows the last line of Cabecalho directly.
        EXPECT_EQ(c.background, c.cabecalho + kCabecalhoLines);
        EXPECT_EQ(without[c.background], "Color: #000000 }");
        for (std::size_t i = 0; i < without.Count(); ++i) {
            EXPECT_EQ(without[i], with[i < c.background ? i : i + 1]) << "line " << i;
        }
    }
}

// The text colour mixes upper and lower case on purpose, so a writer that normalised the letters
// would fail. The colour line is read at background + 1, which relies on comfundo being checked by
// default.
TEST(Templates, ColorsAreInsertedUnchanged) {
    TStyleState st;
    st.TextHex = "#12AB3f";
    st.BackgroundHex = "#ABCDEF";
    for (const auto& c : Templates()) {
        SCOPED_TRACE(c.name);
        const LineList lines = Build(c, {}, st);
        EXPECT_EQ(lines[c.background + 1], "Color: #12AB3f }");
    }
    // The background colour is checked in UOL alone, in the span that opens the counter block.
    // With the default style the same line carries #FFFFFF.
    const LineList uol = Build(Templates()[kUol], {}, st);
    EXPECT_EQ(
        uol[122],
        R"(<span style="background-color: #ABCDEF" align=center><%IFNOT BLOG_ARCHIVE_PAGE%>)");
}

// Writers must append to the list they are given, neither clearing it nor writing at fixed
// positions. The empty second line makes sure that blank entries survive too.
TEST(Templates, AListThatAlreadyHoldsLinesKeepsThem) {
    for (const auto& c : Templates()) {
        SCOPED_TRACE(c.name);
        const TLayoutSettings s;
        const TStyleState st;
        LineList lines;
        lines.Add("first");
        lines.Add("");
        // Calls the writer directly because Build starts from an empty list every time.
        c.write(PageInputs{s, st}, lines);
        const LineList fresh = Build(c);
        ASSERT_EQ(lines.Count(), fresh.Count() + 2);
        EXPECT_EQ(lines[0], "first");
        EXPECT_EQ(lines[1], "");
        for (std::size_t i = 0; i < fresh.Count(); ++i) {
            EXPECT_EQ(lines[i + 2], fresh[i]) << "line " << i;
        }
    }
}

// The title and NomeBlog must leave no trace in the output: the pages carry placeholders such as
// [#TITULO#] in place of the title, and the writer is picked by function pointer, not by the
// setting. The second call would also reveal state left over from the first.
TEST(Templates, TwoCallsGiveTheSameLinesWhateverTitleAndService) {
    for (const auto& c : Templates()) {
        SCOPED_TRACE(c.name);
        TLayoutSettings s;
        const LineList first = Build(c, s);
        // Contains an accent and markup characters, so the title would be noticed in the page
        // whether it was inserted raw or escaped.
        s.titulopag = "Outro título <&>";
        s.NomeBlog = 2;
        EXPECT_EQ(Build(c, s).Lines(), first.Lines());
    }
}

// An accented letter must come out as one byte: à is E0 in Windows-1252, whereas UTF-8 needs the
// two bytes C3 A0. Encoding is applied here, after the page is built, because the golden test
// compares the lines before encoding.
TEST(Templates, AccentedLettersAreSingleWindows1252Bytes) {
    for (const auto& c : Templates()) {
        SCOPED_TRACE(c.name);
        const LineList lines = Build(c);
        for (const auto& w : c.windows1252) {
            ASSERT_LT(w.index, lines.Count());
            // A separate list for each line keeps the encoded result down to that line plus its CR
            // LF, which is why the expected bytes get the line ending added.
            LineList one;
            one.Add(lines[w.index]);
            EXPECT_EQ(EncodeLineList(one), w.text + "\r\n") << "line " << w.index;
        }
    }
}

// Looks at the lines outside the four skipped fragments. BodyPost and Perfil1 are not among those,
// so their lines must be plain ASCII as well.
TEST(Templates, BligOwnLinesArePlainAscii) {
    const TemplateCase& blig = Templates()[kBlig];
    const LineList lines = Build(blig);
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        // Each range is half open, from the start up to but not including start plus length.
        // Rodape needs no upper limit because it runs to the end of the Blig page.
        const bool inFragment =
            (i >= blig.cabecalho && i < blig.cabecalho + kCabecalhoLines) ||
            (i >= blig.perfil2 && i < blig.perfil2 + kPerfil2Lines) ||
            (i >= blig.blogsAmigos && i < blig.blogsAmigos + kBlogsAmigosLines) || i >= blig.rodape;
        if (inFragment) {
            continue;
        }
        // The unsigned type matters: where plain char is signed, a byte such as C3 would be
        // negative and pass the comparison with 0x80.
        for (unsigned char ch : lines[i]) {
            EXPECT_LT(ch, 0x80) << "line " << i;
        }
    }
}

// After the closing html tag the page must hold one blank line and then nothing but DEFINE lines.
// The end is searched for rather than taken from the table, so this test does not depend on the
// fragment positions.
TEST(Templates, UolDeclarationsFollowTheEndOfThePage) {
    const LineList lines = Build(Templates()[kUol]);
    std::size_t end = 0;
    // The bound is tested first, so a page without the closing tag stops with end equal to the
    // count, and the assertion after the loop then fails.
    while (end < lines.Count() && lines[end] != "</body></html>") {
        ++end;
    }
    // Also makes the subtraction below sound, since it ensures that the count is at least end + 2.
    ASSERT_LT(end + 1, lines.Count());
    EXPECT_EQ(lines[end + 1], "");
    // With the closing tag at 148 and the blank line at 149, the declarations fill 150 to 175,
    // which is 26 lines.
    ASSERT_EQ(lines.Count() - (end + 2), 26u);
    std::size_t declarations = 0;
    for (std::size_t i = end + 2; i < lines.Count(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("<%DEFINE ")) << "line " << i;
        for (std::size_t at = lines[i].find("<%DEFINE "); at != std::string::npos;
             at = lines[i].find("<%DEFINE ", at + 1)) {
            ++declarations;
        }
    }
    EXPECT_EQ(declarations, 51u);
    // The last line ends with a space after the closing mark, and the comparison is exact, so
    // trimming trailing blanks in the writer would break it.
    EXPECT_TRUE(lines[lines.Count() - 1].ends_with("%> "));
}

} // namespace
} // namespace pagimar
