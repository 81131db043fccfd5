#pragma once

#include "design/design.h"
#include "workflow/preview_job.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>

namespace pagimar {

class BrowserView;
class DesignForm;
class Program;

// Preview as you change: once a picture is loaded, every change of the design rewrites the
// preview's files off the window's thread and the view shows the new page. The program's own
// actions come first: each one stops the run going before it starts (BeforeAction), and a
// change that comes while one runs is previewed once it is over (AfterAction).
class LivePreview : public QObject {
    Q_OBJECT

public:
    LivePreview(Program& program, DesignForm& form, BrowserView& view, QObject* parent = nullptr);
    ~LivePreview() override;

    bool Enabled() const;
    // On or off; the choice is kept for the next start.
    void SetEnabled(bool enabled);

    // Which page the view shows: the classic page (the default) or the modern one, written
    // into a folder of this window's own. The choice is kept for the next start; a new choice
    // previews at once, even with the automatic preview off.
    PreviewMode Mode() const { return mode_; }
    void SetMode(PreviewMode mode);

    // The design may have changed (a control, a picker, a drag): a preview follows unless
    // the files already show this design.
    void Changed();
    // Runs before every action of the program, on the window's thread: stops the run going
    // and waits for its thread, so that the action is the only one writing the files.
    void BeforeAction();
    // Runs after every action of the program: notes what its files show now, and previews a
    // change that came while it ran.
    void AfterAction();
    // Stops the run going, waits for its thread and starts none after: the window calls this
    // before the program goes.
    void Shutdown();

    // Whether the view shows the page of a design without a picture.
    bool ShowingNoPicture() const { return showingNoPicture_; }

    // The design the preview's files on disk were last written for (by a run or by the
    // preview action); nothing when unknown.
    const std::optional<Design>& WrittenDesign() const { return writtenDesign_; }
    // The page the files were written for.
    PreviewMode WrittenMode() const { return written_ ? written_->mode : PreviewMode::kClassic; }
    // The composed pictures written with it, kept in memory; null when WrittenDesign is.
    const std::shared_ptr<const ComposedPicture>& WrittenComposed() const {
        return writtenComposed_;
    }
    // Runs started since the window opened.
    int RunsStarted() const { return scheduler_->RunsStarted(); }
    bool Running() const { return scheduler_->Running(); }
    // No run goes and none is about to start: nothing runs, no change waits to be taken.
    bool Idle() const;

    // The settings keys that keep the on/off choice and the mode.
    static const char* SettingsKey();
    static const char* ModeKey();

signals:
    // The preview's files were written (by a run, or by the preview action) and the view was
    // sent to the page.
    void previewWritten();
    // A change of the page alone was merged into the page the view shows, before its run
    // writes the files.
    void pageShownAtOnce();
    // A run failed; the text says why.
    void previewFailed(const QString& text);
    // The view was sent the page of a design without a picture.
    void noPictureShown();

private:
    // What decides the preview's files: the design, the picture and the folder.
    struct WrittenKey {
        Design design;
        std::shared_ptr<const Bitmap> picture;
        std::filesystem::path folder;
        PreviewMode mode = PreviewMode::kClassic;
        bool operator==(const WrittenKey& other) const {
            return design == other.design && picture == other.picture && folder == other.folder &&
                   mode == other.mode;
        }
    };

    // The design as the form has it now, for the page the mode shows.
    std::optional<PreviewSnapshot> SnapshotNow();
    // For the run of the scheduler: nothing when the files already show the design.
    std::optional<PreviewSnapshot> TakeSnapshot();
    // Whether `key` differs from what the files show in page values alone; if so, the
    // snapshot keeps the pictures written.
    bool KeepWrittenPictures(PreviewSnapshot& snapshot, const WrittenKey& key) const;
    // Shows a change of the page alone in the view before its run has written the files.
    void ShowPageAtOnce();
    WrittenKey KeyOf(const PreviewSnapshot& snapshot) const;
    void Trigger();
    void NoteActionEnd();
    void RunEnded(const PreviewOutcome& outcome);
    void ShowNoPicture();
    // The files show no known design any more.
    void ForgetWritten();

    Program& program_;
    DesignForm& form_;
    BrowserView& view_;
    PreviewSource source_;
    std::unique_ptr<PreviewScheduler> scheduler_;
    QTimer trigger_;
    bool changed_ = false;
    bool evenIfOff_ = false; // the next run goes even with the automatic preview off
    PreviewMode mode_ = PreviewMode::kClassic;
    std::unique_ptr<QTemporaryDir> modernFolder_;
    bool afterAction_ = false;
    std::optional<WrittenKey> written_;
    std::optional<Design> writtenDesign_;
    std::shared_ptr<const ComposedPicture> writtenComposed_;
    std::shared_ptr<const ModernPictures> writtenModern_; // the modern page's, in its mode
    bool showingNoPicture_ = false;
    QString noPicturePage_;
};

} // namespace pagimar
