// --export hugo=FOLDER refuses a folder that holds other files: nobody is there to ask.
#include "cli/cli.h"
#include "run_cli.h"
#include "test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace pagimar::cli {
namespace {

namespace fs = std::filesystem;

// Every file and folder under `folder`, with its time of change, sorted.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
    // The elements are declared as paths but hold text: the entry's path, a space and its
    // modification time in clock ticks. Two snapshots therefore differ even when a file is
    // rewritten with the same bytes.
    std::vector<fs::path> files;
    // A recursive iterator throws on a folder that does not exist, so an absent folder gives an
    // empty list instead.
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            files.push_back(entry.path().string() + " " +
                            std::to_string(entry.last_write_time().time_since_epoch().count()));
        }
    }
    // Directory iteration has no fixed order, and the snapshots are compared element by element.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(HugoFolderCli, RefusesAFolderWithOtherFiles) {
    test::TempDir dir;
    const fs::path picture = test::MakeLayoutPicture(dir.path(), "layout.jpg", 800, 600);
    auto exportInto = [&](const fs::path& folder) {
        return RunCli({"--export", "hugo=" + folder.string(), picture.string()});
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        int code;
    } cases[] = {
        {"absent", [](const fs::path&) {}, kExitOk},
        {"empty", [](const fs::path& f) { fs::create_directories(f); }, kExitOk},
        {"an earlier export", [&](const fs::path& f) { ASSERT_EQ(exportInto(f).code, kExitOk); },
         kExitOk},
        {"other files",
         [](const fs::path& f) {
             fs::create_directories(f);
             test::WriteFileBytes(f / "notas.txt", "minhas notas");
         },
         kExitFailed},
        {"an earlier export of another theme",
         [&](const fs::path& f) {
             // A failed ASSERT here returns from this lambda only, and the loop below goes on with
             // the case. The export is made as "outro" and then renamed to "tema", so the folder
             // holds real export files that were not made under its present name.
             ASSERT_EQ(exportInto(f.parent_path() / "outro").code, kExitOk);
             fs::rename(f.parent_path() / "outro", f);
         },
         kExitFailed},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The first case uses caso1/tema, the second caso2/tema. Separate parents keep the cases
        // apart, sibling folder "outro" included, while the last part stays "tema", which the
        // check of the printed text searches for.
        const fs::path folder = dir / ("caso" + std::to_string(++n)) / "tema";
        // Only the parent is made: the "absent" case needs the folder itself missing, and the
        // rename needs an existing parent to move into.
        fs::create_directories(folder.parent_path());
        c.make(folder);
        // Taken after the case is set up and before the export under test, so a refusal must leave
        // names and times exactly as they are here.
        const std::vector<fs::path> before = FilesUnder(folder);
        const Result r = exportInto(folder);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        if (c.code == kExitFailed) {
            EXPECT_EQ(r.err, "pagimar-cli: A pasta \"" + fs::absolute(folder).string() +
                                 "\" já tem outros arquivos; nada foi exportado. Escolha uma "
                                 "pasta vazia, nova ou de uma exportação anterior do mesmo "
                                 "tema.\n")
                << c.what;
            EXPECT_EQ(r.out.find("tema/"), std::string::npos) << c.what << ": " << r.out;
            EXPECT_EQ(FilesUnder(folder), before) << c.what;
        } else {
            EXPECT_TRUE(fs::exists(folder / "theme.toml")) << c.what;
        }
    }
}

} // namespace
} // namespace pagimar::cli
