/*
 * Checks the whole preview page, the file it is saved to and the byte encoding of saved line
 * lists. The page is compared in its two modes: preview mode adds a ruler of height marks that
 * index mode leaves out, and the rest must be identical. Much of the checking uses fixed line
 * indices, which depend on the lengths of the blocks that make up the page. EncodeLineList gives
 * the expected bytes for the saved page, and its own output is pinned by a literal.
 */
#include "common/errors.h"
#include "test_support.h"
#include "writers/line_list.h"
#include "writers/preview_page.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

using test::ReadFileBytes;
using test::TempDir;

// Switching comfundo off removes one line in either mode. The modes differ by 23 lines with
// default settings, and a mode text other than the exact "preview" yields the index page.
TEST(PreviewPage, LineCountsInBothModes) {
    const struct {
        bool comfundo;
        const char* mode;
        std::size_t lines;
    } cases[] = {
        {true, "preview", 89}, {true, "index", 66},   {false, "preview", 88},
        {false, "index", 65},  {true, "Preview", 66}, {true, "", 66},
    };
    for (const auto& c : cases) {
        TLayoutSettings s;
        s.comfundo = c.comfundo;
        TStyleState st;
        EXPECT_EQ(BuildPreviewPage(PageModeFromText(c.mode), {s, st}).Count(), c.lines)
            << c.mode << " comfundo=" << c.comfundo;
    }
}

// The bound is AltPerfil + VerPerfil - 10, and marks stand at 100, 150, 200 and so on while they
// are below it. For 240 and 200 the bound is 430, giving 7 marks up to 400. For 260 and 200 it is
// 450, and since the bound itself is excluded there is no mark at 450. A bound of 100 gives none
// and 101 gives one.
TEST(PreviewPage, MarkBoundAndCount) {
    const struct {
        int altPerfil, verPerfil, bound, marks, last;
    } cases[] = {
        {240, 200, 430, 7, 400},    {260, 200, 450, 7, 400}, {60, 100, 150, 1, 100},
        {800, 800, 1590, 30, 1550}, {60, 50, 100, 0, 0},     {61, 50, 101, 1, 100},
    };
    for (const auto& c : cases) {
        TLayoutSettings s;
        s.AltPerfil = c.altPerfil;
        s.VerPerfil = c.verPerfil;
        TStyleState st;
        EXPECT_EQ(MarkBound(s), c.bound);
        EXPECT_EQ(MarkCount(s), c.marks);
        int events = 0;
        LineList page = BuildPreviewPage(PageMode::kPreview, {s, st}, [&] { ++events; });
        EXPECT_EQ(events, c.marks) << "one pass of pending events per mark";
        // The ruler costs two empty lines, one before and one after, plus three lines per mark: 2
        // + 3 * 7 = 23. The two empty lines are there even when there is no mark.
        EXPECT_EQ(page.Count(), BuildPreviewPage(PageMode::kIndex, {s, st}).Count() + 2 + 3 * c.marks);
        if (c.marks > 0) {
            const std::string last = std::to_string(c.last);
            // Entry 34 is the empty line before the ruler, so the third line of the last mark is
            // at 34 + 3 * marks. With 7 marks that is 55, and the closing empty line follows at
            // 56.
            const std::size_t lastMarkRule = 34 + 3 * static_cast<std::size_t>(c.marks);
            EXPECT_EQ(page[lastMarkRule], "<div style=\"position: absolute; top:" + last +
                                              "px; left: 40px; z-index=15\"><Hr width=100></div>");
        }
    }
}

// The indices hold for default settings only: a different profile height or position changes the
// number of marks and moves everything after entry 34.
TEST(PreviewPage, DefaultPageLines) {
    TLayoutSettings s;
    s.titulopag = "A <b> & C";
    TStyleState st;
    LineList p = BuildPreviewPage(PageMode::kPreview, {s, st});
    EXPECT_EQ(p[0], "<html><head><title>A <b> & C</title>"); // inserted as typed
    EXPECT_EQ(p[18], "background-image: url(images/1image_fnd.jpg); background-repeat: repeat-y;");
    EXPECT_EQ(p[19], "Color: #000000 }");
    EXPECT_EQ(p[20], "</style></head><body>");
    EXPECT_EQ(p[21], R"(<img src="images/1image.jpg" style="Z-INDEX: 2; Position: absolute; )"
                     R"(Left:0px; Top: 0px">)");
    EXPECT_EQ(p[22], "");
    EXPECT_EQ(p[29], "<Table cellpadding=5><Td>");
    EXPECT_EQ(p[30], "Aqui é onde vai aparecer o conteúdo. É claro que este texto que");
    EXPECT_EQ(p[33], "</td></table></div>");
    EXPECT_EQ(p[34], "");
    EXPECT_EQ(p[35],
              R"(<span width=50 style="position: absolute; top:100px; left: 0px; z-index=15;)");
    EXPECT_EQ(p[36], R"(background-color:FFFFFF">100px</span>)");
    EXPECT_EQ(p[56], "");
    EXPECT_EQ(p[57].substr(0, 17), "<DIV id=\"perfil\" ");
    EXPECT_EQ(p[64], R"(<div class=perfil align=center>Vuzu Rereda</div><P>)");
    EXPECT_EQ(p[87], "</td></table></div>");
    EXPECT_EQ(p[88], "</body></html>");
}

TEST(PreviewPage, ModesDifferOnlyInTheMarks) {
    TLayoutSettings s;
    TStyleState st;
    LineList preview = BuildPreviewPage(PageMode::kPreview, {s, st});
    LineList index = BuildPreviewPage(PageMode::kIndex, {s, st});
    // Cuts the ruler out of the preview page, entries 34 to 56, which is 2 + 3 * 7 = 23 lines for
    // the default 7 marks. The 23 has to change along with the default profile height or position.
    std::vector<std::string> withoutMarks(preview.Lines().begin(), preview.Lines().begin() + 34);
    withoutMarks.insert(withoutMarks.end(), preview.Lines().begin() + 34 + 23,
                        preview.Lines().end());
    EXPECT_EQ(withoutMarks, index.Lines());
}

TEST(LineListFile, BytesAreWindows1252WithCrLf) {
    LineList l;
    l.Add("Música às Créditos");
    l.Add("");
    l.Add("€ “x” — ☃ 😀");
    l.Add("trailing ");
    // The literal is split after \xE9 because the following "d" is a hex digit and would be read
    // as part of the escape. Characters that Windows-1252 has become one byte, such as the euro
    // sign as 0x80; others become decimal character references, with the emoji as one reference,
    // not two.
    const std::string expected = "M\xFAsica \xE0s Cr\xE9"
                                 "ditos\r\n"
                                 "\r\n"
                                 "\x80 \x93x\x94 \x97 &#9731; &#128512;\r\n"
                                 "trailing \r\n";
    EXPECT_EQ(EncodeLineList(l), expected);
    EXPECT_EQ(EncodeLineList(LineList{}), "");
    LineList bad;
    // Invalid UTF-8 is replaced and not dropped: the stray 0xFF and the lead byte 0xC3 with
    // nothing after it each become &#65533;. The literal is split so that "b" is not taken into
    // the hex escape.
    bad.Add(std::string("a\xFF"
                        "b\xC3",
                        4));
    EXPECT_EQ(EncodeLineList(bad), "a&#65533;b&#65533;\r\n");
}

TEST(LineListFile, PageFileSizeIsLinesPlusTwoPerLine) {
    TempDir dir;
    TLayoutSettings s;
    TStyleState st;
    // The folder is passed as text with its trailing slash, in the same form as the program's
    // output folder.
    const std::string folder = dir.path().string() + "/";
    CriarPagina(PageMode::kPreview, {s, st}, folder);
    const std::string bytes = ReadFileBytes(dir / "preview.html");
    LineList page = BuildPreviewPage(PageMode::kPreview, {s, st});
    EXPECT_EQ(bytes, EncodeLineList(page));
    EXPECT_EQ(bytes.substr(0, 3), "<ht"); // no byte order mark
    EXPECT_NE(bytes.find("M\xFAsica"), std::string::npos);
    // Every line, the last included, ends with a line break, so the count equals the 89 lines of
    // the default preview page.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 89);
}

TEST(LineListFile, EmptyOutputFolderWritesIntoTheCurrentDirectory) {
    TempDir dir;
    const auto before = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is changed only around the call
    // and put back before the check.
    std::filesystem::current_path(dir.path());
    TLayoutSettings s;
    TStyleState st;
    CriarPagina(PageMode::kIndex, {s, st}, "");
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::exists(dir / "preview.html"));
}

TEST(LineListFile, MissingFolderFailsWithThePathInTheText) {
    TempDir dir;
    LineList l;
    l.Add("x");
    const auto target = dir / "no-such-folder" / "page.html";
    // Only FileError is caught. An exception of another type leaves the test body and GoogleTest
    // reports it as a failure, so the error type is pinned along with the path and the reason in
    // its text.
    try {
        SaveLineList(l, target);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("não existe"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace pagimar
