#include "ui/browser_view.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QVariantList>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace pagimar {

void AllowBrowserAsRoot() {
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
}

namespace {

// The written pages are Windows-1252: Latin-1 but for 0x80..0x9F, read as a browser reads them.
QString FromWindows1252(const QByteArray& bytes) {
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        text.append(code >= 0x80 && code < 0xA0 ? QChar(kHigh[code - 0x80]) : QChar(code));
    }
    return text;
}

// Gives the page's scripts the channel's objects through one promise, made when first asked
// for (the transport is there once the document is). Only the document the view shows speaks
// over the channel: the browser's own error page (the one it puts inside the classic page's
// <embed> of a missing musica.mid, or in place of a page that failed) may run them too, and
// must neither open a channel of its own nor tell the view its scroll.
const char* kChannelBootstrap = R"JS(
(function () {
    var objects = null;
    window.pagimarOwnDocument = window === window.top && location.protocol !== 'chrome-error:';
    Object.defineProperty(window, 'pagimarChannel', {
        get: function () {
            if (!objects) {
                objects = new Promise(function (resolve) {
                    if (!window.pagimarOwnDocument || typeof QWebChannel === 'undefined' ||
                        typeof qt === 'undefined' || !qt.webChannelTransport) {
                        return; // no channel: never resolves
                    }
                    var channel = new QWebChannel(qt.webChannelTransport, function (ready) {
                        resolve(ready.objects);
                    });
                    // The frame's transport outlives its documents: the answer to a call the
                    // document before this one made just before it went comes here, under an
                    // id this channel never gave. It is nobody's now and goes.
                    var handleResponse = channel.handleResponse;
                    channel.handleResponse = function (message) {
                        if (typeof channel.execCallbacks[message.id] === 'function') {
                            handleResponse(message);
                        }
                    };
                });
            }
            return objects;
        }
    });
})();
)JS";

// The page tells the view its scroll offset whenever it changes. A block's own scroll area
// fires its scroll event at the block and it does not bubble: only the document's reaches the
// document. Told once more whenever the page is shown, and on request (forced) after an
// in-place update or a load. A document the view does not show (see above) tells nothing; the
// view asks such a page itself.
const char* kScrollReport = R"JS(
(function () {
    if (!window.pagimarOwnDocument) {
        return;
    }
    var told = null;
    function report(force) {
        var x = window.scrollX;
        var y = window.scrollY;
        if (force !== true && told && told.x === x && told.y === y) {
            return true;
        }
        told = { x: x, y: y };
        window.pagimarChannel.then(function (objects) {
            objects.pagimarView.scrolled(x, y);
        });
        return true;
    }
    window.pagimarReportScroll = report;
    document.addEventListener('scroll', report, { passive: true });
    window.addEventListener('resize', report);
    document.addEventListener('DOMContentLoaded', report);
    window.addEventListener('load', report);
    window.addEventListener('pageshow', report);
})();
)JS";

// Calls `change` with every address the document takes a picture from (an img's or a
// source's src, each candidate of their srcset, a preload link's href and imagesrcset) and
// puts its answer in the address's place, unless `readOnly`. The url() of style sheets are
// the callers' own.
const char* const kEachPictureAddress = R"JS(
    function eachPictureAddress(root, change, readOnly) {
        function set(element, name, value) {
            if (!readOnly && element.getAttribute(name) !== value) {
                element.setAttribute(name, value);
            }
        }
        function list(text) {
            return text.split(',').map(function (candidate) {
                var parts = candidate.trim().split(/\s+/);
                if (parts[0]) {
                    parts[0] = change(parts[0]);
                }
                return parts.join(' ');
            }).join(', ');
        }
        root.querySelectorAll('img[src], source[src]').forEach(function (element) {
            set(element, 'src', change(element.getAttribute('src')));
        });
        root.querySelectorAll('img[srcset], source[srcset]').forEach(function (element) {
            set(element, 'srcset', list(element.getAttribute('srcset')));
        });
        root.querySelectorAll('link[rel~="preload"][href]').forEach(function (link) {
            set(link, 'href', change(link.getAttribute('href')));
        });
        root.querySelectorAll('link[imagesrcset]').forEach(function (link) {
            set(link, 'imagesrcset', list(link.getAttribute('imagesrcset')));
        });
    }
)JS";

// The in-place update: the new page is parsed aside, its pictures and style sheets are asked
// for under a new address (the old ones are in the view's memory under the old) and decoded,
// the new head's nodes join the old ones until its sheets have loaded, and only then do the old
// head's nodes go and the new body replace the shown one, in one task. A newer update makes an
// older one give up. The opacity fix of the view runs again on the new elements.
QString InPlaceScript(const QString& html, int version) {
    const QByteArray arguments =
        QJsonDocument(QJsonArray{html, version}).toJson(QJsonDocument::Compact);
    return QStringLiteral(R"JS(
(function (html, version) {
    window.pagimarInPlaceVersion = version;
    var fresh = new DOMParser().parseFromString(html, 'text/html');
    var pictures = [];
    function fresher(address) {
        return address + (address.indexOf('?') < 0 ? '?' : '&') + 'pagimar=' + version;
    }
    function renamed(address) {
        var shown = fresher(address);
        pictures.push(shown);
        return shown;
    }
    %3
    // Every address a picture is taken from: the page's own and each candidate of a srcset,
    // so that no candidate is served from what the view holds under the old address.
    eachPictureAddress(fresh, fresher);
    fresh.querySelectorAll('style').forEach(function (style) {
        style.textContent = style.textContent.replace(/url\(\s*([^)\s]+)\s*\)/gi,
            function (all, address) { return 'url(' + renamed(address) + ')'; });
    });
    var sheets = [];
    fresh.querySelectorAll('link[rel~="stylesheet"][href]').forEach(function (link) {
        link.setAttribute('href', fresher(link.getAttribute('href')));
        sheets.push(link);
    });
    // Each picture element decoded as the page will choose it (a srcset's candidate for this
    // screen, a picture's source), from a copy in this document; the style sheets' pictures
    // by their address.
    var decoding = Array.prototype.map.call(fresh.images, function (img) {
        var inPicture = img.parentNode && img.parentNode.nodeName === 'PICTURE';
        var copy = document.importNode(inPicture ? img.parentNode : img, true);
        var picture = inPicture ? copy.querySelector('img') : copy;
        return picture ? picture.decode().catch(function () {}) : Promise.resolve();
    }).concat(pictures.map(function (address) {
        var picture = new Image();
        picture.src = new URL(address, document.baseURI).href;
        return picture.decode().catch(function () {});
    }));
    Promise.all(decoding).then(function () {
        if (window.pagimarInPlaceVersion !== version) {
            return;
        }
        var head = document.head;
        var old = Array.prototype.slice.call(head.childNodes);
        var loaded = sheets.map(function (link) {
            return new Promise(function (done) {
                link.addEventListener('load', done);
                link.addEventListener('error', done);
            });
        });
        Array.prototype.slice.call(fresh.head.childNodes).forEach(function (node) {
            head.appendChild(document.adoptNode(node));
        });
        return Promise.all(loaded).then(function () { return old; });
    }).then(function (old) {
        if (!old) {
            return;
        }
        if (window.pagimarInPlaceVersion !== version) {
            // A newer update comes; it takes the head as it finds it, these nodes included.
            return;
        }
        document.title = fresh.title;
        old.forEach(function (node) {
            if (node.parentNode) {
                node.parentNode.removeChild(node);
            }
        });
        document.body.replaceWith(document.adoptNode(fresh.body));
        %2
        if (window.pagimarAfterInPlace) {
            window.pagimarAfterInPlace();
        }
        // A narrower page scrolls back.
        if (window.pagimarReportScroll) {
            window.pagimarReportScroll();
        }
        // Where a load would fire its load event: the new content and its pictures are in
        // the document, the next frame paints them.
        window.pagimarChannel.then(function (objects) {
            objects.pagimarView.shown(version);
        });
    });
}).apply(null, %1);
)JS")
        .arg(QString::fromUtf8(arguments), QString::fromUtf8(BlockOpacityScript()),
             QString::fromUtf8(kEachPictureAddress));
}

// A change of the page alone, applied to the page shown: the new page is parsed aside and the
// shown document is made like it node by node (attributes, texts, style sheets; nodes of
// another kind replaced, extra ones added or removed), so the view's own nodes (ids starting
// with "pagimar-"), the pictures already decoded and the scroll position stay. A picture the
// page shows under an address an in-place update gave it keeps that address. After the first
// frame painted with the change, the view is told.
QString MorphScript(const QString& html, int version) {
    const QByteArray arguments =
        QJsonDocument(QJsonArray{html, version}).toJson(QJsonDocument::Compact);
    return QStringLiteral(R"JS(
(function (html, version) {
    window.pagimarInPlaceVersion = version;
    var fresh = new DOMParser().parseFromString(html, 'text/html');
    var current = {};
    function base(address) {
        return address.replace(/[?&]pagimar=[0-9]+$/, '');
    }
    document.querySelectorAll('style').forEach(function (style) {
        style.textContent.replace(/url\(\s*([^)\s]+)\s*\)/gi, function (all, address) {
            current[base(address)] = address;
        });
    });
    function shownAs(address) {
        return current.hasOwnProperty(address) ? current[address] : address;
    }
    %3
    // Read only: the shown document's attributes stay as they are.
    eachPictureAddress(document, function (address) {
        current[base(address)] = address;
        return address;
    }, true);
    eachPictureAddress(fresh, shownAs);
    fresh.querySelectorAll('style').forEach(function (style) {
        style.textContent = style.textContent.replace(/url\(\s*([^)\s]+)\s*\)/gi,
            function (all, address) { return 'url(' + shownAs(address) + ')'; });
    });
    function own(node) {
        return node.nodeType === 1 && node.id && node.id.indexOf('pagimar-') === 0;
    }
    function morph(old, next) {
        if (old.nodeType !== 1) {
            if (old.nodeValue !== next.nodeValue) {
                old.nodeValue = next.nodeValue;
            }
            return;
        }
        Array.prototype.slice.call(old.attributes).forEach(function (attribute) {
            if (!next.hasAttribute(attribute.name)) {
                old.removeAttribute(attribute.name);
            }
        });
        Array.prototype.slice.call(next.attributes).forEach(function (attribute) {
            if (old.getAttribute(attribute.name) !== attribute.value) {
                old.setAttribute(attribute.name, attribute.value);
            }
        });
        var olds = Array.prototype.filter.call(old.childNodes, function (node) {
            return !own(node);
        });
        var nexts = Array.prototype.slice.call(next.childNodes);
        for (var i = 0; i < nexts.length; ++i) {
            if (i >= olds.length) {
                old.appendChild(document.adoptNode(nexts[i]));
            } else if (olds[i].nodeType === nexts[i].nodeType &&
                       olds[i].nodeName === nexts[i].nodeName) {
                morph(olds[i], nexts[i]);
            } else {
                old.replaceChild(document.adoptNode(nexts[i]), olds[i]);
            }
        }
        for (var j = nexts.length; j < olds.length; ++j) {
            old.removeChild(olds[j]);
        }
    }
    function sheets() {
        return Array.prototype.map.call(document.querySelectorAll('style'), function (style) {
            return style.textContent;
        }).join('\n');
    }
    var sheetsBefore = sheets();
    morph(document.head, fresh.head);
    morph(document.body, fresh.body);
    // A style sheet changed in place does not always reach every element: in a page without
    // a doctype a table keeps the colour it took from the page before. Then every element's
    // own style is touched and put back as it was, so each takes its values anew at the next
    // frame; the attributes end as they stood, so the scroll positions stay.
    var restyled = sheets() === sheetsBefore ? [] : document.body.querySelectorAll('*');
    Array.prototype.forEach.call(restyled, function (element) {
        var style = element.getAttribute('style');
        element.setAttribute('style', (style || '') + ';');
        if (style === null) {
            element.removeAttribute('style');
        } else {
            element.setAttribute('style', style);
        }
    });
    %2
    if (window.pagimarAfterInPlace) {
        window.pagimarAfterInPlace();
    }
    if (window.pagimarReportScroll) {
        window.pagimarReportScroll();
    }
    window.pagimarChannel.then(function (objects) {
        objects.pagimarView.shown(version);
    });
    // rAF runs just before the frame that carries the change is painted; a task queued
    // from it runs once that frame is out.
    requestAnimationFrame(function () {
        setTimeout(function () {
            window.pagimarChannel.then(function (objects) {
                objects.pagimarView.painted(version);
            });
        }, 0);
    });
}).apply(null, %1);
)JS")
        .arg(QString::fromUtf8(arguments), QString::fromUtf8(BlockOpacityScript()),
             QString::fromUtf8(kEachPictureAddress));
}

} // namespace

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
    // A load asked for is under way until its end has been handled here: the engine says it
    // no longer loads a moment before it says the load finished.
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        loadAsked_ = false;
        if (auto freshen = std::exchange(freshenAfterLoad_, std::nullopt); freshen && ok) {
            ShowFileInPlace(freshen->first, freshen->second);
        }
        KeepClickFocus();
        AskScrollPosition();
    });
    WebChannel();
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

QWebChannel* BrowserView::WebChannel() {
    if (channel_ != nullptr) {
        return channel_;
    }
    channel_ = new QWebChannel(page_);
    auto* bridge = new BrowserViewBridge(channel_);
    connect(bridge, &BrowserViewBridge::contentShown, this, &BrowserView::InPlaceShown);
    connect(bridge, &BrowserViewBridge::framePainted, this, &BrowserView::FramePainted);
    connect(bridge, &BrowserViewBridge::pageScrolled, this, &BrowserView::PageScrolled);
    channel_->registerObject(QStringLiteral("pagimarView"), bridge);
    // The page's own scripts live in the main world and never see the channel.
    page_->setWebChannel(channel_, QWebEngineScript::ApplicationWorld);
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly)) {
        qWarning("qwebchannel.js missing: the view's scripts cannot reach the window");
    }
    QWebEngineScript script;
    script.setName(QStringLiteral("pagimar-web-channel"));
    script.setSourceCode(QString::fromUtf8(library.readAll()) +
                         QString::fromUtf8(kChannelBootstrap) + QString::fromUtf8(kScrollReport));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    page_->scripts().insert(script);
    return channel_;
}

QString BrowserView::Decode(const QByteArray& bytes, PageEncoding encoding) const {
    return encoding == PageEncoding::kUtf8 ? QString::fromUtf8(bytes) : FromWindows1252(bytes);
}

bool BrowserView::SettledOn(const QUrl& url) const {
    return url == this->url() && !page_->isLoading() && channel_ != nullptr &&
           shownVersion_ >= pictureSwapVersion_;
}

bool BrowserView::UpdatesDone() const {
    return !loadAsked_ && !page_->isLoading() && shownVersion_ >= inPlaceVersion_;
}

void BrowserView::ShowFileInPlace(const std::filesystem::path& file, PageEncoding encoding,
                                  bool picturesKept) {
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    QFile source(url.toLocalFile());
    if (url != this->url() || page_->isLoading() || channel_ == nullptr ||
        !source.open(QIODevice::ReadOnly)) {
        ShowFile(file, encoding);
        return;
    }
    const QString html = Decode(source.readAll(), encoding);
    if (picturesKept && SettledOn(url)) {
        if (html == shownHtml_) {
            emit shownInPlace(); // merged in already, before the file was written
            return;
        }
        Morph(html);
        return;
    }
    shownHtml_ = html;
    pictureSwapVersion_ = ++inPlaceVersion_;
    page_->runJavaScript(InPlaceScript(html, inPlaceVersion_), QWebEngineScript::ApplicationWorld);
}

bool BrowserView::ShowPageInPlace(const std::filesystem::path& file, const QByteArray& bytes,
                                  PageEncoding encoding) {
    if (!SettledOn(QUrl::fromLocalFile(QString::fromStdString(file.string())))) {
        return false;
    }
    const QString html = Decode(bytes, encoding);
    if (html != shownHtml_) {
        Morph(html);
    }
    return true;
}

void BrowserView::Morph(const QString& html) {
    shownHtml_ = html;
    page_->runJavaScript(MorphScript(html, ++inPlaceVersion_), QWebEngineScript::ApplicationWorld);
}

void BrowserView::InPlaceShown(int version) {
    shownVersion_ = std::max(shownVersion_, version);
    if (version == inPlaceVersion_) {
        emit shownInPlace();
    }
}

void BrowserView::FramePainted(int version) {
    if (version == inPlaceVersion_) {
        emit framePainted();
    }
}

void BrowserView::PageScrolled(QPointF position) {
    if (position == scrollPosition_) {
        return;
    }
    scrollPosition_ = position;
    emit scrolled(scrollPosition_);
}

void BrowserView::AskScrollPosition() {
    // A page shown without the view's scripts (an error page) cannot tell; it is asked.
    page_->runJavaScript(
        QStringLiteral("window.pagimarReportScroll ? window.pagimarReportScroll(true) : "
                       "[window.scrollX, window.scrollY]"),
        QWebEngineScript::ApplicationWorld, [this](const QVariant& answer) {
            const QVariantList position = answer.toList();
            if (position.size() == 2) {
                PageScrolled(QPointF(position[0].toDouble(), position[1].toDouble()));
            }
        });
}

void BrowserView::ShowFile(const std::filesystem::path& file, std::optional<PageEncoding> design) {
    // A new document: no update is under way in it, and what it holds is what the file holds.
    shownHtml_.clear();
    shownVersion_ = inPlaceVersion_;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    loadAsked_ = true;
    freshenAfterLoad_.reset();
    if (url == this->url()) {
        page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    } else {
        if (design) {
            freshenAfterLoad_.emplace(file, *design);
        }
        load(url);
    }
}

} // namespace pagimar
