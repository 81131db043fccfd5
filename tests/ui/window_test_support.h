#pragma once

// What the window tests share: answering modal windows as a person would, and running a
// script in the browser view.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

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

// Runs `script` in the view's page and waits for its result.
inline QVariant RunScript(QWebEngineView& view, const QString& script) {
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000)) {
        qWarning("the script did not answer");
    }
    return result;
}

} // namespace pagimar::test
