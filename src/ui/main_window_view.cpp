// The window's view and ruler together: the ruler follows the page's sideways scroll and the
// mouse over the view.
#include "ruler/ruler.h"
#include "ui/browser_view.h"
#include "ui/main_window.h"
#include "ui/window_settings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

namespace pagimar {

const char* TZuzodored::WidthKey() {
    return "larguraDaVisualizacao";
}

void TZuzodored::SetPhoneWidth(bool phone) {
    phoneWidth_ = phone;
    if (phone) {
        viewColumn_->setFixedWidth(kPhoneWidth);
    } else {
        viewColumn_->setMinimumWidth(0);
        viewColumn_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // The grey takes the room beside a phone-wide column; a full-width column takes it all.
    viewRow_->setStretch(0, phone ? 1 : 0);
    viewRow_->setStretch(1, phone ? 0 : 1);
    viewRow_->setStretch(2, phone ? 1 : 0);
    WindowSettings().setValue(QString::fromLatin1(WidthKey()),
                              phone ? QStringLiteral("celular") : QStringLiteral("computador"));
}

void TZuzodored::BuildViewMenu(QMenu* exibir) {
    QMenu* as = exibir->addMenu(QStringLiteral("Visualizar como"));
    as->setObjectName(QStringLiteral("VisualizarComo"));
    auto choice = [as](QActionGroup* group, const char* name, const QString& caption) {
        QAction* action = as->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        group->addAction(action);
        return action;
    };
    auto* modes = new QActionGroup(as);
    QAction* classic = choice(modes, "PaginaClassica", QStringLiteral("Página clássica"));
    QAction* modern = choice(modes, "PaginaModerna", QStringLiteral("Página moderna"));
    (livePreview_->Mode() == PreviewMode::kModern ? modern : classic)->setChecked(true);
    connect(classic, &QAction::triggered, this,
            [this] { livePreview_->SetMode(PreviewMode::kClassic); });
    connect(modern, &QAction::triggered, this,
            [this] { livePreview_->SetMode(PreviewMode::kModern); });
    as->addSeparator();
    auto* widths = new QActionGroup(as);
    QAction* desktop = choice(widths, "LarguraComputador", QStringLiteral("Computador"));
    QAction* phone = choice(widths, "LarguraCelular", QStringLiteral("Celular"));
    const bool phoneNow = WindowSettings().value(QString::fromLatin1(WidthKey())).toString() ==
                          QLatin1String("celular");
    (phoneNow ? phone : desktop)->setChecked(true);
    SetPhoneWidth(phoneNow);
    connect(desktop, &QAction::triggered, this, [this] { SetPhoneWidth(false); });
    connect(phone, &QAction::triggered, this, [this] { SetPhoneWidth(true); });
}

void TZuzodored::FollowViewScroll() {
    // The ruler's numbers stay under the page's pixels when the page scrolls sideways.
    connect(webBrowser_, &BrowserView::scrolled, this,
            [this](QPointF position) { ruler_->SetOffset(position.x()); });
    ruler_->SetOffset(webBrowser_->ScrollPosition().x());
}

void TZuzodored::FollowMouseWithHairLine() {
    // The line is on for good and shown only while HairLinePos marks a pixel: switching it on
    // and off would repaint the whole ruler each time the mouse came and went.
    ruler_->SetHairLine(true);
    // The page's mouse events reach the view's render widget, which the view makes (and may
    // remake) as its focus proxy; watch the view for it.
    webBrowser_->installEventFilter(this);
    WatchViewInput();
    // A new offset repaints the ruler, which takes the line away; while the mouse is still
    // over the page (a wheel turn, a key), the line comes back under it at once.
    connect(ruler_, &TRuler::HairLinePosChanged, this, [this](int pos) {
        QWidget* proxy = webBrowser_->focusProxy();
        if (pos != -1 || !mouseOverView_ || proxy == nullptr || !proxy->isVisible()) {
            return;
        }
        const QPoint mouse = QCursor::pos();
        if (QApplication::widgetAt(mouse) == proxy) {
            ruler_->MoveHairLineTo(mouse);
        }
    });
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
            mouseOverView_ = true;
            // The ruler lies over the view's columns, so the mouse's x in the ruler is the
            // view's pixel under it; the ruler's numbers carry the scroll offset, so the line
            // names the page's pixel.
            ruler_->MoveHairLineTo(move->globalPosition().toPoint());
            break;
        }
        case QEvent::Leave:
            mouseOverView_ = false;
            ruler_->SetHairLinePos(-1);
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace pagimar
