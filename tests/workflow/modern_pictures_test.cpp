// The modern pages' pictures: the title picture without the block titles, which travel with
// their blocks as pictures of their own, and where a browser puts those on a wide screen and
// on a phone.

#include "export/site_export.h"
#include "picture/codec/png_decoder.h"
#include "picture/compose/composed_pictures.h"
#include "picture/reduce.h"
#include "test_support.h"
#include "workflow/modern_pictures.h"
#include "workflow/picture_layout.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace pagimar {
namespace {

namespace fs = std::filesystem;

Bitmap Working(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = b.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(200 - y / 4);
            p[1] = static_cast<std::uint8_t>(180 - x / 8);
            p[2] = 90;
        }
    }
    return b;
}

TLayoutSettings Settings() {
    TLayoutSettings s;
    s.titulopag = "Meu Blog";
    s.HorTit = 300;
    s.VerTit = 20;
    s.PostsName = "Posts";
    s.HorMen = 40;
    s.VerMen = 200;
    s.LarMens = 500;
    s.PerfilName = "Perfil";
    s.HorPerfil = 640;
    s.VerPerfil = 200;
    s.LarPerfil = 300;
    s.comfundo = false;
    return s;
}

TStyleState Style() {
    TStyleState style;
    style.TitleFontName = "DejaVu Sans";
    style.TitleFontSize = 60;
    style.TitleColor = 0x0000FF; // red, as a TColor is blue-green-red
    style.ShadowColor = 0x000000;
    return style;
}

// The mean difference per channel of two pictures over a box.
double MeanDifference(const Bitmap& a, const Bitmap& b, int left, int top, int width, int height) {
    long long sum = 0;
    for (int y = top; y < top + height; ++y) {
        for (int i = 3 * left; i < 3 * (left + width); ++i) {
            sum += std::abs(a.Row(y)[i] - b.Row(y)[i]);
        }
    }
    return static_cast<double>(sum) / (3.0 * width * height);
}

// The 2x title picture is the 1x one drawn with twice the pixels: brought down to 1x it
// matches it, the page title included, and without a source there is none.
TEST(ModernPictures, TwiceThePixelsShowTheSamePicture) {
    const Bitmap large = Working(2000, 1000);
    const Bitmap working = ReducePicture(large, 1000);
    const Bitmap twice = ReducePicture(large, 2000);
    const TLayoutSettings settings = Settings();
    const ModernPictures modern = MakeModernPictures(working, settings, Style(), &twice);
    ASSERT_TRUE(modern.composed2x);
    EXPECT_EQ(modern.composed2x->Width(), 2000);
    EXPECT_FALSE(modern.composed2x->HasStrip());
    const Bitmap& shown = modern.composed->Shown();
    const Bitmap down = ReducePicture(modern.composed2x->Shown(), 1000);
    ASSERT_EQ(down.Height(), shown.Height());
    EXPECT_LT(MeanDifference(down, shown, 0, 0, 1000, 500), 2.0);
    // The page title's red ink covers the same box, to a pixel: not moved, not larger.
    const auto inkBox = [](const Bitmap& b) {
        std::array<int, 4> box{b.Width(), b.Height(), -1, -1}; // left, top, right, bottom
        for (int y = 0; y < b.Height(); ++y) {
            for (int x = 0; x < b.Width(); ++x) {
                const std::uint8_t* p = b.Row(y) + 3 * x;
                if (p[2] > 200 && p[1] < 60 && p[0] < 60) { // rows are blue, green, red
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                           std::max(box[3], y)};
                }
            }
        }
        return box;
    };
    const std::array<int, 4> once = inkBox(shown);
    const std::array<int, 4> twiceDown = inkBox(down);
    ASSERT_GT(once[2], once[0] + 100) << "no title ink";
    // It starts at the same pixel; advances rounded at each size may stretch it by a pixel or
    // two in a hundred.
    EXPECT_NEAR(twiceDown[0], once[0], 1);
    EXPECT_NEAR(twiceDown[1], once[1], 1);
    EXPECT_NEAR(twiceDown[2], once[2], 1 + (once[2] - once[0]) / 50);
    EXPECT_NEAR(twiceDown[3], once[3], 1 + (once[3] - once[1]) / 50);

    EXPECT_FALSE(MakeModernPictures(working, settings, Style()).composed2x);
    const Bitmap none;
    EXPECT_FALSE(MakeModernPictures(working, settings, Style(), &none).composed2x);
}

TEST(ModernPictures, BlockTitlesLeaveThePictureAndTheirImagesHoldThem) {
    const Bitmap working = Working(1000, 600);
    const struct {
        const char* what;
        std::string posts;
        std::string profile;
    } cases[] = {
        {"both titles", "Posts", "Perfil"},
        {"no posts title", "", "Perfil"},
        {"accented titles", "Notícias", "Ação"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TLayoutSettings settings = Settings();
        settings.PostsName = c.posts;
        settings.PerfilName = c.profile;
        const TStyleState style = Style();
        const ModernPictures modern = MakeModernPictures(working, settings, style);
        const std::vector<TextStamp> stamps = TitleStamps(settings, style);
        const Bitmap& shown = modern.composed->Shown();
        const auto classicPictures = ComposePictures(working, stamps, false);
        const auto barePictures = ComposePictures(working, {}, false);
        const Bitmap& classic = classicPictures->Shown();
        const Bitmap& bare = barePictures->Shown();
        ASSERT_EQ(shown.Width(), 1000);
        ASSERT_EQ(shown.Height(), 600);
        EXPECT_FALSE(modern.composed->HasStrip());

        const struct {
            const char* which;
            const std::optional<BlockTitleImage>& image;
            bool titled;
        } blocks[] = {{"posts", modern.titles.posts, !c.posts.empty()},
                      {"perfil", modern.titles.profile, !c.profile.empty()}};
        for (const auto& b : blocks) {
            SCOPED_TRACE(b.which);
            ASSERT_EQ(b.image.has_value(), b.titled);
            if (!b.image) {
                continue;
            }
            const BlockTitleImage& t = *b.image;
            // Where the classic picture has the title, the modern one has the bare picture.
            EXPECT_GT(MeanDifference(classic, bare, t.left, t.top, t.width, t.height), 10);
            EXPECT_LT(MeanDifference(shown, bare, t.left, t.top, t.width, t.height), 1);
            // The image decodes (over white, as the program's decoder shows it) to the title's
            // red and the shadow's black on a white ground.
            const std::string& png = t.png;
            const Bitmap decoded =
                DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
            ASSERT_EQ(decoded.Width(), t.width);
            ASSERT_EQ(decoded.Height(), t.height);
            // The same title at twice the pixels, for dense screens: twice the box, to the
            // rounding of the advances.
            const Bitmap twice = DecodePng(
                std::span(reinterpret_cast<const std::uint8_t*>(t.png2x.data()), t.png2x.size()));
            EXPECT_NEAR(twice.Width(), 2 * t.width, 2 + t.width / 50);
            EXPECT_NEAR(twice.Height(), 2 * t.height, 2);
            int red = 0, black = 0, white = 0;
            for (int y = 0; y < decoded.Height(); ++y) {
                for (int x = 0; x < decoded.Width(); ++x) {
                    const std::uint8_t* p = decoded.Row(y) + 3 * x;
                    const int bgr = p[0] | p[1] << 8 | p[2] << 16;
                    red += bgr == 0xFE0000 ? 1 : 0; // InkColor moves red into 1..254
                    black += bgr == 0x010000 ? 1 : 0;
                    white += bgr == 0xFFFFFF ? 1 : 0;
                }
            }
            EXPECT_GT(red, 200);
            EXPECT_GT(black, 50);
            EXPECT_EQ(red + black + white, t.width * t.height) << "a pixel of another colour";
            EXPECT_GT(white, red);
        }
        // The page title stays: the modern picture has it as the classic one does.
        const int titleWidth = static_cast<int>(MeasureText("Meu Blog", "DejaVu Sans", 60).width);
        const int titleHeight = MeasureText("Meu Blog", "DejaVu Sans", 60).height;
        EXPECT_GT(MeanDifference(shown, bare, 300, 20, titleWidth, titleHeight), 10);
        EXPECT_LT(MeanDifference(shown, classic, 300, 20, titleWidth, titleHeight), 1);
    }
}

// ---- in a browser ----

constexpr const char* kChromium = "/usr/bin/chromium";

std::string Quote(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Headless Chromium's DOM of a local page once it has loaded.
std::string DumpDom(const fs::path& page, const fs::path& profile) {
    std::string command = std::string("timeout 60 ") + kChromium +
                          " --headless --disable-gpu --no-first-run"
                          " --disable-background-networking --disable-component-update"
                          " --disable-sync --disable-dev-shm-usage --user-data-dir=" +
                          Quote(profile) +
                          " --window-size=1200,900 --virtual-time-budget=10000 --dump-dom " +
                          Quote("file://" + page.string());
    if (geteuid() == 0) {
        command += " --no-sandbox";
    }
    command += " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string dom;
    std::array<char, 65536> buffer;
    for (std::size_t n;
         pipe && (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) {
        dom.append(buffer.data(), n);
    }
    return dom;
}

// Each frame reports the boxes of the title images and of the blocks, and whether the images
// loaded, to the page of frames, which keeps them as data-probe-<frame>.
constexpr const char* kProbe = R"js(<script>
addEventListener('load', function () {
  var out = [];
  ['.pagimar-titulo', '.pagimar-titulo-posts', '.pagimar-titulo-perfil', '.pagimar-posts',
   '.pagimar-perfil'].forEach(function (selector) {
    var e = document.querySelector(selector);
    if (!e) { return; }
    var r = e.getBoundingClientRect(), n = selector.substring(1);
    out.push(n + '.left=' + (r.left + scrollX), n + '.top=' + (r.top + scrollY),
             n + '.width=' + r.width, n + '.height=' + r.height);
    if (e.naturalWidth !== undefined) { out.push(n + '.natural=' + e.naturalWidth); }
  });
  parent.postMessage(window.name + '|' + out.join(';'), '*');
});
</script>
)js";

std::map<std::string, double> Probe(const std::string& dom, const std::string& frame) {
    std::map<std::string, double> m;
    const std::string key = "data-probe-" + frame + "=\"";
    const std::size_t start = dom.find(key);
    if (start == std::string::npos) {
        ADD_FAILURE() << "no measures from " << frame << "; the DOM was:\n" << dom.substr(0, 2000);
        return m;
    }
    const std::size_t end = dom.find('"', start + key.size());
    std::stringstream items(dom.substr(start + key.size(), end - start - key.size()));
    for (std::string item; std::getline(items, item, ';');) {
        const std::size_t eq = item.find('=');
        m[item.substr(0, eq)] = std::stod(item.substr(eq + 1));
    }
    return m;
}

TEST(ModernPictures, TitleImagesStandAtTheStampsAndAboveTheirBlocksOnAPhone) {
    if (!fs::exists(kChromium)) {
        GTEST_SKIP() << kChromium << " is not installed (Debian package chromium)";
    }
    test::TempDir dir;
    const TLayoutSettings settings = Settings();
    const TStyleState style = Style();
    ModernPictures modern = MakeModernPictures(Working(1000, 600), settings, style);
    ASSERT_TRUE(modern.titles.posts && modern.titles.profile);
    const BlockTitleImages titles = modern.titles;
    const PageModel model = BuildPageModel(settings, style, modern.composed, modern.titles);
    const fs::path site = dir / "site";
    ExportSite(model, site);
    std::string html = test::ReadFileBytes(site / "index.html");
    html.insert(html.rfind("</body>"), kProbe);
    test::WriteFileBytes(site / "probe.html", html);
    test::WriteFileBytes(
        dir / "frames.html",
        "<!DOCTYPE html><html><body style=\"margin:0\">"
        "<iframe name=\"desk\" src=\"site/probe.html\" style=\"border:0;width:1000px;"
        "height:900px\"></iframe><iframe name=\"phone\" src=\"site/probe.html\" "
        "style=\"border:0;width:390px;height:844px\"></iframe><script>"
        "addEventListener('message', function (e) { var bar = e.data.indexOf('|');"
        "document.documentElement.setAttribute('data-probe-' + e.data.substring(0, bar),"
        " e.data.substring(bar + 1)); });</script></body></html>");
    const std::string dom = DumpDom(dir / "frames.html", dir / "profile");

    const struct {
        const char* cls;
        const char* block;
        const BlockTitleImage& image;
    } cases[] = {{"pagimar-titulo-posts", "pagimar-posts", *titles.posts},
                 {"pagimar-titulo-perfil", "pagimar-perfil", *titles.profile}};
    const auto desk = Probe(dom, "desk");
    const auto phone = Probe(dom, "phone");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        const std::string n = c.cls;
        const std::string b = c.block;
        // A wide screen: the picture at the stamp's pixels, at its own size.
        EXPECT_EQ(desk.at(n + ".natural"), c.image.width);
        EXPECT_NEAR(desk.at(n + ".left"), c.image.left, 0.01);
        EXPECT_NEAR(desk.at(n + ".top"), c.image.top, 0.01);
        EXPECT_NEAR(desk.at(n + ".width"), c.image.width, 0.01);
        EXPECT_NEAR(desk.at(n + ".height"), c.image.height, 0.01);
        // A phone: in the column, right above its block, within the screen.
        const double bottom = phone.at(n + ".top") + phone.at(n + ".height");
        EXPECT_NEAR(bottom, phone.at(b + ".top"), 0.5);
        EXPECT_GE(phone.at(n + ".left"), 0);
        EXPECT_LE(phone.at(n + ".left") + phone.at(n + ".width"), 390.5);
        EXPECT_NEAR(phone.at(n + ".left"), phone.at(b + ".left"), 0.5);
        EXPECT_GT(phone.at(n + ".height"), 20);
    }
    // The column's order: the picture, the posts title, the posts, the profile title.
    EXPECT_GE(phone.at("pagimar-titulo-posts.top"),
              phone.at("pagimar-titulo.top") + phone.at("pagimar-titulo.height") - 0.5);
    EXPECT_GE(phone.at("pagimar-titulo-perfil.top"),
              phone.at("pagimar-posts.top") + phone.at("pagimar-posts.height") - 0.5);
}

} // namespace
} // namespace pagimar
