#pragma once

// The page in the view as the soak reaches it: scripts, and the mouse as a person's hand.
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QWebEngineScript>
#include <functional>
#include <optional>

class QWebEngineView;

namespace pagimar::soak {

// Runs the event loop until `done` holds or `timeoutMs` passed; false on the timeout.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// Runs `script` in the view's page; nothing when it did not answer in time (a page that changes
// meanwhile may never answer).
std::optional<QVariant> Script(QWebEngineView& view, const QString& script, int timeoutMs = 5000,
                               quint32 world = QWebEngineScript::MainWorld);

// Drags with the left button from `from` to `to` (view pixels) in eight steps, each sent once
// the page has seen the one before, as a person's hand goes. False when the page missed a step;
// `missed` then names it.
bool Drag(QWebEngineView& view, QPoint from, QPoint to, QString& missed);

} // namespace pagimar::soak
