#include "common/atomic_file.h"
#include "common/errors.h"
#include "test_support.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace pagimar {
namespace {

using test::ReadFileBytes;
using test::TempDir;

// Caps the size of files this process may write, like a full disk that even root cannot
// write past; restores the limit when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

std::size_t FilesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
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

} // namespace
} // namespace pagimar
