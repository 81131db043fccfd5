// pagimar-cli killed with SIGKILL at random moments while it writes a design file, the
// composed pictures and preview.html, a standards page, a Blogger theme, a WordPress zip, a
// Hugo theme and a Blogger template: afterwards every file it writes is either the earlier
// design's file or the new design's, whole, byte for byte as an unkilled run writes them;
// never torn, empty or a mix. A folder export is whole file by file (its page is written last,
// so it never points at a picture not yet there). What a killed writer leaves is only its own
// temporary files, and the next complete run into those folders removes them. The seed is
// printed; PAGIMAR_KILL_SEED replays it.
#include "../export/read_zip.h"
#include "common/atomic_file_leftovers.h"
#include "design/design_file.h"
#include "hostile_designs.h"
#include "picture/bitmap.h"
#include "picture/codec/jpeg_encoder.h"
#include "test_support.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 50;

// Every file under `folder` by its path inside it, but the layout picture; a zip by its
// entries.
using Files = std::map<std::string, std::string>;

// A zip by what it holds: each entry's name and bytes, read with libzip, which checks every
// entry's CRC. Its entries carry the time it was made, so two whole zips of one design differ
// in those bytes only.
std::string ZipContent(const fs::path& zip) {
    std::string content;
    for (const auto& [name, bytes] : test::ReadZip(zip)) {
        content += name + "\n" + std::to_string(bytes.size()) + "\n" + bytes;
    }
    return content;
}

Files Snapshot(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "layout.jpg") {
            const bool zip = entry.path().extension() == ".zip" &&
                             !AtomicTempOwner(entry.path().filename().string());
            files[fs::relative(entry.path(), folder).string()] =
                zip ? ZipContent(entry.path()) : test::ReadFileBytes(entry.path());
        }
    }
    return files;
}

// The paths whose bytes differ between the two, or that only one has.
std::vector<std::string> Differences(const Files& a, const Files& b) {
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : a) {
        if (!b.contains(path) || b.at(path) != bytes) {
            paths.push_back(path);
        }
    }
    for (const auto& [path, bytes] : b) {
        if (!a.contains(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

// A layout picture of flat areas, which the exports compress quickly.
void WriteLayoutPicture(const fs::path& file) {
    Bitmap picture(320, 200);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            std::uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = y < 100 ? 180 : 60;
            p[1] = x < 160 ? 90 : 200;
            p[2] = 140;
        }
    }
    const JpegBytes bytes = EncodeJpegBytes(picture, 85);
    test::WriteFileBytes(file, std::string(bytes.begin(), bytes.end()));
}

// Two designs that differ in every output: the texts, the colours, the places.
Design EarlierDesign(const fs::path& picture) {
    Design d;
    d.picture = picture;
    d.settings.titulopag = "Blog de Antes";
    d.settings.VerMen = 120;
    d.settings.VerPerfil = 120;
    d.publishing.Description = "O desenho de antes";
    return d;
}

Design NewDesign(const fs::path& picture) {
    Design d = EarlierDesign(picture);
    d.settings.titulopag = "Blog Novo, com outro título";
    d.settings.PostsName = "Notícias";
    d.settings.HorPerfil = 180;
    d.settings.comfundo = true;
    d.style.BackgroundHex = "#203040";
    d.style.TextHex = "#F0F0E0";
    d.style.BlockHex = "#405060";
    d.style.TitleColor = 0x0000CCFF;
    d.publishing.Description = "O desenho novo";
    d.publishing.Author = "Zé";
    return d;
}

class KillAtAnyMoment : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(work);
        fs::create_directories(designs);
        WriteLayoutPicture(work / "layout.jpg");
        WriteDesignFile(EarlierDesign(work / "layout.jpg"), designs / "antes.pagimar");
        WriteDesignFile(NewDesign(work / "layout.jpg"), designs / "novo.pagimar");
    }

    // pagimar-cli from `design`, writing everything it can into the work folder; with `save`,
    // the template too, which rewrites preview.html without its measuring marks.
    std::vector<std::string> Arguments(const char* design, bool save) const {
        std::vector<std::string> args = {PAGIMAR_CLI_PATH,
                                         "--design",
                                         (designs / design).string(),
                                         "--write-design",
                                         (work / "blog.pagimar").string(),
                                         "--export",
                                         "site=" + (work / "site").string(),
                                         "--export",
                                         "blogger=" + (work / "tema-blogger.xml").string(),
                                         "--export",
                                         "wordpress=" + (work / "tema-wordpress.zip").string(),
                                         "--export",
                                         "hugo=" + (work / "hugo" / "tema").string()};
        if (save) {
            args.insert(args.end(), {"--service", "Blogger"});
        }
        return args;
    }

    // Starts the run; its output goes nowhere.
    pid_t Start(const char* design, bool save = true) const {
        const std::vector<std::string> args = Arguments(design, save);
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        EXPECT_EQ(posix_spawn_file_actions_init(&actions), 0);
        EXPECT_EQ(posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0), 0);
        EXPECT_EQ(posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0), 0);
        pid_t pid = -1;
        const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(err, 0) << "posix_spawn " << argv[0];
        return err == 0 ? pid : -1;
    }

    // The wait status of the process.
    static int Wait(pid_t pid) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                ADD_FAILURE() << "waitpid: " << errno;
                return -1;
            }
        }
        return status;
    }

    // An unkilled run; how long it took.
    Clock::duration Complete(const char* design, bool save = true) {
        const Clock::time_point start = Clock::now();
        const pid_t pid = Start(design, save);
        const int status = Wait(pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << design << ": status " << status;
        return Clock::now() - start;
    }

    TempDir dir;
    fs::path work = dir / "blog";
    fs::path designs = dir / "desenhos";
};

TEST_F(KillAtAnyMoment, EveryFileIsTheEarlierOrTheNewOneWhole) {
    // What unkilled runs write, and how long a run takes. Each design twice: a run must write
    // the same bytes each time for the comparison to mean anything. A run writes preview.html
    // twice, with its measuring marks and then, after the save, without; both are whole files.
    Complete("novo.pagimar");
    const Files created = Snapshot(work);
    Complete("novo.pagimar", false);
    const Files newBeforeSave = Snapshot(work);
    Complete("antes.pagimar", false);
    const Files earlierBeforeSave = Snapshot(work);
    Clock::duration longest = Complete("novo.pagimar");
    const Files fresh = Snapshot(work);
    longest = std::max(longest, Complete("antes.pagimar"));
    const Files earlier = Snapshot(work);
    ASSERT_EQ(Differences(fresh, created), std::vector<std::string>{})
        << "two unkilled runs of one design wrote different bytes";
    // Each output differs between the designs, so a mix of the two would show.
    for (const char* path :
         {"blog.pagimar", "images/1image.jpg", "preview.html", "blogger.txt", "site/index.html",
          "site/images/1image.webp", "tema-blogger.xml", "tema-wordpress.zip",
          "hugo/tema/theme.toml", "hugo/tema/static/css/pagimar.css"}) {
        ASSERT_TRUE(earlier.contains(path) && fresh.contains(path)) << path;
        EXPECT_NE(earlier.at(path), fresh.at(path)) << path;
    }
    // Every whole file a run of either design leaves, by path.
    std::map<std::string, std::set<std::string>> whole;
    for (const Files* files : {&earlier, &fresh, &earlierBeforeSave, &newBeforeSave}) {
        for (const auto& [path, bytes] : *files) {
            whole[path].insert(bytes);
        }
    }

    const std::uint64_t seed = test::PropertySeed("PAGIMAR_KILL_SEED");
    std::mt19937_64 random(seed);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(longest).count();
    std::uniform_int_distribution<long long> moment(0, span + span / 10);
    std::cout << "a run takes " << span / 1000 << " ms; " << kKills << " kills" << std::endl;

    int finished = 0;
    std::set<std::string> leftovers;
    for (int kill = 0; kill < kKills; ++kill) {
        const char* design = kill % 2 == 0 ? "novo.pagimar" : "antes.pagimar";
        const long long after = moment(random);
        SCOPED_TRACE("PAGIMAR_KILL_SEED=" + std::to_string(seed) + ", kill " +
                     std::to_string(kill) + " after " + std::to_string(after) + " µs of " + design);
        const pid_t pid = Start(design);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(after));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        const int status = Wait(pid);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            ++finished;
        }

        // Every file is one design's whole file; besides them only temporary files.
        const Files now = Snapshot(work);
        for (const auto& [path, bytes] : now) {
            const std::string name = fs::path(path).filename().string();
            if (AtomicTempOwner(name)) {
                leftovers.insert(path);
                continue;
            }
            EXPECT_TRUE(whole.contains(path) && whole.at(path).contains(bytes))
                << path << " is no design's whole file (" << bytes.size() << " bytes)";
        }
        for (const auto& [path, bytes] : earlier) {
            EXPECT_TRUE(now.contains(path)) << path << " is gone";
        }
        if (HasFailure()) {
            return;
        }
    }
    std::cout << finished << " of " << kKills << " runs had finished when killed; the others left "
              << leftovers.size() << " temporary files" << std::endl;

    // A complete run leaves the new design whole, and no temporary file anywhere.
    Complete("novo.pagimar");
    EXPECT_EQ(Differences(Snapshot(work), fresh), std::vector<std::string>{});
}

} // namespace
} // namespace pagimar
