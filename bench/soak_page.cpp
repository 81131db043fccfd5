#include "soak_page.h"

#include <QStringList>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <memory>

namespace pagimar::soak {

namespace {

// From now on the page notes the last mouse event it saw.
bool WatchMouse(QWebEngineView& view) {
    return Script(view,
                  QStringLiteral("if (!window.soakWatch) { window.soakWatch = true;"
                                 " ['mousemove', 'mousedown', 'mouseup'].forEach(function (t) {"
                                 "  window.addEventListener(t, function (e) {"
                                 "   window.soakMouse = [e.type, e.clientX, e.clientY, e.buttons]"
                                 "    .join(' '); }, true); }); }"
                                 " window.soakMouse = ''; true"))
        .has_value();
}

// Waits until the last mouse event the page saw is a `type` at `at` with `buttons` held.
bool PageSaw(QWebEngineView& view, const char* type, QPoint at, int buttons) {
    const QString expected =
        QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(type)).arg(at.x()).arg(at.y()).arg(buttons);
    return WaitFor(
        [&] {
            const std::optional<QVariant> seen =
                Script(view, QStringLiteral("window.soakMouse || ''"), 1000);
            return seen && seen->toString() == expected;
        },
        15000);
}

// What the view was doing when the page missed a mouse event: whether the page still paints
// frames (a move reaches a page's script with its next frame), whether the view still has the
// widget the events went to, and whether the event came once the view was asked to repaint.
QString WhyMissed(QWebEngineView& view, QWidget& page, const char* type, QPoint at, int buttons) {
    QStringList said;
    said << (view.focusProxy() == &page ? QStringLiteral("the same page widget")
                                        : QStringLiteral("the view has another page widget"));
    Script(view, QStringLiteral("window.soakFrame = false;"
                                " requestAnimationFrame(function () { window.soakFrame = true; });"
                                " true"));
    const bool painting = WaitFor(
        [&] {
            return Script(view, QStringLiteral("window.soakFrame === true"), 1000)
                .value_or(QVariant(false))
                .toBool();
        },
        3000);
    said << (painting ? QStringLiteral("the page still paints frames")
                      : QStringLiteral("the page paints no frame"));
    view.update();
    page.update();
    said << (PageSaw(view, type, at, buttons)
                 ? QStringLiteral("the event came once the view was asked to repaint")
                 : QStringLiteral("the event never came"));
    return said.join(QStringLiteral(", "));
}

} // namespace

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

// The answer goes to state the callback owns: it may come after this has given up.
std::optional<QVariant> Script(QWebEngineView& view, const QString& script, int timeoutMs,
                               quint32 world) {
    auto answer = std::make_shared<std::optional<QVariant>>();
    view.page()->runJavaScript(script, world, [answer](const QVariant& value) { *answer = value; });
    if (!WaitFor([&] { return answer->has_value(); }, timeoutMs)) {
        return std::nullopt;
    }
    return *answer;
}

bool Drag(QWebEngineView& view, QPoint from, QPoint to, QString& missed) {
    QWidget* page = view.focusProxy();
    if (page == nullptr || !WatchMouse(view)) {
        missed = QStringLiteral("the page's listener");
        return false;
    }
    auto saw = [&](const char* type, QPoint at, int buttons) {
        if (PageSaw(view, type, at, buttons)) {
            return true;
        }
        missed = QStringLiteral("%1 at %2,%3 (the page saw: %4; %5)")
                     .arg(QLatin1String(type))
                     .arg(at.x())
                     .arg(at.y())
                     .arg(Script(view, QStringLiteral("window.soakMouse || ''"))
                              .value_or(QVariant())
                              .toString(),
                          WhyMissed(view, *page, type, at, buttons));
        return false;
    };
    // The pointer comes from beside the spot, so that its arrival is a move the page sees.
    const QPoint beside = from + QPoint(from.x() < page->width() / 2 ? 7 : -7, 7);
    for (const QPoint spot : {beside, from}) {
        QTest::mouseMove(page, spot);
        if (!saw("mousemove", spot, 0)) {
            return false;
        }
    }
    QTest::mousePress(page, Qt::LeftButton, {}, from);
    if (!saw("mousedown", from, 1)) {
        QTest::mouseRelease(page, Qt::LeftButton, {}, from);
        return false;
    }
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        const QPoint step = from + (to - from) * i / kSteps;
        QTest::mouseMove(page, step);
        if (!saw("mousemove", step, 1)) {
            QTest::mouseRelease(page, Qt::LeftButton, {}, step);
            return false;
        }
    }
    QTest::mouseRelease(page, Qt::LeftButton, {}, to);
    return saw("mouseup", to, 0);
}

} // namespace pagimar::soak
