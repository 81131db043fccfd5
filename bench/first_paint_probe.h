#pragma once

// The moment a view first paints a page: once the page at `url` has loaded, a frame is asked
// for and the task after it sets the page's title to a mark; the title's change comes back to
// the window. Prints "painted NS" (CLOCK_REALTIME, in nanoseconds) on stdout and quits.
// Used alike by the program's start-up and by the bare view it is measured against.

#include <QCoreApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <ctime>

namespace pagimar::bench {

inline void PrintWhenFirstPainted(QWebEngineView& view) {
    static const QString kMark = QStringLiteral("pagimar-first-paint");
    QObject::connect(view.page(), &QWebEnginePage::titleChanged, &view, [](const QString& title) {
        if (title != kMark) {
            return;
        }
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("painted %lld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&view](bool ok) {
        if (!ok) {
            std::fprintf(stderr, "the page did not load\n");
            QCoreApplication::exit(1);
            return;
        }
        view.page()->runJavaScript(
            QStringLiteral("requestAnimationFrame(function () { setTimeout(function () {"
                           " document.title = '%1'; }, 0); });")
                .arg(kMark));
    });
}

} // namespace pagimar::bench
