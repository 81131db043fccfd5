// The soak's look at whether the view shows what its files hold: every kFreshViewEvery
// operations, once the preview has settled, the window's view is grabbed and the same file
// is loaded into a fresh view with nothing cached and grabbed again. The two must match.
#include "design/design_file.h"
#include "fresh_view.h"
#include "soak_memory.h"
#include "soak_page.h"
#include "soak_run.h"
#include "soak_said.h"
#include "ui/browser_view.h"
#include "workflow/design_groups.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QUrl>
#include <utility>

namespace pagimar::soak {

bool Soak::ShowsDesignPage() const {
    const QUrl url = window_.webBrowser()->url();
    if (!url.isLocalFile() || window_.livePreview()->ShowingNoPicture()) {
        return false;
    }
    const std::optional<std::filesystem::path> manual = window_.program().ManualPath();
    return !manual ||
           QFileInfo(url.toLocalFile()) != QFileInfo(QString::fromStdString(manual->string()));
}

bool Soak::ViewSettled() {
    BrowserView& view = *window_.webBrowser();
    auto quiet = [&] { return Live().Idle() && view.UpdatesDone(); };
    if (!Quiet()) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Quiet, frames painted since, and quiet again: nothing came meanwhile. A page that
    // changed under the frames' count is counted again.
    while (clock.elapsed() < 60000) {
        if (WaitFor(quiet, 60000) && test::WaitForPageFrames(view, 3) && quiet() &&
            test::PicturesDecoded(view) && quiet()) {
            return true;
        }
    }
    faults_ << QStringLiteral("operation %1: the view never settled for its comparison with a "
                              "fresh view (idle %2, updates done %3)")
                   .arg(operation.load())
                   .arg(Live().Idle())
                   .arg(view.UpdatesDone());
    return false;
}

void Soak::NoteStep(const char* kind, const Design& before) {
    const Design after = window_.CurrentDesign();
    QStringList changed;
    for (const DesignValue& value : DesignValues()) {
        if (!value.same(before, after)) {
            changed << QString::fromStdString(value.name);
        }
    }
    stepsSinceCompared_ << QStringLiteral("%1 %2 (%3 page, %4 width): %5")
                               .arg(operation.load())
                               .arg(QString::fromUtf8(kind),
                                    Live().Mode() == PreviewMode::kModern ? "modern" : "classic",
                                    window_.PhoneWidth() ? "phone" : "computer",
                                    changed.isEmpty() ? QStringLiteral("no design value changed")
                                                      : changed.join(QStringLiteral(", ")));
}

void Soak::CompareWithFreshView() {
    const QStringList steps = std::exchange(stepsSinceCompared_, {});
    const char* const was = doing.exchange("view against a fresh view");
    BrowserView& view = *window_.webBrowser();
    // The pointer goes off the page, so that no hover shows in one grab only.
    QCursor::setPos(window_.mapToGlobal(QPoint(2, 2)));
    if (!ViewSettled()) {
        doing = was;
        return;
    }
    if (!ShowsDesignPage()) {
        ++freshView_.skipped;
        doing = was;
        return;
    }
    const QImage shown = view.grab().toImage();
    // The fresh view's page runs in a process of its own under the window's, and the memory
    // looks count every process under the window, the window's own RSS with the fresh view's
    // widgets: a look never comes before the fresh view and its process have gone.
    const int processes = ProcessCount();
    const QImage fresh = test::FreshViewOf(view, window_.geometry().topRight());
    if (!WaitFor([&] { return ProcessCount() <= processes; }, 30000)) {
        notes_ << QStringLiteral("operation %1: the fresh view's process outlived it by 30 s")
                      .arg(operation.load());
    }
    // The fresh view was a window of its own: the window takes the keys again.
    window_.activateWindow();
    if (!QTest::qWaitForWindowActive(&window_)) {
        faults_ << QStringLiteral("operation %1: the window did not become active again after a "
                                  "fresh view")
                       .arg(operation.load());
    }
    doing = was;
    ++freshView_.compared;
    const QString file = view.url().toLocalFile();
    if (fresh.isNull()) {
        faults_ << QStringLiteral("operation %1: a fresh view did not load %2")
                       .arg(operation.load())
                       .arg(file);
        return;
    }
    const double share = test::DifferingShare(shown, fresh);
    if (share <= test::kMostDifferingShare) {
        ++freshView_.matched;
        return;
    }
    const QString base =
        QDir(options_.folder).filePath(QStringLiteral("view-%1").arg(operation.load()));
    shown.save(base + QStringLiteral("-window.png"));
    fresh.save(base + QStringLiteral("-fresh.png"));
    // The design the window holds, to tell which of its values the view shows.
    WriteDesignFile(window_.CurrentDesign(), (base + QStringLiteral(".pagimar")).toStdString());
    // How large the page is in the window's view: an element the view adds may make it
    // scroll where the written page does not.
    const QString size =
        Script(view, QStringLiteral("(function () { var d = document.scrollingElement;"
                                    " return d.scrollWidth + 'x' + d.scrollHeight + ' in ' +"
                                    " d.clientWidth + 'x' + d.clientHeight; })()"))
            .value_or(QVariant(QStringLiteral("?")))
            .toString();
    faults_ << QStringLiteral("operation %1: the view of %2 (%3 page, %4 width; scrolled to %5, "
                              "%6; the page %7) differs from a fresh view in %8 % of its pixels "
                              "(%9-window.png, -fresh.png, .pagimar)")
                   .arg(operation.load())
                   .arg(file, Live().Mode() == PreviewMode::kModern ? "modern" : "classic",
                        window_.PhoneWidth() ? "phone" : "computer")
                   .arg(view.ScrollPosition().x())
                   .arg(view.ScrollPosition().y())
                   .arg(size)
                   .arg(share * 100, 0, 'f', 2)
                   .arg(base);
    notes_ << QStringLiteral("the operations before the view differed from a fresh view at "
                             "operation %1:")
                  .arg(operation.load());
    for (const QString& step : steps) {
        notes_ << QStringLiteral("  ") + step;
    }
}

} // namespace pagimar::soak
