// The exports take the composed pictures from memory, as the picture export kept them: with the
// images folder gone from disk, every export still writes exactly what it wrote before.

#include "export/blogger_theme.h"
#include "export/site_export.h"
#include "export/wordpress_theme.h"
#include "export_fixture.h"
#include "read_zip.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;

class PicturesFromMemory : public test::ExportFixture {};

TEST_F(PicturesFromMemory, NoExportReadsTheImagesFolder) {
    for (const bool strip : {true, false}) {
        SCOPED_TRACE(strip);
        settings.comfundo = strip;
        const PageModel model = Model();
        const fs::path before = dir / (strip ? "before-strip" : "before");
        const fs::path after = dir / (strip ? "after-strip" : "after");
        const auto exportAll = [&model](const fs::path& folder) {
            fs::create_directories(folder);
            ExportSite(model, folder / "site");
            ExportBloggerTheme(model, folder / "tema.xml");
            ExportWordPressTheme(model, folder / "tema.zip");
        };
        exportAll(before);
        fs::remove_all(layoutFolder / "images");
        exportAll(after);

        for (const char* file :
             {"site/index.html", "site/images/1image.jpg", "site/images/1image.webp",
              "site/images/favicon-32.png", "tema.xml"}) {
            EXPECT_TRUE(ReadFileBytes(before / file) == ReadFileBytes(after / file)) << file;
        }
        // The zip's entries carry the time they were made; their contents must match.
        EXPECT_TRUE(test::ReadZip(before / "tema.zip") == test::ReadZip(after / "tema.zip"));
        EXPECT_TRUE(ReadFileBytes(after / "site/images/1image.jpg") ==
                    model.pictures->PictureBytes());
        EXPECT_EQ(fs::exists(after / "site/images/1image_fnd.jpg"), strip);
    }
}

} // namespace
} // namespace pagimar
