// Previews off the window's thread: a run writes exactly what the preview action writes, and
// the scheduler turns a stream of design changes into as few runs as show every change.
#include "picture/codec/jpeg_encoder.h"
#include "scripted_shell.h"
#include "test_support.h"
#include "worker_test_support.h"
#include "workflow/preview_job.h"
#include "workflow/program.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <stop_token>

namespace pagimar {
namespace {

using test::Gate;
using test::MakeLayoutPicture;
using test::PostedTasks;
using test::ReadFileBytes;
using test::ScriptedShell;
using test::TempDir;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Keyed by path, so comparing two maps checks which files there are as well as their bytes, but
// not the order they were written in.
std::map<fs::path, std::string> ReadAll(const std::vector<fs::path>& files) {
    std::map<fs::path, std::string> bytes;
    for (const fs::path& file : files) {
        bytes[file] = ReadFileBytes(file);
    }
    return bytes;
}

// Member order counts: the program is built on the shell and the source on the program. The
// schedulers are locals of the tests, so they are destroyed before the members their hooks reach
// through this.
class PreviewJobTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedShell shell;
    Program program{shell};
    PreviewSource source{program};
    PostedTasks posted;

    void ChoosePicture() {
        shell.pictureAnswers.push_back(MakeLayoutPicture(dir.path(), "layout.jpg", 160, 120));
        ASSERT_TRUE(program.ExtrairImagem());
        source.PictureMayHaveChanged();
    }

    // A scheduler over the real snapshot of `program`; the run is `run` when given.
    std::unique_ptr<PreviewScheduler>
    MakeScheduler(std::vector<PreviewOutcome>& ended,
                  std::function<PreviewResult(const PreviewSnapshot&, std::stop_token)> run = {}) {
        // The snapshot hook reads shell.settings when it is called, so a run gets the settings of
        // the moment it starts. The outcome list is held by reference and must outlive the
        // scheduler; it fills while the test runs a posted task, so it needs no lock. When no run
        // is given the hook stays empty and the scheduler makes the real preview.
        PreviewScheduler::Hooks hooks;
        hooks.snapshot = [this] { return source.Take(shell.settings); };
        hooks.post = [this](std::function<void()> task) { posted.Post(std::move(task)); };
        hooks.finished = [&ended](const PreviewOutcome& outcome) { ended.push_back(outcome); };
        hooks.run = std::move(run);
        return std::make_unique<PreviewScheduler>(std::move(hooks));
    }
};

// ---- one run ----

struct RunCase {
    // Used as the test's name suffix, so it may hold only characters that GoogleTest accepts in a
    // name.
    const char* name;
    std::function<void(TLayoutSettings&)> change;
};

std::string RunCaseName(const ::testing::TestParamInfo<RunCase>& row) {
    return row.param.name;
}

class PreviewRunTest : public PreviewJobTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(PreviewRunTest, WritesTheSameFilesAsThePreviewAction) {
    ChoosePicture();
    GetParam().change(shell.settings);
    // Taken before the action, as a change would: the action itself moves BorderStyle on.
    const std::optional<PreviewSnapshot> snapshot = source.Take(shell.settings);
    ASSERT_TRUE(snapshot);
    ASSERT_TRUE(program.PreviewBtnClick());
    const std::vector<fs::path> written = program.WrittenFiles();
    const std::map<fs::path, std::string> expected = ReadAll(written);
    // The action's files are removed once their bytes are kept, so what is read back below can
    // only have been written by RunPreview.
    for (const fs::path& file : written) {
        fs::remove(file);
    }

    const PreviewResult result = RunPreview(*snapshot, std::stop_token());
    // Comparing the lists checks the write order too, which the maps of bytes cannot show.
    EXPECT_EQ(result.files, written);
    EXPECT_EQ(ReadAll(result.files), expected);
    EXPECT_EQ(result.page, dir / "preview.html");
    // The snapshot holds the style from before the action, so the run has to move it on by itself
    // to reach the value the program has now.
    EXPECT_EQ(result.borderStyle, program.Style().BorderStyle);
}

INSTANTIATE_TEST_SUITE_P(Designs, PreviewRunTest,
                         ::testing::Values(RunCase{"Defaults", [](TLayoutSettings&) {}},
                                           RunCase{"NoStripDottedBorderFixedHeights",
                                                   [](TLayoutSettings& s) {
                                                       s.comfundo = false;
                                                       s.BordaTipo = 1;
                                                       s.Infin_Mens = false;
                                                       s.Infin_Perfil = false;
                                                   }},
                                           RunCase{"MovedTitleAndOneMark",
                                                   [](TLayoutSettings& s) {
                                                       s.titulopag = "Café <b>";
                                                       // Past the right edge of the 160-pixel-wide picture,
                                                       // while row 40 is still within its 120 rows.
                                                       s.HorTit = 300;
                                                       s.VerTit = 40;
                                                       s.AltPerfil = 60;
                                                       s.VerPerfil = 100;
                                                   }}),
                         RunCaseName);

// A change of the page alone takes the pictures the last run made: nothing is composed,
// encoded or written in images/, and the pages end as a full run writes them.
TEST_F(PreviewJobTest, APageOnlyChangeKeepsThePicturesAndWritesTheSamePages) {
    ChoosePicture();
    for (const PreviewMode mode : {PreviewMode::kClassic, PreviewMode::kModern}) {
        SCOPED_TRACE(mode == PreviewMode::kModern ? "modern" : "classic");
        std::optional<PreviewSnapshot> first = source.Take(shell.settings);
        ASSERT_TRUE(first);
        first->mode = mode;
        first->modernFolder = dir / "moderna";
        // Nothing is kept yet, so this run makes the pictures that the next one is handed.
        const PreviewResult made = RunPreview(*first, std::stop_token());

        TLayoutSettings changed = shell.settings;
        // None of these values, nor the two colours below, is used by the title stamps, so the
        // composed pictures stay valid for the new design.
        changed.Opaco = 35;
        changed.LarMens = 90;
        changed.BordaTipo = 3;
        TStyleState style = program.Style();
        style.TextHex = "#EEEEEE";
        style.BlockHex = "#202020";
        program.SetStyle(style);
        std::optional<PreviewSnapshot> kept = source.Take(changed);
        ASSERT_TRUE(kept);
        kept->mode = mode;
        kept->modernFolder = dir / "moderna";
        kept->keptPictures = made.composed;
        kept->keptModern = made.modern;
        // The write time shows whether the file was touched at all; equal bytes would not, since
        // rewriting the same picture gives the same content.
        const auto imagesBefore = fs::last_write_time(dir / "images" / "1image.jpg");
        const PreviewResult quick = RunPreview(*kept, std::stop_token());
        EXPECT_EQ(quick.composed, made.composed);
        EXPECT_EQ(quick.modern, made.modern);
        EXPECT_EQ(fs::last_write_time(dir / "images" / "1image.jpg"), imagesBefore);
        for (const fs::path& file : quick.files) {
            EXPECT_NE(file.parent_path(), dir / "images") << file;
        }
        // Read now, because the full run below writes to the same paths.
        const std::map<fs::path, std::string> quickBytes = ReadAll(quick.files);

        // The same design the whole way, in the same folders.
        kept->keptPictures.reset();
        kept->keptModern.reset();
        const PreviewResult full = RunPreview(*kept, std::stop_token());
        std::map<fs::path, std::string> fullBytes = ReadAll(full.files);
        for (const auto& [file, bytes] : quickBytes) {
            // A file the full run did not list becomes an empty string in the map here, and so
            // differs from the quick run's page.
            EXPECT_EQ(bytes, fullBytes[file]) << file;
        }
        EXPECT_EQ(ReadFileBytes(full.page), quickBytes.at(quick.page));
        // Puts the default style back, so the modern round starts from the same design as the
        // classic one did.
        program.SetStyle(TStyleState{});
    }
}

TEST_F(PreviewJobTest, AStoppedRunWritesNothing) {
    ChoosePicture();
    const std::optional<PreviewSnapshot> snapshot = source.Take(shell.settings);
    // Choosing the picture has already written previews, so they are cleared first; the folder
    // goes too, which shows that a stopped run does not even create it.
    fs::remove_all(dir / "images");
    fs::remove(dir / "preview.html");
    std::stop_source stop;
    // Asked before the run begins, so this covers a stop already pending at the start, not one
    // that arrives midway.
    stop.request_stop();
    EXPECT_THROW((void)RunPreview(*snapshot, stop.get_token()), PreviewStopped);
    EXPECT_FALSE(fs::exists(dir / "images"));
    EXPECT_FALSE(fs::exists(dir / "preview.html"));
}

TEST_F(PreviewJobTest, TheSnapshotKeepsItsPictureWhenTheProgramMovesOn) {
    EXPECT_FALSE(source.Take(shell.settings)) << "no picture, nothing to preview";
    ChoosePicture();
    std::optional<PreviewSnapshot> first = source.Take(shell.settings);
    ASSERT_TRUE(first);
    // Compares the pointers, not the pixels: two snapshots of an unchanged picture share one
    // bitmap.
    EXPECT_EQ(first->picture, source.Take(shell.settings)->picture) << "one copy, shared";

    // A new design empties the program's picture; the snapshot taken before keeps its own.
    program.ClearPicture();
    source.PictureMayHaveChanged();
    EXPECT_EQ(first->picture->Width(), 160);
    EXPECT_FALSE(source.Take(shell.settings));
}

TEST_F(PreviewJobTest, ANewPictureOfTheSameSizeIsCopiedAgain) {
    ChoosePicture();
    const std::shared_ptr<const Bitmap> first = source.Take(shell.settings)->picture;
    // The same 160 x 120 as the first picture, so a source that compared only sizes would wrongly
    // keep its old copy.
    Bitmap red(160, 120);
    for (int y = 0; y < red.Height(); ++y) {
        for (int x = 0; x < red.Width(); ++x) {
            // Pixels are stored blue, green, red, so offset 2 is the red byte.
            red.Row(y)[3 * x + 2] = 255;
            red.Row(y)[3 * x] = red.Row(y)[3 * x + 1] = 0;
        }
    }
    test::WriteFileBytes(dir / "red.jpg", EncodeJpeg(red, 90));
    shell.pictureAnswers.push_back(dir / "red.jpg");
    ASSERT_TRUE(program.ExtrairImagem());
    source.PictureMayHaveChanged();
    const std::shared_ptr<const Bitmap> second = source.Take(shell.settings)->picture;
    ASSERT_NE(second, first);
    // Compared with the program's decoded picture, not with the bitmap above, since JPEG coding
    // may change the pixels.
    EXPECT_EQ(std::memcmp(second->Data(), program.WorkingPicture().Data(),
                          second->RowBytes() * static_cast<std::size_t>(second->Height())),
              0);
    // An action that kept the picture keeps the copy.
    ASSERT_TRUE(program.PreviewBtnClick());
    source.PictureMayHaveChanged();
    EXPECT_EQ(source.Take(shell.settings)->picture, second);
}

// ---- the scheduler ----

TEST_F(PreviewJobTest, ABurstOfChangesIsGatheredIntoOneMoreRun) {
    ChoosePicture();
    Gate gate;
    // Filled on the worker without a lock: runs do not overlap, and the test reads it only after
    // both ends have been handled.
    std::vector<int> runFor; // HorMen of each run, in order
    std::vector<PreviewOutcome> ended;
    auto scheduler =
        MakeScheduler(ended, [&](const PreviewSnapshot& snapshot, std::stop_token stop) {
            runFor.push_back(snapshot.settings.HorMen);
            // Holds the run until the test opens the gate. A false result means a stop was asked,
            // which a run reports by throwing PreviewStopped.
            if (!gate.Pass(stop)) {
                throw PreviewStopped();
            }
            return PreviewResult{};
        });

    // After a quiet moment a change starts a run at once, with no waiting.
    shell.settings.HorMen = 100;
    scheduler->Changed();
    EXPECT_EQ(scheduler->RunsStarted(), 1);
    EXPECT_TRUE(scheduler->Running());
    // Twenty changes while the first run is held at the gate. They are only remembered, and the
    // run going is neither stopped nor repeated.
    for (int left = 101; left <= 120; ++left) {
        shell.settings.HorMen = left;
        scheduler->Changed();
    }
    EXPECT_EQ(scheduler->RunsStarted(), 1) << "no run per keystroke";

    gate.Open();
    // Handling the first run's end is what starts the gathered run, so the count rises inside this
    // call. The gate stays open, and the second run passes straight through.
    ASSERT_TRUE(posted.RunOne());
    EXPECT_EQ(scheduler->RunsStarted(), 2);
    ASSERT_TRUE(posted.RunOne());
    EXPECT_FALSE(scheduler->Running());
    EXPECT_FALSE(posted.RunOne(200ms)) << "nothing more after the gathered run";
    // Values 101 to 119 never get a run: the second snapshot is taken when its run starts, not at
    // the first gathered change, which would have given 101.
    EXPECT_EQ(runFor, (std::vector<int>{100, 120}));
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1].snapshot->settings.HorMen, 120);

    // A quiet moment again: the next change starts at once.
    shell.settings.HorMen = 130;
    scheduler->Changed();
    EXPECT_EQ(scheduler->RunsStarted(), 3);
    ASSERT_TRUE(posted.RunOne());
}

TEST_F(PreviewJobTest, NothingRunsWithoutAPictureOrWhileTurnedOff) {
    std::vector<PreviewOutcome> ended;
    auto scheduler = MakeScheduler(ended);
    // The source has no picture, so the snapshot comes back empty and no run starts.
    scheduler->Changed();
    EXPECT_EQ(scheduler->RunsStarted(), 0);
    EXPECT_FALSE(fs::exists(dir / "preview.html"));

    ChoosePicture();
    // Removed so that a page found later can only come from a scheduled run.
    fs::remove(dir / "preview.html");
    scheduler->SetEnabled(false);
    shell.settings.HorMen = 200;
    scheduler->Changed();
    EXPECT_EQ(scheduler->RunsStarted(), 0);
    // Waits a little, so that a run started by mistake would have time to post its end.
    EXPECT_FALSE(posted.RunOne(200ms));
    EXPECT_FALSE(fs::exists(dir / "preview.html"));

    scheduler->SetEnabled(true);
    scheduler->Changed();
    EXPECT_EQ(scheduler->RunsStarted(), 1);
    ASSERT_TRUE(posted.RunOne());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].status, PreviewOutcome::Status::kDone) << ended[0].error;
    EXPECT_TRUE(fs::exists(dir / "preview.html"));
}

TEST_F(PreviewJobTest, TurningOffDropsTheGatheredChanges) {
    ChoosePicture();
    Gate gate;
    std::vector<PreviewOutcome> ended;
    auto scheduler = MakeScheduler(ended, [&](const PreviewSnapshot&, std::stop_token) {
        (void)gate.Pass(std::stop_token());
        return PreviewResult{};
    });
    scheduler->Changed();
    // Gathered behind the held run; this is the change that turning off must forget.
    scheduler->Changed();
    scheduler->SetEnabled(false);
    gate.Open();
    ASSERT_TRUE(posted.RunOne());
    EXPECT_EQ(ended.size(), 1u) << "the run going ends as it would";
    EXPECT_FALSE(posted.RunOne(200ms));
    EXPECT_EQ(scheduler->RunsStarted(), 1);
}

TEST_F(PreviewJobTest, StopWaitsForTheRunAndItsEndIsNeverReported) {
    ChoosePicture();
    Gate gate;
    // Atomic because the worker sets it and the test's thread reads it. It is set before the
    // throw, so it records the run's return whether the run passed or was stopped.
    std::atomic<bool> runReturned = false;
    std::vector<PreviewOutcome> ended;
    auto scheduler = MakeScheduler(ended, [&](const PreviewSnapshot&, std::stop_token stop) {
        const bool passed = gate.Pass(stop);
        runReturned = true;
        if (!passed) {
            throw PreviewStopped();
        }
        return PreviewResult{};
    });
    EXPECT_FALSE(scheduler->Stop()) << "nothing to stop";
    scheduler->Changed();
    scheduler->Changed();
    // The gate is still closed, so the run can only leave it through the stop request. Stop gives
    // true because work was dropped, where the call above gave false with nothing going.
    EXPECT_TRUE(scheduler->Stop()) << "a run and a gathered change were left undone";
    EXPECT_TRUE(runReturned) << "Stop returned before the run's thread ended";
    EXPECT_FALSE(scheduler->Running());
    // The stopped run's end was posted; handling it reports nothing and starts nothing.
    ASSERT_TRUE(posted.RunOne());
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(scheduler->RunsStarted(), 1);

    // Stopping is not final: with the gate open, the next change starts a second run, and this one
    // is reported as usual.
    gate.Open();
    scheduler->Changed();
    ASSERT_TRUE(posted.RunOne());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(scheduler->RunsStarted(), 2);
}

TEST_F(PreviewJobTest, AFailedRunIsReportedWithItsError) {
    ChoosePicture();
    fs::remove_all(dir / "images");
    // A plain file takes the name of the pictures' folder, so the real run cannot write into it
    // and fails with an error that names the path.
    test::WriteFileBytes(dir / "images", "not a folder");
    std::vector<PreviewOutcome> ended;
    auto scheduler = MakeScheduler(ended);
    scheduler->Changed();
    ASSERT_TRUE(posted.RunOne());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].status, PreviewOutcome::Status::kFailed);
    EXPECT_NE(ended[0].error.find("images"), std::string::npos) << ended[0].error;
    EXPECT_FALSE(scheduler->Running());
}

TEST_F(PreviewJobTest, AfterABurstTheFilesAreThoseOfTheLastDesign) {
    ChoosePicture();
    std::vector<PreviewOutcome> ended;
    auto scheduler = MakeScheduler(ended);
    // The first title starts a run at once and the other four are gathered. Even if that run
    // finishes during the loop, its end is handled only by RunOne on this thread, so no second run
    // can start before the loop is over.
    for (const char* title : {"A", "Ab", "Abc", "Abcd", "Abcde"}) {
        shell.settings.titulopag = title;
        scheduler->Changed();
    }
    // Running stays true from the first end to the gathered run, because handling the one starts
    // the other; the loop therefore ends only when no change is left.
    while (scheduler->Running()) {
        ASSERT_TRUE(posted.RunOne());
    }
    EXPECT_LE(scheduler->RunsStarted(), 2);
    // Read before the action below, which writes the same paths again.
    const std::map<fs::path, std::string> live = ReadAll(ended.back().result.files);

    ASSERT_TRUE(program.PreviewBtnClick());
    EXPECT_EQ(ReadAll(program.WrittenFiles()), live);
}

} // namespace
} // namespace pagimar
