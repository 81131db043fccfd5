// The standards page as files: what lands in the folder, what is replaced and what is left
// alone, and the errors. How the page looks is measured in a browser (site_browser_test), and
// what the web's own checkers make of it by tests/judges.

#include "common/errors.h"
#include "export/site_export.h"
#include "export_fixture.h"
#include "picture/codec/png_decoder.h"
#include "picture/codec/webp_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

// The span only views the string's storage. A temporary string may be passed as long as the span
// is used within the same full expression, as the decoder calls do; a span kept longer would
// dangle.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The page's own style sheet, inside it.
std::string InlineSheet(const std::string& html) {
    // The opening tag with its line break is 8 characters long, which is the 8 skipped below, so
    // the result starts at the first rule. A page with no sheet is reported and gives an empty
    // string.
    const std::size_t start = html.find("<style>\n");
    const std::size_t end = html.find("</style>");
    if (start == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "no <style> in the page";
        return {};
    }
    return html.substr(start + 8, end - start - 8);
}

class SiteExport : public test::ExportFixture {
protected:
    // Only a path at this point: the tests that need the folder beforehand create it themselves,
    // and in the others ExportSite has to make it.
    fs::path site = dir / "site";
};

TEST_F(SiteExport, WritesPageAndPicturesByteForByte) {
    const PageModel m = Model();
    const auto written = ExportSite(m, site);

    // The vectors are compared as a whole, so order and count matter as well as the names. Writing
    // the page after its pictures means that it never refers to a file still to be written.
    const std::vector<fs::path> expected = {
        site / "images/1image_fnd.jpg",       site / "images/1image.jpg",
        site / "images/1image.webp",          site / "images/favicon-32.png",
        site / "images/apple-touch-icon.png", site / "index.html"};
    EXPECT_EQ(written, expected) << "the page is written last";
    // The pictures must arrive as the same bytes that the layout folder holds. Encoding the JPEG
    // again would lose quality and fail here.
    EXPECT_EQ(ReadFileBytes(site / "images/1image.jpg"),
              ReadFileBytes(layoutFolder / "images/1image.jpg"));
    EXPECT_EQ(ReadFileBytes(site / "images/1image_fnd.jpg"),
              ReadFileBytes(layoutFolder / "images/1image_fnd.jpg"));
    EXPECT_FALSE(fs::exists(site / "style.css")) << "the sheet is inside the page";

    const std::string html = ReadFileBytes(site / "index.html");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"pt-BR\">", 0), 0u);
    for (const char* part :
         {"<meta charset=\"utf-8\">",
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
          "<meta name=\"description\" content=\"Meu Blog\">",
          "<link rel=\"icon\" type=\"image/png\" sizes=\"32x32\" "
          "href=\"images/favicon-32.png\">",
          "<link rel=\"apple-touch-icon\" href=\"images/apple-touch-icon.png\">",
          "<link rel=\"preload\" as=\"image\" type=\"image/webp\" href=\"images/1image.webp\" "
          "fetchpriority=\"high\">",
          "<header class=\"pagimar-cabeca\">\n<h1 class=\"pagimar-nome\"><picture>"
          "<source type=\"image/webp\" srcset=\"images/1image.webp\">"
          "<img class=\"pagimar-titulo\" src=\"images/1image.jpg\" width=\"800\" "
          "height=\"500\" alt=\"Meu Blog\" fetchpriority=\"high\"></picture></h1>\n</header>",
          "<main aria-label=\"Posts\">\n<div class=\"pagimar-posts\">",
          "<aside aria-label=\"Perfil\">\n<div class=\"pagimar-perfil\">", "Patrocinado por",
          "<!-- Altere os links dos amigos -->", "<footer class=\"pagimar-rodape\">"}) {
        EXPECT_NE(html.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(html.find("stylesheet"), std::string::npos) << "nothing blocks the first paint";
    // Lines end in a bare LF, even where a text from elsewhere might have brought a CR.
    EXPECT_EQ(html.find('\r'), std::string::npos);
    // Every picture of the page says its size.
    for (std::size_t at = 0; (at = html.find("<img ", at)) != std::string::npos; ++at) {
        const std::string tag = html.substr(at, html.find('>', at) - at);
        EXPECT_NE(tag.find(" width=\""), std::string::npos) << tag;
        EXPECT_NE(tag.find(" height=\""), std::string::npos) << tag;
    }

    const std::string css = InlineSheet(html);
    EXPECT_NE(css.find("url(images/1image_fnd.jpg)"), std::string::npos);
    // The one-column layout begins one pixel below the picture's width of 800, so a window of
    // exactly 800 still gets the designed positions.
    EXPECT_NE(css.find("@media (max-width: 799px)"), std::string::npos);
    EXPECT_NE(css.find("background-color: #FFFFFF"), std::string::npos);
    EXPECT_NE(css.find("background-color: rgba(255,255,255,0.8)"), std::string::npos)
        << "the white blocks at 80%";
    // The text is matched with its line breaks and indentation, so reordering these declarations
    // in the sheet breaks the check even if the page looks the same.
    EXPECT_NE(css.find(".pagimar-perfil a {\n  display: inline-block;\n  min-width: 24px;\n"
                       "  min-height: 24px;"),
              std::string::npos)
        << "links a finger can hit";
    EXPECT_EQ(css.find("filter"), std::string::npos) << "no old filter";
    EXPECT_EQ(css.find("opacity"), std::string::npos)
        << "the blocks' backgrounds are translucent, never the blocks";
    EXPECT_EQ(css.find("</"), std::string::npos) << "nothing in the sheet ends the <style>";
}

TEST_F(SiteExport, WebpAndIconsShowTheTitlePicture) {
    const PageModel m = Model(640, 400);
    ExportSite(m, site);
    // This is a reference into the pictures owned by the model, so m has to stay alive while the
    // bitmap is read.
    const Bitmap& jpeg = m.pictures->Shown();

    const Bitmap webp = DecodeWebp(Bytes(ReadFileBytes(site / "images/1image.webp")));
    // Both dimensions are asserted because the loops below read 400 rows of 640 * 3 bytes and
    // would run past a smaller bitmap.
    ASSERT_EQ(webp.Width(), 640);
    ASSERT_EQ(webp.Height(), 400);
    long long error = 0;
    for (int y = 0; y < 400; ++y) {
        for (int i = 0; i < 640 * 3; ++i) {
            // The bytes are widened to int before the subtraction, so a negative difference is
            // kept and abs sees its true size.
            error += std::abs(webp.Row(y)[i] - jpeg.Row(y)[i]);
        }
    }
    // The two files are encoded separately and cannot be expected to match exactly, so the average
    // is judged. Over 640 * 400 * 3 = 768000 samples, a mean below 4 allows a total error of just
    // under 3072000.
    EXPECT_LT(static_cast<double>(error) / (640 * 400 * 3), 4.0)
        << "the WebP shows what the JPEG shows";

    // The icons are the top-left square: the sky's gradient, darker green to the right.
    for (const auto& [name, size] :
         {std::pair{"favicon-32.png", 32}, {"apple-touch-icon.png", 180}}) {
        SCOPED_TRACE(name);
        const Bitmap icon = DecodePng(Bytes(ReadFileBytes(site / "images" / name)));
        ASSERT_EQ(icon.Width(), size);
        ASSERT_EQ(icon.Height(), size);
        const std::uint8_t* topLeft = icon.Row(0);
        const std::uint8_t* jpegTopLeft = jpeg.Row(0);
        for (int c = 0; c < 3; ++c) {
            // The icon's corner pixel is compared with the picture's own. The margin of 12 levels
            // leaves room for resampling, yet would still catch an icon cut from a part with a
            // clearly different colour.
            EXPECT_NEAR(topLeft[c], jpegTopLeft[c], 12) << "channel " << c;
        }
    }
}

// The settings must be changed before Model() is called, because the model takes its texts from
// them. The title goes to three places, and each is checked: the title element, the picture's alt
// text and the description.
TEST_F(SiteExport, UserTextIsEscapedAndWrittenAsUtf8) {
    settings.titulopag = "Diário <b>do</b> \"Zé\" & €";
    settings.PostsName = "Notícias & \"mais\"";
    const PageModel m = Model();
    ExportSite(m, site);
    const std::string html = ReadFileBytes(site / "index.html");
    const std::string escaped = "Diário &lt;b&gt;do&lt;/b&gt; &quot;Zé&quot; &amp; €";
    EXPECT_NE(html.find("<title>" + escaped + "</title>"), std::string::npos);
    EXPECT_NE(html.find("alt=\"" + escaped + "\""), std::string::npos);
    EXPECT_NE(html.find("<meta name=\"description\" content=\"" + escaped + "\">"),
              std::string::npos);
    EXPECT_NE(html.find("aria-label=\"Notícias &amp; &quot;mais&quot;\""), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    // This holds because the sample texts have no apostrophe: EscapeMarkup writes one as "&#39;",
    // so adding one to them would break the check. The accented letters and the euro sign must
    // stay as they are.
    EXPECT_EQ(html.find("&#"), std::string::npos) << "no character written as a reference";
    EXPECT_NE(html.find("\xC3\xA1"), std::string::npos) << "á as its two UTF-8 bytes";
}

// An empty title is allowed in the settings, and the page then uses "Blog". The picture is the
// only content of the h1, so its alt text is what names the heading.
TEST_F(SiteExport, APageWithoutTitleIsNamedByItsDescription) {
    settings.titulopag = "";
    const PageModel m = Model();
    ExportSite(m, site);
    const std::string html = ReadFileBytes(site / "index.html");
    EXPECT_NE(html.find("<title>Blog</title>"), std::string::npos);
    EXPECT_NE(html.find("alt=\"Blog\""), std::string::npos) << "the heading is never empty";
}

// The folder is filled with three kinds of file: those this export writes, those that belong to
// somebody else, and two from an earlier export that this design no longer writes. Only the first
// kind may change.
TEST_F(SiteExport, ReplacesItsOwnFilesAndLeavesTheRestAlone) {
    fs::create_directories(site / "images");
    WriteFileBytes(site / "index.html", "old page");
    WriteFileBytes(site / "style.css", "old sheet");
    WriteFileBytes(site / "images/1image.jpg", "old picture");
    WriteFileBytes(site / "images/1image.webp", "old webp");
    WriteFileBytes(site / "images/1image_fnd.jpg", "old strip");
    WriteFileBytes(site / "notas.txt", "mine");
    WriteFileBytes(site / "images/foto.png", "also mine");

    settings.comfundo = false;
    const PageModel m = Model();
    const auto written = ExportSite(m, site);

    // One fewer than the full six, since no strip is written when comfundo is off.
    EXPECT_EQ(written.size(), 5u);
    EXPECT_EQ(std::count(written.begin(), written.end(), site / "images/1image_fnd.jpg"), 0);
    EXPECT_EQ(ReadFileBytes(site / "images/1image.jpg"),
              ReadFileBytes(layoutFolder / "images/1image.jpg"));
    EXPECT_NE(ReadFileBytes(site / "index.html"), "old page");
    EXPECT_NE(ReadFileBytes(site / "images/1image.webp"), "old webp");
    EXPECT_EQ(ReadFileBytes(site / "style.css"), "old sheet")
        << "an earlier export's sheet is no longer the page's";
    EXPECT_EQ(ReadFileBytes(site / "notas.txt"), "mine");
    EXPECT_EQ(ReadFileBytes(site / "images/foto.png"), "also mine");
    // The old strip stays on the disk, because the export deletes nothing. What matters is that
    // the new page does not mention it, which the next check makes sure of.
    EXPECT_EQ(ReadFileBytes(site / "images/1image_fnd.jpg"), "old strip");
    EXPECT_EQ(ReadFileBytes(site / "index.html").find("1image_fnd"), std::string::npos)
        << "without comfundo the page has no strip";
    // A name that starts with a dot is taken as the sign of an unfinished write. The walk is
    // recursive so that the images folder is covered as well.
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        EXPECT_NE(entry.path().filename().string()[0], '.')
            << "a temporary file was left: " << entry.path();
    }
}

TEST_F(SiteExport, Failures) {
    const PageModel good = Model();

    // "images" taken by a file: the folder cannot be made.
    fs::create_directories(site);
    WriteFileBytes(site / "images", "a file");
    // The call is caught by hand, not with EXPECT_THROW, because the error's action is examined
    // too. Reaching the line after the call means that nothing was thrown.
    try {
        ExportSite(good, site);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kCreateFolder);
    }
    // The failure comes before the page is written, so no page is left pointing at pictures that
    // do not exist.
    EXPECT_FALSE(fs::exists(site / "index.html"));

    // "index.html" taken by a folder: the pictures stay written, the page fails.
    fs::remove(site / "images");
    // With the blocking file removed, the images folder can be made this time, and the export gets
    // as far as its last step.
    fs::create_directories(site / "index.html");
    try {
        ExportSite(good, site);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        // The action tells the two failures apart: the folders exist now, so it is the writing
        // that fails, and the message must name the file concerned.
        EXPECT_EQ(e.Action(), FileAction::kWrite);
        EXPECT_NE(std::string(e.what()).find("index.html"), std::string::npos) << e.what();
    }
    // There is no rollback: pictures written before the failure remain, and the folder that stood
    // in the page's place is not removed to make way for it.
    EXPECT_TRUE(fs::exists(site / "images/1image.webp"));
    EXPECT_TRUE(fs::is_directory(site / "index.html"));
}

} // namespace
} // namespace pagimar
