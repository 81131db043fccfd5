// What would look wrong once published: titles past the picture's edge and block titles over
// the other block, judged by the text's measured extent.

#include "picture/text/maketext.h"
#include "workflow/layout_warnings.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

// Each row edits a fresh default TLayoutSettings, hands it to LayoutWarnings with a picture size,
// and compares the whole list of messages, so an extra, missing or reordered warning fails too.
// The edits are mostly offsets from the default positions, which keeps a row to the one overlap or
// overflow it is about. The style is the same for all rows.
TEST(LayoutWarnings, TitlesPastTheEdgeOrOverTheOtherBlock) {
    const TStyleState style; // Arial at its default height
    // This 50 is a text height; the 50 checked below is a picture width.
    const TextExtent posts = MeasureText("Posts", style.TitleFontName, 50);
    const struct {
        const char* what;
        // A plain function pointer, so the rows' lambdas cannot capture anything.
        void (*change)(TLayoutSettings&);
        int width;
        int height;
        std::vector<std::string> expected;
    } cases[] = {
        {"the default design on a large picture", [](TLayoutSettings&) {}, 800, 600, {}},
        {"a long page title",
         [](TLayoutSettings& s) { s.HorTit = 780; },
         800,
         600,
         {"O título da página \"Meu Blog\" passa da borda da imagem e fica cortado."}},
        {"a page title at the bottom",
         [](TLayoutSettings& s) { s.VerTit = 595; },
         800,
         600,
         {"O título da página \"Meu Blog\" passa da borda da imagem e fica cortado."}},
        {"a block title above the picture's top",
         [](TLayoutSettings& s) { s.VerMen = 30; },
         800,
         600,
         {"O título \"Posts\" passa da borda da imagem e fica cortado."}},
        {"the posts title over the profile block",
         [](TLayoutSettings& s) {
             // The posts title stands above VerMen, so a profile block starting 30 pixels higher
             // and 20 to the right cuts into it.
             s.HorPerfil = s.HorMen + 20;
             s.VerPerfil = s.VerMen - 30;
         },
         800,
         600,
         {"O título \"Posts\" fica sobre o bloco do perfil."}},
        {"the profile title over a posts block of infinite height",
         [](TLayoutSettings& s) {
             // Without a height limit the posts block still reaches 500 pixels below its top,
             // where the profile title now is.
             s.HorPerfil = s.HorMen + 100;
             s.VerPerfil = s.VerMen + 500;
         },
         800,
         2000,
         {"O título \"Perfil\" fica sobre o bloco dos posts."}},
        {"the same with the posts block 240 pixels high",
         [](TLayoutSettings& s) {
             s.HorPerfil = s.HorMen + 100;
             s.VerPerfil = s.VerMen + 500;
             // The block now ends at VerMen + 240, leaving 260 pixels free above the profile block
             // for its title.
             s.Infin_Mens = false;
         },
         800,
         2000,
         {}},
        {"empty titles",
         [](TLayoutSettings& s) {
             // Not even a 10 by 10 picture gives a warning when there is no text to cut.
             s.titulopag.clear();
             s.PostsName.clear();
             s.PerfilName.clear();
         },
         10,
         10,
         {}},
        {"a picture too small for anything",
         [](TLayoutSettings& s) {
             // Leaves "Posts" as the only title that can be reported.
             s.titulopag.clear();
             s.PerfilName.clear();
         },
         50,
         600,
         {"O título \"Posts\" passa da borda da imagem e fica cortado."}},
    };
    // The last row relies on this: text wider than the whole picture cannot fit, whatever its
    // position.
    ASSERT_GT(posts.width, 50) << "\"Posts\" at 50 pixels is wider than the small picture";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TLayoutSettings settings;
        c.change(settings);
        EXPECT_EQ(LayoutWarnings(settings, style, c.width, c.height), c.expected);
    }
}

} // namespace
} // namespace pagimar
