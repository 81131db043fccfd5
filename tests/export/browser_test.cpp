// Both modern exports in a real browser: headless Chromium lays the standards page and the
// Blogger theme's style sheet out at a desktop width and at a phone's, and a probe script
// added to copies of the pages reports the blocks' boxes and computed styles through the DOM.

#include "export/blogger_theme.h"
#include "export/site_export.h"
#include "export_fixture.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

constexpr const char* kChromium = "/usr/bin/chromium";

// Reports every measure as "key=value;" on the page's root element and, in a frame, to the
// parent as "frame name|measures".
constexpr const char* kProbe = R"js(<script>
addEventListener('load', function () {
  var out = [];
  function put(key, value) { out.push(key + '=' + String(value).replace(/[ ;="|]/g, '')); }
  function measure(name, selector) {
    var e = document.querySelector(selector);
    if (!e) { put(name + '.missing', 1); return; }
    var r = e.getBoundingClientRect(), s = getComputedStyle(e);
    put(name + '.left', r.left + scrollX);
    put(name + '.top', r.top + scrollY);
    put(name + '.width', r.width);
    put(name + '.height', r.height);
    put(name + '.opacity', s.opacity);
    put(name + '.borderStyle', s.borderTopStyle);
    put(name + '.borderColor', s.borderTopColor);
    put(name + '.scrollbarColor', s.scrollbarColor);
  }
  function style(name, selector, property) {
    var e = document.querySelector(selector);
    if (e) { put(name, getComputedStyle(e)[property]); }
  }
  measure('title', '.pagimar-titulo');
  measure('posts', '.pagimar-posts');
  measure('perfil', '.pagimar-perfil');
  var img = document.querySelector('img.pagimar-titulo');
  if (img) { put('title.natural', img.naturalWidth + 'x' + img.naturalHeight); }
  var root = document.documentElement;
  put('page.scrollWidth', root.scrollWidth);
  put('page.clientWidth', root.clientWidth);
  put('page.scrollbarColor', getComputedStyle(root).scrollbarColor);
  var body = getComputedStyle(document.body);
  put('body.background', body.backgroundColor);
  put('body.image', body.backgroundImage.indexOf('url(') >= 0 ? 'strip' : 'none');
  style('text.color', '.pagimar-posts .texto, .pagimar-posts .post-body', 'color');
  style('text.size', '.pagimar-posts .texto, .pagimar-posts .post-body', 'fontSize');
  style('link.color', '.pagimar-perfil a', 'color');
  style('link.size', '.pagimar-perfil a', 'fontSize');
  style('link.decoration', '.pagimar-perfil a', 'textDecorationLine');
  var result = out.join(';');
  root.setAttribute('data-probe', result);
  if (parent !== window) { parent.postMessage(window.name + '|' + result, '*'); }
});
</script>
)js";

// Frames as wide as a screen: Chromium's headless window is never narrower than 500 pixels,
// a frame is as narrow as it is told and the page inside lays out to it. One browser shows
// every frame; each frame's measures land on the outer page as data-probe-<frame name>.
constexpr const char* kFrames = R"(<!DOCTYPE html>
<html><body style="margin:0">
<iframe name="site-phone" src="index.html" style="display:block;border:0;width:390px;height:844px"></iframe>
<iframe name="theme-desktop" src="blogger.html" style="display:block;border:0;width:1000px;height:900px"></iframe>
<iframe name="theme-phone" src="blogger.html" style="display:block;border:0;width:390px;height:844px"></iframe>
<script>addEventListener('message', function (e) {
  var bar = e.data.indexOf('|');
  document.documentElement.setAttribute('data-probe-' + e.data.substring(0, bar),
                                        e.data.substring(bar + 1));
});</script>
</body></html>
)";

using Measures = std::map<std::string, std::string>;

std::string Quote(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Headless Chromium on a local page, started at once; Dom() waits for the DOM it dumps. The
// runs overlap, which saves most of the test's time: a run is mostly the browser starting.
class ChromiumRun {
public:
    ChromiumRun(const fs::path& page, int windowWidth, const fs::path& profile)
        : pipe_(nullptr, pclose) {
        command_ = std::string("timeout 60 ") + kChromium + " --headless --disable-gpu" +
                   " --no-first-run --disable-background-networking" +
                   " --disable-component-update --disable-sync --disable-dev-shm-usage" +
                   " --user-data-dir=" + Quote(profile) +
                   " --window-size=" + std::to_string(windowWidth) + ",900" +
                   " --virtual-time-budget=3000 --dump-dom " + Quote("file://" + page.string());
        if (geteuid() == 0) {
            command_ += " --no-sandbox"; // Chromium refuses to start its sandbox as root
        }
        command_ += " 2>/dev/null";
        // popen runs the command line through /bin/sh; the paths are quoted above.
        pipe_.reset(popen(command_.c_str(), "r"));
    }

    std::string Dom() {
        if (!pipe_) {
            ADD_FAILURE() << "cannot run " << command_;
            return {};
        }
        std::string dom;
        std::array<char, 65536> buffer;
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe_.get())) > 0;) {
            dom.append(buffer.data(), n);
        }
        const int status = pclose(pipe_.release());
        EXPECT_EQ(status, 0) << command_;
        return dom;
    }

private:
    std::string command_;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe_;
};

Measures ParseProbe(const std::string& dom, const std::string& attribute) {
    Measures m;
    const std::string key = attribute + "=\"";
    const std::size_t start = dom.find(key);
    if (start == std::string::npos) {
        ADD_FAILURE() << "no " << attribute << "; the DOM was:\n" << dom.substr(0, 2000);
        return m;
    }
    const std::size_t end = dom.find('"', start + key.size());
    std::stringstream items(dom.substr(start + key.size(), end - start - key.size()));
    for (std::string item; std::getline(items, item, ';');) {
        const std::size_t eq = item.find('=');
        m[item.substr(0, eq)] = eq == std::string::npos ? "" : item.substr(eq + 1);
    }
    return m;
}

double Num(const Measures& m, const std::string& key) {
    const auto it = m.find(key);
    if (it == m.end()) {
        ADD_FAILURE() << "no measure " << key;
        return NAN;
    }
    return std::stod(it->second);
}

std::string Str(const Measures& m, const std::string& key) {
    const auto it = m.find(key);
    return it == m.end() ? "(none)" : it->second;
}

// What Blogger makes of the theme's body: the header as written, each section a div with
// the section's classes, each widget a div of class "widget" holding its default markup.
constexpr const char* kBloggerBody = R"(<header class="pagimar-titulo">
<h1 class="pagimar-nome"><a href="#">Diário da Zé</a></h1>
</header>
<div class="pagimar-posts section" id="postagem"><div class="widget Blog" id="Blog1">
<div class="post"><h3 class="post-title"><a href="#">Primeira postagem</a></h3>
<div class="post-body">Aqui é onde vai aparecer o conteúdo.</div></div>
</div></div>
<div class="pagimar-perfil section" id="perfil">
<div class="widget Profile" id="Profile1"><div class="profile-name">Zé</div></div>
<div class="widget LinkList" id="LinkList1"><h3 class="title">Blogs Amigos</h3>
<ul><li><a href="#">Um amigo</a></li><li><a href="#">Outro amigo</a></li></ul></div>
<div class="widget BlogArchive" id="BlogArchive1"><h3 class="title">Passado</h3>
<ul><li><a href="#">dezembro</a></li></ul></div>
</div>
)";

// The theme's skin with every $(variable) replaced by its declared value, as Blogger serves it.
std::string ResolvedSkin(const std::string& xml) {
    const std::size_t open = xml.find("<b:skin><![CDATA[");
    const std::size_t close = xml.find("]]></b:skin>");
    if (open == std::string::npos || close == std::string::npos) {
        ADD_FAILURE() << "no skin";
        return {};
    }
    std::string css = xml.substr(open + 17, close - open - 17);
    std::map<std::string, std::string> values;
    const std::regex declaration(R"re(<Variable name="([^"]+)"[^>]* value="([^"]+)"/>)re");
    for (std::sregex_iterator it(css.begin(), css.end(), declaration), end; it != end; ++it) {
        values[(*it)[1]] = (*it)[2];
    }
    std::string out;
    const std::regex use(R"(\$\(([^)]*)\))");
    std::size_t last = 0;
    for (std::sregex_iterator it(css.begin(), css.end(), use), end; it != end; ++it) {
        out += css.substr(last, static_cast<std::size_t>(it->position()) - last);
        out += values[(*it)[1]];
        last = static_cast<std::size_t>(it->position() + it->length());
    }
    return out + css.substr(last);
}

class ExportsInBrowser : public test::ExportFixture {
protected:
    fs::path site = dir / "site";
    fs::path probe = dir / "probe";

    void SetUp() override {
        if (!fs::exists(kChromium)) {
            GTEST_SKIP() << kChromium << " is not installed (Debian package chromium); the "
                         << "pages cannot be measured in a browser";
        }
    }

    // Exports both, then makes the probed copies: the written files stay untouched.
    void ExportAndProbe(const PageModel& model) {
        ExportSite(model, site);
        fs::copy(site, probe, fs::copy_options::recursive);
        std::string html = ReadFileBytes(probe / "index.html");
        const std::size_t end = html.rfind("</body>");
        ASSERT_NE(end, std::string::npos);
        html.insert(end, kProbe);
        WriteFileBytes(probe / "index.html", html);

        ExportBloggerTheme(model, dir / "tema.xml");
        WriteFileBytes(probe / "blogger.html",
                       "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                       "<style>" +
                           ResolvedSkin(ReadFileBytes(dir / "tema.xml")) +
                           "</style></head><body>\n" + kBloggerBody + kProbe + "</body></html>\n");
        WriteFileBytes(probe / "frames.html", kFrames);
    }
};

// The block's box, opacity, border and scrollbar at the desktop width, as designed.
void ExpectDesignedBlocks(const Measures& d, const PageModel& model) {
    const struct {
        const char* name;
        const PageBlock* block; // null: the title picture
    } boxes[] = {{"title", nullptr}, {"posts", &model.posts}, {"perfil", &model.profile}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        const std::string n = b.name;
        if (b.block == nullptr) {
            EXPECT_NEAR(Num(d, n + ".left"), 0, 1.0);
            EXPECT_NEAR(Num(d, n + ".top"), 0, 1.0);
            EXPECT_NEAR(Num(d, n + ".width"), model.titlePicture.width, 1.0);
            EXPECT_NEAR(Num(d, n + ".height"), model.titlePicture.height, 1.0);
            continue;
        }
        EXPECT_NEAR(Num(d, n + ".left"), b.block->left, 1.0);
        EXPECT_NEAR(Num(d, n + ".top"), b.block->top, 1.0);
        EXPECT_NEAR(Num(d, n + ".width"), b.block->width, 1.0);
        if (b.block->height) {
            EXPECT_NEAR(Num(d, n + ".height"), *b.block->height, 1.0);
        } else {
            EXPECT_GT(Num(d, n + ".height"), 60.0) << "it grows with its content";
        }
        EXPECT_NEAR(Num(d, n + ".opacity"), b.block->opacityPercent / 100.0, 0.001);
        EXPECT_EQ(Str(d, n + ".borderStyle"), b.block->borderStyle);
        EXPECT_EQ(Str(d, n + ".borderColor"), "rgb(51,102,153)");
        EXPECT_EQ(Str(d, n + ".scrollbarColor"), "rgb(128,128,128)rgb(255,255,255)");
    }
    EXPECT_EQ(Str(d, "page.scrollbarColor"), "rgb(128,128,128)rgb(240,224,208)");
    EXPECT_EQ(Str(d, "body.background"), "rgb(240,224,208)");
    EXPECT_EQ(Str(d, "body.image"), "strip");
    EXPECT_EQ(Str(d, "text.color"), "rgb(34,34,34)");
    EXPECT_EQ(Str(d, "text.size"), "14px");
    EXPECT_EQ(Str(d, "link.color"), "rgb(204,0,0)");
    EXPECT_EQ(Str(d, "link.size"), "14px");
    EXPECT_EQ(Str(d, "link.decoration"), "underline");
}

// A phone: nothing scrolls sideways, the picture fits the screen's width and keeps its
// proportions, the blocks follow it in one column.
void ExpectOneColumn(const Measures& p, const PageModel& model) {
    const double width = Num(p, "page.clientWidth");
    EXPECT_LE(width, 390.0);
    EXPECT_GT(width, 350.0);
    EXPECT_LE(Num(p, "page.scrollWidth"), 390.0) << "nothing scrolls sideways";
    EXPECT_NEAR(Num(p, "title.left"), 0, 1.0);
    EXPECT_NEAR(Num(p, "title.width"), width, 1.0);
    EXPECT_NEAR(Num(p, "title.height"),
                width * model.titlePicture.height / model.titlePicture.width, 1.0);
    double below = Num(p, "title.top") + Num(p, "title.height");
    for (const char* name : {"posts", "perfil"}) {
        SCOPED_TRACE(name);
        const std::string n = name;
        EXPECT_GE(Num(p, n + ".left"), 0.0);
        EXPECT_LE(Num(p, n + ".left") + Num(p, n + ".width"), width + 0.5);
        EXPECT_GT(Num(p, n + ".width"), width - 40) << "one column, the screen's width";
        EXPECT_GE(Num(p, n + ".top"), below - 0.5) << "stacked, not overlapping";
        below = Num(p, n + ".top") + Num(p, n + ".height");
        EXPECT_NEAR(Num(p, n + ".opacity"), model.posts.opacityPercent / 100.0, 0.001);
    }
}

TEST_F(ExportsInBrowser, BlocksSitWhereDesignedAndPhonesGetOneColumn) {
    settings.titulopag = "Diário da Zé";
    settings.TextSize = 14;
    settings.LinkSub = true;
    settings.Infin_Mens = false;
    settings.AltMens = 250;
    settings.LarMens = 400;
    settings.HorMen = 20;
    settings.VerMen = 320;
    settings.Infin_Perfil = true;
    settings.LarPerfil = 200;
    settings.HorPerfil = 560;
    settings.VerPerfil = 150;
    settings.Opaco = 70;
    style.BorderStyle = "solid";
    style.BorderHex = "#336699";
    style.TextHex = "#222222";
    style.LinkHex = "#CC0000";
    style.BackgroundHex = "#F0E0D0";
    style.ScrollbarHex = "#808080";
    const PageModel model = Model(800, 500);
    ExportAndProbe(model);

    // The page itself at 1000 pixels; the frames at the same time in a second browser.
    ChromiumRun desktop(probe / "index.html", 1000, dir / "profile-desktop");
    ChromiumRun frames(probe / "frames.html", 1100, dir / "profile-frames");
    const Measures page = ParseProbe(desktop.Dom(), "data-probe");
    const std::string framed = frames.Dom();

    {
        SCOPED_TRACE("standards page, 1000 pixels");
        ExpectDesignedBlocks(page, model);
        EXPECT_EQ(Str(page, "title.natural"), "800x500") << "the page finds its picture";
    }
    {
        SCOPED_TRACE("standards page, 390 pixels");
        ExpectOneColumn(ParseProbe(framed, "data-probe-site-phone"), model);
    }
    {
        SCOPED_TRACE("Blogger theme, 1000 pixels");
        ExpectDesignedBlocks(ParseProbe(framed, "data-probe-theme-desktop"), model);
    }
    {
        SCOPED_TRACE("Blogger theme, 390 pixels");
        ExpectOneColumn(ParseProbe(framed, "data-probe-theme-phone"), model);
    }
}

} // namespace
} // namespace pagimar
