// Design files on the command line: a run from a design rebuilds the very bytes of the run
// that wrote it, wherever the folder went.
#include "cli/cli.h"
#include "run_cli.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <map>

namespace pagimar::cli {
namespace {

using test::ReadFileBytes;
using test::TempDir;
namespace fs = std::filesystem;

// Reads the three common outputs and the service's template, keyed by their names relative to the
// folder. Maps taken from two different folders can therefore be compared directly.
std::map<std::string, std::string> Outputs(const fs::path& folder, const std::string& templ) {
    std::map<std::string, std::string> bytes;
    for (const std::string& name :
         {std::string("images/1image.jpg"), std::string("images/1image_fnd.jpg"),
          std::string("preview.html"), templ}) {
        bytes[name] = ReadFileBytes(folder / name);
    }
    return bytes;
}

TEST(DesignCli, ARunFromADesignWritesTheSameBytesAfterTheFolderMoved) {
    const struct {
        const char* service;
        const char* templ;
    } services[] = {{"Blig", "blig.txt"},
                    {"Blogger", "blogger.txt"},
                    {"Theblog", "theblog.txt"},
                    {"Uol", "uol.txt"},
                    {"Weblogger", "weblogger.txt"}};
    // Each service starts in a new root, so no round finds the design or outputs of another.
    for (const auto& s : services) {
        TempDir root;
        const fs::path first = root / "primeiro";
        fs::create_directory(first);
        const fs::path picture = test::MakeLayoutPicture(first, "layout.jpg", 300, 200);
        Result wrote = RunCli({"--set", "titulopag=Diário de Verão", "--set", "BordaTipo=4",
                               "--set", "TextHex=#336699", "--set", "TitleFontSize=30", "--set",
                               "HorPerfil=120", "--write-design", (first / "meu.pagimar").string(),
                               "--service", s.service, picture.string()});
        ASSERT_EQ(wrote.code, kExitOk) << wrote.err;
        EXPECT_NE(wrote.out.find("meu.pagimar"), std::string::npos);
        // Kept in memory now, because the files themselves are moved and then removed.
        const auto expected = Outputs(first, s.templ);

        // The whole folder moves; the run from its design needs no PICTURE.
        const fs::path moved = root / "movido";
        // After this the old path no longer exists, so the run can only find layout.jpg if the
        // design leads to it from its own new place.
        fs::rename(first, moved);
        // Without this the old outputs would satisfy the comparison even if the second run wrote
        // nothing.
        for (const auto& [name, bytes] : expected) {
            fs::remove(moved / name);
        }
        Result again =
            RunCli({"--design", (moved / "meu.pagimar").string(), "--service", s.service});
        ASSERT_EQ(again.code, kExitOk) << again.err;
        EXPECT_EQ(Outputs(moved, s.templ), expected) << s.service;
    }
}

TEST(DesignCli, SetValuesOverrideTheDesignAndWriteDesignKeepsThem) {
    TempDir dir;
    const fs::path picture = test::MakeLayoutPicture(dir.path());
    ASSERT_EQ(RunCli({"--set", "Opaco=50", "--write-design", (dir / "a.pagimar").string(),
                      picture.string()})
                  .code,
              kExitOk);
    // The design says 50 and --set says 90. The page must show 90, and so must the second design,
    // which records the values the run ended with.
    Result r = RunCli({"--design", (dir / "a.pagimar").string(), "--set", "Opaco=90",
                       "--write-design", (dir / "b.pagimar").string()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_NE(ReadFileBytes(dir / "preview.html").find("opacity=90"), std::string::npos);
    EXPECT_NE(ReadFileBytes(dir / "b.pagimar").find("\"Opaco\": 90"), std::string::npos);
}

TEST(DesignCli, BrokenDesignsAndMissingPicturesFailWithOneLine) {
    TempDir dir;
    const fs::path picture = test::MakeLayoutPicture(dir.path());
    ASSERT_EQ(RunCli({"--write-design", (dir / "ok.pagimar").string(), picture.string()}).code,
              kExitOk);
    test::WriteFileBytes(dir / "broken.pagimar", "{\"format\": \"pagimar-design\"");
    std::string text = ReadFileBytes(dir / "ok.pagimar");
    // Relies on the default TextSize of 12 and on how the design spells it; if either changes, the
    // assertion below stops the test before a wrong replace.
    const auto at = text.find("\"TextSize\": 12");
    ASSERT_NE(at, std::string::npos);
    // The text replaced is 14 characters long, quotes included. 99 lies above the greatest
    // TextSize, 26, while the file stays well formed, so only the range check can refuse it.
    text.replace(at, 14, "\"TextSize\": 99");
    test::WriteFileBytes(dir / "range.pagimar", text);
    fs::copy_file(dir / "ok.pagimar", dir / "nopicture.pagimar");
    // Taken before the failing runs, to be compared after them.
    const std::string page = ReadFileBytes(dir / "preview.html");
    // Removed only now, since the design had to be written from a picture that existed.
    fs::remove(picture);

    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"broken.pagimar", "broken.pagimar"},
        {"range.pagimar", "TextSize"},
        {"nopicture.pagimar", "layout.jpg"},
        {"absent.pagimar", "absent.pagimar"},
    };
    // An out-of-range value gives 1 here, though the same mistake in a --set gives 2: the command
    // line itself is sound, and the fault lies in the file it names.
    for (const auto& c : cases) {
        Result r = RunCli({"--design", (dir / c.file).string()});
        EXPECT_EQ(r.code, kExitFailed) << c.file;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // None of the failed runs may have touched the page that the good run left.
    EXPECT_EQ(ReadFileBytes(dir / "preview.html"), page);
}

} // namespace
} // namespace pagimar::cli
