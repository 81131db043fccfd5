#pragma once

#include "picture/bitmap.h"
#include "picture/compose/composed_picture.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"
#include "workflow/latest_request_worker.h"
#include "workflow/modern_pictures.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace pagimar {

class Program;

// What the preview shows: the classic page with its measuring marks (preview.html beside the
// picture), or the standards page exactly as the site export writes it.
enum class PreviewMode { kClassic, kModern };

// Everything one preview reads, taken on the window's thread when it starts: the run depends
// on nothing the person changes while it works.
struct PreviewSnapshot {
    TLayoutSettings settings;
    TStyleState style;
    std::shared_ptr<const Bitmap> picture;
    std::filesystem::path outputFolder; // ends with the separator
    std::filesystem::path imagesFolder;
    PreviewMode mode = PreviewMode::kClassic;
    std::filesystem::path modernFolder; // where a modern preview writes its page (kModern)
    // The pictures an earlier run made for the same picture values (SamePictures), still in
    // the images folder: taken as they are instead of composed and encoded again. Null: made
    // afresh. `keptModern` likewise for the modern page's pictures (kModern).
    std::shared_ptr<const ComposedPicture> keptPictures;
    std::shared_ptr<const ModernPictures> keptModern;
};

// Thrown inside a run that was told to stop.
class PreviewStopped : public std::exception {
public:
    const char* what() const noexcept override { return "preview stopped"; }
};

struct PreviewResult {
    std::string borderStyle;                         // the style word the page was written with
    std::vector<std::filesystem::path> files;        // every file written, in the order written
    std::filesystem::path page;                      // the preview page
    std::shared_ptr<const ComposedPicture> composed; // the composed pictures as written
    std::shared_ptr<const ModernPictures> modern;    // kModern: the modern page's pictures
};

// Writes what the preview action writes, from a snapshot: the composed pictures (EscreveImg,
// creating the images folder when missing; none when the snapshot keeps them), then the preview
// page with its measuring marks and the border style TipoBorda takes from BordaTipo; in kModern,
// instead of that page, the standards page of the design (ExportSite, from the kept modern pictures
// when given) into `modernFolder`, its index.html the page (only the page when the modern pictures
// are kept: they are in the folder already). `stop` is looked at between the steps and in the
// writers' pending-events passes; once a stop is asked the run throws PreviewStopped and writes
// nothing more. Throws FileError.
PreviewResult RunPreview(const PreviewSnapshot& snapshot, std::stop_token stop);

// The bytes of the page a run writes for `snapshot` when its pictures are kept (keptPictures,
// and keptModern in kModern): the classic page in Windows-1252, or the standards page's
// index.html in UTF-8. Nothing is composed, encoded or written; the window shows a change of
// the page alone with it before the run has written the files.
std::string PreviewPageBytes(const PreviewSnapshot& snapshot);

// Takes snapshots of a program's design for previews. The working picture is copied once and
// that copy is shared by every snapshot until the program's picture changes.
class PreviewSource {
public:
    explicit PreviewSource(const Program& program) : program_(program) {}

    // The design as `settings` and the program's state have it now; nothing while the program
    // has no picture.
    std::optional<PreviewSnapshot> Take(const TLayoutSettings& settings);
    // The program may hold another picture now (an action ran): the next snapshot compares
    // the copy with it and copies it again when they differ.
    void PictureMayHaveChanged() { verify_ = true; }

private:
    const Program& program_;
    std::shared_ptr<const Bitmap> picture_;
    const void* copiedFrom_ = nullptr;
    std::uint64_t copiedVersion_ = 0;
    bool verify_ = false;
};

// How a run ended, as its owner is told.
struct PreviewOutcome {
    enum class Status { kDone, kStopped, kFailed };
    Status status = Status::kDone;
    PreviewResult result; // kDone
    std::string error;    // kFailed: the error's text
    std::shared_ptr<const PreviewSnapshot> snapshot;
};

// Runs previews off the owner's thread, one at a time, for a stream of design changes: a
// change after a quiet moment starts a run at once; changes that arrive while one runs are
// gathered into one more run when it ends, which takes its snapshot then. Everything but the
// run itself happens on the owner's thread: the owner calls in there, and `post` brings the end
// of a run back there (a LatestRequestWorker runs them).
class PreviewScheduler {
public:
    struct Hooks {
        // The design to preview now; nothing when there is nothing to preview (no picture,
        // or nothing changed since the last preview).
        std::function<std::optional<PreviewSnapshot>()> snapshot;
        // Runs a task on the owner's thread later; called from the worker's thread.
        std::function<void(std::function<void()>)> post;
        // A run ended (not called for a run stopped by Stop).
        std::function<void(const PreviewOutcome&)> finished;
        // The run itself; RunPreview unless a test stands in.
        std::function<PreviewResult(const PreviewSnapshot&, std::stop_token)> run;
    };

    explicit PreviewScheduler(Hooks hooks);
    // Stops the run going and waits for its thread.
    ~PreviewScheduler() = default;
    PreviewScheduler(const PreviewScheduler&) = delete;
    PreviewScheduler& operator=(const PreviewScheduler&) = delete;

    // Off: changes start nothing (a run already going ends as it would).
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // The design changed.
    void Changed();
    // Stops the run going, if any, and waits for its thread: nothing it would still write is
    // written after this returns. Returns whether work was left undone (a run stopped before
    // its end, or changes waiting for one); that work is forgotten.
    bool Stop() { return worker_.Stop(); }
    // A change to preview even while the automatic preview is off (the view must show another
    // kind of page).
    void ChangedEvenIfOff();
    // Stop, and no change starts a run after: the owner is going.
    void Shutdown() { worker_.Shutdown(); }

    bool Running() const { return worker_.Running(); }
    // Runs started since the scheduler was made.
    int RunsStarted() const { return worker_.JobsStarted(); }

private:
    // The run for the design of now, on the owner's thread; empty when there is nothing to
    // preview.
    LatestRequestWorker::Job MakeRun();
    void RunEnded(const PreviewOutcome& outcome);

    Hooks hooks_;
    bool enabled_ = true;
    // Last, so that it stops and joins the run before the hooks go.
    LatestRequestWorker worker_;
};

} // namespace pagimar
