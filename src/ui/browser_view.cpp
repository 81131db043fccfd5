#include "ui/browser_view.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace pagimar {

const char* BlockOpacityScript() {
    return R"JS((function () {
    var legacyOpacity = /alpha\s*\(\s*opacity\s*=\s*([0-9]+(?:\.[0-9]+)?)/i;
    var legacyZIndex = /z-index\s*=\s*(-?[0-9]+)/i;
    var elements = document.querySelectorAll('[style]');
    for (var i = 0; i < elements.length; ++i) {
        var element = elements[i];
        var style = element.getAttribute('style') || '';
        var opacity = legacyOpacity.exec(style);
        if (opacity && element.style.opacity === '') {
            var percent = Math.max(0, Math.min(100, parseFloat(opacity[1])));
            element.style.opacity = String(percent / 100);
        }
        var zIndex = legacyZIndex.exec(style);
        if (zIndex && element.style.zIndex === '') {
            element.style.zIndex = zIndex[1];
        }
    }
})();)JS";
}

BrowserView::BrowserView(QWidget* parent)
    : QWebEngineView(parent), profile_(new QWebEngineProfile(this)) {
    // A profile without a storage name is off the record: nothing reaches the disk.
    profile_->setHttpCacheType(QWebEngineProfile::NoCache);
    profile_->clearHttpCache();

    QWebEngineScript opacity;
    opacity.setName(QStringLiteral("pagimar-block-opacity"));
    opacity.setInjectionPoint(QWebEngineScript::DocumentReady);
    opacity.setWorldId(QWebEngineScript::ApplicationWorld);
    opacity.setRunsOnSubFrames(true);
    opacity.setSourceCode(QString::fromUtf8(BlockOpacityScript()));
    profile_->scripts()->insert(opacity);

    page_ = new QWebEnginePage(profile_, this);
    // The generated pages are Windows-1252 and do not say so.
    page_->settings()->setDefaultTextEncoding(QStringLiteral("windows-1252"));
    setPage(page_);

    // The view takes the focus only when clicked. When the focused field's tab page is
    // switched away, Qt passes the focus on to the next widget that takes Tab focus; were
    // that the view, the page would move its focus to the first link and scroll to it.
    setFocusPolicy(Qt::ClickFocus);
    KeepClickFocus();
    connect(this, &QWebEngineView::loadFinished, this, [this] { KeepClickFocus(); });
}

void BrowserView::KeepClickFocus() {
    if (QWidget* proxy = focusProxy()) {
        proxy->setFocusPolicy(Qt::ClickFocus);
    }
}

BrowserView::~BrowserView() {
    // The page must go before the profile it was made from.
    delete page_;
}

void BrowserView::ShowFile(const std::filesystem::path& file) {
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    if (url == this->url()) {
        page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    } else {
        load(url);
    }
}

} // namespace pagimar
