#pragma once

// Whether the browser view shows what its files hold: the view as it is, against the same
// files loaded into a fresh view that has nothing cached. The window tests and the soak share it.

#include "ui/browser_view.h"
#include "window_test_support.h"

#include <QImage>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <cstdlib>

namespace pagimar::test {

// The share of pixels (0 to 1) where the two pictures differ by more than a little in any
// channel; 1 when their sizes differ.
inline double DifferingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) {
        return 1;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (std::abs(qRed(p[col]) - qRed(q[col])) > 24 ||
                std::abs(qGreen(p[col]) - qGreen(q[col])) > 24 ||
                std::abs(qBlue(p[col]) - qBlue(q[col])) > 24) {
                ++differing;
            }
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

// More than this share of differing pixels is a view that does not show its files.
constexpr double kMostDifferingShare = 0.002;

// Waits until every picture of the page shown in `view` is loaded and decoded. A question
// that goes unanswered (sent while the page was still coming) is asked again after `pollMs`.
inline bool PicturesDecoded(QWebEngineView& view, int pollMs = kPollAnswerMs) {
    return QTest::qWaitFor(
        [&] {
            return RunScript(view,
                             QStringLiteral(
                                 "if (window.pagimarTestDecoded === undefined) {"
                                 " window.pagimarTestDecoded = false;"
                                 " Promise.all(Array.prototype.map.call(document.images,"
                                 "  function (i) { return i.decode().catch(function () {}); }))"
                                 " .then(function () { window.pagimarTestDecoded = true; }); }"
                                 " var decoded = window.pagimarTestDecoded;"
                                 " if (decoded) { window.pagimarTestDecoded = undefined; }"
                                 " document.readyState !== 'loading' && decoded"),
                             pollMs, /*quiet=*/true)
                .toBool();
        },
        20000);
}

// What a fresh view shows of the file `view` shows, at its size and scroll position, placed
// at `where` on the screen; a null picture when it could not be loaded.
inline QImage FreshViewOf(BrowserView& view, QPoint where) {
    QUrl file = view.url();
    file.setQuery(QString());
    BrowserView fresh;
    fresh.resize(view.size());
    fresh.move(where);
    fresh.show();
    QSignalSpy loaded(&fresh, &QWebEngineView::loadFinished);
    fresh.load(file);
    // A new page answers its first questions late: they are asked again soon.
    if (!QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 30000) ||
        !loaded.first().first().toBool() || !PicturesDecoded(fresh, 200) ||
        !WaitForPageFrames(fresh, 3)) {
        return QImage();
    }
    const QPointF scroll = view.ScrollPosition();
    RunScript(fresh, QStringLiteral("window.scrollTo(%1, %2); 0").arg(scroll.x()).arg(scroll.y()));
    WaitForPageFrames(fresh, 3);
    return fresh.grab().toImage();
}

} // namespace pagimar::test
