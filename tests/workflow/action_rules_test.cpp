// The rules every action keeps: one at a time, never over the person's picture, a save whose
// pictures match its template, and failures that are told.
#include "picture/codec/jpeg_encoder.h"
#include "scripted_shell.h"
#include "test_support.h"
#include "workflow/program.h"
#include "writers/line_list.h"
#include "writers/preview_page.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace pagimar {
namespace {

using test::MakeLayoutPicture;
using test::ReadFileBytes;
using test::ScriptedShell;
using test::TempDir;
namespace fs = std::filesystem;

// Each test gets its own folder, a scripted shell and a Program run through that shell. The shell
// supplies the person's answers and settings and keeps what it was told (errors, warnings,
// statuses, pages shown), so a test acts on the program and then reads the shell and the folder.
class ActionRulesTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedShell shell;
    // Built from the shell, so it must stay declared after it: members are made in this order and
    // destroyed in reverse. Changes a test makes to the shell's settings later still reach the
    // program.
    Program program{shell};

    // Queues the file first, since the action takes no argument and gets its picture from the
    // shell's answers; returns whether the picture was accepted.
    bool ChoosePicture(const fs::path& file) {
        shell.pictureAnswers.push_back(file);
        return program.ExtrairImagem();
    }
};

TEST_F(ActionRulesTest, AClickDuringAPreviewIsRefusedAndTheFilesAreTheLastCompletedAction) {
    ASSERT_TRUE(ChoosePicture(MakeLayoutPicture(dir.path())));
    shell.settings.NomeBlog = 1;
    std::vector<bool> nested;
    // The hook runs while the preview is still under way, so both clicks arrive in the middle of
    // an action.
    shell.duringEvents = [&] {
        nested.push_back(program.SalvarBtnClick());
        nested.push_back(program.ExtrairImagem());
    };
    EXPECT_TRUE(program.PreviewBtnClick());
    // Without this, a hook that never ran would let the loop below pass with nothing checked.
    ASSERT_FALSE(nested.empty());
    for (bool started : nested) {
        EXPECT_FALSE(started);
    }
    // The refusal is silent, and the missing blogger.txt (the template of NomeBlog 1) shows that
    // the refused save wrote nothing.
    EXPECT_TRUE(shell.errors.empty());
    EXPECT_FALSE(fs::exists(dir / "blogger.txt"));
    // The two actions leave different pages in the same file: a preview writes kPreview, a save
    // kIndex. The bytes therefore tell which action finished last.
    EXPECT_EQ(
        ReadFileBytes(dir / "preview.html"),
        EncodeLineList(BuildPreviewPage(PageMode::kPreview, {shell.settings, program.Style()})));
    EXPECT_TRUE(shell.inputEnabled);

    // The save, clicked again once the preview is over, runs and its page is the last.
    shell.duringEvents = [&] { nested.push_back(program.PreviewBtnClick()); };
    EXPECT_TRUE(program.SalvarBtnClick());
    EXPECT_FALSE(nested.back());
    EXPECT_TRUE(fs::exists(dir / "blogger.txt"));
    EXPECT_EQ(ReadFileBytes(dir / "preview.html"),
              EncodeLineList(BuildPreviewPage(PageMode::kIndex, {shell.settings, program.Style()})));
}

TEST_F(ActionRulesTest, APictureThatIsOneOfTheOutputsIsRefusedUnchanged) {
    fs::create_directory(dir / "images");
    const std::string jpeg = ReadFileBytes(MakeLayoutPicture(dir.path(), "source.jpg"));
    for (const char* name : {"preview.html", "blogger.txt", "uol.txt", "weblogger.txt"}) {
        // The content is a valid JPEG, so a refusal can only come from which file it is, not from
        // a failed decoding.
        test::WriteFileBytes(dir / name, jpeg);
        shell.errors.clear();
        EXPECT_FALSE(ChoosePicture(dir / name)) << name;
        ASSERT_EQ(shell.errors.size(), 1u) << name;
        EXPECT_NE(shell.errors[0].find(fs::path(name).filename().string()), std::string::npos)
            << shell.errors[0];
        EXPECT_EQ(ReadFileBytes(dir / name), jpeg) << name;
        EXPECT_TRUE(program.WorkingPicture().Empty());
        fs::remove(dir / name);
    }
    // Compared as files: another name for the same file is refused as well.
    test::WriteFileBytes(dir / "preview.html", jpeg);
    // Both names lead to one file, so comparing paths alone would let layout.jpg through and the
    // next preview page would overwrite the picture.
    fs::create_hard_link(dir / "preview.html", dir / "layout.jpg");
    EXPECT_FALSE(ChoosePicture(dir / "layout.jpg"));
    EXPECT_EQ(ReadFileBytes(dir / "preview.html"), jpeg);
    // A composed picture that is a link to the layout picture would be written over it.
    fs::remove(dir / "layout.jpg");
    fs::remove(dir / "preview.html");
    // Here the link is on the output's side: writing images/1image.jpg would follow it into
    // source.jpg. The error names the output, not the chosen file.
    fs::create_symlink(dir / "source.jpg", dir / "images" / "1image.jpg");
    EXPECT_FALSE(ChoosePicture(dir / "source.jpg"));
    EXPECT_NE(shell.errors.back().find("1image.jpg"), std::string::npos) << shell.errors.back();
    fs::remove(dir / "images" / "1image.jpg");
    // The second composed picture, 1image_fnd.jpg, needs the same check as the first.
    fs::create_symlink(dir / "source.jpg", dir / "images" / "1image_fnd.jpg");
    EXPECT_FALSE(ChoosePicture(dir / "source.jpg"));
    EXPECT_EQ(ReadFileBytes(dir / "source.jpg"), jpeg);
    fs::remove(dir / "images" / "1image_fnd.jpg");
    // A picture with its own name is taken.
    EXPECT_TRUE(ChoosePicture(dir / "source.jpg"));
}

TEST_F(ActionRulesTest, SaveComposesThePicturesFromTheSettingsItWritesWith) {
    const fs::path picture = MakeLayoutPicture(dir.path(), "layout.jpg", 320, 240);
    ASSERT_TRUE(ChoosePicture(picture));
    // Composed with the settings in force at the choice; the title and its position change only
    // afterwards, so a save that reused these files would be caught below.
    const std::string before = ReadFileBytes(dir / "images" / "1image.jpg");
    shell.settings.titulopag = "Outro Título";
    shell.settings.HorTit = 120;
    shell.settings.NomeBlog = 0;
    ASSERT_TRUE(program.SalvarBtnClick());

    // What a preview with the same settings writes, in another folder.
    TempDir other;
    fs::copy_file(picture, other / "layout.jpg");
    ScriptedShell otherShell;
    otherShell.settings = shell.settings;
    Program reference(otherShell);
    // Loads the copy directly, without a picture answer, and composes it with the same settings.
    // Equal bytes below then mean that the save composed from the current settings.
    ASSERT_TRUE(reference.LoadPictureFile(other / "layout.jpg"));
    EXPECT_NE(ReadFileBytes(dir / "images" / "1image.jpg"), before);
    EXPECT_EQ(ReadFileBytes(dir / "images" / "1image.jpg"),
              ReadFileBytes(other / "images" / "1image.jpg"));
    ASSERT_EQ(shell.statuses.size(), 1u);
    EXPECT_NE(shell.statuses[0].find("blig.txt"), std::string::npos) << shell.statuses[0];
    EXPECT_NE(shell.statuses[0].find("images"), std::string::npos) << shell.statuses[0];
}

TEST_F(ActionRulesTest, ASaveWhosePicturesCannotBeWrittenSaysSoAndWritesNoTemplate) {
    ASSERT_TRUE(ChoosePicture(MakeLayoutPicture(dir.path())));
    fs::remove_all(dir / "images");
    // A plain file in the folder's place makes creating it fail for root too, which removing a
    // write right would not.
    test::WriteFileBytes(dir / "images", "a file where the folder should be");
    shell.settings.NomeBlog = 1;
    EXPECT_FALSE(program.SalvarBtnClick());
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("Não foi possível criar a pasta"), std::string::npos)
        << shell.errors[0];
    EXPECT_FALSE(fs::exists(dir / "blogger.txt"));
    // A failed save must stop before the editor opens, yet keep the working picture so that the
    // person can try again.
    EXPECT_TRUE(shell.editorFiles.empty());
    EXPECT_FALSE(program.WorkingPicture().Empty());
}

TEST_F(ActionRulesTest, AFolderWithoutWriteRightIsReportedAsTheImagesFolder) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    const fs::path picture = MakeLayoutPicture(dir.path());
    // Taken away only once the picture is written; it can still be read, so what fails is creating
    // the images folder.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(ChoosePicture(picture));
    // Given back before the first ASSERT, which would leave the test early and the folder
    // read-only when it is cleaned up.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("criar a pasta"), std::string::npos) << shell.errors[0];
    EXPECT_NE(shell.errors[0].find("sem permissão"), std::string::npos) << shell.errors[0];
}

TEST_F(ActionRulesTest, ATruncatedJpegLoadsWithAWarning) {
    const std::string whole = ReadFileBytes(MakeLayoutPicture(dir.path(), "whole.jpg", 200, 150));
    // Keeps the first two thirds of the bytes, so 9000 would become 6000: the start of the picture
    // is intact and its end is missing.
    test::WriteFileBytes(dir / "cut.jpg", whole.substr(0, whole.size() * 2 / 3));
    EXPECT_TRUE(ChoosePicture(dir / "cut.jpg"));
    EXPECT_TRUE(shell.errors.empty());
    ASSERT_EQ(shell.warnings.size(), 1u);
    EXPECT_NE(shell.warnings[0].find("cut.jpg"), std::string::npos);
    EXPECT_NE(shell.warnings[0].find("parece estar incompleto"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "preview.html"));
    // A whole picture gives no warning.
    EXPECT_TRUE(ChoosePicture(dir / "whole.jpg"));
    // Still the one warning from the cut picture; the list is not cleared between loads.
    EXPECT_EQ(shell.warnings.size(), 1u);
    // The cut picture again (an undo brings it back): it was told once, that is enough.
    EXPECT_TRUE(program.LoadPictureFile(dir / "cut.jpg"));
    // The whole picture was loaded in between, so what has been told must be remembered beyond the
    // current picture.
    EXPECT_EQ(shell.warnings.size(), 1u);
}

TEST_F(ActionRulesTest, ARefusedPictureChoiceLeavesTheDesignOnItsPicture) {
    const fs::path first = MakeLayoutPicture(dir.path(), "first.jpg", 200, 150);
    ASSERT_TRUE(ChoosePicture(first));
    // A folder whose "images" is a file cannot take the composed pictures, root or not.
    const fs::path other = dir / "other";
    fs::create_directory(other);
    const fs::path refused = MakeLayoutPicture(other, "refused.jpg", 120, 90);
    test::WriteFileBytes(other / "images", "not a folder");
    EXPECT_FALSE(ChoosePicture(refused));
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("criar a pasta"), std::string::npos) << shell.errors[0];
    EXPECT_EQ(program.PictureFile(), first);
    // The widths differ on purpose: 200 is the first picture, 120 would mean that the refused one
    // had replaced it.
    EXPECT_EQ(program.WorkingPicture().Width(), 200);
    // The appended empty part gives the path a trailing separator, which counts when paths are
    // compared.
    EXPECT_EQ(program.OutputFolder(), dir.path() / "");
    EXPECT_FALSE(fs::exists(other / "preview.html"));
}

TEST_F(ActionRulesTest, TheViewIsAlwaysGivenAnAbsolutePath) {
    // A save before any picture writes into the current folder.
    const fs::path saved = fs::current_path();
    fs::current_path(dir.path());
    shell.settings.NomeBlog = 2;
    // The result is kept and asserted only after the old folder is back, because the current
    // folder belongs to the whole process and a failed ASSERT would leave it changed for later
    // tests.
    const bool done = program.SalvarBtnClick();
    fs::current_path(saved);
    ASSERT_TRUE(done);
    ASSERT_EQ(shell.pagesShown.size(), 1u);
    EXPECT_TRUE(shell.pagesShown[0].is_absolute()) << shell.pagesShown[0];
    EXPECT_EQ(shell.pagesShown[0], dir / "preview.html");
    EXPECT_TRUE(fs::exists(dir / "theblog.txt"));
}

TEST_F(ActionRulesTest, TheManualIsLookedForInTheCurrentThenTheInstalledFolder) {
    TempDir installed;
    const fs::path saved = fs::current_path();
    fs::current_path(dir.path());
    program.IniciaForm(installed.path());
    EXPECT_FALSE(program.ManualPath().has_value());
    test::WriteFileBytes(installed / "manual.htm", "<p>");
    // Found without a second IniciaForm, so the lookup happens at each call rather than once at
    // the start.
    EXPECT_EQ(program.ManualPath(), installed / "manual.htm");
    test::WriteFileBytes(dir / "manual.htm", "<p>");
    // With a manual in both folders the current one wins.
    EXPECT_EQ(program.ManualPath(), dir / "manual.htm");
    fs::current_path(saved);
}

} // namespace
} // namespace pagimar
