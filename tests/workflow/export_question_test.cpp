// An export that would write among other files asks first, and writes nothing on "Cancelar".
#include "scripted_shell.h"
#include "test_support.h"
#include "workflow/program.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

using test::ScriptedShell;
using test::TempDir;
namespace fs = std::filesystem;

// Runs ExportDesign over a table of targets and compares its return value, the questions asked,
// the statuses shown and the files left on disk. SetUp first has the program extract a generated
// picture, so that there is a design to export. The rows share one Program, one scripted shell and
// the crowded folder, so their order matters: what one row writes there decides whether a later
// one is asked.
class ExportQuestion : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedShell shell;
    // Built from shell, so it must be declared after it; it is then also destroyed before it.
    Program program{shell};

    void SetUp() override {
        // Queued before ExtrairImagem runs, which needs an answer ready.
        shell.pictureAnswers.push_back(test::MakeLayoutPicture(dir.path(), "layout.jpg", 400, 300));
        ASSERT_TRUE(program.ExtrairImagem());
        ASSERT_TRUE(shell.errors.empty());
    }
};

TEST_F(ExportQuestion, AsksForAHugoFolderWithOtherFilesOnly) {
    const fs::path crowded = dir / "crowded";
    fs::create_directories(crowded);
    test::WriteFileBytes(crowded / "notas.txt", "minhas notas");

    const struct {
        const char* what;
        ExportKind kind;
        fs::path target;
        // Empty means no scripted reply: a cancel if the question comes, unused if it does not.
        std::deque<bool> answers;
        bool asked;
        bool written;
    } cases[] = {
        {"cancelled", ExportKind::kHugo, crowded, {false}, true, false},
        {"no answer is a cancel", ExportKind::kHugo, crowded, {}, true, false},
        {"exported anyway", ExportKind::kHugo, crowded, {true}, true, true},
        // The folder now holds an earlier export beside the notes: it is the theme's own.
        {"the same folder again", ExportKind::kHugo, crowded, {}, false, true},
        {"a new folder", ExportKind::kHugo, dir / "novo", {}, false, true},
        // A standards page goes where it is told, as before.
        {"a site among other files", ExportKind::kSite, dir / "layout-site", {}, false, true},
    };
    // The foreign file must be there before the loop, or the last row would only repeat the new
    // folder case.
    fs::create_directories(dir / "layout-site");
    test::WriteFileBytes(dir / "layout-site" / "outro.html", "<p>");
    for (const auto& c : cases) {
        shell.exportQuestions.clear();
        shell.exportAnswers = c.answers;
        // Statuses pile up across rows, unlike the questions cleared above, so only growth counts.
        const std::size_t before = shell.statuses.size();
        const bool written = program.ExportDesign(c.kind, c.target);
        EXPECT_EQ(written, c.written) << c.what;
        EXPECT_EQ(shell.exportQuestions.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            EXPECT_EQ(shell.exportQuestions.front(), fs::absolute(c.target)) << c.what;
        }
        // Declining writes nothing and is no error.
        EXPECT_EQ(shell.statuses.size() > before, c.written) << c.what;
        if (c.written) {
            EXPECT_TRUE(
                fs::exists(c.target / (c.kind == ExportKind::kHugo ? "theme.toml" : "index.html")))
                << c.what;
        } else {
            // Holds for crowded only because both declined rows come before the one that exports
            // into it.
            EXPECT_FALSE(fs::exists(c.target / "theme.toml")) << c.what;
            EXPECT_FALSE(fs::exists(c.target / "static")) << c.what;
        }
        // The streamed front() is evaluated only on failure, when errors has an element.
        EXPECT_TRUE(shell.errors.empty()) << c.what << ": " << shell.errors.front();
    }
    EXPECT_TRUE(fs::exists(crowded / "notas.txt"));
}

} // namespace
} // namespace pagimar
