// Both modern exports in a real browser: headless Chromium lays the standards page and the
// Blogger theme's style sheet out at a desktop width and at a phone's, and a probe script
// added to copies of the pages reports the blocks' boxes and computed styles through the DOM.
// (The WordPress theme is measured the same way in WordPress itself: tests/wordpress.)

#include "export/blogger_theme.h"
#include "export/site_export.h"
#include "export_fixture.h"
#include "settings/text_fonts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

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
    put(name + '.background', s.backgroundColor);
    put(name + '.borderStyle', s.borderTopStyle);
    put(name + '.borderColor', s.borderTopColor);
    put(name + '.scrollbarColor', s.scrollbarColor);
  }
  function letters(name, selector) {
    var e = document.querySelector(selector);
    if (!e) { put(name + '.missing', 1); return; }
    var s = getComputedStyle(e);
    put(name + '.color', s.color);
    put(name + '.size', s.fontSize);
    put(name + '.family', s.fontFamily);
    put(name + '.opacity', s.opacity);
    put(name + '.decoration', s.textDecorationLine);
  }
  measure('title', '.pagimar-titulo');
  measure('posts', '.pagimar-posts');
  measure('perfil', '.pagimar-perfil');
  measure('linkbox', '.pagimar-perfil a');
  var img = document.querySelector('img.pagimar-titulo');
  if (img) { put('title.natural', img.naturalWidth + 'x' + img.naturalHeight); }
  var root = document.documentElement;
  put('page.scrollWidth', root.scrollWidth);
  put('page.clientWidth', root.clientWidth);
  put('page.scrollbarColor', getComputedStyle(root).scrollbarColor);
  var body = getComputedStyle(document.body);
  put('body.background', body.backgroundColor);
  put('body.image', body.backgroundImage.indexOf('url(') >= 0 ? 'strip' : 'none');
  letters('text', '.pagimar-posts .texto, .pagimar-posts .post-body');
  letters('profile', '.pagimar-perfil .perfil, .pagimar-perfil .profile-name');
  letters('heading', '.pagimar-perfil .subtitulo, .pagimar-perfil .widget h3');
  letters('link', '.pagimar-perfil a');
  var result = out.join(';');
  root.setAttribute('data-probe', result);
  if (parent !== window) { parent.postMessage(window.name + '|' + result, '*'); }
});
</script>
)js";

struct Frame {
    std::string name;
    std::string src; // relative to the page of frames
    int width;
};

// Frames as wide as a screen: Chromium's headless window is never narrower than 500 pixels,
// a frame is as narrow as it is told and the page inside lays out to it. One browser shows
// every frame; each frame's measures land on the outer page as data-probe-<frame name>.
std::string FramesPage(const std::vector<Frame>& frames) {
    // The listener comes before the frames: a frame that loads at once would otherwise post
    // its measures before anyone listens, and they would be lost.
    std::string html = R"(<!DOCTYPE html>
<html><body style="margin:0">
<script>addEventListener('message', function (e) {
  var bar = e.data.indexOf('|');
  document.documentElement.setAttribute('data-probe-' + e.data.substring(0, bar),
                                        e.data.substring(bar + 1));
});</script>
)";
    for (const Frame& f : frames) {
        html += "<iframe name=\"" + f.name + "\" src=\"" + f.src +
                "\" style=\"display:block;border:0;width:" + std::to_string(f.width) +
                "px;height:" + (f.width < 500 ? "844" : "900") + "px\"></iframe>\n";
    }
    html += "</body></html>\n";
    return html;
}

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
                   " --virtual-time-budget=10000 --dump-dom " + Quote("file://" + page.string());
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

// A computed colour as the probe reports it, without spaces: "rgb(1,2,3)" or
// "rgba(1,2,3,0.5)".
struct Rgba {
    double red = 0, green = 0, blue = 0, alpha = 1;
};

std::optional<Rgba> ParseColor(const std::string& text) {
    static const std::regex color(R"(rgba?\((\d+),(\d+),(\d+)(?:,([0-9.]+))?\))");
    std::smatch m;
    if (!std::regex_match(text, m, color)) {
        return std::nullopt;
    }
    return Rgba{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                m[4].matched ? std::stod(m[4]) : 1.0};
}

// WCAG 2's relative luminance of an opaque colour.
double Luminance(double red, double green, double blue) {
    const auto linear = [](double channel) {
        const double v = channel / 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

// The lowest contrast of opaque text over a translucent background, whatever picture lies
// below: the background over white and over black are the lightest and darkest it can look,
// and text whose luminance falls between the two matches some backdrop exactly (ratio 1).
double WorstContrast(const Rgba& text, const Rgba& background) {
    const double textLuminance = Luminance(text.red, text.green, text.blue);
    double worst = 21;
    int lighter = 0;
    for (const double backdrop : {255.0, 0.0}) {
        const auto seen = [&](double channel) {
            return channel * background.alpha + backdrop * (1 - background.alpha);
        };
        const double l =
            Luminance(seen(background.red), seen(background.green), seen(background.blue));
        lighter += l > textLuminance;
        worst = std::min(worst,
                         (std::max(l, textLuminance) + 0.05) / (std::min(l, textLuminance) + 0.05));
    }
    return lighter == 1 ? 1.0 : worst;
}

// The family list as the probe reports it: without spaces or quotes.
std::string Squeezed(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '"' || c == '\''; });
    return text;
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
    void SetUp() override {
        if (!fs::exists(kChromium)) {
            GTEST_SKIP() << kChromium << " is not installed (Debian package chromium); the "
                         << "pages cannot be measured in a browser";
        }
    }

    // Exports both into dir/NAME, then makes probed copies in dir/NAME/probe (index.html and
    // blogger.html): the written files stay untouched. Returns the probe folder.
    fs::path ExportAndProbe(const PageModel& model, const std::string& name) {
        const fs::path site = dir / name / "site";
        const fs::path probe = dir / name / "probe";
        ExportSite(model, site);
        fs::copy(site, probe, fs::copy_options::recursive);
        std::string html = ReadFileBytes(probe / "index.html");
        const std::size_t end = html.rfind("</body>");
        EXPECT_NE(end, std::string::npos);
        html.insert(end == std::string::npos ? html.size() : end, kProbe);
        WriteFileBytes(probe / "index.html", html);

        ExportBloggerTheme(model, dir / name / "tema.xml");
        WriteFileBytes(probe / "blogger.html",
                       "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                       "<style>" +
                           ResolvedSkin(ReadFileBytes(dir / name / "tema.xml")) +
                           "</style></head><body>\n" + kBloggerBody + kProbe + "</body></html>\n");
        return probe;
    }
};

// The block's box, background, border and scrollbar at the desktop width, as designed: the
// white blocks let the picture through their background alone, at 70%.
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
        EXPECT_EQ(Str(d, n + ".opacity"), "1");
        EXPECT_EQ(Str(d, n + ".background"), "rgba(255,255,255,0.7)");
        EXPECT_EQ(Str(d, n + ".borderStyle"), b.block->borderStyle);
        EXPECT_EQ(Str(d, n + ".borderColor"), "rgb(51,102,153)");
        EXPECT_EQ(Str(d, n + ".scrollbarColor"), "rgb(128,128,128)rgba(255,255,255,0.7)");
    }
    EXPECT_EQ(Str(d, "page.scrollbarColor"), "rgb(128,128,128)rgb(240,224,208)");
    EXPECT_EQ(Str(d, "body.background"), "rgb(240,224,208)");
    EXPECT_EQ(Str(d, "body.image"), "strip");
    for (const char* text : {"text", "profile"}) {
        SCOPED_TRACE(text);
        const std::string t = text;
        EXPECT_EQ(Str(d, t + ".color"), "rgb(34,34,34)");
        EXPECT_EQ(Str(d, t + ".size"), "14px");
        EXPECT_EQ(Str(d, t + ".family"), "Arial,Times,Tahoma,sans-serif");
    }
    EXPECT_EQ(Str(d, "link.color"), "rgb(204,0,0)");
    EXPECT_EQ(Str(d, "link.size"), "14px");
    EXPECT_EQ(Str(d, "link.family"), "Times,Arial,Verdana,serif") << "the classic links";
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
        EXPECT_EQ(Str(p, n + ".opacity"), "1");
        EXPECT_EQ(Str(p, n + ".background"), "rgba(255,255,255,0.7)");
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
    const fs::path probe = ExportAndProbe(model, "desenho");
    WriteFileBytes(probe / "frames.html", FramesPage({{"site-phone", "index.html", 390},
                                                      {"theme-desktop", "blogger.html", 1000},
                                                      {"theme-phone", "blogger.html", 390}}));

    // The page itself at 1000 pixels; the frames at the same time in a second browser.
    ChromiumRun desktop(probe / "index.html", 1000, dir / "profile-desktop");
    ChromiumRun frames(probe / "frames.html", 1100, dir / "profile-frames");
    const Measures page = ParseProbe(desktop.Dom(), "data-probe");
    const std::string framed = frames.Dom();

    {
        SCOPED_TRACE("standards page, 1000 pixels");
        ExpectDesignedBlocks(page, model);
        EXPECT_EQ(Str(page, "title.natural"), "800x500") << "the page finds its picture";
        EXPECT_GE(Num(page, "linkbox.height"), 24.0) << "a link is a target a finger can hit";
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

// Designs of the modern pages' own values, each exported as the standards page and as the
// Blogger theme and both measured at 1000 pixels in one browser: the block's background is
// its colour at the opacity and nothing else of the block is translucent; every text of the
// blocks is in the design's stack at "Tamanho do Texto", posts included; and a design meant
// to be readable reads at 4.5:1 or better over its blocks whatever the picture below.
TEST_F(ExportsInBrowser, BlockColourFontAndSizeReachEveryTextOpaque) {
    const struct {
        const char* name;
        const char* blockHex;
        const char* textHex;
        const char* textFont;
        int textSize;
        int opacity;
        const char* background; // as computed
        const char* text;
    } designs[] = {
        {"escuro", "#202020", "#EEEEEE", "mono", 16, 80, "rgba(32,32,32,0.8)", "rgb(238,238,238)"},
        {"claro", "#FFF8E0", "#333333", "sistema", 10, 90, "rgba(255,248,224,0.9)",
         "rgb(51,51,51)"},
        {"opaco", "#E0F0FF", "#102030", "serifa", 20, 100, "rgb(224,240,255)", "rgb(16,32,48)"},
    };
    std::vector<Frame> frames;
    for (const auto& d : designs) {
        settings.TextSize = d.textSize;
        settings.Opaco = d.opacity;
        style.BlockHex = d.blockHex;
        style.TextHex = d.textHex;
        style.TextFont = d.textFont;
        style.LinkHex = "#FFAA00";
        style.BorderStyle = "solid";
        style.BorderHex = "#336699";
        ExportAndProbe(Model(800, 500), d.name);
        const std::string folder = std::string(d.name) + "/probe/";
        frames.push_back({std::string(d.name) + "-site", folder + "index.html", 1000});
        frames.push_back({std::string(d.name) + "-theme", folder + "blogger.html", 1000});
    }
    WriteFileBytes(dir / "frames.html", FramesPage(frames));
    const std::string dom = ChromiumRun(dir / "frames.html", 1100, dir / "profile").Dom();

    for (const auto& d : designs) {
        for (const char* page : {"site", "theme"}) {
            SCOPED_TRACE(std::string(d.name) + " " + page);
            const Measures m = ParseProbe(dom, std::string("data-probe-") + d.name + "-" + page);
            for (const char* block : {"posts", "perfil"}) {
                SCOPED_TRACE(block);
                const std::string b = block;
                EXPECT_EQ(Str(m, b + ".background"), d.background);
                EXPECT_EQ(Str(m, b + ".opacity"), "1");
                EXPECT_EQ(Str(m, b + ".borderColor"), "rgb(51,102,153)");
            }
            const std::string families = Squeezed(TextFontOrDefault(d.textFont).families);
            for (const char* text : {"text", "profile", "heading", "link"}) {
                SCOPED_TRACE(text);
                const std::string t = text;
                EXPECT_EQ(Str(m, t + ".opacity"), "1");
                EXPECT_EQ(Str(m, t + ".family"), families);
                if (t != "heading") {
                    EXPECT_EQ(Str(m, t + ".size"), std::to_string(d.textSize) + "px");
                }
                EXPECT_EQ(Str(m, t + ".color"), t == "link" ? "rgb(255,170,0)" : d.text);
            }
            const auto text = ParseColor(Str(m, "text.color"));
            const auto background = ParseColor(Str(m, "posts.background"));
            ASSERT_TRUE(text && background);
            EXPECT_GE(WorstContrast(*text, *background), 4.5);
        }
    }
}

} // namespace
} // namespace pagimar
