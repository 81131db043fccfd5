#include "ui/live_preview.h"

#include "style/border_style.h"
#include "ui/browser_view.h"
#include "ui/design_form.h"
#include "ui/no_picture_page.h"
#include "ui/stale_preview_folders.h"
#include "ui/window_settings.h"
#include "workflow/design_groups.h"
#include "workflow/program.h"
#include "writers/preview_page.h"

#include <algorithm>

namespace pagimar {

const char* LivePreview::SettingsKey() {
    return "preVisualizacaoAutomatica";
}

const char* LivePreview::ModeKey() {
    return "visualizarComo";
}

LivePreview::LivePreview(Program& program, DesignForm& form, BrowserView& view, QObject* parent)
    : QObject(parent), program_(program), form_(form), view_(view), source_(program) {
    PreviewScheduler::Hooks hooks;
    hooks.snapshot = [this] { return TakeSnapshot(); };
    // Called on the worker's thread; the task runs on the window's thread, and not at all
    // once this object is gone.
    hooks.post = [this](std::function<void()> task) {
        QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
    };
    hooks.finished = [this](const PreviewOutcome& outcome) { RunEnded(outcome); };
    scheduler_ = std::make_unique<PreviewScheduler>(std::move(hooks));
    scheduler_->SetEnabled(
        WindowSettings().value(QString::fromLatin1(SettingsKey()), true).toBool());
    if (WindowSettings().value(QString::fromLatin1(ModeKey())).toString() ==
        QLatin1String("moderna")) {
        mode_ = PreviewMode::kModern;
    }

    // A zero timer: the change is taken once the handler that made it has finished (an undo
    // sets the controls first and the style after them).
    trigger_.setSingleShot(true);
    trigger_.setInterval(0);
    connect(&trigger_, &QTimer::timeout, this, &LivePreview::Trigger);
    // Any file shown (a preview, the manual) replaces the page of a design without a picture.
    connect(&view_, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
        if (url.isLocalFile()) {
            showingNoPicture_ = false;
        }
    });
}

LivePreview::~LivePreview() {
    // The worker is stopped and joined while this object can still be posted its end.
    scheduler_.reset();
}

void LivePreview::Shutdown() {
    trigger_.stop();
    scheduler_->Shutdown();
}

bool LivePreview::Enabled() const {
    return scheduler_->Enabled();
}

bool LivePreview::Idle() const {
    return !scheduler_->Running() && !trigger_.isActive() && !changed_;
}

void LivePreview::SetEnabled(bool enabled) {
    if (enabled == scheduler_->Enabled()) {
        return;
    }
    scheduler_->SetEnabled(enabled);
    WindowSettings().setValue(QString::fromLatin1(SettingsKey()), enabled);
    if (enabled) {
        // Whatever changed while it was off shows now.
        Changed();
    }
}

void LivePreview::SetMode(PreviewMode mode) {
    if (mode == mode_) {
        return;
    }
    mode_ = mode;
    WindowSettings().setValue(QString::fromLatin1(ModeKey()), mode == PreviewMode::kModern
                                                                  ? QStringLiteral("moderna")
                                                                  : QStringLiteral("classica"));
    // The view shows the other page as soon as it is written.
    evenIfOff_ = true;
    Changed();
}

void LivePreview::Changed() {
    changed_ = true;
    if (!trigger_.isActive()) {
        trigger_.start(0);
    }
}

void LivePreview::BeforeAction() {
    source_.PictureMayHaveChanged();
    if (scheduler_->Stop()) {
        // A run stopped half way leaves the files of no known design.
        changed_ = true;
        ForgetWritten();
    }
    // A change that comes while the action runs waits for AfterAction.
    afterAction_ = true;
}

void LivePreview::AfterAction() {
    if (!afterAction_) {
        return;
    }
    afterAction_ = false;
    // Noted now, with the fields the action wrote with: a change typed right after the
    // action must still be previewed.
    NoteActionEnd();
    if (changed_ && !trigger_.isActive()) {
        trigger_.start(0);
    }
}

void LivePreview::Trigger() {
    // An action is running (its pending-events pass brought us here): it writes the files
    // now. The change stays noted; AfterAction takes it up once the action is over.
    if (program_.Busy()) {
        return;
    }
    if (!changed_) {
        return;
    }
    changed_ = false;
    if (program_.WorkingPicture().Empty()) {
        evenIfOff_ = false;
        ShowNoPicture();
        return;
    }
    if (std::exchange(evenIfOff_, false)) {
        scheduler_->ChangedEvenIfOff();
    } else {
        // A change of the page alone shows in the view's next frame; the run writes its files.
        ShowPageAtOnce();
        scheduler_->Changed();
    }
}

void LivePreview::ShowNoPicture() {
    // Only a view that shows a design is kept truthful; the manual stays where it is.
    const QString shown = view_.url().toLocalFile();
    const bool showsDesign =
        showingNoPicture_ || view_.url().fileName() == QLatin1String("preview.html") ||
        (modernFolder_ && !shown.isEmpty() && shown.startsWith(modernFolder_->path() + '/'));
    if (!showsDesign) {
        return;
    }
    const QString page = NoPicturePage(form_.ReadSettings(), program_.Style());
    ForgetWritten();
    if (showingNoPicture_ && page == noPicturePage_) {
        return;
    }
    noPicturePage_ = page;
    showingNoPicture_ = true;
    view_.setHtml(page);
    emit noPictureShown();
}

void LivePreview::NoteActionEnd() {
    const std::vector<std::filesystem::path>& files = program_.WrittenFiles();
    if (files.empty()) {
        return;
    }
    const std::filesystem::path page = PreviewPagePath(program_.OutputFolder().string());
    const bool wrotePage = std::find(files.begin(), files.end(), page) != files.end();
    // A save also writes the page, without marks, and empties the picture.
    std::optional<PreviewSnapshot> now =
        wrotePage ? source_.Take(form_.ReadSettings()) : std::nullopt;
    if (now && mode_ == PreviewMode::kModern) {
        // The action wrote and showed the classic page; the modern one follows.
        ForgetWritten();
        evenIfOff_ = true;
        changed_ = true;
        return;
    }
    if (!now) {
        ForgetWritten();
        return;
    }
    written_ = KeyOf(*now);
    writtenDesign_ = written_->design;
    writtenComposed_ = program_.Composed();
    writtenModern_.reset();
    emit previewWritten();
}

std::optional<PreviewSnapshot> LivePreview::SnapshotNow() {
    std::optional<PreviewSnapshot> snapshot = source_.Take(form_.ReadSettings());
    if (snapshot && mode_ == PreviewMode::kModern) {
        if (!modernFolder_) {
            modernFolder_ = MakePreviewFolder();
        }
        snapshot->mode = PreviewMode::kModern;
        // A folder that could not be made leaves the path empty: the run fails and says so.
        if (modernFolder_->isValid()) {
            snapshot->modernFolder =
                std::filesystem::path(modernFolder_->path().toStdString()) / "pagina";
        }
    }
    return snapshot;
}

bool LivePreview::KeepWrittenPictures(PreviewSnapshot& snapshot, const WrittenKey& key) const {
    if (!written_ || written_->picture != key.picture || written_->folder != key.folder ||
        written_->mode != key.mode || !SamePictures(written_->design, key.design)) {
        return false;
    }
    snapshot.keptPictures = writtenComposed_;
    if (key.mode == PreviewMode::kModern) {
        snapshot.keptModern = writtenModern_;
    }
    return snapshot.keptPictures && (key.mode != PreviewMode::kModern || snapshot.keptModern);
}

std::optional<PreviewSnapshot> LivePreview::TakeSnapshot() {
    std::optional<PreviewSnapshot> snapshot = SnapshotNow();
    if (!snapshot || !written_) {
        return snapshot;
    }
    const WrittenKey key = KeyOf(*snapshot);
    if (*written_ == key) {
        return std::nullopt; // the files already show this design
    }
    // A change of the page alone keeps the pictures the folder holds.
    if (!KeepWrittenPictures(*snapshot, key)) {
        snapshot->keptPictures.reset();
        snapshot->keptModern.reset();
    }
    return snapshot;
}

void LivePreview::ShowPageAtOnce() {
    if (!written_ || !scheduler_->Enabled()) {
        return;
    }
    std::optional<PreviewSnapshot> snapshot = SnapshotNow();
    if (!snapshot) {
        return;
    }
    const WrittenKey key = KeyOf(*snapshot);
    if (*written_ == key || !KeepWrittenPictures(*snapshot, key)) {
        return;
    }
    // The files follow in the background, from the same bytes.
    const bool modern = snapshot->mode == PreviewMode::kModern;
    if (view_.ShowPageInPlace(modern ? snapshot->modernFolder / "index.html"
                                     : PreviewPagePath(snapshot->outputFolder.string()),
                              QByteArray::fromStdString(PreviewPageBytes(*snapshot)),
                              modern ? BrowserView::PageEncoding::kUtf8
                                     : BrowserView::PageEncoding::kWindows1252)) {
        emit pageShownAtOnce();
    }
}

void LivePreview::ForgetWritten() {
    written_.reset();
    writtenDesign_.reset();
    writtenComposed_.reset();
    writtenModern_.reset();
}

LivePreview::WrittenKey LivePreview::KeyOf(const PreviewSnapshot& snapshot) const {
    // What the preview shows: the publishing texts and the picture's width change nothing
    // on the page written.
    Design shown;
    shown.settings = snapshot.settings;
    shown.style = snapshot.style;
    shown.picture = program_.PictureFile();
    WrittenKey key{std::move(shown), snapshot.picture, snapshot.outputFolder, snapshot.mode};
    key.design.style.BorderStyle =
        TipoBorda(snapshot.settings.BordaTipo, snapshot.style.BorderStyle);
    // The service chosen decides only what a save writes.
    key.design.settings.NomeBlog = -1;
    return key;
}

void LivePreview::RunEnded(const PreviewOutcome& outcome) {
    if (outcome.status == PreviewOutcome::Status::kFailed) {
        ForgetWritten();
        emit previewFailed(QString::fromStdString(outcome.error));
        return;
    }
    written_ = KeyOf(*outcome.snapshot);
    writtenDesign_ = written_->design;
    writtenComposed_ = outcome.result.composed;
    writtenModern_ = outcome.result.modern;
    // The page carries the border the run took from BordaTipo, as the preview action keeps it.
    program_.KeepPreview(outcome.result.borderStyle, outcome.result.composed);
    view_.ShowFileInPlace(outcome.result.page,
                          outcome.snapshot->mode == PreviewMode::kModern
                              ? BrowserView::PageEncoding::kUtf8
                              : BrowserView::PageEncoding::kWindows1252,
                          outcome.snapshot->keptPictures != nullptr);
    emit previewWritten();
}

} // namespace pagimar
