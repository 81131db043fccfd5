#include "workflow/preview_job.h"

#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/messages.h"
#include "export/page_model.h"
#include "export/site_export.h"
#include "style/border_style.h"
#include "workflow/modern_pictures.h"
#include "workflow/picture_layout.h"
#include "workflow/program.h"
#include "writers/line_list.h"
#include "writers/preview_page.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace pagimar {

namespace {

void EnsureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) {
        return;
    }
    if (!std::filesystem::create_directory(folder, ec) || ec) {
        throw FileError(FileAction::kCreateFolder, folder, ec ? ec.value() : EEXIST);
    }
}

// The style the page is written with: the border style TipoBorda takes from BordaTipo.
TStyleState PageStyle(const PreviewSnapshot& snapshot) {
    TStyleState style = snapshot.style;
    style.BorderStyle = TipoBorda(snapshot.settings.BordaTipo, style.BorderStyle);
    return style;
}

PageModel ModernModel(const PreviewSnapshot& snapshot, const ModernPictures& modern) {
    return BuildPageModel(snapshot.settings, PageStyle(snapshot), modern.composed, modern.titles);
}

} // namespace

PreviewResult RunPreview(const PreviewSnapshot& snapshot, std::stop_token stop) {
    const auto check = [&stop] {
        if (stop.stop_requested()) {
            throw PreviewStopped();
        }
    };
    check();
    if (!snapshot.picture || snapshot.picture->Empty()) {
        throw Refusal(kNoPictureMessage);
    }
    EnsureFolder(snapshot.imagesFolder);
    PreviewResult result;
    if (snapshot.keptPictures) {
        // A change of the page alone: the pictures in the folder are already these.
        result.composed = snapshot.keptPictures;
    } else {
        // The pending-events pass of the export comes after the strip: the last place to stop
        // before the long part, the stamps and the picture's encoding.
        WrittenPictures pictures = EscreveImg(*snapshot.picture, snapshot.settings, snapshot.style,
                                              snapshot.imagesFolder, check);
        result.files = std::move(pictures.files);
        result.composed = std::move(pictures.composed);
    }
    check();
    result.borderStyle = PageStyle(snapshot).BorderStyle;
    if (snapshot.mode == PreviewMode::kModern) {
        // The modern page's own pictures: its block titles travel with the blocks.
        check();
        if (snapshot.keptModern) {
            // A change of the page alone: its pictures are in the folder already.
            result.modern = snapshot.keptModern;
            result.page = snapshot.modernFolder / "index.html";
            WriteFileAtomically(result.page, SiteIndexHtml(ModernModel(snapshot, *result.modern)));
            result.files.push_back(result.page);
            return result;
        }
        result.modern = std::make_shared<const ModernPictures>(
            MakeModernPictures(*snapshot.picture, snapshot.settings, PageStyle(snapshot)));
        check();
        std::vector<std::filesystem::path> site =
            ExportSite(ModernModel(snapshot, *result.modern), snapshot.modernFolder);
        result.files.insert(result.files.end(), site.begin(), site.end());
        result.page = snapshot.modernFolder / "index.html";
        return result;
    }
    const std::string folder = snapshot.outputFolder.string();
    CriarPagina(PageMode::kPreview, PageInputs{snapshot.settings, PageStyle(snapshot)}, folder,
                check);
    result.page = PreviewPagePath(folder);
    result.files.push_back(result.page);
    return result;
}

std::string PreviewPageBytes(const PreviewSnapshot& snapshot) {
    if (snapshot.mode == PreviewMode::kModern) {
        if (!snapshot.keptModern) {
            return std::string();
        }
        return SiteIndexHtml(ModernModel(snapshot, *snapshot.keptModern));
    }
    return EncodeLineList(
        BuildPreviewPage(PageMode::kPreview, PageInputs{snapshot.settings, PageStyle(snapshot)}));
}

std::optional<PreviewSnapshot> PreviewSource::Take(const TLayoutSettings& settings) {
    const Bitmap& working = program_.WorkingPicture();
    if (working.Empty()) {
        picture_.reset();
        return std::nullopt;
    }
    // Another size or other storage is another picture. After an action the pixels are
    // compared too: a new picture may have come to lie in the storage of an old one.
    bool same = picture_ && copiedVersion_ == program_.PictureVersion() &&
                copiedFrom_ == working.Data() && picture_->Width() == working.Width() &&
                picture_->Height() == working.Height();
    if (same && verify_) {
        const std::size_t bytes = working.RowBytes() * static_cast<std::size_t>(working.Height());
        same = std::memcmp(picture_->Data(), working.Data(), bytes) == 0;
    }
    verify_ = false;
    if (!same) {
        picture_ = std::make_shared<const Bitmap>(working);
        copiedFrom_ = working.Data();
        copiedVersion_ = program_.PictureVersion();
    }
    PreviewSnapshot snapshot;
    snapshot.settings = settings;
    snapshot.style = program_.Style();
    snapshot.picture = picture_;
    snapshot.outputFolder = program_.OutputFolder();
    snapshot.imagesFolder = program_.ImagesFolder();
    return snapshot;
}

PreviewScheduler::PreviewScheduler(Hooks hooks) : hooks_(std::move(hooks)), worker_(hooks_.post) {
    if (!hooks_.run) {
        hooks_.run = RunPreview;
    }
}

void PreviewScheduler::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        worker_.DropWaiting();
    }
}

void PreviewScheduler::ChangedEvenIfOff() {
    worker_.Request([this] { return MakeRun(); });
}

void PreviewScheduler::Changed() {
    if (!enabled_) {
        return;
    }
    // Made into a run only when its turn comes: changes while one runs are one more run.
    worker_.Request([this] { return MakeRun(); });
}

LatestRequestWorker::Job PreviewScheduler::MakeRun() {
    std::optional<PreviewSnapshot> snapshot = hooks_.snapshot ? hooks_.snapshot() : std::nullopt;
    if (!snapshot) {
        return {};
    }
    // The run owns copies of all it uses, so it never reaches into the scheduler; only its
    // end, handed back on the owner's thread, does.
    return [this, run = hooks_.run,
            taken = std::make_shared<const PreviewSnapshot>(std::move(*snapshot))](
               std::stop_token stop) -> LatestRequestWorker::Delivery {
        PreviewOutcome outcome;
        outcome.snapshot = taken;
        try {
            outcome.result = run(*taken, stop);
        } catch (const PreviewStopped&) {
            outcome.status = PreviewOutcome::Status::kStopped;
        } catch (...) {
            outcome.status = PreviewOutcome::Status::kFailed;
            outcome.error = MessageForException(std::current_exception());
        }
        return [this, ended = std::move(outcome)] { RunEnded(ended); };
    };
}

void PreviewScheduler::RunEnded(const PreviewOutcome& outcome) {
    if (outcome.status != PreviewOutcome::Status::kStopped && hooks_.finished) {
        hooks_.finished(outcome);
    }
}

} // namespace pagimar
