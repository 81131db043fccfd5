#pragma once

#include <QWebEngineView>
#include <filesystem>

class QWebEnginePage;
class QWebEngineProfile;

namespace pagimar {

// The embedded browser view. It has a profile of its own that keeps nothing: the preview
// rewrites "images/1image.jpg" under the same name every time, so a cached copy would show
// the titles of an earlier preview.
class BrowserView : public QWebEngineView {
    Q_OBJECT

public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    // Shows a local file, read afresh from disk even when it is the page already shown.
    void ShowFile(const std::filesystem::path& file);

private:
    void KeepClickFocus();

    QWebEngineProfile* profile_;
    QWebEnginePage* page_ = nullptr;
};

// The script injected into every page the view shows. The generated pages give their
// blocks only the legacy "filter: alpha(opacity=N)", and the measuring marks the legacy
// "z-index=N"; Chromium ignores both, so the blocks would look opaque and the marks would
// hide under the layout picture. The script gives each such element the standard "opacity:
// N/100" or "z-index: N" in the view only: the preview shows the design truthfully while the
// written files stay exactly as written.
const char* BlockOpacityScript();

} // namespace pagimar
