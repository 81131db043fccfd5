// The standards page in a real browser: headless Chromium lays the exported page out at a
// desktop width and at a phone's, and a probe script added to a copy of the page reports the
// blocks' boxes and computed styles back through the DOM.

#include "export/site_export.h"
#include "export_fixture.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

// SetUp looks for this path before any test runs, and ChromiumRun starts the same one, so the skip
// and the run cannot disagree.
constexpr const char* kChromium = "/usr/bin/chromium";

// Reports every measure as "key=value;" on the page's root element and to a parent frame.
constexpr const char* kProbe = R"js(<script>
addEventListener('load', function () {
  var out = [];
  function put(key, value) { out.push(key + '=' + String(value).replace(/[ ;="]/g, '')); }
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
  measure('title', 'img.pagimar-titulo');
  measure('posts', '.pagimar-posts');
  measure('perfil', '.pagimar-perfil');
  var img = document.querySelector('img.pagimar-titulo');
  put('title.natural', img ? img.naturalWidth + 'x' + img.naturalHeight : 0);
  var root = document.documentElement;
  put('page.scrollWidth', root.scrollWidth);
  put('page.clientWidth', root.clientWidth);
  put('page.scrollbarColor', getComputedStyle(root).scrollbarColor);
  var body = getComputedStyle(document.body);
  put('body.background', body.backgroundColor);
  put('body.image', body.backgroundImage.indexOf('1image_fnd.jpg') >= 0 ? 'strip' : 'none');
  var text = getComputedStyle(document.querySelector('.texto'));
  put('text.color', text.color);
  put('text.size', text.fontSize);
  var link = getComputedStyle(document.querySelector('.pagimar-perfil a'));
  put('link.color', link.color);
  put('link.size', link.fontSize);
  put('link.decoration', link.textDecorationLine);
  var result = out.join(';');
  root.setAttribute('data-probe', result);
  if (parent !== window) { parent.postMessage(result, '*'); }
});
</script>
)js";

// A phone-sized frame around the page: Chromium's headless window is never narrower than
// 500 pixels, a frame is as narrow as it is told and the page inside lays out to it.
constexpr const char* kPhoneFrame = R"(<!DOCTYPE html>
<html><body style="margin:0">
<iframe src="index.html" style="border:0;width:390px;height:844px"></iframe>
<script>addEventListener('message', function (e) {
  document.documentElement.setAttribute('data-probe', e.data);
});</script>
</body></html>
)";

using Measures = std::map<std::string, std::string>;

// Within single quotes the shell takes every character literally except the quote itself. That one
// is written by closing the quotes, adding an escaped quote and opening them again, so it's
// becomes 'it'\''s'.
std::string Quote(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Headless Chromium on a local page, started at once; Dom() waits for the DOM it dumps. Two
// runs overlap, which halves the test's time: most of a run is the browser starting up.
class ChromiumRun {
public:
    // The constructor returns as soon as the browser has been started. Each run needs a profile
    // folder of its own, because Chromium lets one process at a time own a profile and a second
    // start would be passed to the first.
    ChromiumRun(const fs::path& page, int windowWidth, const fs::path& profile)
        : pipe_(nullptr, pclose) {
        // The timeout ends a browser that hangs, and its non-zero exit status then fails the check
        // in Dom(). The virtual time budget gives the page's load event and the frame's message
        // time to happen before the DOM is printed.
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

    // Call this once for each run: it gives up the pipe at the end, so a second call would report
    // that the command cannot run.
    std::string Dom() {
        if (!pipe_) {
            ADD_FAILURE() << "cannot run " << command_;
            return {};
        }
        std::string dom;
        std::array<char, 65536> buffer;
        // The output is read until fread returns 0. Closing the pipe any earlier could cut the
        // browser off in the middle of its dump.
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe_.get())) > 0;) {
            dom.append(buffer.data(), n);
        }
        // Closing by hand gives the exit status, which the smart pointer's deleter would throw
        // away. The release keeps the destructor from closing the same pipe again.
        const int status = pclose(pipe_.release());
        EXPECT_EQ(status, 0) << command_;
        return dom;
    }

private:
    std::string command_;
    // The deleter is a plain function pointer, so the constructor has to supply pclose. If Dom()
    // is never called, the destructor closes the pipe and waits for the browser to end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe_;
};

// Turns "posts.left=20;posts.top=320" into a map of strings. A missing report yields an empty map,
// on which later lookups fail one by one without crashing.
Measures ParseProbe(const std::string& dom) {
    Measures m;
    // The equals sign and the quote belong to the search: the probe's own source also contains the
    // attribute's name, but followed by other characters, so only the attribute itself matches.
    const std::string key = "data-probe=\"";
    const std::size_t start = dom.find(key);
    if (start == std::string::npos) {
        ADD_FAILURE() << "the probe did not report; the DOM was:\n" << dom.substr(0, 2000);
        return m;
    }
    // The next quote ends the attribute because the probe strips quotes from its values. It strips
    // semicolons, equals signs and spaces too, which keeps the splitting below unambiguous and
    // explains colours such as "rgb(51,102,153)".
    const std::size_t end = dom.find('"', start + key.size());
    std::stringstream items(dom.substr(start + key.size(), end - start - key.size()));
    for (std::string item; std::getline(items, item, ';');) {
        const std::size_t eq = item.find('=');
        m[item.substr(0, eq)] = eq == std::string::npos ? "" : item.substr(eq + 1);
    }
    return m;
}

// A missing measure returns NAN, for which every comparison used here is false, so the caller's
// expectation fails too. Text that does not begin with a number makes stod throw.
double Num(const Measures& m, const std::string& key) {
    const auto it = m.find(key);
    if (it == m.end()) {
        ADD_FAILURE() << "no measure " << key;
        return NAN;
    }
    return std::stod(it->second);
}

// The placeholder equals none of the expected values, so a missing measure shows up in the failure
// message as "(none)".
std::string Str(const Measures& m, const std::string& key) {
    const auto it = m.find(key);
    return it == m.end() ? "(none)" : it->second;
}

class SiteInBrowser : public test::ExportFixture {
protected:
    fs::path site = dir / "site";
    fs::path probe = dir / "probe";

    // Skipping here, before the test body, means that nothing is exported or started on a machine
    // without the browser.
    void SetUp() override {
        if (!fs::exists(kChromium)) {
            GTEST_SKIP() << kChromium << " is not installed (Debian package chromium); the "
                         << "page cannot be measured in a browser";
        }
    }

    // Exports the page, then makes the probed copy: the written files stay untouched.
    void ExportAndProbe(const PageModel& model) {
        ExportSite(model, site);
        // The pictures are copied along with the page because it refers to them by relative paths.
        fs::copy(site, probe, fs::copy_options::recursive);
        std::string html = ReadFileBytes(probe / "index.html");
        // The last closing tag is the one wanted. The probe goes just before it, so it belongs to
        // the body, and it waits for the load event before measuring.
        const std::size_t end = html.rfind("</body>");
        ASSERT_NE(end, std::string::npos);
        html.insert(end, kProbe);
        WriteFileBytes(probe / "index.html", html);
        // The frame names index.html without a folder, so this file has to sit beside the probed
        // page.
        WriteFileBytes(probe / "phone.html", kPhoneFrame);
    }

    // The page at 1000 pixels wide, and in a 390-pixel frame.
    std::pair<Measures, Measures> Measure() {
        // Both browsers are created before either DOM is read, which is what makes them overlap.
        // The phone's window is 500 wide, but the page inside lays out to the frame's 390.
        ChromiumRun desktop(probe / "index.html", 1000, dir / "profile-desktop");
        ChromiumRun phone(probe / "phone.html", 500, dir / "profile-phone");
        Measures d = ParseProbe(desktop.Dom());
        return {d, ParseProbe(phone.Dom())};
    }
};

// The sizes and positions are chosen so that the desktop layout could not fit a phone: the profile
// ends at 560 + 200 = 760 pixels, far beyond the 390 of the frame.
TEST_F(SiteInBrowser, BlocksSitWhereDesignedAndPhonesGetOneColumn) {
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
    // The probed copy must exist before Measure() runs, since both browsers open files from it.
    ExportAndProbe(model);

    const auto [d, p] = Measure();
    // The title starts at the page's corner and the blocks at the coordinates set above. The probe
    // adds the scroll offset, so these are positions on the page and not in the window.
    const struct {
        const char* name;
        const PageBlock* block;          // null: the title picture
        double left, top, width, height; // height < 0: grows with its content
    } boxes[] = {
        {"title", nullptr, 0, 0, 800, 500},
        {"posts", &model.posts, 20, 320, 400, 250},
        {"perfil", &model.profile, 560, 150, 200, -1},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        const std::string n = b.name;
        EXPECT_NEAR(Num(d, n + ".left"), b.left, 1.0);
        EXPECT_NEAR(Num(d, n + ".top"), b.top, 1.0);
        EXPECT_NEAR(Num(d, n + ".width"), b.width, 1.0);
        // A negative height marks the block with no fixed height. Its exact size depends on the
        // fonts installed, so only a lower bound can be checked.
        if (b.height >= 0) {
            EXPECT_NEAR(Num(d, n + ".height"), b.height, 1.0);
        } else {
            EXPECT_GT(Num(d, n + ".height"), 100.0) << "the sample profile fills it";
        }
        if (b.block != nullptr) {
            EXPECT_NEAR(Num(d, n + ".opacity"), 0.7, 0.001);
            EXPECT_EQ(Str(d, n + ".borderStyle"), "solid");
            // The browser reports colours in decimal: "#336699" has the channels 33, 66 and 99 in
            // hex, which are 51, 102 and 153.
            EXPECT_EQ(Str(d, n + ".borderColor"), "rgb(51,102,153)");
            EXPECT_EQ(Str(d, n + ".scrollbarColor"), "rgb(128,128,128)rgb(255,255,255)");
        }
    }
    EXPECT_EQ(Str(d, "title.natural"), "800x500") << "the page finds its picture";
    // The thumb's colour comes first and the track's second, with no space between them because
    // the probe removes it. The page's track is its background, "#F0E0D0", while the blocks' track
    // above is their own white.
    EXPECT_EQ(Str(d, "page.scrollbarColor"), "rgb(128,128,128)rgb(240,224,208)");
    EXPECT_EQ(Str(d, "body.background"), "rgb(240,224,208)");
    EXPECT_EQ(Str(d, "body.image"), "strip");
    EXPECT_EQ(Str(d, "text.color"), "rgb(34,34,34)");
    EXPECT_EQ(Str(d, "text.size"), "14px");
    EXPECT_EQ(Str(d, "link.color"), "rgb(204,0,0)");
    EXPECT_EQ(Str(d, "link.size"), "14px");
    EXPECT_EQ(Str(d, "link.decoration"), "underline");

    // The client width leaves out any vertical scroll bar that takes up room, so a range is
    // accepted, and the later checks use the measured width instead of 390.
    const double width = Num(p, "page.clientWidth");
    EXPECT_LE(width, 390.0);
    EXPECT_GT(width, 350.0);
    EXPECT_LE(Num(p, "page.scrollWidth"), 390.0) << "nothing scrolls sideways";
    EXPECT_NEAR(Num(p, "title.left"), 0, 1.0);
    EXPECT_NEAR(Num(p, "title.width"), width, 1.0) << "the picture fits the screen";
    // The designed picture is 800 by 500, so a full 390 pixels of width would give 243.75 of
    // height. The width is a double, so the division keeps its fraction.
    EXPECT_NEAR(Num(p, "title.height"), width * 500 / 800, 1.0) << "and keeps its proportions";
    // Holds the bottom edge of whatever was placed last, starting with the picture. Each block
    // must begin at or under it and then moves it down, which fixes the order as title, posts,
    // profile.
    double below = Num(p, "title.top") + Num(p, "title.height");
    for (const char* name : {"posts", "perfil"}) {
        SCOPED_TRACE(name);
        const std::string n = name;
        EXPECT_GE(Num(p, n + ".left"), 0.0);
        EXPECT_LE(Num(p, n + ".left") + Num(p, n + ".width"), width + 0.5);
        // The 40 pixels leave room for margins at the sides, while a block still at its designed
        // width of 200 would fail.
        EXPECT_GT(Num(p, n + ".width"), width - 40) << "one column, the screen's width";
        EXPECT_GE(Num(p, n + ".top"), below - 0.5) << "stacked, not overlapping";
        below = Num(p, n + ".top") + Num(p, n + ".height");
        EXPECT_NEAR(Num(p, n + ".opacity"), 0.7, 0.001);
    }
}

} // namespace
} // namespace pagimar
