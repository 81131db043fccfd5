// The standards page as files: what lands in the folder, what is replaced and what is left
// alone, and the errors. How the page looks is measured in a browser (site_browser_test).

#include "common/errors.h"
#include "export/site_export.h"
#include "export_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

class SiteExport : public test::ExportFixture {
protected:
    fs::path site = dir / "site";
};

TEST_F(SiteExport, WritesPageSheetAndPicturesByteForByte) {
    const PageModel m = Model();
    const auto written = ExportSite(m, site);

    const std::vector<fs::path> expected = {site / "images/1image_fnd.jpg",
                                            site / "images/1image.jpg", site / "style.css",
                                            site / "index.html"};
    EXPECT_EQ(written, expected) << "the page is written last";
    EXPECT_EQ(ReadFileBytes(site / "images/1image.jpg"),
              ReadFileBytes(layoutFolder / "images/1image.jpg"));
    EXPECT_EQ(ReadFileBytes(site / "images/1image_fnd.jpg"),
              ReadFileBytes(layoutFolder / "images/1image_fnd.jpg"));

    const std::string html = ReadFileBytes(site / "index.html");
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"pt-BR\">", 0), 0u);
    for (const char* part :
         {"<meta charset=\"utf-8\">",
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
          "<link rel=\"stylesheet\" href=\"style.css\">",
          "<img class=\"pagimar-titulo\" src=\"images/1image.jpg\" width=\"800\" height=\"500\"",
          "<main class=\"pagimar-posts\" aria-label=\"Posts\">",
          "<aside class=\"pagimar-perfil\" aria-label=\"Perfil\">", "Patrocinado por",
          "<!-- Altere os links dos amigos -->"}) {
        EXPECT_NE(html.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(html.find('\r'), std::string::npos);

    const std::string css = ReadFileBytes(site / "style.css");
    EXPECT_NE(css.find("url(images/1image_fnd.jpg)"), std::string::npos);
    EXPECT_NE(css.find("@media (max-width: 799px)"), std::string::npos);
    EXPECT_NE(css.find("background-color: #FFFFFF"), std::string::npos);
    EXPECT_NE(css.find("background-color: rgba(255,255,255,0.8)"), std::string::npos)
        << "the white blocks at 80%";
    EXPECT_EQ(css.find("filter"), std::string::npos) << "no old filter";
    EXPECT_EQ(css.find("opacity"), std::string::npos)
        << "the blocks' backgrounds are translucent, never the blocks";
}

TEST_F(SiteExport, UserTextIsEscapedAndWrittenAsUtf8) {
    settings.titulopag = "Diário <b>do</b> \"Zé\" & €";
    settings.PostsName = "Notícias & \"mais\"";
    const PageModel m = Model();
    ExportSite(m, site);
    const std::string html = ReadFileBytes(site / "index.html");
    EXPECT_NE(html.find("<title>Diário &lt;b&gt;do&lt;/b&gt; &quot;Zé&quot; &amp; €</title>"),
              std::string::npos);
    EXPECT_NE(html.find("alt=\"Diário &lt;b&gt;do&lt;/b&gt; &quot;Zé&quot; &amp; €\""),
              std::string::npos);
    EXPECT_NE(html.find("aria-label=\"Notícias &amp; &quot;mais&quot;\""), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("&#"), std::string::npos) << "no character written as a reference";
    EXPECT_NE(html.find("\xC3\xA1"), std::string::npos) << "á as its two UTF-8 bytes";
}

TEST_F(SiteExport, ReplacesItsOwnFilesAndLeavesTheRestAlone) {
    fs::create_directories(site / "images");
    WriteFileBytes(site / "index.html", "old page");
    WriteFileBytes(site / "style.css", "old sheet");
    WriteFileBytes(site / "images/1image.jpg", "old picture");
    WriteFileBytes(site / "images/1image_fnd.jpg", "old strip");
    WriteFileBytes(site / "notas.txt", "mine");
    WriteFileBytes(site / "images/foto.png", "also mine");

    settings.comfundo = false;
    const PageModel m = Model();
    const auto written = ExportSite(m, site);

    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(std::count(written.begin(), written.end(), site / "images/1image_fnd.jpg"), 0);
    EXPECT_EQ(ReadFileBytes(site / "images/1image.jpg"),
              ReadFileBytes(layoutFolder / "images/1image.jpg"));
    EXPECT_NE(ReadFileBytes(site / "index.html"), "old page");
    EXPECT_NE(ReadFileBytes(site / "style.css"), "old sheet");
    EXPECT_EQ(ReadFileBytes(site / "notas.txt"), "mine");
    EXPECT_EQ(ReadFileBytes(site / "images/foto.png"), "also mine");
    EXPECT_EQ(ReadFileBytes(site / "images/1image_fnd.jpg"), "old strip");
    EXPECT_EQ(ReadFileBytes(site / "style.css").find("1image_fnd"), std::string::npos)
        << "without comfundo the page has no strip";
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
    try {
        ExportSite(good, site);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kCreateFolder);
    }
    EXPECT_FALSE(fs::exists(site / "index.html"));

    // "index.html" taken by a folder: the pictures and the sheet stay written, the page fails.
    fs::remove(site / "images");
    fs::create_directories(site / "index.html");
    try {
        ExportSite(good, site);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kWrite);
        EXPECT_NE(std::string(e.what()).find("index.html"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::exists(site / "style.css"));
    EXPECT_TRUE(fs::is_directory(site / "index.html"));
}

} // namespace
} // namespace pagimar
