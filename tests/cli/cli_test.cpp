/*
 * Runs whole command lines through RunCli and checks three things: the exit code, the text on the
 * two output streams, and the files left on disk. The tests that need a picture write one into a
 * temporary folder, and the run puts its images folder, page and template beside that picture, so
 * one test's files never meet another's. Value forms are checked one level lower, on the Options
 * that ParseOptions returns, and one test starts the built program through the shell. Exit code 2
 * goes with a bad command line and the usage text, 1 with a run that failed, and 0 with success
 * even when warnings were printed.
 */
#include "../export/read_zip.h"
#include "cli/cli.h"
#include "cli/options.h"
#include "picture/codec/jpeg_encoder.h"
#include "picture/codec/picture_loader.h"
#include "run_cli.h"
#include "settings/layout_settings.h"
#include "settings/style_state.h"
#include "test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace pagimar::cli {
namespace {

using test::ReadFileBytes;
using test::TempDir;
namespace fs = std::filesystem;

// Writes a blank 800 by 600 picture as layout.jpg and returns its path. The name is fixed, so a
// second call on the same folder replaces the first picture. The width matters to callers: the
// hosted pictures test expects 800 back, and the warning test needs a title that does not fit in
// it.
fs::path MakePicture(const fs::path& folder) {
    // Large enough for the default design's titles, which would otherwise be warned of.
    Bitmap picture(800, 600);
    const fs::path file = folder / "layout.jpg";
    test::WriteFileBytes(file, EncodeJpeg(picture, 90));
    return file;
}

// The service name is matched in any letter case: "bLoGgEr" still gives blogger.txt.
TEST(Cli, ServiceRunWritesPicturesPageAndTemplate) {
    TempDir dir;
    const fs::path picture = MakePicture(dir.path());
    Result r = RunCli({"--set", "titulopag=Meu Diário", "--service", "bLoGgEr", picture.string()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* name :
         {"images/1image.jpg", "images/1image_fnd.jpg", "preview.html", "blogger.txt"}) {
        // Each file must be both on disk and named on stdout, so a file written but not reported
        // fails here too.
        EXPECT_TRUE(fs::exists(dir / name)) << name;
        EXPECT_NE(r.out.find(name), std::string::npos) << r.out;
    }
    // The save rewrote the page without marks.
    EXPECT_EQ(ReadFileBytes(dir / "preview.html").find("z-index=15"), std::string::npos);
    // The title goes in as UTF-8, where á takes two bytes, and must come out of the page as the
    // single Latin-1 byte E1. The escape ends at the r, which is no hex digit, so the literal
    // holds exactly that one byte.
    EXPECT_NE(ReadFileBytes(dir / "preview.html").find("<title>Meu Di\xE1rio</title>"),
              std::string::npos);
}

// What would look wrong once published is a warning line; the run still succeeds.
TEST(Cli, LayoutWarningsArePrintedAndTheRunSucceeds) {
    // The long title together with HorTit=600 is what runs past the edge of the 800 pixel picture.
    // The service test, with a short title and no HorTit, expects stderr to stay empty.
    TempDir dir;
    Result r = RunCli({"--set", "HorTit=600", "--set",
                       "titulopag=Diário de uma longa viagem pelo interior",
                       MakePicture(dir.path()).string()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // The whole of stderr is compared, so the warning must come once and alone. A run without
    // --export prints no weight lines.
    EXPECT_EQ(r.err,
              "pagimar-cli: aviso: O título da página \"Diário de uma longa viagem pelo interior\" "
              "passa da borda da imagem e fica cortado.\n");
    // The page is still written: a warning neither stops the run nor changes its exit code.
    EXPECT_TRUE(fs::exists(dir / "preview.html"));
}

// Each export's weight follows it; a Blogger theme heavier than a megabyte (its pictures travel
// inside it) is told what helps, and the run still succeeds.
TEST(Cli, ExportsTellTheirWeightAndAHeavyBloggerThemeIsWarnedOf) {
    TempDir dir;
    // Two exports in one run, so that the order of the weight lines can be checked as well as
    // their form.
    Result light =
        RunCli({"--export", "site=" + (dir / "site").string(), "--export",
                "blogger=" + (dir / "light.xml").string(), MakePicture(dir.path()).string()});
    ASSERT_EQ(light.code, kExitOk) << light.err;
    // The site was asked for first, so its line must open stderr. The plural "arquivos" goes with
    // its several files.
    EXPECT_TRUE(std::regex_search(light.err, std::regex("^pagimar-cli: site: [0-9]+ KB em [0-9]+ "
                                                        "arquivos\n")))
        << light.err;
    // The theme is a single file, so the line says "1 arquivo" in the singular, and being the last
    // export it must close stderr.
    EXPECT_TRUE(std::regex_search(light.err,
                                  std::regex("\npagimar-cli: blogger: [0-9]+ KB em 1 arquivo\n$")))
        << light.err;

    // Noise does not compress: a picture of it makes a heavy theme.
    Bitmap noise(1600, 1200);
    // A fixed seed gives the same noise, and so the same theme weight, in each run of the test.
    // The unsigned arithmetic wraps at 32 bits by definition, and the top byte is taken because
    // the low bits of such a generator repeat after short periods.
    std::uint32_t seed = 12345;
    for (int y = 0; y < noise.Height(); ++y) {
        for (std::size_t i = 0; i < noise.RowBytes(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            noise.Row(y)[i] = static_cast<std::uint8_t>(seed >> 24);
        }
    }
    // A folder of its own keeps the heavy run's images and page apart from those of the light run.
    const fs::path heavyFolder = dir / "heavy";
    fs::create_directories(heavyFolder);
    test::WriteFileBytes(heavyFolder / "layout.jpg", EncodeJpeg(noise, 95));
    const fs::path theme = heavyFolder / "heavy.xml";
    Result heavy =
        RunCli({"--export", "blogger=" + theme.string(), (heavyFolder / "layout.jpg").string()});
    ASSERT_EQ(heavy.code, kExitOk) << heavy.err;
    // Checked before the warning is looked for: if the theme came out at a megabyte or less, the
    // test stops here instead of blaming the warning for being absent.
    ASSERT_GT(fs::file_size(theme), 1024u * 1024u);
    // The warning names the theme by its absolute path, whatever form was typed after "blogger=".
    EXPECT_NE(
        heavy.err.find("pagimar-cli: aviso: O tema \"" + fs::absolute(theme).string() + "\" tem "),
        std::string::npos)
        << heavy.err;
    EXPECT_NE(heavy.err.find(" MB, porque as imagens vão dentro dele."), std::string::npos);
    // The other side of the limit: the blank picture's theme must bring no warning.
    EXPECT_EQ(light.err.find("aviso"), std::string::npos);
}

// A picture wider than the width asked is reduced before anything is composed; the design
// written keeps the width.
TEST(Cli, PictureWidthReducesAWidePicture) {
    TempDir dir;
    const fs::path picture = dir / "grande.jpg";
    // 2000 by 1000 reduced to a width of 1200 keeps its proportions: 1000 * 1200 / 2000 gives the
    // height of 600 expected below.
    test::WriteFileBytes(picture, EncodeJpeg(Bitmap(2000, 1000), 90));
    Result r = RunCli({"--set", "PictureWidth=1200", "--write-design", (dir / "d.pagimar").string(),
                       picture.string()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const Bitmap composed = LoadPicture(dir / "images/1image.jpg");
    EXPECT_EQ(composed.Width(), 1200);
    EXPECT_EQ(composed.Height(), 600);
    // The design file spells this key with a small p, unlike the name that --set takes.
    EXPECT_NE(ReadFileBytes(dir / "d.pagimar").find("\"pictureWidth\": 1200"), std::string::npos);

    // The design brings the width back; a narrower picture is never enlarged.
    fs::remove_all(dir / "images");
    // No PICTURE and no --set here, so both the picture and the width have to come from the
    // design. The images folder was removed just before, so the file measured next can only be
    // from this run.
    ASSERT_EQ(RunCli({"--design", (dir / "d.pagimar").string()}).code, kExitOk);
    EXPECT_EQ(LoadPicture(dir / "images/1image.jpg").Width(), 1200);
    // These two runs start from the 2000 pixel file again and name no design, so the 1200 of the
    // earlier runs must not linger: 1600 is obeyed.
    ASSERT_EQ(RunCli({"--set", "PictureWidth=1600", picture.string()}).code, kExitOk);
    EXPECT_EQ(LoadPicture(dir / "images/1image.jpg").Width(), 1600);
    // Zero turns the reduction off, and the picture keeps its own 2000 pixels.
    ASSERT_EQ(RunCli({"--set", "PictureWidth=0", picture.string()}).code, kExitOk);
    EXPECT_EQ(LoadPicture(dir / "images/1image.jpg").Width(), 2000);
}

// A picture reduced from one with twice the pixels gives the modern pages a 2x title picture
// with srcset; one without them does not.
TEST(Cli, TwiceThePixelsWhereThePictureHasThem) {
    TempDir dir;
    // With PictureWidth=1200 a 2x picture needs 2400 pixels. The first width has exactly that
    // many, the limit that must still count; 2000 falls short and must give no 2x files at all.
    for (const auto& [width, twice] : {std::pair{2400, true}, std::pair{2000, false}}) {
        // Each width gets its own folder, so a 2x file from the first round cannot be found in the
        // second.
        const fs::path folder = dir / std::to_string(width);
        fs::create_directories(folder);
        test::WriteFileBytes(folder / "grande.jpg", EncodeJpeg(Bitmap(width, width / 2), 90));
        Result r =
            RunCli({"--set", "PictureWidth=1200", "--export", "site=" + (folder / "site").string(),
                    "--export", "wordpress=" + (folder / "tema.zip").string(),
                    (folder / "grande.jpg").string()});
        ASSERT_EQ(r.code, kExitOk) << r.err;
        const std::string index = ReadFileBytes(folder / "site/index.html");
        const std::map<std::string, std::string> zip = test::ReadZip(folder / "tema.zip");
        bool zipHasTwice = false;
        // Only the end of the entry name is compared, which leaves the theme's folder name inside
        // the archive out of the test.
        for (const auto& [name, bytes] : zip) {
            zipHasTwice = zipHasTwice || name.ends_with("/assets/images/1image-2x.jpg");
        }
        EXPECT_EQ(zipHasTwice, twice) << width;
        // Block titles are text: drawn at twice the pixels whatever the picture.
        EXPECT_TRUE(fs::is_regular_file(folder / "site/images/titulo-posts-2x.png"));
        EXPECT_NE(index.find(" srcset=\"images/titulo-posts.png 1x, images/titulo-posts-2x.png "
                             "2x\""),
                  std::string::npos)
            << index;
        // Here the 2x file keeps all 2400 pixels of the source, while the 1x file is the one
        // reduced to 1200.
        if (twice) {
            EXPECT_EQ(LoadPicture(folder / "site/images/1image-2x.jpg").Width(), 2400);
            EXPECT_EQ(LoadPicture(folder / "site/images/1image.jpg").Width(), 1200);
            EXPECT_NE(index.find(" srcset=\"images/1image.jpg 1x, images/1image-2x.jpg 2x\""),
                      std::string::npos)
                << index;
            // The WebP beside the JPEG has its 2x too, and the preload names both.
            EXPECT_EQ(LoadPicture(folder / "site/images/1image-2x.webp").Width(), 2400);
            EXPECT_NE(index.find("<source type=\"image/webp\" srcset=\"images/1image.webp 1x, "
                                 "images/1image-2x.webp 2x\">"),
                      std::string::npos)
                << index;
            EXPECT_NE(
                index.find(" imagesrcset=\"images/1image.webp 1x, images/1image-2x.webp 2x\""),
                std::string::npos)
                << index;
        } else {
            // Neither the files nor a mention of them may remain, since a srcset naming an absent
            // file would leave dense screens with a broken picture.
            EXPECT_FALSE(fs::exists(folder / "site/images/1image-2x.jpg"));
            EXPECT_FALSE(fs::exists(folder / "site/images/1image-2x.webp"));
            EXPECT_EQ(index.find("1image-2x"), std::string::npos) << index;
        }
    }
}

// With a picture address the Blogger theme points at the pictures there and carries none; they
// are written beside it for the person to upload.
TEST(Cli, BloggerThemeWithHostedPictures) {
    TempDir dir;
    // The theme's file name also names the folder of pictures to upload: tema.xml gets
    // tema-imagens beside it.
    const fs::path theme = dir / "tema.xml";
    // The & in the address is there on purpose, as it has to be written differently in the two
    // places where the theme uses the address.
    Result r = RunCli({"--set", "PictureAddress=https://fotos.example/a&b", "--export",
                       "blogger=" + theme.string(), MakePicture(dir.path()).string()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const std::string xml = ReadFileBytes(theme);
    EXPECT_EQ(xml.find("data:image"), std::string::npos);
    // Inside the style's url() the & stays as typed, while the src attribute checked next must
    // carry it as &amp;.
    EXPECT_NE(xml.find("url(https://fotos.example/a&b/1image.jpg)"), std::string::npos);
    EXPECT_NE(xml.find("src=\"https://fotos.example/a&amp;b/titulo-posts.png\""), std::string::npos)
        << xml;
    // A limit on the size as well, so that picture data carried in some form other than a data:
    // address would still be noticed.
    EXPECT_LT(fs::file_size(theme), 30u * 1024u);
    for (const char* name :
         {"1image.jpg", "1image_fnd.jpg", "titulo-posts.png", "titulo-perfil.png"}) {
        EXPECT_TRUE(fs::is_regular_file(dir / "tema-imagens" / name)) << name;
    }
    // The picture to upload is the composed one at its full width, the 800 pixels of MakePicture.
    EXPECT_EQ(LoadPicture(dir / "tema-imagens/1image.jpg").Width(), 800);
}

// The counterpart of the service run: with no --service the page keeps its marks and no template
// is written. Setting comfundo to false also leaves out 1image_fnd.jpg, which the service run does
// write.
TEST(Cli, WithoutServiceWritesThePreviewWithMarks) {
    TempDir dir;
    Result r = RunCli({"--set", "comfundo=false", MakePicture(dir.path()).string()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_NE(ReadFileBytes(dir / "preview.html").find("z-index=15"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "images" / "1image_fnd.jpg"));
    EXPECT_FALSE(fs::exists(dir / "blogger.txt"));
}

// Only ParseOptions runs here, so x.jpg need not exist; it stands in the list because a command
// line without a PICTURE is refused.
TEST(Cli, ValueForms) {
    // Some values are stored differently from how they are typed. Hex texts are put in capitals:
    // #ff00aa becomes "#FF00AA". TitleColor and ShadowColor become numbers with red in the lowest
    // byte, so #FF0000 is 0x0000FF. Style words are put in small letters and "regular" is stored
    // as an empty string, but another name such as "Semi Bold" is kept as typed. The value starts
    // after the first equals sign, so "titulopag=a=b" gives "a=b".
    const struct {
        const char* assignment;
        // A test per row instead of an expected value, because the fields differ in type and lie
        // partly in settings and partly in style.
        std::function<bool(const Options&)> holds;
    } cases[] = {
        {"AltMens=800", [](const Options& o) { return o.settings.AltMens == 800; }},
        {"HorMen=+3", [](const Options& o) { return o.settings.HorMen == 3; }},
        {"comfundo=0", [](const Options& o) { return !o.settings.comfundo; }},
        {"LinkSub=TRUE", [](const Options& o) { return o.settings.LinkSub; }},
        {"Infin_Mens=false", [](const Options& o) { return !o.settings.Infin_Mens; }},
        {"VisSub=1", [](const Options& o) { return o.settings.VisSub; }},
        {"PostsName=Notícias ☃",
         [](const Options& o) { return o.settings.PostsName == "Notícias ☃"; }},
        {"titulopag=", [](const Options& o) { return o.settings.titulopag.empty(); }},
        {"titulopag=a=b", [](const Options& o) { return o.settings.titulopag == "a=b"; }},
        {"BordaTipo=8", [](const Options& o) { return o.settings.BordaTipo == 8; }},
        {"LinkHex=#ff00aa", [](const Options& o) { return o.style.LinkHex == "#FF00AA"; }},
        {"BackgroundHex=#102030",
         [](const Options& o) { return o.style.BackgroundHex == "#102030"; }},
        {"TitleColor=#FF0000", [](const Options& o) { return o.style.TitleColor == 0x0000FFu; }},
        {"ShadowColor=#0000FF", [](const Options& o) { return o.style.ShadowColor == 0xFF0000u; }},
        {"TitleFontName=DejaVu Sans",
         [](const Options& o) { return o.style.TitleFontName == "DejaVu Sans"; }},
        {"TitleFontSize=28", [](const Options& o) { return o.style.TitleFontSize == 28; }},
        {"BlockHex=#20202a", [](const Options& o) { return o.style.BlockHex == "#20202A"; }},
        {"TextFont=serifa", [](const Options& o) { return o.style.TextFont == "serifa"; }},
        {"TitleFontStyle=Bold-Italic",
         [](const Options& o) { return o.style.TitleFontStyle == "bold-italic"; }},
        {"TitleFontStyle=regular", [](const Options& o) { return o.style.TitleFontStyle.empty(); }},
        {"TitleFontStyle=Semi Bold",
         [](const Options& o) { return o.style.TitleFontStyle == "Semi Bold"; }},
        {"TitleFontUnderline=1", [](const Options& o) { return o.style.TitleFontUnderline; }},
        {"TitleFontStrikeOut=TRUE", [](const Options& o) { return o.style.TitleFontStrikeOut; }},
    };
    for (const auto& c : cases) {
        Options o = ParseOptions({"--set", c.assignment, "x.jpg"});
        EXPECT_TRUE(c.holds(o)) << c.assignment;
    }
}

// Every name --set takes is told in --help, in the manual page and in the completion.
TEST(Cli, EverySettingIsDocumentedWhereItIsTyped) {
    // These names are listed by hand and the loops below add those of the four field tables. A
    // setting added to a table is covered at once; one that --set handles outside the tables has
    // to be added here.
    std::vector<std::string> names = {"BordaTipo",          "TitleColor",        "ShadowColor",
                                      "TitleFontName",      "TitleFontSize",     "BlockHex",
                                      "TextFont",           "PictureWidth",      "TitleFontStyle",
                                      "TitleFontUnderline", "TitleFontStrikeOut"};
    for (const auto& spec : NumberFields()) {
        names.emplace_back(spec.name);
    }
    for (const auto& spec : FlagFields()) {
        names.emplace_back(spec.name);
    }
    for (const auto& spec : TextFields()) {
        names.emplace_back(spec.name);
    }
    for (const auto& spec : StyleColorTextFields()) {
        names.emplace_back(spec.name);
    }
    std::ostringstream help;
    std::ostringstream errors;
    // Run is called directly with two string streams, and the help must arrive on the first of
    // them, the one for normal output.
    ASSERT_EQ(cli::Run({"--help"}, help, errors), 0);
    // The manual page and the completion are read from the source tree, whose path the build has
    // to define.
    const fs::path source = PAGIMAR_SOURCE_DIR;
    const struct {
        const char* where;
        std::string text;
    } places[] = {
        {"--help", help.str()},
        {"manual page", ReadFileBytes(source / "packaging/man/pagimar-cli.1")},
        {"completion", ReadFileBytes(source / "packaging/bash-completion/pagimar-cli")},
    };
    for (const auto& place : places) {
        for (const std::string& name : names) {
            // A name counts only when no letter or underscore touches it, so a longer word that
            // contains it does not pass for it, while "TextFont=" does. The names go into the
            // expression unescaped, which works as long as they hold only letters, digits and
            // underscores.
            EXPECT_TRUE(std::regex_search(place.text,
                                          std::regex("(^|[^A-Za-z_])" + name + "($|[^A-Za-z_])")))
                << name << " is missing from the " << place.where;
        }
    }
}

// All of these are refused before a picture is opened: x.jpg is not created here, and a missing
// picture would end the run with code 1 instead of 2.
TEST(Cli, BadCommandLinesExitWithTwo) {
    // The numbers sit just outside their range where it is told: 5 for a least of 6, 9 for a most
    // of 8. The odd colours, such as #-1FFFF and #0x1234, have the right six characters after the
    // # and would pass a check of length followed by a number parser that takes signs or prefixes,
    // so each character must itself be a hex digit.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "no PICTURE"},
        {{"--frobnicate", "x.jpg"}, "unknown option"},
        {{"--set", "Nonsense=1", "x.jpg"}, "unknown setting \"Nonsense\""},
        {{"--set", "AltMens=999", "x.jpg"}, "AltMens must be a whole number from 60 to 800"},
        {{"--set", "TextSize=5", "x.jpg"}, "TextSize must be a whole number from 6 to 26"},
        {{"--set", "Opaco=abc", "x.jpg"}, "Opaco must be"},
        {{"--set", "BordaTipo=9", "x.jpg"}, "BordaTipo must be a whole number from 0 to 8"},
        {{"--set", "comfundo=yes", "x.jpg"}, "comfundo takes 0, 1, true or false"},
        {{"--set", "LinkHex=red", "x.jpg"}, "LinkHex takes a colour as #RRGGBB"},
        {{"--set", "LinkHex=#12345G", "x.jpg"}, "#RRGGBB"},
        {{"--set", "BlockHex=black", "x.jpg"}, "BlockHex takes a colour as #RRGGBB"},
        {{"--set", "TextFont=Comic Sans", "x.jpg"},
         "TextFont takes one of classica, sistema, serifa, mono, not \"Comic Sans\""},
        {{"--set", "TextFont=serif; color: red", "x.jpg"}, "TextFont takes one of"},
        {{"--set", "PictureAddress=fotos.example/blog", "x.jpg"},
         "PictureAddress takes an http:// or https:// address"},
        {{"--set", "AuthorUri=javascript:alert(1)", "x.jpg"}, "AuthorUri takes an http://"},
        {{"--set", "Description=a\nb", "x.jpg"}, "Description may not hold control"},
        {{"--set", "noequals", "x.jpg"}, "NAME=VALUE"},
        {{"--service", "Tumblr", "x.jpg"}, "unknown service"},
        {{"--service"}, "needs a value"},
        {{"a.jpg", "b.jpg"}, "only one PICTURE"},
        // Values that only look like numbers or colours.
        {{"--set", "TitleFontSize=+-0", "x.jpg"}, "TitleFontSize must be a whole number"},
        {{"--set", "HorMen=--3", "x.jpg"}, "HorMen must be a whole number"},
        {{"--set", "HorMen= 3", "x.jpg"}, "HorMen must be a whole number"},
        {{"--set", "TextHex=#-1FFFF", "x.jpg"}, "TextHex takes a colour as #RRGGBB"},
        {{"--set", "TitleColor=#-1-1-1", "x.jpg"}, "TitleColor takes a colour as #RRGGBB"},
        {{"--set", "BorderHex=#+1FFFF", "x.jpg"}, "BorderHex takes a colour as #RRGGBB"},
        {{"--set", "ShadowColor=#0x1234", "x.jpg"}, "ShadowColor takes a colour"},
        // Control characters would break the CR LF lines of the pages.
        {{"--set", "titulopag=Meu\nBlog", "x.jpg"}, "titulopag may not hold control"},
        {{"--set", "PostsName=a\rb", "x.jpg"}, "PostsName may not hold control"},
        {{"--set", "PerfilName=a\tb", "x.jpg"}, "PerfilName may not hold control"},
        {{"--set", "TitleFontName=Ari\x01al", "x.jpg"}, "TitleFontName may not hold control"},
        {{"--set", "TitleFontStyle=Bold\tItalic", "x.jpg"}, "TitleFontStyle may not hold control"},
        {{"--set", "TitleFontUnderline=yes", "x.jpg"},
         "TitleFontUnderline takes 0, 1, true or false"},
        {{"--set", "TitleFontStrikeOut=2", "x.jpg"},
         "TitleFontStrikeOut takes 0, 1, true or false"},
    };
    for (const auto& c : cases) {
        Result r = RunCli(c.args);
        // The code alone would not tell which rule refused the line, so the message is checked
        // with it.
        EXPECT_EQ(r.code, kExitUsage) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: pagimar-cli"), std::string::npos);
    }
}

// A style name is checked against the family the run ends with, whatever the order of the
// --set; a name the family lacks is a bad command line that tells the family's styles.
TEST(Cli, TitleFontStyleIsAStyleOfTheFamily) {
    TempDir dir;
    const std::string picture = MakePicture(dir.path()).string();
    // No family is named, so the style is checked against the default one, Liberation Sans, and
    // the error lists that family's own styles.
    Result refused = RunCli({"--set", "TitleFontStyle=SemiBold", picture});
    EXPECT_EQ(refused.code, kExitUsage);
    EXPECT_NE(refused.err.find("pagimar-cli: TitleFontStyle takes regular, bold, italic, "
                               "bold-italic or a style of Liberation Sans (Regular, Italic, Bold, "
                               "Bold Italic), not \"SemiBold\"\n"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("usage: pagimar-cli"), std::string::npos);
    // The refusal comes before any output: not even the images folder has been made.
    EXPECT_FALSE(fs::exists(dir / "images"));
    // DejaVu Sans calls its regular face Book; Liberation Sans has no such face.
    EXPECT_EQ(RunCli({"--set", "TitleFontStyle=Book", picture}).code, kExitUsage);
    const fs::path bookDesign = dir / "book.pagimar";
    // The style stands before the family on purpose. Checked as soon as it was read, "book" would
    // be held against Liberation Sans and refused, as in the run above. Its small b also shows
    // that letter case does not matter.
    Result book =
        RunCli({"--set", "TitleFontStyle=book", "--set", "TitleFontName=DejaVu Sans", "--set",
                "titulopag=Título", "--write-design", bookDesign.string(), picture});
    EXPECT_EQ(book.code, kExitOk) << book.err;
    // Read now because the next run writes over the same file.
    const std::string regular = ReadFileBytes(dir / "images/1image.jpg");

    // The words need no face of their own; the style reaches the stamped picture and the
    // design written, and a run from that design writes the same picture.
    const fs::path design = dir / "estilo.pagimar";
    // Same picture, title and family as the run before, so a difference in the bytes can only come
    // from the bold style and the underline.
    Result bold = RunCli({"--set", "TitleFontName=DejaVu Sans", "--set", "titulopag=Título",
                          "--set", "TitleFontStyle=BOLD", "--set", "TitleFontUnderline=true",
                          "--write-design", design.string(), picture});
    ASSERT_EQ(bold.code, kExitOk) << bold.err;
    const std::string styled = ReadFileBytes(dir / "images/1image.jpg");
    EXPECT_NE(styled, regular);
    const std::string text = ReadFileBytes(design);
    EXPECT_NE(text.find("\"TitleFontStyle\": \"bold\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"TitleFontUnderline\": true"), std::string::npos) << text;
    // A flag left off is not written to the design at all, rather than written as false.
    EXPECT_EQ(text.find("TitleFontStrikeOut"), std::string::npos) << text;
    // Removed so that the comparison below cannot succeed with the file the earlier run left.
    fs::remove_all(dir / "images");
    ASSERT_EQ(RunCli({"--design", design.string()}).code, kExitOk);
    EXPECT_EQ(ReadFileBytes(dir / "images/1image.jpg"), styled);
    // A design's own style is not the command line's: only a --set is checked, and a family
    // without the style draws what its words say.
    Result moved = RunCli({"--design", bookDesign.string(), "--set", "TitleFontName=Arial"});
    EXPECT_EQ(moved.code, kExitOk) << moved.err;
}

// These command lines are well formed, and the run fails later: on a file that is no picture, on a
// missing one, and on a folder that cannot be made.
TEST(Cli, FailedRunsExitWithOneAndOneLine) {
    TempDir dir;
    test::WriteFileBytes(dir / "notes.jpg", "plain text, not a picture");
    const fs::path good = MakePicture(dir.path());
    // A plain file named images takes the place of the folder to be made. Unlike a folder without
    // write permission, this also stops a run made as root.
    TempDir locked;
    // A good picture, so that the only thing left to fail is the making of the folder.
    fs::copy_file(good, locked / "layout.jpg");
    test::WriteFileBytes(locked / "images", "a file where the images folder should be");

    const struct {
        fs::path picture;
        const char* says;
    } cases[] = {
        {dir / "notes.jpg", "JPEG, PNG, GIF ou WebP"},
        {dir / "missing.jpg", "missing.jpg"},
        {locked / "layout.jpg", "criar a pasta"},
    };
    for (const auto& c : cases) {
        Result r = RunCli({c.picture.string()});
        EXPECT_EQ(r.code, kExitFailed) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Exactly one line break: the message stands alone, without the usage text that a bad
        // command line gets.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// The other tests go through functions; this one also covers the program's own start and the code
// it hands to the shell. The numbers are written out, which pins the values behind the kExit names
// that scripts would see.
TEST(Cli, TheProgramItselfExitsWithTheRightCodes) {
    TempDir dir;
    const std::string cli = PAGIMAR_CLI_PATH;
    const fs::path picture = MakePicture(dir.path());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. A program
    // ended by a signal gives -1, which matches none of the expected codes.
    auto exitCode = [](const std::string& command) {
        int status = std::system((command + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(exitCode(cli + " --help"), 0);
    // The paths are in single quotes so that the shell passes each as one argument even with
    // spaces in it.
    EXPECT_EQ(exitCode(cli + " --service Weblogger '" + picture.string() + "'"), 0);
    EXPECT_TRUE(fs::exists(dir / "weblogger.txt"));
    EXPECT_EQ(exitCode(cli + " '" + (dir / "nope.gif").string() + "'"), 1);
    // The value is refused while the command line is read, so the code is 2 although x.jpg does
    // not exist either.
    EXPECT_EQ(exitCode(cli + " --set HorTit=1 x.jpg"), 2);
}

} // namespace
} // namespace pagimar::cli
