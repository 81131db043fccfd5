#pragma once

#include <QPointF>
#include <QWebEngineView>
#include <filesystem>
#include <optional>
#include <utility>

class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;

namespace pagimar {

// Called before the QApplication is made. Chromium refuses to run its sandbox as root; the
// view only shows local files, so for root the sandbox is turned off (unless the environment
// already says otherwise).
void AllowBrowserAsRoot();

// The embedded browser view. It has a profile of its own that keeps nothing: the preview
// rewrites "images/1image.jpg" under the same name every time, so a cached copy would show
// the titles of an earlier preview.
class BrowserView : public QWebEngineView {
    Q_OBJECT

public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    // The encodings of the pages the view shows.
    enum class PageEncoding { kWindows1252, kUtf8 };

    // Shows a local file, read afresh from disk even when it is the page already shown. The
    // engine keeps the pictures it decoded by address across pages, so a design's page
    // (`design`, in its encoding) loaded anew, not reloaded, is then taken in place once more
    // with its pictures under new addresses.
    void ShowFile(const std::filesystem::path& file,
                  std::optional<PageEncoding> design = std::nullopt);

    // Shows the new content of `file`, the page the view shows now, without loading the page
    // again: its pictures are loaded and decoded first, then its head and body take the place
    // of the old ones at once. The view never shows a blank or half-drawn page in between and
    // keeps its scroll position. shownInPlace() follows once the new content is in the page
    // with its pictures decoded (where a load would fire its load event; the next frame paints
    // it). When the view shows another page, or is still loading, this is ShowFile. The
    // page's style sheets are loaded under a new address beside the old ones before the swap.
    // With `picturesKept` the pictures on disk are those the shown page has: the new content
    // is merged into the shown page as ShowPageInPlace does, and content already shown that
    // way is left as it is.
    void ShowFileInPlace(const std::filesystem::path& file,
                         PageEncoding encoding = PageEncoding::kWindows1252,
                         bool picturesKept = false);

    // A change of the page alone, before its file is written: `bytes` (the new content of
    // `file`, the page the view shows now, whose pictures stay as they are) are merged into
    // the shown page at once, node by node, in one task: nothing is loaded, the pictures stay
    // decoded and the scroll position stays. shownInPlace() follows, then framePainted() once
    // the first frame with the change is painted. False, and nothing done, when the view
    // shows another page, is loading, or still waits for the pictures of an update.
    bool ShowPageInPlace(const std::filesystem::path& file, const QByteArray& bytes,
                         PageEncoding encoding);

    // The web channel of the view's own scripts, in a world the page's scripts never see; made
    // with the view, so that every page has it. Objects must be registered before the pages
    // that use them load. A page's scripts reach it through the promise
    // window.pagimarChannel, which resolves to the channel's objects.
    QWebChannel* WebChannel();

    // The shown page's scroll offset in page pixels, as the page itself last told it: on
    // every scroll (keys, wheel, scroll bar, focus, script, a narrower page), when a page is
    // shown and when content is swapped in place. The engine's own scroll report is not used:
    // it misses scrolls of the render widget the view starts with.
    QPointF ScrollPosition() const { return scrollPosition_; }

    // Nothing the view was sent is still on its way: no page loads and every update given to
    // ShowFileInPlace or ShowPageInPlace has taken its place in the page.
    bool UpdatesDone() const;

signals:
    // The content given to ShowFileInPlace has taken the old content's place.
    void shownInPlace();
    // The first frame with the content given to ShowPageInPlace is painted.
    void framePainted();
    // ScrollPosition changed.
    void scrolled(QPointF position);

private:
    void KeepClickFocus();
    void InPlaceShown(int version);
    void FramePainted(int version);
    // Whether the shown page is `url`, loaded and with no update waiting for its pictures.
    bool SettledOn(const QUrl& url) const;
    QString Decode(const QByteArray& bytes, PageEncoding encoding) const;
    void Morph(const QString& html);
    void PageScrolled(QPointF position);
    void AskScrollPosition();

    QWebEngineProfile* profile_;
    QWebEnginePage* page_ = nullptr;
    QWebChannel* channel_ = nullptr;
    int inPlaceVersion_ = 0;
    int shownVersion_ = 0;       // the last update the page said it has taken
    int pictureSwapVersion_ = 0; // the last update that loads new pictures first
    bool loadAsked_ = false;     // ShowFile asked for a load whose end is not handled yet
    // A page loaded anew, to be taken in place with fresh picture addresses once it is there.
    std::optional<std::pair<std::filesystem::path, PageEncoding>> freshenAfterLoad_;
    QString shownHtml_; // what the last update gave the page; empty after a load
    QPointF scrollPosition_;
};

// What the view's scripts tell the view over its web channel.
class BrowserViewBridge : public QObject {
    Q_OBJECT

public:
    explicit BrowserViewBridge(QObject* parent = nullptr) : QObject(parent) {}

public slots:
    // The content of an in-place update has taken the old content's place.
    void shown(int version) { emit contentShown(version); }
    // The first frame with a merged change is painted.
    void painted(int version) { emit framePainted(version); }
    // The page's scroll offset, told when it changes.
    void scrolled(double x, double y) { emit pageScrolled(QPointF(x, y)); }

signals:
    void contentShown(int version);
    void framePainted(int version);
    void pageScrolled(QPointF position);
};

// The script injected into every page the view shows. The generated pages give their
// blocks only the legacy "filter: alpha(opacity=N)", and the measuring marks the legacy
// "z-index=N"; Chromium ignores both, so the blocks would look opaque and the marks would
// hide under the layout picture. The script gives each such element the standard "opacity:
// N/100" or "z-index: N" in the view only: the preview shows the design truthfully while the
// written files stay exactly as written.
const char* BlockOpacityScript();

} // namespace pagimar
