#include "common/atomic_file.h"
#include "common/errors.h"
#include "test_support.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace pagimar {
namespace {

using test::ReadFileBytes;
using test::TempDir;

using test::FileSizeLimit;

std::size_t FilesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// Sets the process's umask for the scope and puts the earlier one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
    ~ScopedUmask() { umask(saved_); }

private:
    mode_t saved_;
};

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

mode_t PermissionsOf(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0);
    return info.st_mode & 0777;
}

TEST(AtomicFile, ReplacesTheWholeFile) {
    TempDir dir;
    WriteFileAtomically(dir / "a.txt", "a much longer first content");
    WriteFileAtomically(dir / "a.txt", "short");
    EXPECT_EQ(ReadFileBytes(dir / "a.txt"), "short");
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(AtomicFile, FailedWriteKeepsTheEarlierFileAndLeavesNoTemporary) {
    TempDir dir;
    WriteFileAtomically(dir / "page.html", "earlier page");
    const std::string big(64 * 1024, 'x');
    try {
        FileSizeLimit limit(1024);
        WriteFileAtomically(dir / "page.html", big);
        FAIL() << "the write should have failed";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kWrite);
        EXPECT_EQ(e.SystemError(), EFBIG);
        EXPECT_NE(std::string(e.what()).find((dir / "page.html").string()), std::string::npos);
    }
    EXPECT_EQ(ReadFileBytes(dir / "page.html"), "earlier page");
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(AtomicFile, TargetThatIsAFolderFailsAndStaysAFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir / "busy");
    EXPECT_THROW(WriteFileAtomically(dir / "busy", "x"), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "busy"));
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(AtomicFile, FailuresNameTheTargetAndTheSystemsReason) {
    TempDir dir;
    std::filesystem::create_directory(dir / "busy");
    const struct {
        std::filesystem::path target;
        int err;
    } cases[] = {
        {dir / "missing" / "page.html", ENOENT},
        {dir / "busy", EISDIR},
    };
    for (const auto& c : cases) {
        try {
            WriteFileAtomically(c.target, "x");
            ADD_FAILURE() << "no error for " << c.target;
        } catch (const FileError& e) {
            EXPECT_EQ(e.Action(), FileAction::kWrite) << c.target;
            EXPECT_EQ(e.SystemError(), c.err) << c.target;
            EXPECT_NE(std::string(e.what()).find(c.target.string()), std::string::npos);
        }
    }
}

TEST(AtomicFile, NewFileHasMode0666LessTheUmaskAndTheUmaskStays) {
    TempDir dir;
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}, mode_t{0}}) {
        ScopedUmask scoped(mask);
        const std::filesystem::path file = dir / ("m" + std::to_string(mask));
        WriteFileAtomically(file, "new");
        EXPECT_EQ(PermissionsOf(file), 0666 & ~mask) << std::oct << mask;
        // Replacing a file gives the new one the same mode, whatever the earlier one had.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);
        WriteFileAtomically(file, "again");
        EXPECT_EQ(PermissionsOf(file), 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(CurrentUmask(), mask);
    }
}

TEST(AtomicFile, ConcurrentWritersLeaveOneWholeContentAndNoTemporary) {
    TempDir dir;
    const std::filesystem::path target = dir / "1image.jpg";
    constexpr int kThreads = 6;
    constexpr int kRounds = 15;
    std::vector<std::string> contents;
    for (int t = 0; t < kThreads; ++t) {
        contents.push_back(std::string(40000 + 1000 * t, static_cast<char>('a' + t)));
    }
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                try {
                    WriteFileAtomically(target, contents[t]);
                } catch (const FileError&) {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    }
    const std::string last = ReadFileBytes(target);
    EXPECT_NE(std::find(contents.begin(), contents.end(), last), contents.end())
        << "the file holds a mix of writes";
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(AtomicFile, NoDescriptorStaysOpenAfterSuccessOrFailure) {
    TempDir dir;
    std::filesystem::create_directory(dir / "busy");
    const std::size_t before = FilesIn("/proc/self/fd");
    WriteFileAtomically(dir / "a.txt", "content");
    EXPECT_THROW(WriteFileAtomically(dir / "busy", "x"), FileError);
    EXPECT_THROW(WriteFileAtomically(dir / "none" / "a.txt", "x"), FileError);
    {
        FileSizeLimit limit(10);
        EXPECT_THROW(WriteFileAtomically(dir / "b.txt", std::string(1000, 'x')), FileError);
    }
    EXPECT_EQ(FilesIn("/proc/self/fd"), before);
}

} // namespace
} // namespace pagimar
