// The command line's own words: --version, setting names in any letter case, and --help
// naming every setting by the window's label.
#include "cli/cli.h"
#include "common/version.h"
#include "run_cli.h"
#include "test_support.h"
#include "workflow/setting_labels.h"

#include <gtest/gtest.h>
#include <set>

namespace pagimar::cli {
namespace {

namespace fs = std::filesystem;

TEST(CliNames, VersionAndMixedCaseNames) {
    const std::string usage = "usage: pagimar-cli";
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out; // the whole of stdout, when the case writes nothing
        std::string err; // a part of stderr; empty: stderr stays empty
    } cases[] = {
        {{"--version"}, kExitOk, std::string("pagimar-cli ") + kVersion + "\n", ""},
        // The version wins over a missing picture, as --help does.
        {{"--version", "--set", "HorMen=10"},
         kExitOk,
         std::string("pagimar-cli ") + kVersion + "\n",
         ""},
        {{"--set", "HORMEN=10", "--version"},
         kExitOk,
         std::string("pagimar-cli ") + kVersion + "\n",
         ""},
        // A bad value is told under the setting's own name, whatever the case typed.
        {{"--set", "hormen=1", "x.jpg"},
         kExitUsage,
         "",
         "HorMen must be a whole number from 3 to 800"},
        {{"--set", "TITULOPAG=a\nb", "x.jpg"}, kExitUsage, "", "titulopag may not hold control"},
        {{"--set", "backgroundhex=red", "x.jpg"},
         kExitUsage,
         "",
         "BackgroundHex takes a colour as #RRGGBB"},
        {{"--set", "authoruri=ftp://x", "x.jpg"}, kExitUsage, "", "AuthorUri takes an http://"},
        // An unknown name stays unknown in every case.
        {{"--set", "HORMENN=10", "x.jpg"}, kExitUsage, "", "unknown setting \"HORMENN\""},
        {{"--set", "=10", "x.jpg"}, kExitUsage, "", "NAME=VALUE"},
        {{"--Version"}, kExitUsage, "", "unknown option \"--Version\""},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(c.args);
        SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.out, c.out);
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(usage), std::string::npos) << r.err;
        }
    }
}

// Names typed in any case set the same values, and the design written keeps the own names.
TEST(CliNames, MixedCaseNamesSetTheSameDesign) {
    test::TempDir dir;
    const fs::path picture = test::MakeLayoutPicture(dir.path(), "layout.jpg", 400, 300);
    const std::vector<std::string> assignments = {
        "HorMen=10",   "titleFontName=DejaVu Sans", "backgroundhex=#336699", "LINKSUB=1",
        "bordatipo=3", "description=Um blog",       "textfont=mono",         "PICTUREWIDTH=0",
    };
    std::vector<std::string> mixed = {"--write-design", (dir / "mixed.pagimar").string()};
    std::vector<std::string> exact = {"--write-design", (dir / "exact.pagimar").string()};
    for (const std::string& assignment : assignments) {
        const std::string typed = assignment.substr(0, assignment.find('='));
        const SettingLabel* label = FindSettingLabel(typed);
        ASSERT_NE(label, nullptr) << typed;
        mixed.insert(mixed.end(), {"--set", assignment});
        exact.insert(exact.end(),
                     {"--set", std::string(label->name) + assignment.substr(typed.size())});
    }
    mixed.push_back(picture.string());
    exact.push_back(picture.string());
    ASSERT_EQ(RunCli(mixed).code, kExitOk);
    ASSERT_EQ(RunCli(exact).code, kExitOk);
    const std::string written = test::ReadFileBytes(dir / "mixed.pagimar");
    EXPECT_EQ(written, test::ReadFileBytes(dir / "exact.pagimar"));
    for (const char* kept : {"\"TitleFontName\": \"DejaVu Sans\"", "\"BackgroundHex\": \"#336699\"",
                             "\"HorMen\": 10"}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
    }
}

TEST(CliNames, HelpShowsEveryNameWithTheWindowsLabel) {
    const Result r = RunCli({"--help"});
    ASSERT_EQ(r.code, kExitOk);
    // A few lines as the person reads them beside the controls.
    for (const char* line :
         {"  HorMen (Esq. Posts)\n", "  VerMen (Topo Post)\n", "  titulopag (Título da Página)\n",
          "  PostsName (Título \"Posts\")\n", "  BackgroundHex (Cor do fundo)\n",
          "  Infin_Mens (Altura infinita dos Posts)\n", "  Opaco (Transparência dos Blocos)\n",
          " BordaTipo (Tipo de Borda): 0-8,\n", " AuthorUri (Endereço do autor), "}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
    std::set<std::string> lowered;
    for (const SettingLabel& label : SettingLabels()) {
        EXPECT_FALSE(label.label.empty()) << label.name;
        const std::string named = std::string(label.name) + " (" + std::string(label.label) + ")";
        EXPECT_NE(r.out.find(named), std::string::npos) << named;
        // Two names that differ only in case could not both be typed in any case.
        std::string lower(label.name);
        for (char& ch : lower) {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        EXPECT_TRUE(lowered.insert(lower).second) << label.name;
        // Every name of the table is one --set takes, and its errors say its own name.
        std::string upper(label.name);
        for (char& ch : upper) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        const Result bad = RunCli({"--set", upper + "=\x01", "x.jpg"});
        EXPECT_EQ(bad.code, kExitUsage);
        EXPECT_EQ(bad.err.rfind("pagimar-cli: " + std::string(label.name) + " ", 0), 0u) << bad.err;
    }
    EXPECT_NE(r.out.find("--version"), std::string::npos);
}

} // namespace
} // namespace pagimar::cli
