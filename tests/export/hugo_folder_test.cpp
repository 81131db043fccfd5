// When a Hugo export into a folder asks first: only where it would mix its files with others.

#include "export/hugo_folder.h"
#include "export/hugo_theme.h"
#include "export_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::WriteFileBytes;

// Puts a folder into a given state, then checks whether an export there would need the user's
// consent. Each row of the table pairs a function that prepares the folder with the expected
// answer, and one loop runs them all. The question is put twice for each state, with the absolute
// and with the relative path. An earlier export counts as the theme's own while its theme.toml and
// example site still fit it.
class HugoFolder : public test::ExportFixture {};

TEST_F(HugoFolder, AsksOnlyWhereOtherFilesAre) {
    const PageModel model = Model(200, 150);
    const struct {
        const char* what;
        // Some rows capture the model and others capture nothing, so their lambdas have different
        // types; std::function holds either.
        std::function<void(const fs::path& folder)> make;
        bool asks;
    } cases[] = {
        {"an absent folder", [](const fs::path&) {}, false},
        {"an empty folder", [](const fs::path& f) { fs::create_directories(f); }, false},
        {"an earlier export of the theme", [&](const fs::path& f) { ExportHugoTheme(model, f); },
         false},
        {"an earlier export, built by Hugo since",
         [&](const fs::path& f) {
             ExportHugoTheme(model, f);
             // Hugo builds a site into "public" by default, so files there are its output and not
             // the user's own.
             fs::create_directories(f / "exampleSite" / "public");
             WriteFileBytes(f / "exampleSite" / "public" / "index.html", "<html></html>");
         },
         false},
        {"the path given with a slash at its end",
         [&](const fs::path& f) { ExportHugoTheme(model, f.string() + "/"); }, false},
        {"other files",
         [](const fs::path& f) {
             fs::create_directories(f);
             WriteFileBytes(f / "notas.txt", "minhas notas");
         },
         true},
        {"a hidden file only",
         [](const fs::path& f) {
             fs::create_directories(f);
             WriteFileBytes(f / ".gitignore", "public/\n");
         },
         true},
        {"an empty subfolder only", [](const fs::path& f) { fs::create_directories(f / "x"); },
         true},
        // Exported as "outro-tema", then renamed: its example site names the other theme.
        {"an earlier export of another theme",
         [&](const fs::path& f) {
             ExportHugoTheme(model, f.parent_path() / "outro-tema");
             // The target does not exist yet, because the loop makes just its parent, so the
             // rename gives the folder a new name.
             fs::rename(f.parent_path() / "outro-tema", f);
         },
         true},
        {"a theme.toml not written by the export",
         [&](const fs::path& f) {
             ExportHugoTheme(model, f);
             WriteFileBytes(f / "theme.toml", "name = \"outro\"\n");
         },
         true},
        {"an export whose example site is gone",
         [&](const fs::path& f) {
             ExportHugoTheme(model, f);
             fs::remove_all(f / "exampleSite");
         },
         true},
        // Not a folder at all: the export fails there with its own message.
        {"a file", [](const fs::path& f) { WriteFileBytes(f, "not a folder"); }, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A parent for each row, caso1, caso2 and so on, keeps the states apart, "outro-tema"
        // included. The last part stays "meu-tema" because a theme takes its name from its folder.
        const fs::path folder = dir / ("caso" + std::to_string(++n)) / "meu-tema";
        // The folder itself is left for the row to make, or the first case would not be absent.
        fs::create_directories(folder.parent_path());
        c.make(folder);
        EXPECT_EQ(HugoFolderNeedsAsking(folder), c.asks) << c.what;
        // The relative path names the same folder.
        const fs::path relative = fs::relative(folder);
        EXPECT_EQ(HugoFolderNeedsAsking(relative), c.asks) << c.what << " (relative)";
    }
}

} // namespace
} // namespace pagimar
