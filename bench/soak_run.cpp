/*
 * Drives the window through first uses and then weighted random operations, and decides whether it
 * passed. Signals of the view feed loading_ and viewEvents_, which Quiet reads to tell when the
 * preview is at rest; Settled and Normalise build on it. Memory is measured early and at the end,
 * both times from the same normalised state, and the final files are compared with those the
 * command-line program makes from the same design. Failures noted on the way gather in faults_,
 * and a single entry there fails the run.
 */
#include "soak_run.h"

#include "design/design_file.h"
#include "soak_memory.h"
#include "soak_page.h"
#include "soak_said.h"
#include "ui/browser_view.h"
#include "ui/design_document.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QUndoStack>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <tuple>
#include <utility>

namespace pagimar::soak {

// Returns true only after two idle looks 100 ms apart with no view event between them. When the
// time runs out it adds a fault, so a caller that merely stops on false still leaves the run
// failed.
bool Soak::Quiet(int timeoutMs) {
    auto idle = [this] {
        // An open modal window counts as busy, so the wait also lasts until the pilot has answered
        // it.
        return !window_.program().Busy() && Live().Idle() && !Live().Running() && !loading_ &&
               QApplication::activeModalWidget() == nullptr;
    };
    // Idle, and still so a moment later with nothing shown meanwhile: a run that has just
    // ended may have asked the view for a page whose load has not begun yet.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Each wait gets only what is left of the whole time: with a limit of 30000 ms and 12000
        // gone, it may take 18000.
        if (!WaitFor(idle, static_cast<int>(timeoutMs - clock.elapsed()))) {
            break;
        }
        // The count catches a load that both began and ended during the pause, which the idle test
        // alone would miss.
        const int shown = viewEvents_;
        QTest::qWait(100);
        if (idle() && viewEvents_ == shown) {
            return true;
        }
    }
    faults_ << QStringLiteral("operation %1: the preview never came to rest").arg(operation.load());
    return false;
}

// Quiet, and still quiet a moment later with the files unchanged: whatever the window writes
// in the background has been written.
bool Soak::Settled() {
    // A fingerprint of the output folder from path, time of change and size, without reading
    // contents. A file added, removed or rewritten alters it.
    auto state = [this] {
        QByteArray all;
        const QString folder = QString::fromStdString(window_.program().OutputFolder().string());
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo info(files.next());
            all += info.filePath().toUtf8() + ' ' +
                   QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
                   QByteArray::number(info.size()) + '\n';
        }
        return all;
    };
    // Each attempt takes one fingerprint, waits 300 ms, waits for quiet again and takes another. A
    // write that lands in between costs an attempt, and after fifty the folder is held never to
    // come to rest.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (!Quiet()) {
            return false;
        }
        const QByteArray before = state();
        QTest::qWait(300);
        if (Quiet() && state() == before) {
            return true;
        }
    }
    faults_ << QStringLiteral("the files never stopped changing");
    return false;
}

// Finds the form page that holds a control by asking each page whether it is the control's
// ancestor. A control on no page gives 0, the same answer as one on the first page.
int Soak::PageOf(const QWidget* control) const {
    for (int page = 0; page < window_.form()->count(); ++page) {
        if (window_.form()->widget(page)->isAncestorOf(control)) {
            return page;
        }
    }
    return 0;
}

// The same state for every measure: the classic page, as wide as a computer, the first
// picture, all written.
bool Soak::Normalise() {
    // The actions are triggered only once the window is at rest, and Settled then waits for the
    // work they start.
    if (!Quiet()) {
        return false;
    }
    Action("PaginaClassica")->trigger();
    Action("LarguraComputador")->trigger();
    if (CurrentPicture() != 0 && !SwitchPicture(0)) {
        return false;
    }
    return Settled();
}

// Runs pagimar-cli to its end and takes only a normal exit with code 0 as success. Otherwise the
// reason goes to faults_.
bool Soak::RunCli(const QStringList& arguments) {
    QProcess cli;
    cli.start(options_.cli, arguments);
    // The wait also returns false when the program could not start or is still running after two
    // minutes.
    if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit ||
        cli.exitCode() != 0) {
        // A program that never started has no output to tell why.
        const QString why = cli.error() == QProcess::FailedToStart
                                ? cli.errorString()
                                : QString::fromUtf8(cli.readAllStandardError()).trimmed();
        faults_ << QStringLiteral("%1 %2 failed: %3").arg(options_.cli, arguments.join(' '), why);
        return false;
    }
    return true;
}

// Every file of `theirs` (but `skip`, the layout picture) against the file of the same name in
// `ours`.
bool Soak::CompareFiles(const QString& ours, const QString& theirs, const QString& skip, int& same,
                        int& total) {
    // Both counts start afresh, so the caller's earlier values do not matter. Only files found in
    // `theirs` are looked for; an extra file in `ours` goes unnoticed.
    same = 0;
    total = 0;
    QDirIterator files(theirs, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString name = QDir(theirs).relativeFilePath(file);
        if (name == skip) {
            continue; // the layout picture itself
        }
        ++total;
        QFile a(QDir(ours).filePath(name));
        QFile b(file);
        // A file missing from `ours` fails to open and so counts as different.
        if (a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) &&
            a.readAll() == b.readAll()) {
            ++same;
        } else {
            faults_ << QStringLiteral("%1 differs from pagimar-cli's").arg(a.fileName());
        }
    }
    // With no files to compare the result is false, so an export that wrote nothing cannot pass as
    // identical.
    return total > 0 && same == total;
}

// Has pagimar-cli build the classic page from the saved design and a copy of the current picture,
// then compares its files with the window's output folder. The window must already be settled on
// the classic page.
bool Soak::CheckClassicFiles(const QString& design) {
    const QString fresh = QDir(options_.folder).filePath(QStringLiteral("fresh"));
    QDir().mkpath(fresh);
    const QString name = QFileInfo(pictures_[CurrentPicture()]).fileName();
    const QString picture = QDir(fresh).filePath(name);
    // QFile::copy does not overwrite, so a picture left in this folder by an earlier run makes the
    // check return false.
    if (!QFile::copy(pictures_[CurrentPicture()], picture) ||
        !RunCli({QStringLiteral("--design"), design, picture})) {
        return false;
    }
    int same = 0;
    int total = 0;
    // The copied picture lies in the same folder as the files compared, so its name is passed as
    // the one to skip.
    const bool ok = CompareFiles(QString::fromStdString(window_.program().OutputFolder().string()),
                                 fresh, name, same, total);
    notes_ << QStringLiteral("classic preview files identical to pagimar-cli's: %1 of %2")
                  .arg(same)
                  .arg(total);
    return ok;
}

// Switches the window to the modern page and compares the folder it is shown from with a site
// export by pagimar-cli. It leaves the window on the modern page, so it has to come after the
// classic check.
bool Soak::CheckModernFiles(const QString& design) {
    Action("PaginaModerna")->trigger();
    // Settled files do not yet mean the view has moved to the new page; its address is awaited as
    // well, because the folder to compare is read from it.
    if (!Settled() || !WaitFor(
                          [this] {
                              return window_.webBrowser()->url().fileName() ==
                                     QLatin1String("index.html");
                          },
                          30000)) {
        faults_ << QStringLiteral("the modern page was not shown");
        return false;
    }
    const QString shown = QFileInfo(window_.webBrowser()->url().toLocalFile()).absolutePath();
    const QString fresh = QDir(options_.folder).filePath(QStringLiteral("fresh-modern"));
    const QString site = QDir(options_.folder).filePath(QStringLiteral("site"));
    QDir().mkpath(fresh);
    const QString picture = QDir(fresh).filePath(QFileInfo(pictures_[CurrentPicture()]).fileName());
    if (!QFile::copy(pictures_[CurrentPicture()], picture) ||
        !RunCli({QStringLiteral("--design"), design, QStringLiteral("--export"),
                 QStringLiteral("site=") + site, picture})) {
        return false;
    }
    int same = 0;
    int total = 0;
    const bool ok = CompareFiles(shown, site, QString(), same, total);
    notes_ << QStringLiteral("modern page files identical to pagimar-cli's site export: %1 of %2")
                  .arg(same)
                  .arg(total);
    return ok;
}

// Returns the exit code, 0 for a pass and 1 otherwise. The signals are connected before live
// preview is turned on and the first picture loaded, so that no load goes unseen. These
// connections have no context object and last as long as the view and its page, while their
// lambdas use this object's fields.
int Soak::Run() {
    if (!MakePictures()) {
        return 1;
    }
    QObject::connect(window_.webBrowser()->page(), &QWebEnginePage::renderProcessTerminated,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                         if (status != QWebEnginePage::NormalTerminationStatus) {
                             // The main loop checks this count before each operation, so a crash
                             // ends the operations but not the final report.
                             ++crashes_;
                             faults_ << QStringLiteral("the page's process ended (%1, code %2)")
                                            .arg(static_cast<int>(status))
                                            .arg(code);
                         }
                     });
    QObject::connect(window_.webBrowser(), &QWebEngineView::loadStarted, [this] {
        loading_ = true;
        ++viewEvents_;
    });
    QObject::connect(window_.webBrowser(), &QWebEngineView::loadFinished, [this] {
        loading_ = false;
        ++viewEvents_;
    });
    // A page updated in place brings no load signals, so it is counted here for Quiet to notice.
    QObject::connect(window_.webBrowser(), &BrowserView::shownInPlace, [this] { ++viewEvents_; });
    // The view never shows the browser's own error page.
    QObject::connect(window_.webBrowser()->page(), &QWebEnginePage::loadingChanged,
                     [this](const QWebEngineLoadingInfo& info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                             faults_ << QStringLiteral("operation %1 (%2): the view failed to "
                                                       "load %3: %4 (%5)")
                                            .arg(operation.load())
                                            .arg(QString::fromUtf8(doing.load()),
                                                 info.url().toString(), info.errorString())
                                            .arg(info.errorCode());
                         }
                     });
    Live().SetEnabled(true);
    if (!window_.program().LoadPictureFile(pictures_[0].toStdString()) || !Quiet()) {
        std::fprintf(stderr, "soak: the first picture did not load\n");
        return 1;
    }

    // One kind alone, when asked for, to bring on what only that kind does.
    auto weightOf = [this](const StepKind& kind) {
        // With one kind asked for, the others weigh 0 and are never rolled. An unknown name makes
        // the sum 0, which is refused below, before Pick would divide by it.
        return options_.only.isEmpty() || options_.only == QString::fromUtf8(kind.name)
                   ? kind.weight
                   : 0;
    };
    int weights = 0;
    for (const StepKind& kind : Steps()) {
        weights += weightOf(kind);
    }
    if (weights == 0) {
        std::fprintf(stderr, "soak: no operation is called %s\n", qPrintable(options_.only));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    Memory early;
    int earlySteps = 0; // the undo history's steps at the first look
    bool firstUses = true;
    for (int i = 1; i <= options_.operations && crashes_ == 0; ++i) {
        operation = i;
        doing = "first use";
        if (firstUses) {
            const Design before = window_.CurrentDesign();
            // First uses come one per operation until FirstUse has none left; that same operation
            // then goes on to a random step. The `continue` below skips the memory looks, so
            // options_.first must fall after the first uses, and no later than the last operation,
            // for the early measure to be taken.
            if (const std::optional<Step> step = FirstUse(i - 1)) {
                ++done_[*step];
                NoteStep("first use", before);
                if (!Quiet()) {
                    break;
                }
                if (i % kFreshViewEvery == 0) {
                    CompareWithFreshView();
                }
                continue;
            }
            firstUses = false;
        }
        int roll = Pick(weights);
        const StepKind* kind = Steps().data();
        // Picks a kind in proportion to its weight. With weights 3, 5 and 2, a roll of 6 passes
        // the first (6 - 3 = 3) and stops at the second, as 3 is below 5. The roll is less than
        // the sum, so the walk cannot run past the last kind.
        while (roll >= weightOf(*kind)) {
            roll -= weightOf(*kind);
            ++kind;
        }
        doing = kind->name;
        const Design before = window_.CurrentDesign();
        // Only a step that reports it was done is counted, but NoteStep gets every one, with the
        // design from before it.
        if (Do(kind->step)) {
            ++done_[kind->step];
        }
        NoteStep(kind->name, before);
        // A person sometimes waits for the page, and sometimes goes on at once.
        if (Chance(25)) {
            if (!Quiet()) {
                break;
            }
        } else {
            // Up to 29 ms, so the next operation often meets work still under way.
            QTest::qWait(Pick(30));
        }
        if (i % 100 == 0) {
            // One look for the progress line, taken with whatever is in flight; the judged figures
            // come from LeastMemory.
            const Memory now = MeasureMemory();
            // What the page's script heap holds, as the engine counts it.
            const double script =
                Script(*window_.webBrowser(),
                       QStringLiteral("performance.memory ? performance.memory.usedJSHeapSize :"
                                      " -1"))
                    .value_or(QVariant(-1))
                    .toDouble();
            std::printf("soak: %d operations, %.0f s, window RSS %.1f MB (anonymous %.1f MB, "
                        "malloc holds %.1f MB and keeps %.1f MB freed), window + web engine PSS "
                        "%.1f MB (its own memory %.1f MB), the page's script heap %.1f MB\n",
                        i, clock.elapsed() / 1000.0, now.rssKb / 1024.0, now.anonKb / 1024.0,
                        now.heapKb / 1024.0, now.heapFreeKb / 1024.0, now.treePssKb / 1024.0,
                        now.treeOwnKb / 1024.0, script / (1024.0 * 1024.0));
            std::fflush(stdout);
        }
        if (i == options_.first) {
            // The early look needs the same page, width and picture as the last one, or the growth
            // would measure the difference between them.
            if (!Normalise()) {
                break;
            }
            early = LeastMemory();
            earlySteps = window_.document()->UndoStack()->count();
        }
        // After this operation's looks at the memory, so that none sees a fresh view.
        if (i % kFreshViewEvery == 0) {
            CompareWithFreshView();
        }
    }
    const double seconds = clock.elapsed() / 1000.0;
    // The files are compared whatever went wrong before.
    const bool ok = Normalise();
    // Taken before the file checks, as the modern one changes the page shown.
    const Memory late = LeastMemory();

    // The files of the final design, against pagimar-cli's.
    const QString design = QDir(options_.folder).filePath(QStringLiteral("final.pagimar"));
    // pagimar-cli reads the design from this file, so it must be written before either check.
    WriteDesignFile(window_.CurrentDesign(), design.toStdString());
    // If the window could not be normalised, both checks are skipped and count as failed.
    const bool classicSame = ok && CheckClassicFiles(design);
    const bool modernSame = ok && CheckModernFiles(design);

    // Growth in percent of the early value: 200000 kB to 210000 kB gives 5.0. When either look is
    // missing (-1) or zero, the huge result stands in, so a measure never taken fails the limit
    // instead of passing as no growth.
    auto growth = [](long before, long after) {
        return before > 0 && after > 0 ? 100.0 * (after - before) / before : 1e9;
    };
    const double rssGrowth = growth(early.rssKb, late.rssKb);
    const double pssGrowth = growth(early.treePssKb, late.treePssKb);
    const double ownGrowth = growth(early.treeOwnKb, late.treeOwnKb);

    QStringList counts;
    for (const StepKind& kind : Steps()) {
        counts << QStringLiteral("%1 %2").arg(QString::fromUtf8(kind.name)).arg(done_[kind.step]);
    }
    std::printf("soak: seed %llu\n", static_cast<unsigned long long>(options_.seed));
    std::printf("soak: %d operations in %.0f s (%.1f per second): %s; drags skipped (no block "
                "in sight) %d; dialogs answered %d\n",
                options_.operations, seconds, options_.operations / seconds,
                qPrintable(counts.join(QStringLiteral(", "))), dragsSkipped_, pilot_.Answered());
    // The undo steps are printed beside the memory, since a longer history can account for part of
    // the growth.
    const int lateSteps = window_.document()->UndoStack()->count();
    for (const auto& [count, memory, steps] : {std::tuple{options_.first, early, earlySteps},
                                               std::tuple{options_.operations, late, lateSteps}}) {
        std::printf(
            "soak: memory after %d operations (%d undo steps): window RSS %.1f MB (anonymous "
            "%.1f MB, malloc holds %.1f MB and keeps %.1f MB freed), window + web engine PSS %.1f "
            "MB "
            "(%d processes): its own memory %.1f MB, files mapped %.1f MB, the engine's shared "
            "segments %.1f MB\n",
            count, steps, memory.rssKb / 1024.0, memory.anonKb / 1024.0, memory.heapKb / 1024.0,
            memory.heapFreeKb / 1024.0, memory.treePssKb / 1024.0, memory.processes,
            memory.treeOwnKb / 1024.0, memory.treeFileKb / 1024.0, memory.engineSharedKb / 1024.0);
    }
    // The window's memory is judged. The web engine's processes are shown beside: their PSS
    // splits the pages of files with every other program that maps them (a second window, a
    // test beside); the engine keeps the pictures it decoded and the tiles it painted in shared
    // segments up to a limit of its own, as full as the last operations' picture changes made
    // them; and their heaps grow to their working size over the first few hundred operations,
    // then move by a tenth with what is in flight at the look.
    std::printf("soak: memory growth: window RSS %+.1f %% (limit +10 %%); not judged: the own "
                "memory of the window and the web engine %+.1f %%, their whole PSS %+.1f %%\n",
                rssGrowth, ownGrowth, pssGrowth);
    std::printf("soak: program warnings %d, page console errors %d (other console lines %d), "
                "message boxes %d, browser drags %d, crashes %d; the browser's error page for the "
                "classic page's "
                "missing musica.mid logged its notice %d times (not counted)\n",
                said.warnings, said.consoleFaults, said.consoleNotes,
                static_cast<int>(pilot_.Boxes().size()), pilot_.NativeDrags(), crashes_,
                said.errorPageNotes);
    // Also true when nothing was compared, as in a run shorter than kFreshViewEvery operations.
    const bool viewsMatch = freshView_.matched == freshView_.compared;
    std::printf("soak: view against a fresh view: %d of %d matched (every %d operations; "
                "skipped, no design page shown: %d)\n",
                freshView_.matched, freshView_.compared, kFreshViewEvery, freshView_.skipped);
    for (const QString& note : notes_) {
        std::printf("soak: %s\n", qPrintable(note));
    }
    for (const QString& text : said.firstFew) {
        std::printf("soak: said: %s\n", qPrintable(text));
    }
    for (const QString& fault : faults_) {
        std::printf("soak: fault: %s\n", qPrintable(fault));
    }
    const bool quiet = said.warnings == 0 && said.consoleFaults == 0 && pilot_.Boxes().isEmpty();
    // Only growth is limited; a window that shrank passes.
    const bool memory = rssGrowth <= 10.0;
    // A block's drag that became the browser's own is a fault of the view's script.
    const bool pass = ok && quiet && crashes_ == 0 && memory && classicSame && modernSame &&
                      viewsMatch && faults_.isEmpty() && pilot_.NativeDrags() == 0;
    std::printf("soak: %s (no crash and no warning: %s; memory: %s; files identical: %s; view "
                "matches a fresh view: %s)\n",
                pass ? "PASS" : "FAIL", quiet && crashes_ == 0 ? "yes" : "no",
                memory ? "yes" : "no", classicSame && modernSame ? "yes" : "no",
                viewsMatch ? "yes" : "no");
    std::fflush(stdout);
    return pass ? 0 : 1;
}

} // namespace pagimar::soak
