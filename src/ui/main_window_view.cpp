// The window's view and ruler together: the ruler follows the page's sideways scroll and the
// mouse over the view.
#include "ui/main_window.h"

#include "ruler/ruler.h"
#include "ui/browser_view.h"

#include <QMouseEvent>
#include <QWebEnginePage>

namespace pagimar {

void TZuzodored::FollowViewScroll() {
    // The ruler's numbers stay under the page's pixels when the page scrolls sideways.
    connect(webBrowser_->page(), &QWebEnginePage::scrollPositionChanged, this,
            [this](const QPointF& position) { ruler_->SetOffset(position.x()); });
}

void TZuzodored::FollowMouseWithHairLine() {
    // The line is on for good and shown only while HairLinePos marks a pixel: switching it on
    // and off would repaint the whole ruler each time the mouse came and went.
    ruler_->SetHairLine(true);
    // The page's mouse events reach the view's render widget, which the view makes (and may
    // remake) as its focus proxy; watch the view for it.
    webBrowser_->installEventFilter(this);
    WatchViewInput();
}

void TZuzodored::WatchViewInput() {
    if (QWidget* proxy = webBrowser_->focusProxy()) {
        proxy->setMouseTracking(true);
        proxy->removeEventFilter(this);
        proxy->installEventFilter(this);
    }
}

bool TZuzodored::eventFilter(QObject* watched, QEvent* event) {
    if (watched == webBrowser_) {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
            WatchViewInput();
        }
    } else if (watched == webBrowser_->focusProxy()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            // The ruler lies over the view's columns, so the mouse's x in the ruler is the
            // pixel of the page under it; the ruler's numbers carry the scroll offset.
            ruler_->MoveHairLineTo(move->globalPosition().toPoint());
            break;
        }
        case QEvent::Leave:
            ruler_->SetHairLinePos(-1);
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace pagimar
