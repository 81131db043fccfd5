/*
 * Runs the program's button handlers against a scripted shell and checks what ends up on disk, in
 * the program's state and in the shell's records. A test first queues answers or sets settings on
 * the shell, then calls a handler, then reads back errors, pages shown and editor files. Most
 * flows begin with a picture choice, because that sets the output folder the later pages and
 * templates are written to. Expected pages are built with the same writer functions the program
 * has at hand, so these tests pin the mode, settings and style that were used rather than the
 * wording of the pages.
 */
#include "picture/codec/jpeg_encoder.h"
#include "scripted_shell.h"
#include "test_support.h"
#include "workflow/program.h"
#include "writers/line_list.h"
#include "writers/preview_page.h"
#include "writers/templates.h"

#include <gtest/gtest.h>

namespace pagimar {
namespace {

using test::ReadFileBytes;
using test::ScriptedShell;
using test::TempDir;
namespace fs = std::filesystem;

using test::MakeLayoutPicture;

// Counts the direct entries of a folder by stepping through it. A subfolder counts as one entry
// and its contents are not looked at, so a change inside "images" would not alter the number.
std::size_t FilesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// GoogleTest builds a new fixture for each test, so folders, shell records and program state do
// not carry over. The shell has to be declared before the program, since members are constructed
// in declaration order and the program is given the shell.
class WorkflowTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedShell shell;
    Program program{shell};

    // The answer is queued before the handler runs because the handler asks for it during the
    // call. A failed choice shows up in shell.errors, so callers check that list rather than a
    // return value.
    void ChoosePicture(const fs::path& file) {
        shell.pictureAnswers.push_back(file);
        program.ExtrairImagem();
    }
    // The trailing slash is part of the value: OutputFolder() is compared as text, and "images" is
    // appended to it directly.
    std::string Folder() const { return dir.path().string() + "/"; }
};

TEST_F(WorkflowTest, PreviewBeforeAnyPictureRefusesAndWritesNothing) {
    program.PreviewBtnClick();
    ASSERT_EQ(shell.errors, std::vector<std::string>{"Selecione a imagem do Template"});
    EXPECT_TRUE(shell.pagesShown.empty());
    // The path is relative on purpose: with no picture chosen the output folder is empty, and a
    // page written then would land in the current directory. A preview.html already lying there
    // would fail this check.
    EXPECT_FALSE(fs::exists("preview.html"));
    // The depth has to be back at zero on the refusal path too, otherwise the shell would be left
    // busy after an error.
    EXPECT_EQ(shell.busyDepth, 0);
}

// NomeBlog is left at its default, which does not select a service. The file count and page bytes
// are taken after the picture choice, because that choice itself creates files, and they must be
// the same after the refused save.
TEST_F(WorkflowTest, SaveWithoutServiceRefusesAndChangesNothing) {
    ChoosePicture(MakeLayoutPicture(dir.path()));
    const std::size_t files = FilesIn(dir.path());
    const std::string page = ReadFileBytes(dir / "preview.html");
    program.SalvarBtnClick();
    ASSERT_EQ(shell.errors, std::vector<std::string>{"Escolha o tipo do seu blog"});
    EXPECT_EQ(FilesIn(dir.path()), files);
    EXPECT_EQ(ReadFileBytes(dir / "preview.html"), page);
    EXPECT_FALSE(program.WorkingPicture().Empty());
    EXPECT_TRUE(shell.previewEnabled);
    EXPECT_TRUE(shell.editorFiles.empty());
}

TEST_F(WorkflowTest, PictureChoiceWritesPicturesAndPreviewPage) {
    const fs::path picture = MakeLayoutPicture(dir.path());
    // Switched off first so that the later check proves the picture choice turned it on.
    shell.previewEnabled = false;
    ChoosePicture(picture);
    ASSERT_TRUE(shell.errors.empty()) << shell.errors.front();
    EXPECT_TRUE(shell.previewEnabled);
    EXPECT_EQ(program.OutputFolder().string(), Folder());
    EXPECT_EQ(program.ImagesFolder().string(), Folder() + "images");
    EXPECT_TRUE(fs::is_directory(dir / "images"));
    EXPECT_TRUE(fs::exists(dir / "images" / "1image.jpg"));
    EXPECT_TRUE(fs::exists(dir / "images" / "1image_fnd.jpg"));
    // 64 by 48 is the size MakeLayoutPicture gives when none is passed.
    EXPECT_EQ(program.WorkingPicture().Width(), 64);
    EXPECT_EQ(program.WorkingPicture().Height(), 48);
    // A fresh style is enough for the expected page because choosing a picture must not alter any
    // style value that the page shows.
    TStyleState st;
    EXPECT_EQ(ReadFileBytes(dir / "preview.html"),
              EncodeLineList(BuildPreviewPage(PageMode::kPreview, {shell.settings, st})));
    ASSERT_EQ(shell.pagesShown.size(), 1u);
    EXPECT_EQ(shell.pagesShown[0], dir / "preview.html");
    EXPECT_EQ(shell.busyDepth, 0);
}

// An empty answer stands for a cancelled dialog. The preview button becomes usable even so, but no
// output folder is set, so the click that follows is refused with the same message as before any
// picture.
TEST_F(WorkflowTest, CancelledPictureChoiceOnlyEnablesPreview) {
    shell.previewEnabled = false;
    shell.pictureAnswers.push_back(std::nullopt);
    program.ExtrairImagem();
    EXPECT_TRUE(shell.previewEnabled);
    EXPECT_TRUE(shell.errors.empty());
    EXPECT_TRUE(program.OutputFolder().string().empty());
    program.PreviewBtnClick();
    EXPECT_EQ(shell.errors, std::vector<std::string>{"Selecione a imagem do Template"});
}

TEST_F(WorkflowTest, SaveWritesTemplateAndIndexPageAndKeepsThePicture) {
    ChoosePicture(MakeLayoutPicture(dir.path()));
    // NomeBlog selects the template file. The tests here cover 0 for blig.txt, 1 for blogger.txt,
    // 2 for theblog.txt, 3 for uol.txt and 4 for weblogger.txt.
    shell.settings.NomeBlog = 1; // Blogger
    program.SalvarBtnClick();
    ASSERT_TRUE(shell.errors.empty()) << shell.errors.front();
    TStyleState st;
    LineList expected;
    CriarBlogger({shell.settings, st}, expected);
    EXPECT_EQ(ReadFileBytes(dir / "blogger.txt"), EncodeLineList(expected));
    // Saving rewrites preview.html in index mode, over the preview-mode page that the picture
    // choice left there.
    EXPECT_EQ(ReadFileBytes(dir / "preview.html"),
              EncodeLineList(BuildPreviewPage(PageMode::kIndex, {shell.settings, st})));
    EXPECT_EQ(shell.editorFiles, std::vector<fs::path>{dir / "blogger.txt"});
    EXPECT_EQ(program.TemplateFileName(), "blogger.txt");
    // The picture stays chosen: previews and exports go on after a save.
    EXPECT_FALSE(program.WorkingPicture().Empty());
    EXPECT_TRUE(shell.previewEnabled);

    // A second save works without a new picture and leaves both templates.
    shell.settings.NomeBlog = 3; // Uol
    program.SalvarBtnClick();
    EXPECT_TRUE(shell.errors.empty());
    EXPECT_TRUE(fs::exists(dir / "uol.txt"));
    EXPECT_TRUE(fs::exists(dir / "blogger.txt"));

    // And the background picker's preview still previews.
    EXPECT_TRUE(program.corimgClick());
    EXPECT_TRUE(shell.errors.empty());
    // The page is back in preview mode. The program's own style is used here, not the default one
    // from above, because the pick has stored a background colour in it.
    EXPECT_EQ(
        ReadFileBytes(dir / "preview.html"),
        EncodeLineList(BuildPreviewPage(PageMode::kPreview, {shell.settings, program.Style()})));
}

// The border style is worked out from BordaTipo when previewing and kept in the style. Saving
// takes the kept value: type 3 was previewed as solid, so the template says solid although
// BordaTipo is 4 by the time of the save.
TEST_F(WorkflowTest, SaveCarriesTheBorderStyleOfTheLastPreview) {
    ChoosePicture(MakeLayoutPicture(dir.path()));
    shell.settings.BordaTipo = 3; // Linha
    program.PreviewBtnClick();
    EXPECT_EQ(program.Style().BorderStyle, "solid");
    shell.settings.BordaTipo = 4; // chosen after the last preview
    shell.settings.NomeBlog = 0;
    program.SalvarBtnClick();
    const std::string blig = ReadFileBytes(dir / "blig.txt");
    EXPECT_NE(blig.find("border-style:solid"), std::string::npos);
    EXPECT_EQ(blig.find("border-style:double"), std::string::npos);
}

// A folder occupying the file's name makes the write fail whatever rights the test runs with. The
// unchanged preview.html shows the order inside a save: the template goes first, and when it fails
// the page is not touched.
TEST_F(WorkflowTest, UnwritableTemplateKeepsPictureAndButton) {
    ChoosePicture(MakeLayoutPicture(dir.path()));
    const std::string page = ReadFileBytes(dir / "preview.html");
    fs::create_directory(dir / "weblogger.txt"); // a folder where the file should go
    shell.settings.NomeBlog = 4;
    program.SalvarBtnClick();
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("weblogger.txt"), std::string::npos) << shell.errors[0];
    EXPECT_EQ(ReadFileBytes(dir / "preview.html"), page);
    EXPECT_TRUE(shell.editorFiles.empty());
    EXPECT_FALSE(program.WorkingPicture().Empty());
    EXPECT_TRUE(shell.previewEnabled);
    EXPECT_EQ(shell.busyDepth, 0);
}

TEST_F(WorkflowTest, UnwritablePageAfterTemplateSkipsViewAndEditor) {
    ChoosePicture(MakeLayoutPicture(dir.path()));
    // The page from the picture choice has to be removed first, since a folder cannot be created
    // under a name that a file holds.
    fs::remove(dir / "preview.html");
    fs::create_directory(dir / "preview.html");
    shell.settings.NomeBlog = 2;
    // The picture choice has already shown a page, so the check compares with this count instead
    // of zero.
    const std::size_t shown = shell.pagesShown.size();
    program.SalvarBtnClick();
    ASSERT_EQ(shell.errors.size(), 1u);
    // The template was written before the page failed and it stays on disk. Only the steps after
    // the page, showing it and opening the editor, are skipped.
    EXPECT_TRUE(fs::exists(dir / "theblog.txt"));
    EXPECT_EQ(shell.pagesShown.size(), shown);
    EXPECT_TRUE(shell.editorFiles.empty());
    EXPECT_FALSE(program.WorkingPicture().Empty());
    EXPECT_TRUE(shell.previewEnabled);
}

// A choice that fails has to leave everything from the earlier one in place: folder, working
// picture and the files in "images". No "images" folder may appear beside the broken file, so the
// picture must be decoded before anything is created or replaced.
TEST_F(WorkflowTest, FailedPictureChoiceKeepsTheEarlierPicture) {
    ChoosePicture(MakeLayoutPicture(dir.path()));
    const std::string picture = ReadFileBytes(dir / "images" / "1image.jpg");
    TempDir other;
    test::WriteFileBytes(other / "broken.jpg", "not a picture at all");
    ChoosePicture(other / "broken.jpg");
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("broken.jpg"), std::string::npos) << shell.errors[0];
    EXPECT_NE(shell.errors[0].find("JPEG, PNG, GIF ou WebP"), std::string::npos) << shell.errors[0];
    EXPECT_EQ(program.OutputFolder().string(), Folder());
    EXPECT_EQ(program.WorkingPicture().Width(), 64);
    EXPECT_FALSE(fs::exists(other / "images"));
    EXPECT_EQ(ReadFileBytes(dir / "images" / "1image.jpg"), picture);
}

TEST_F(WorkflowTest, SecondPictureReplacesTheFirstAndMovesTheFolders) {
    ChoosePicture(MakeLayoutPicture(dir.path()));
    TempDir other;
    // The size differs from the default 64 by 48 so that a stale picture would be noticed, and the
    // upper-case .JPEG name shows that such an extension is accepted.
    ChoosePicture(MakeLayoutPicture(other.path(), "LOGO.JPEG", 30, 20));
    EXPECT_TRUE(shell.errors.empty());
    EXPECT_EQ(program.WorkingPicture().Width(), 30);
    EXPECT_EQ(program.WorkingPicture().Height(), 20);
    EXPECT_EQ(program.OutputFolder().string(), other.path().string() + "/");
    EXPECT_TRUE(fs::exists(other / "images" / "1image.jpg"));
}

TEST_F(WorkflowTest, ColorButtonsShareOneDialogMemory) {
    shell.colorAnswers = {RgbColor(255, 0, 0), std::nullopt, RgbColor(0, 128, 0)};
    program.CorLinkClick();
    EXPECT_EQ(program.Style().LinkHex, "#FF0000");
    program.CorVisClick(); // cancelled
    EXPECT_EQ(program.Style().VisitedHex, "#551A8B");
    program.SombraBtoClick();
    EXPECT_EQ(program.Style().ShadowColor, RgbColor(0, 128, 0));
    // The dialog opens on the last colour accepted by any of the buttons. It starts at 0, then
    // opens on red after the link colour; the cancelled second dialog leaves the memory alone, so
    // the third opens on red again.
    EXPECT_EQ(shell.colorDialogOpenedOn,
              (std::vector<TColor>{0, RgbColor(255, 0, 0), RgbColor(255, 0, 0)}));

    // Pairs each handler with the one style field it must fill, through member pointers, so a new
    // colour button needs only another row.
    struct {
        bool (Program::*click)();
        std::string TStyleState::*field;
    } buttons[] = {
        {&Program::cortextoClick, &TStyleState::TextHex},
        {&Program::corbarraClick, &TStyleState::ScrollbarHex},
        {&Program::CorLinkClick, &TStyleState::LinkHex},
        {&Program::CorVisClick, &TStyleState::VisitedHex},
        {&Program::FndLnkClick, &TStyleState::HoverHex},
        {&Program::BordaCorBtoClick, &TStyleState::BorderHex},
    };
    for (const auto& b : buttons) {
        // The answer list is replaced on each round, leaving exactly one answer for the one dialog
        // that the click opens.
        shell.colorAnswers = {RgbColor(0x12, 0x34, 0x56)};
        (program.*b.click)();
        EXPECT_EQ(program.Style().*b.field, "#123456");
    }
    // No picture is chosen in this test, so it also shows that the colour buttons work before
    // there is one.
    EXPECT_TRUE(shell.pagesShown.empty()) << "no colour button previews";
}

TEST_F(WorkflowTest, TitleFontKeepsFaceSizeAndColor) {
    ASSERT_EQ(shell.fontDialogOpenedOn.size(), 0u);
    shell.fontAnswers = {
        FontChoice{"DejaVu Serif", 72, RgbColor(255, 0, 0), "bold-italic", true, false},
        std::nullopt};
    program.FonteTituloClick();
    EXPECT_EQ(program.Style().TitleFontName, "DejaVu Serif");
    EXPECT_EQ(program.Style().TitleFontSize, 72);
    EXPECT_EQ(program.Style().TitleColor, RgbColor(255, 0, 0));
    EXPECT_EQ(program.Style().TitleFontStyle, "bold-italic");
    EXPECT_TRUE(program.Style().TitleFontUnderline);
    EXPECT_FALSE(program.Style().TitleFontStrikeOut);
    program.FonteTituloClick(); // cancelled: nothing changes
    EXPECT_EQ(program.Style().TitleFontSize, 72);
    EXPECT_EQ(program.Style().TitleFontStyle, "bold-italic");
    // The size is asserted before indexing, because reading past the end of the vector would be
    // undefined. Entry 0 holds the default title font, and entry 1 holds the font accepted the
    // first time.
    ASSERT_EQ(shell.fontDialogOpenedOn.size(), 2u);
    EXPECT_EQ(shell.fontDialogOpenedOn[0].faceName, "Arial");
    EXPECT_EQ(shell.fontDialogOpenedOn[0].pointSize, 28);
    EXPECT_EQ(shell.fontDialogOpenedOn[0].color, 0x00FF0000u);
    EXPECT_EQ(shell.fontDialogOpenedOn[0].style, "");
    EXPECT_FALSE(shell.fontDialogOpenedOn[0].underline);
    EXPECT_EQ(shell.fontDialogOpenedOn[1].faceName, "DejaVu Serif");
    EXPECT_EQ(shell.fontDialogOpenedOn[1].style, "bold-italic");
    EXPECT_TRUE(shell.fontDialogOpenedOn[1].underline);

    // A design brings its own title font back to the dialog, style and all.
    Design design;
    design.style.TitleFontName = "Liberation Sans";
    design.style.TitleFontSize = 40;
    design.style.TitleFontStyle = "Bold";
    design.style.TitleFontStrikeOut = true;
    program.ApplyDesign(design);
    program.FonteTituloClick();
    ASSERT_EQ(shell.fontDialogOpenedOn.size(), 3u);
    EXPECT_EQ(shell.fontDialogOpenedOn[2].faceName, "Liberation Sans");
    EXPECT_EQ(shell.fontDialogOpenedOn[2].pointSize, 40);
    EXPECT_EQ(shell.fontDialogOpenedOn[2].style, "Bold");
    // The underline accepted earlier must not survive: applying a design replaces the whole title
    // font, and this design leaves underline off.
    EXPECT_FALSE(shell.fontDialogOpenedOn[2].underline);
    EXPECT_TRUE(shell.fontDialogOpenedOn[2].strikeOut);
}

TEST_F(WorkflowTest, BackgroundPickAsksThenStoresThePixelAndPreviews) {
    ChoosePicture(MakeLayoutPicture(dir.path()));
    shell.pixel = RgbColor(0x10, 0x20, 0x30);
    program.corimgClick();
    EXPECT_EQ(
        shell.informations,
        std::vector<std::string>{"Coloque o cursor em\ralgum lugar da imagem\re pressione Enter"});
    EXPECT_EQ(program.Style().BackgroundHex, "#102030");
    // One page comes from the picture choice and one from the pick, so the pick previews exactly
    // once.
    EXPECT_EQ(shell.pagesShown.size(), 2u);
    EXPECT_NE(ReadFileBytes(dir / "preview.html").find("background-color: #102030;"),
              std::string::npos);

    shell.pixel = kInvalidColor; // a failed read
    program.corimgClick();
    // An unreadable pixel falls back to white; the previous #102030 is not kept.
    EXPECT_EQ(program.Style().BackgroundHex, "#FFFFFF");
}

} // namespace
} // namespace pagimar
