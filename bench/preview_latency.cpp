// How long the preview as you change takes in the real window: from a change of a design value
// to the view's finished load of the new page, against the time the view alone takes to reload
// the same finished files, and the longest time the window's event loop was held meanwhile.
// Run by bench/preview_latency.sh under a virtual X server.
//
//   preview_latency [--width W] [--height H] [--changes N] [--quiet MS] FOLDER
#include "picture/bitmap.h"
#include "picture/codec/jpeg_encoder.h"
#include "stall_sampler.h"
#include "ui/browser_view.h"
#include "ui/live_preview.h"
#include "ui/main_window.h"
#include "ui/number_field_edit.h"
#include "ui/session_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using pagimar::Bitmap;

struct Options {
    int width = 1600;
    int height = 1250;
    int changes = 30;
    int quietMs = 400;
    std::string folder;
};

// A layout picture with detail everywhere, so that its encoding costs what a photo's does.
Bitmap MakePicture(int width, int height) {
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            const double fx = x / static_cast<double>(width);
            const double fy = y / static_cast<double>(height);
            row[3 * x] = static_cast<std::uint8_t>(128 + 100 * std::sin(fx * 37 + fy * 11));
            row[3 * x + 1] = static_cast<std::uint8_t>(128 + 100 * std::sin(fx * 13 - fy * 29));
            row[3 * x + 2] = static_cast<std::uint8_t>((x * 7 + y * 3 + (x ^ y)) & 0xFF);
        }
    }
    return picture;
}

// Runs the event loop until `done` holds or `timeoutMs` passed; false on the timeout. The loop
// sleeps between its events, so that the wait takes no processor from the window's work.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start();
    limit.start(timeoutMs);
    loop.exec();
    return done();
}

void Pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    // Nearest rank.
    const auto rank = static_cast<std::size_t>(std::ceil(share * values.size()));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Ticks every millisecond; the longest gap between two ticks is the longest time the event
// loop was held by something else. With a sampler, the stacks of the held moments are kept.
class Heartbeat {
public:
    explicit Heartbeat(pagimar::bench::StallSampler* sampler = nullptr) : sampler_(sampler) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
            if (sampler_ != nullptr) {
                sampler_->Beat();
            }
        });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        timer_.start();
        if (sampler_ != nullptr) {
            sampler_->Start();
        }
    }
    void Stop() {
        timer_.stop();
        if (sampler_ != nullptr) {
            sampler_->Stop();
        }
    }
    double LongestMs() const { return longest_ / 1e6; }

private:
    pagimar::bench::StallSampler* sampler_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

int Run(const Options& options) {
    const std::filesystem::path folder = options.folder;
    const std::filesystem::path layout = folder / "layout.jpg";
    {
        std::ofstream out(layout, std::ios::binary);
        out << pagimar::EncodeJpeg(MakePicture(options.width, options.height), 92);
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", layout.c_str());
            return 1;
        }
    }

    pagimar::TZuzodored window;
    window.show();
    pagimar::BrowserView* view = window.webBrowser();
    pagimar::LivePreview* live = window.livePreview();
    live->SetEnabled(true);

    // Every time the view has shown the preview page, with its time.
    QElapsedTimer clock;
    clock.start();
    int loads = 0;
    qint64 lastLoad = 0;
    // A live preview shows its page in place, without a load.
    QObject::connect(view, &pagimar::BrowserView::shownInPlace, [&] {
        ++loads;
        lastLoad = clock.nsecsElapsed();
    });
    // A change of the page alone is merged into the shown page; the page tells the first frame
    // painted with it.
    int frames = 0;
    qint64 lastFrame = 0;
    QObject::connect(view, &pagimar::BrowserView::framePainted, [&] {
        ++frames;
        lastFrame = clock.nsecsElapsed();
    });
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) {
        if (ok && view->url().fileName() == QStringLiteral("preview.html")) {
            ++loads;
            lastLoad = clock.nsecsElapsed();
        }
    });

    if (!window.program().LoadPictureFile(layout) || !WaitFor([&] { return loads > 0; }, 60000)) {
        std::fprintf(stderr, "the picture did not load\n");
        return 1;
    }
    auto quiet = [&] {
        Pause(options.quietMs);
        return WaitFor([&] { return !live->Running(); }, 60000);
    };

    // What the machine itself does to the event loop: the window idle, the page shown.
    Heartbeat idle;
    if (!quiet()) {
        return 1;
    }
    idle.Start();
    Pause(3000);
    idle.Stop();

    // A series of changes of one number field between two values, each once the previous
    // preview has shown: the time from each change to the moment `count` grew, at `stamp`.
    // Empty when a preview did not end or a change was not shown.
    auto series = [&](const char* name, int first, int second, const int& count,
                      const qint64& stamp, Heartbeat& beat) {
        auto* field = window.findChild<pagimar::NumberFieldEdit*>(QString::fromLatin1(name));
        std::vector<double> times;
        beat.Start();
        for (int i = 0; i < options.changes; ++i) {
            if (!quiet()) {
                std::fprintf(stderr, "a preview did not end\n");
                return std::vector<double>();
            }
            const int seen = count;
            const qint64 start = clock.nsecsElapsed();
            field->SetText(QString::number(i % 2 == 0 ? first : second));
            if (!WaitFor([&] { return count > seen; }, 60000)) {
                std::fprintf(stderr, "change %d of %s was not shown\n", i + 1, name);
                return std::vector<double>();
            }
            times.push_back((stamp - start) / 1e6);
        }
        beat.Stop();
        return times;
    };
    // The page title's place: the pictures are composed again and the page rewritten. Where
    // the window's thread is held during both series is sampled.
    pagimar::bench::StallSampler sampler(8, 1);
    Heartbeat heartbeat(&sampler);
    const std::vector<double> changes = series("HorTit", 35, 25, loads, lastLoad, heartbeat);
    // The blocks' opacity, a change of the page alone: merged into the shown page, to the
    // first frame painted with it.
    Heartbeat styleHeartbeat(&sampler);
    const std::vector<double> styleChanges =
        changes.empty() ? changes : series("Opaco", 60, 70, frames, lastFrame, styleHeartbeat);
    if (changes.empty() || styleChanges.empty()) {
        return 1;
    }

    // The floor: the view reloading the same finished files, as the live preview asks it to.
    const std::filesystem::path page = window.program().OutputFolder() / "preview.html";
    std::vector<double> reloads;
    Heartbeat viewHeartbeat;
    viewHeartbeat.Start();
    for (int i = 0; i < options.changes; ++i) {
        if (!quiet()) {
            return 1;
        }
        const int seen = loads;
        const qint64 start = clock.nsecsElapsed();
        view->ShowFile(page);
        if (!WaitFor([&] { return loads > seen; }, 60000)) {
            std::fprintf(stderr, "reload %d did not finish\n", i + 1);
            return 1;
        }
        reloads.push_back((lastLoad - start) / 1e6);
    }

    viewHeartbeat.Stop();
    const double p50 = Percentile(changes, 0.5);
    const double p95 = Percentile(changes, 0.95);
    const double floor = Percentile(reloads, 0.5);
    std::printf("changes (ms):");
    for (double ms : changes) {
        std::printf(" %.0f", ms);
    }
    std::printf("\nstyle changes (ms):");
    for (double ms : styleChanges) {
        std::printf(" %.0f", ms);
    }
    std::printf("\nreloads (ms):");
    for (double ms : reloads) {
        std::printf(" %.0f", ms);
    }
    std::printf("\nlongest UI stall with the window idle for 3 s: %.0f ms", idle.LongestMs());
    std::printf("\nlongest UI stall while the view alone reloads: %.0f ms",
                viewHeartbeat.LongestMs());
    std::printf("\n");
    std::fflush(stdout);
    sampler.Report(stdout, 17); // longer than a frame
    std::printf("preview latency: picture %dx%d, p50 %.0f ms, p95 %.0f ms, view reload p50 %.0f "
                "ms, ratio %.2f, longest UI stall %.0f ms\n",
                options.width, options.height, p50, p95, floor, p50 / floor, heartbeat.LongestMs());
    std::printf("style change: picture %dx%d, p50 %.0f ms, p95 %.0f ms; picture change p50 %.0f "
                "ms, view reload p50 %.0f ms, ratio %.2f; longest UI stall %.0f ms\n",
                options.width, options.height, Percentile(styleChanges, 0.5),
                Percentile(styleChanges, 0.95), p50, floor, p50 / floor,
                std::max(heartbeat.LongestMs(), styleHeartbeat.LongestMs()));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    pagimar::KeepLargeBlocksReturnable();
    pagimar::AllowBrowserAsRoot();
    QApplication app(argc, argv);
    // The on/off choice of the live preview is read from a test location, never the person's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setOrganizationName(QStringLiteral("Pagimar"));

    Options options;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        auto number = [&](int& target) {
            if (i + 1 < args.size()) {
                target = args[++i].toInt();
            }
        };
        if (arg == QStringLiteral("--width")) {
            number(options.width);
        } else if (arg == QStringLiteral("--height")) {
            number(options.height);
        } else if (arg == QStringLiteral("--changes")) {
            number(options.changes);
        } else if (arg == QStringLiteral("--quiet")) {
            number(options.quietMs);
        } else {
            options.folder = arg.toStdString();
        }
    }
    if (options.folder.empty() || options.changes < 1 || options.width < 1 || options.height < 1) {
        std::fprintf(stderr, "usage: preview_latency [--width W] [--height H] [--changes N] "
                             "[--quiet MS] FOLDER\n");
        return 2;
    }
    return Run(options);
}
