#include "soak_page.h"

#include <QStringList>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <cstring>
#include <memory>

namespace pagimar::soak {

namespace {

// The last mouse event the soak sent to the page: the text of a missed one says it, and a move
// to where the pointer already is, with the same buttons, is no move (the page gets no event).
struct Sent {
    QString text = QStringLiteral("none");
    QPoint at{-1, -1};
    int buttons = -1;
};
Sent lastSent;

// Whether a frame in the page (the profile's music player is one) is at `at`: the events over
// it are the frame's, not the page's.
bool FrameAt(QWebEngineView& view, QPoint at) {
    return Script(view, QStringLiteral("(function () { var e = document.elementFromPoint(%1, %2);"
                                       " return !!e && /^(EMBED|OBJECT|IFRAME)$/.test(e.tagName);"
                                       " })()")
                            .arg(at.x())
                            .arg(at.y()))
        .value_or(QVariant(false))
        .toBool();
}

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
    QString before;
    auto saw = [&](const char* type, QPoint at, int buttons) {
        if (PageSaw(view, type, at, buttons)) {
            return true;
        }
        missed = QStringLiteral("%1 at %2,%3 (the page saw: %4; sent before: %6; %5)")
                     .arg(QLatin1String(type))
                     .arg(at.x())
                     .arg(at.y())
                     .arg(Script(view, QStringLiteral("window.soakMouse || ''"))
                              .value_or(QVariant())
                              .toString(),
                          WhyMissed(view, *page, type, at, buttons))
                     .arg(before);
        return false;
    };
    auto send = [&](const char* type, QPoint at, int buttons) {
        before = lastSent.text;
        lastSent.text = QStringLiteral("%1 %2 %3 %4")
                            .arg(QLatin1String(type))
                            .arg(at.x())
                            .arg(at.y())
                            .arg(buttons);
        lastSent.at = at;
        lastSent.buttons = buttons;
        if (std::strcmp(type, "mousemove") == 0) {
            QTest::mouseMove(page, at);
        } else if (std::strcmp(type, "mousedown") == 0) {
            QTest::mousePress(page, Qt::LeftButton, {}, at);
        } else {
            QTest::mouseRelease(page, Qt::LeftButton, {}, at);
        }
    };
    // The pointer comes from beside the spot, so that its arrival is a move the page sees:
    // from where it is not now, and from the page itself, not a frame in it.
    const int dx = from.x() < page->width() / 2 ? 7 : -7;
    QPoint beside = from + QPoint(dx, 7);
    for (const QPoint offset : {QPoint(dx, 7), QPoint(dx, -7), QPoint(-dx, 7), QPoint(-dx, -7)}) {
        if ((from + offset != lastSent.at || lastSent.buttons != 0) &&
            !FrameAt(view, from + offset)) {
            beside = from + offset;
            break;
        }
    }
    for (const QPoint spot : {beside, from}) {
        send("mousemove", spot, 0);
        if (!saw("mousemove", spot, 0)) {
            return false;
        }
    }
    send("mousedown", from, 1);
    if (!saw("mousedown", from, 1)) {
        send("mouseup", from, 0);
        return false;
    }
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        const QPoint step = from + (to - from) * i / kSteps;
        if (step == lastSent.at && lastSent.buttons == 1) {
            continue; // a short drag: the hand has not moved a pixel yet
        }
        send("mousemove", step, 1);
        if (!saw("mousemove", step, 1)) {
            send("mouseup", step, 0);
            return false;
        }
    }
    send("mouseup", to, 0);
    return saw("mouseup", to, 0);
}

} // namespace pagimar::soak
