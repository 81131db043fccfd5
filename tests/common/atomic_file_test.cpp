/*
 * Checks that a file written atomically is either replaced whole or left as it was, and that
 * temporary files do not pile up beside it. The leftover tests build temporary names for chosen
 * process ids, age the files with MakeOld and see which ones a write or a direct cleaning removes.
 * The others write into a fresh folder and count its entries with FilesIn, which shows a forgotten
 * temporary. The umask and the file size limit belong to the whole process, so they are changed
 * through objects that live for one scope.
 */
#include "common/atomic_file.h"
#include "common/atomic_file_leftovers.h"
#include "common/errors.h"
#include "test_support.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pagimar {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

using test::FileSizeLimit;

// Counts the direct entries, hidden ones included, without going into subfolders. A temporary file
// starts with a dot, so it is counted like the rest. A folder that cannot be opened throws.
std::size_t FilesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// Sets the process's umask for the scope and puts the earlier one back.
class ScopedUmask {
public:
    // umask sets the new mask and returns the earlier one, so one call both applies and saves it.
    explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
    ~ScopedUmask() { umask(saved_); }

private:
    mode_t saved_;
};

mode_t CurrentUmask() {
    // The mask can be read only by setting it, so it is 0 for a moment and then put back. A file
    // created by another thread in between would get wider permissions, so call this while no
    // writer is running.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

mode_t PermissionsOf(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0);
    // Keeps the nine read, write and execute bits and drops the file type, so the result compares
    // directly with values such as 0644.
    return info.st_mode & 0777;
}

// The id of a process that has ended (and was reaped), for a leftover of a killed writer.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
        // would otherwise print the test's pending output twice.
        _exit(0);
    }
    EXPECT_GT(child, 0);
    int status = 0;
    // An ended child keeps its process id until it is waited for, and would still look like an
    // existing process. After this call the id is free.
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return child;
}

// Gives `file` a modification time long before this test process started.
void MakeOld(const std::filesystem::path& file) {
    // The first entry is the access time, the second the modification time, both in seconds since
    // the epoch.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    // Works on folders as well as files and does not follow a symbolic link. A failed ASSERT
    // leaves this function only, not the test that called it.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

TEST(AtomicFileLeftovers, TemporaryNamesSayTheirWriterAndNothingElseLooksLikeOne) {
    const std::string name = AtomicTempName("index.html", 4321, 0x0123456789abcdefULL);
    // The name is a dot, the target's name, the marker, the process id and 16 lower-case hex
    // digits. The owner is read back from the name alone.
    EXPECT_EQ(name, ".index.html.pagimar-tmp-4321-0123456789abcdef");
    EXPECT_EQ(AtomicTempOwner(name), pid_t{4321});

    // A name too long for a folder entry with the marker is cut at a character's start.
    const std::string longName = std::string(240, 'a') + "é";
    // The long name has 240 + 2 = 242 bytes. The leading dot, the marker, a ten-digit process id,
    // a hyphen and 16 digits add 1 + 13 + 10 + 1 + 16 = 41, which makes 283, over the 255 allowed.
    // The target's name must give way, not the marker, because the owner is still read from the
    // result.
    const std::string cut = AtomicTempName(longName, 2147483647, ~0ULL);
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ(AtomicTempOwner(cut), pid_t{2147483647});
    // 0xC3 is the first of the two bytes of "é"; standing right before the marker it would have
    // lost its second byte.
    EXPECT_EQ(cut.find("\xC3.pagimar"), std::string::npos) << "a character cut in half";

    for (const char* other : {
             ".index.html.0123456789abcdef",                 // the form before the marker
             "index.html.pagimar-tmp-4321-0123456789abcdef", // not hidden
             ".pagimar-tmp-4321-0123456789abcdef",           // no target name
             ".a.pagimar-tmp-4321-0123456789abcde",          // 15 digits
             ".a.pagimar-tmp-4321-0123456789ABCDEF",         // upper case
             ".a.pagimar-tmp--0123456789abcdef",             // no process
             ".a.pagimar-tmp-0-0123456789abcdef",            // no process 0
             ".a.pagimar-tmp-99999999999-0123456789abcdef",  // not a process id
             ".a.pagimar-tmp-12x4-0123456789abcdef",         // not a number
             ".a.pagimar-tmp-1234-0123456789abcdef.bak",     // something after it
         }) {
        EXPECT_FALSE(AtomicTempOwner(other)) << other;
    }
}

TEST(AtomicFileLeftovers, TheFirstWriteIntoAFolderRemovesWhatKilledWritersLeft) {
    TempDir dir;
    const pid_t ended = EndedProcess();
    const std::filesystem::path leftover =
        dir / AtomicTempName("index.html", ended, 0x1111111111111111ULL);
    WriteFileBytes(leftover, "half a page");
    // Now it meets both conditions for removal: its writer has ended, and it was last changed
    // before this process started.
    MakeOld(leftover);
    // What must stay: a temporary file of a running process (this test's parent), one of
    // an ended process touched since this process started (a writer on another machine
    // sharing the folder), files that only look alike, and a folder with such a name.
    const std::filesystem::path running =
        dir / AtomicTempName("index.html", getppid(), 0x2222222222222222ULL);
    const std::filesystem::path fresh =
        dir / AtomicTempName("style.css", ended, 0x3333333333333333ULL);
    const std::filesystem::path oldForm = dir / ".index.html.0123456789abcdef";
    // Ended writer, matching name and, further down, an old time: being a folder is all that keeps
    // this one.
    const std::filesystem::path folder = dir / AtomicTempName("x", ended, 0x4ULL);
    for (const auto& file : {running, fresh, oldForm}) {
        WriteFileBytes(file, "kept");
    }
    std::filesystem::create_directory(folder);
    // These three are aged so that a recent time cannot be what saves them. The file `fresh` keeps
    // its present time, since that is the very thing it tests.
    MakeOld(running);
    MakeOld(oldForm);
    MakeOld(folder);

    WriteFileAtomically(dir / "index.html", "whole page");
    EXPECT_FALSE(std::filesystem::exists(leftover));
    for (const auto& kept : {running, fresh, oldForm, folder}) {
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    }
    EXPECT_EQ(ReadFileBytes(dir / "index.html"), "whole page");
    // index.html itself and the four kept entries: running, fresh, oldForm and folder.
    EXPECT_EQ(FilesIn(dir.path()), 5u);

    // Once per folder in a process: a leftover that appears later waits for the next process.
    const std::filesystem::path later = dir / AtomicTempName("b", ended, 0x5ULL);
    WriteFileBytes(later, "x");
    MakeOld(later);
    WriteFileAtomically(dir / "index.html", "again");
    EXPECT_TRUE(std::filesystem::exists(later));
    // A direct call scans the folder again even though a write has already cleaned it, and returns
    // how many files it removed. The count is 1 because `running` and `fresh` still have their
    // reasons to stay.
    EXPECT_EQ(RemoveLeftoverTempFiles(dir.path()), 1u);
    EXPECT_FALSE(std::filesystem::exists(later));
}

TEST(AtomicFileLeftovers, AWriterNeverRemovesItsOwnFilesNorThoseOfAnotherRunningWriter) {
    // Two processes writing one folder at once: each keeps its own temporary files.
    TempDir dir;
    const std::filesystem::path mine =
        dir / AtomicTempName("a.txt", getpid(), 0x6666666666666666ULL);
    WriteFileBytes(mine, "mine");
    // With its age out of the way, the file stays because its process id is that of a running
    // process, this one.
    MakeOld(mine);
    EXPECT_EQ(RemoveLeftoverTempFiles(dir.path()), 0u);
    EXPECT_TRUE(std::filesystem::exists(mine));
    // A folder that does not exist has nothing to remove; it is not an error.
    EXPECT_EQ(RemoveLeftoverTempFiles(dir / "missing"), 0u);
}

TEST(AtomicFile, ReplacesTheWholeFile) {
    TempDir dir;
    WriteFileAtomically(dir / "a.txt", "a much longer first content");
    // The second content is shorter on purpose: writing over the old bytes without cutting the
    // file would leave the tail of the first.
    WriteFileAtomically(dir / "a.txt", "short");
    EXPECT_EQ(ReadFileBytes(dir / "a.txt"), "short");
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(AtomicFile, FailedWriteKeepsTheEarlierFileAndLeavesNoTemporary) {
    TempDir dir;
    WriteFileAtomically(dir / "page.html", "earlier page");
    const std::string big(64 * 1024, 'x');
    try {
        // 64 KiB cannot fit under a limit of 1024 bytes, so the write fails partway with EFBIG.
        // The limit ends with the try block, before the checks below read the folder.
        FileSizeLimit limit(1024);
        WriteFileAtomically(dir / "page.html", big);
        FAIL() << "the write should have failed";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kWrite);
        EXPECT_EQ(e.SystemError(), EFBIG);
        // The message must name the file the caller asked for, not the temporary one beside it.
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
    // The one entry is the folder "busy" itself, so the failed write left no temporary next to it.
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
    // A missing parent folder gives ENOENT, and a target that is itself a folder gives EISDIR.
    // Both must arrive as a write error carrying the target's path and the system's error number.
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
    // The expected modes are 0644 for 022, 0600 for 077, 0664 for 002 and 0666 for 0. The file
    // names show the masks in decimal, so 022 gives "m18".
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}, mode_t{0}}) {
        ScopedUmask scoped(mask);
        const std::filesystem::path file = dir / ("m" + std::to_string(mask));
        WriteFileAtomically(file, "new");
        EXPECT_EQ(PermissionsOf(file), 0666 & ~mask) << std::oct << mask;
        // Replacing a file gives the new one the same mode, whatever the earlier one had.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);
        // The file is read-only by now, yet the write must succeed and bring back the full mode,
        // without carrying over the earlier permissions.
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
        // Each content has its own letter and its own length, from 40000 times "a" to 45000 times
        // "f", so a mix of two writers cannot equal any of them.
        contents.push_back(std::string(40000 + 1000 * t, static_cast<char>('a' + t)));
    }
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop changes it while threads run. The rest is
        // shared by reference without a lock: `contents` is complete and only read from here on,
        // and each thread counts in its own element of `failures`.
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                try {
                    // An exception leaving a thread's function would end the whole process, so a
                    // failed write is counted here and checked after the join.
                    WriteFileAtomically(target, contents[t]);
                } catch (const FileError&) {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        // Joining comes before the counts and the file are read; until then both may still change.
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
    // Listing the folder opens a descriptor that is counted as well. The count at the end includes
    // one in the same way, so the two stay comparable.
    const std::size_t before = FilesIn("/proc/self/fd");
    WriteFileAtomically(dir / "a.txt", "content");
    EXPECT_THROW(WriteFileAtomically(dir / "busy", "x"), FileError);
    EXPECT_THROW(WriteFileAtomically(dir / "none" / "a.txt", "x"), FileError);
    {
        // 1000 bytes against a limit of 10 make the write fail after a file has been opened,
        // unlike the missing folder, where there is nowhere to create one.
        FileSizeLimit limit(10);
        EXPECT_THROW(WriteFileAtomically(dir / "b.txt", std::string(1000, 'x')), FileError);
    }
    EXPECT_EQ(FilesIn("/proc/self/fd"), before);
}

} // namespace
} // namespace pagimar
