#pragma once

// What the window tests share: answering modal windows as a person would, and running a
// script in the browser view.

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdlib>
#include <functional>
#include <memory>

namespace pagimar::test {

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

// Runs `script` in the view's page and waits for its result. A script sent while the page
// changes may get its answer only when the page goes away, long after this returns; the answer
// therefore goes to state the callback owns, never to this function's locals.
inline QVariant RunScript(QWebEngineView& view, const QString& script, int timeoutMs = 10000) {
    struct Answer {
        QVariant value;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    view.page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, timeoutMs)) {
        qWarning("the script did not answer");
    }
    return answer->value;
}

} // namespace pagimar::test
