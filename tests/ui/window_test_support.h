#pragma once

// What the window tests share: answering modal windows as a person would, layout pictures,
// the number fields' limits, running a script in the browser view and moving the mouse there
// only as fast as the page takes it.

#include "settings/layout_settings.h"
#include "ui/export_folder.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdlib>
#include <functional>
#include <memory>

namespace pagimar::test {

// The main window as a person meets it: shown and active (its shortcuts take the keys), with
// `starter` standing in for the desktop's text editor; by default one that starts nothing.
inline std::unique_ptr<TZuzodored> OpenWindow(QtShell::ProcessStarter starter = {}) {
    // Every window test starts on the classic page at the window's width, with export
    // dialogs that open in the picture's folder.
    QSettings settings(QStringLiteral("Pagimar"), QCoreApplication::applicationName());
    settings.remove(QString::fromLatin1(LivePreview::ModeKey()));
    settings.remove(QString::fromLatin1(TZuzodored::WidthKey()));
    settings.remove(QString::fromLatin1(ExportFolderKey()));
    auto window = std::make_unique<TZuzodored>();
    window->SetProcessStarter(starter ? std::move(starter)
                                      : [](const QString&, const QStringList&,
                                           std::function<void(bool)>) { return true; });
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        qWarning("the window did not become active");
    }
    return window;
}

// Answers the next modal window that opens, the way a person would, from the event loop.
// The answer runs once; a box that never opens leaves the watcher unused.
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) {
                return;
            }
            timer_.stop();
            answered_ = true;
            answer_(modal);
        });
        timer_.start();
    }
    bool answered() const { return answered_; }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

// Runs `action` once, from the event loop, as soon as `ready` holds (asked every 20 ms).
class WhenReady : public QObject {
public:
    WhenReady(std::function<bool()> ready, std::function<void()> action)
        : ready_(std::move(ready)), action_(std::move(action)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (!ready_()) {
                return;
            }
            timer_.stop();
            done_ = true;
            action_();
        });
        timer_.start();
    }
    bool done() const { return done_; }

private:
    std::function<bool()> ready_;
    std::function<void()> action_;
    QTimer timer_;
    bool done_ = false;
};

// The control of the window named `name`, or null with a warning that names it.
template <typename T> T* FindControl(QWidget& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qWarning("no control %s", name);
    }
    return control;
}

// The mean difference of two pictures of one size, per channel (0 to 255); a huge value when
// the sizes differ.
inline double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) {
        return 1e9;
    }
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// How a layout picture looks and is stored.
struct LayoutPicture {
    enum class Fill {
        Plain,  // `color` all over
        Halves, // `color` above, `lower` below
        Smooth, // a smooth pattern, so that stamped titles stand out against it
    };
    Fill fill = Fill::Plain;
    QRgb color = qRgb(200, 210, 220);
    QRgb lower = qRgb(40, 60, 90);
    QSize size{800, 600};
    const char* format = "JPEG";
    int quality = 95;
};

// Writes a layout picture to `file`; the file's name, or empty when it could not be written.
inline QString WriteLayoutPicture(const QString& file, const LayoutPicture& look = {}) {
    QImage picture(look.size, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            QRgb pixel = look.color;
            if (look.fill == LayoutPicture::Fill::Halves && y >= picture.height() / 2) {
                pixel = look.lower;
            } else if (look.fill == LayoutPicture::Fill::Smooth) {
                pixel = qRgb(120 + x / 8, 160 + y / 8, 200);
            }
            picture.setPixel(x, y, pixel);
        }
    }
    if (!picture.save(file, look.format, look.quality)) {
        qWarning("the picture %s could not be written", qPrintable(file));
        return QString();
    }
    return file;
}

// The limits of the number field `name`, as the settings table holds them.
inline NumberFieldLimits LimitsOf(const char* name) {
    const NumberFieldSpec* spec = FindNumberField(name);
    if (spec == nullptr) {
        qFatal("no number field %s", name);
    }
    return spec->limits;
}

// Runs `script` in the view's page and waits for its result. A script sent while the page
// changes may get its answer only when the page goes away, long after this returns; the answer
// therefore goes to state the callback owns, never to this function's locals.
// `quiet` polls say nothing of a question that went unanswered: they ask again.
inline QVariant RunScript(QWebEngineView& view, const QString& script, int timeoutMs = 10000,
                          bool quiet = false) {
    struct Answer {
        QVariant value;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    view.page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, timeoutMs) && !quiet) {
        qWarning("the script did not answer");
    }
    return answer->value;
}

// A script sent while the page changes may go unanswered; a poll asks again soon.
constexpr int kPollAnswerMs = 2000;

// Waits until the page has drawn `count` animation frames from now: whatever the window sent
// it before has been laid out and painted. `meanwhile` runs between the looks.
inline bool WaitForPageFrames(QWebEngineView& view, int count,
                              const std::function<void()>& meanwhile = {}) {
    const QVariant token =
        RunScript(view, QStringLiteral("(function () {"
                                       " var token = (window.pagimarTestFrameToken || 0) + 1;"
                                       " window.pagimarTestFrameToken = token;"
                                       " var left = %1;"
                                       " function frame() {"
                                       "  if (--left > 0) { requestAnimationFrame(frame); return; }"
                                       "  window.pagimarTestFramesDrawn = Math.max("
                                       "   window.pagimarTestFramesDrawn || 0, token); }"
                                       " requestAnimationFrame(frame);"
                                       " return token; })()")
                            .arg(count));
    if (!token.isValid()) {
        return false;
    }
    return QTest::qWaitFor(
        [&] {
            if (meanwhile) {
                meanwhile();
            }
            return RunScript(view, QStringLiteral("window.pagimarTestFramesDrawn || 0"),
                             kPollAnswerMs)
                       .toInt() >= token.toInt();
        },
        20000);
}

// The last mouse event the page saw, as the page itself recorded it once WatchPageMouse ran:
// its type, where it was in the view (x, y) and in the page (pageX, pageY), the buttons held.
inline QJsonObject PageMouse(QWebEngineView& view) {
    return QJsonDocument::fromJson(
               RunScript(view, QStringLiteral("JSON.stringify(window.pagimarTestMouse || {})"),
                         kPollAnswerMs)
                   .toString()
                   .toUtf8())
        .object();
}

// From now on the page records every mouse event it sees (PageMouse reads the last one);
// nothing is recorded until the next one.
inline void WatchPageMouse(QWebEngineView& view) {
    RunScript(view, QStringLiteral(
                        "if (!window.pagimarTestWatch) { window.pagimarTestWatch = true;"
                        " ['mousemove', 'mousedown', 'mouseup'].forEach(function (type) {"
                        "  window.addEventListener(type, function (e) {"
                        "   window.pagimarTestMouse = {type: e.type, x: e.clientX, y: e.clientY,"
                        "    pageX: e.pageX, pageY: e.pageY, buttons: e.buttons}; }, true); }); }"
                        " window.pagimarTestMouse = undefined; 0"));
}

// Waits until the last mouse event the page saw is a `type` at `at` (view pixels) with
// `buttons` held. A page busy scrolling under a drag may keep a script waiting for seconds.
inline bool PageSawMouse(QWebEngineView& view, const char* type, QPoint at, int buttons) {
    const bool seen = QTest::qWaitFor(
        [&] {
            const QJsonObject mouse = PageMouse(view);
            return mouse.value(QLatin1String("type")).toString() == QLatin1String(type) &&
                   qRound(mouse.value(QLatin1String("x")).toDouble()) == at.x() &&
                   qRound(mouse.value(QLatin1String("y")).toDouble()) == at.y() &&
                   mouse.value(QLatin1String("buttons")).toInt() == buttons;
        },
        30000);
    if (!seen) {
        qWarning("the page did not see the %s at %d, %d", type, at.x(), at.y());
    }
    return seen;
}

// Puts the pointer over the page at `at` (view pixels) and waits until the page has seen it
// there. It goes through a spot beside it first: a pointer already there would make no move.
inline bool MoveMouseInPage(QWebEngineView& view, QPoint at) {
    QWidget* page = view.focusProxy();
    if (page == nullptr) {
        return false;
    }
    WatchPageMouse(view);
    // Beside it, towards the page's middle first, where the pointer is not now and no frame
    // in the page (which takes the events over it) is.
    const int dx = at.x() < page->width() / 2 ? 7 : -7;
    const int dy = at.y() < page->height() / 2 ? 7 : -7;
    QPoint beside = at + QPoint(dx, dy);
    for (const QPoint offset : {QPoint(dx, dy), QPoint(dx, 0), QPoint(0, dy), QPoint(-dx, dy),
                                QPoint(dx, -dy), QPoint(-dx, -dy)}) {
        const QPoint spot = at + offset;
        const bool frame =
            RunScript(view, QStringLiteral("(function () { var e = document.elementFromPoint("
                                           "%1, %2); return !!e && /^(EMBED|OBJECT|IFRAME)$/"
                                           ".test(e.tagName); })()")
                                .arg(spot.x())
                                .arg(spot.y()))
                .toBool();
        if (!frame && page->mapToGlobal(spot) != QCursor::pos()) {
            beside = spot;
            break;
        }
    }
    for (const QPoint spot : {beside, at}) {
        // With no button held the pointer itself moves, and its motion reaches the page
        // from the display, later.
        QTest::mouseMove(page, spot);
        if (!PageSawMouse(view, "mousemove", spot, 0)) {
            return false;
        }
    }
    return true;
}

// Drags with the left button in the view from `from` to `to` (view pixels) in eight steps,
// each sent once the page has seen the one before; `holdUntil`, when given, holds the button
// with the mouse still until it is true. Returns once the page has seen the button let go.
inline bool DragInView(QWebEngineView& view, QPoint from, QPoint to,
                       const std::function<bool()>& holdUntil = {}) {
    QWidget* page = view.focusProxy();
    // The pointer is put there first and its own motion event seen, so that it cannot come
    // in the middle of the drag as a move without the button.
    if (page == nullptr || !MoveMouseInPage(view, from)) {
        return false;
    }
    QTest::mousePress(page, Qt::LeftButton, {}, from);
    if (!PageSawMouse(view, "mousedown", from, 1)) {
        return false;
    }
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        const QPoint step = from + (to - from) * i / kSteps;
        QTest::mouseMove(page, step);
        if (!PageSawMouse(view, "mousemove", step, 1)) {
            return false;
        }
    }
    if (holdUntil && !QTest::qWaitFor(holdUntil, 30000)) {
        qWarning("the held drag never came to what it waited for");
        return false;
    }
    QTest::mouseRelease(page, Qt::LeftButton, {}, to);
    return PageSawMouse(view, "mouseup", to, 0);
}

} // namespace pagimar::test
