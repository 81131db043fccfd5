// The picture choice in steps, as the window runs it off its thread: the same files as the
// choice made in one call, and a stopped step that leaves nothing to put in place.
#include "picture/codec/picture_loader.h"
#include "picture/reduce.h"
#include "scripted_shell.h"
#include "test_support.h"
#include "workflow/picture_choice.h"
#include "workflow/picture_layout.h"
#include "workflow/program.h"

#include <gtest/gtest.h>
#include <optional>
#include <stop_token>

namespace pagimar {
namespace {

using test::MakeLayoutPicture;
using test::ReadFileBytes;
using test::ScriptedShell;
using test::TempDir;
namespace fs = std::filesystem;

std::stop_token Stopped() {
    static std::stop_source source;
    source.request_stop();
    return source.get_token();
}

// The steps the window takes, each on the thread of the test here.
bool ChooseInSteps(Program& program, ScriptedShell& shell, const fs::path& file, int width) {
    shell.pictureAnswers.push_back(file);
    if (!program.BeginAction()) {
        return false;
    }
    std::optional<PictureRequest> request;
    bool done = program.RunStep([&] { request = program.AskForPicture(); }) && request;
    std::optional<ChosenPicture> chosen;
    if (done) {
        chosen = DecodeChosenPicture(std::move(*request));
        done = chosen && ReduceChosenPicture(*chosen, width) &&
               program.RunStep([&] { program.ApplyPictureChoice(std::move(*chosen)); });
    }
    program.EndAction();
    return done;
}

// With the strip and without, whole and reduced (to the width and to twice it).
TEST(PictureChoiceSteps, WriteWhatTheChoiceInOneCallWrites) {
    const struct {
        int width;
        bool strip;
    } cases[] = {{0, true}, {1000, true}, {1000, false}, {1600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " strip " << c.strip);
        TempDir inOneCall;
        TempDir inSteps;
        ScriptedShell oneShell;
        ScriptedShell stepShell;
        oneShell.settings.comfundo = stepShell.settings.comfundo = c.strip;
        oneShell.settings.titulopag = stepShell.settings.titulopag = "Meu Blog";
        Program one(oneShell);
        Program steps(stepShell);
        one.SetPictureWidth(c.width);
        ASSERT_TRUE(
            one.LoadPictureFile(MakeLayoutPicture(inOneCall.path(), "wide.jpg", 3200, 900)));
        ASSERT_TRUE(ChooseInSteps(
            steps, stepShell, MakeLayoutPicture(inSteps.path(), "wide.jpg", 3200, 900), c.width));
        ASSERT_TRUE(stepShell.errors.empty()) << stepShell.errors.front();

        EXPECT_EQ(steps.WrittenFiles().size(), one.WrittenFiles().size());
        for (const char* name : {"images/1image.jpg", "images/1image_fnd.jpg", "preview.html"}) {
            EXPECT_EQ(fs::exists(inSteps / name), fs::exists(inOneCall / name)) << name;
            if (fs::exists(inOneCall / name)) {
                EXPECT_EQ(ReadFileBytes(inSteps / name), ReadFileBytes(inOneCall / name)) << name;
            }
        }
        if (c.width > 0) {
            // The reduced picture's files are those composed from the reduced picture itself.
            TempDir reference;
            const Bitmap reduced = ReducePicture(LoadPicture(inSteps / "wide.jpg"), c.width);
            (void)WriteComposedPictures(reduced, TitleStamps(stepShell.settings, TStyleState{}),
                                        c.strip, reference.path());
            for (const char* name : {"1image.jpg", "1image_fnd.jpg"}) {
                EXPECT_EQ(fs::exists(inSteps / "images" / name), fs::exists(reference / name));
                if (fs::exists(reference / name)) {
                    EXPECT_EQ(ReadFileBytes(inSteps / "images" / name),
                              ReadFileBytes(reference / name))
                        << name;
                }
            }
        }
        EXPECT_EQ(steps.WorkingPicture().Width(), c.width > 0 ? c.width : 3200);
        EXPECT_EQ(steps.CurrentDesign().pictureWidth, one.CurrentDesign().pictureWidth);
        EXPECT_EQ(steps.PictureFile(), inSteps / "wide.jpg");
        EXPECT_FALSE(steps.Busy());
        EXPECT_TRUE(stepShell.inputEnabled);
        // The modern pages' 2x picture comes from the steps as from the one call.
        TempDir siteOne;
        TempDir siteSteps;
        ASSERT_TRUE(one.ExportDesign(ExportKind::kSite, siteOne / "site"));
        ASSERT_TRUE(steps.ExportDesign(ExportKind::kSite, siteSteps / "site"));
        for (const auto& entry : fs::recursive_directory_iterator(siteOne / "site")) {
            if (entry.is_regular_file() && entry.path().extension() != ".html") {
                const fs::path relative = fs::relative(entry.path(), siteOne / "site");
                EXPECT_EQ(ReadFileBytes(siteSteps / "site" / relative), ReadFileBytes(entry.path()))
                    << relative;
            }
        }
    }
}

// A step whose stop is asked gives nothing to put in place, and the program keeps the picture
// it had, its files untouched.
TEST(PictureChoiceSteps, AStoppedStepLeavesTheDesignAsItWas) {
    TempDir dir;
    ScriptedShell shell;
    Program program(shell);
    ASSERT_TRUE(program.LoadPictureFile(MakeLayoutPicture(dir.path(), "first.jpg")));
    const std::string before = ReadFileBytes(dir / "images/1image.jpg");

    ASSERT_TRUE(program.BeginAction());
    shell.pictureAnswers.push_back(MakeLayoutPicture(dir.path(), "second.jpg", 3200, 900));
    std::optional<PictureRequest> request = program.AskForPicture();
    ASSERT_TRUE(request);
    EXPECT_FALSE(DecodeChosenPicture(*request, Stopped())) << "stopped before the decode";
    std::optional<ChosenPicture> chosen = DecodeChosenPicture(*request);
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(ReduceChosenPicture(*chosen, 1000, Stopped())) << "stopped at the reduction";
    program.EndAction();

    EXPECT_EQ(program.PictureFile(), dir / "first.jpg");
    EXPECT_EQ(program.WorkingPicture().Width(), 64);
    EXPECT_EQ(ReadFileBytes(dir / "images/1image.jpg"), before);
    EXPECT_FALSE(program.Busy());
    EXPECT_TRUE(shell.errors.empty());
}

// A file that does not decode is told, naming it, when the choice is put in place; the design
// keeps its picture.
TEST(PictureChoiceSteps, AFailedDecodeIsToldWhenPutInPlace) {
    TempDir dir;
    ScriptedShell shell;
    Program program(shell);
    ASSERT_TRUE(program.LoadPictureFile(MakeLayoutPicture(dir.path(), "first.jpg")));
    test::WriteFileBytes(dir / "broken.jpg", "not a picture");
    EXPECT_FALSE(ChooseInSteps(program, shell, dir / "broken.jpg", 0));
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors.front().find("broken.jpg"), std::string::npos) << shell.errors.front();
    EXPECT_EQ(program.PictureFile(), dir / "first.jpg");
}

} // namespace
} // namespace pagimar
