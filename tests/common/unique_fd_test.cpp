/*
 * Checks that a descriptor has one owner at a time and is closed when that owner ends, is
 * overwritten or is told to close. The raw number is kept aside in each test, because the system
 * is asked about it after the owner has let go.
 */
#include "common/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

namespace pagimar {
namespace {

bool IsOpen(int fd) {
    // F_GETFD changes nothing and fails for a number that is not open. The answer holds only until
    // another open reuses the number.
    return fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

TEST(UniqueFd, ClosesWhatItOwnsExactlyOnce) {
    int raw = -1;
    {
        const UniqueFd fd(OpenNull());
        raw = fd.Get();
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw));

    UniqueFd closed(OpenNull());
    raw = closed.Get();
    EXPECT_EQ(closed.Close(), 0);
    EXPECT_FALSE(closed.Valid());
    EXPECT_FALSE(IsOpen(raw));
    EXPECT_EQ(closed.Close(), 0) << "a second close must not reach the system";
}

TEST(UniqueFd, OwnershipMovesAndAnOverwrittenDescriptorIsClosed) {
    UniqueFd first(OpenNull());
    const int a = first.Get();
    UniqueFd second(std::move(first));
    // Reading a moved-from object is deliberate here: it must be left owning nothing, or both
    // would close the same descriptor.
    EXPECT_FALSE(first.Valid());
    EXPECT_EQ(second.Get(), a);

    UniqueFd third(OpenNull());
    const int b = third.Get();
    third = std::move(second); // b is closed, a moves on
    EXPECT_FALSE(IsOpen(b));
    EXPECT_TRUE(IsOpen(a));
    EXPECT_EQ(third.Get(), a);

    const int released = third.Release();
    EXPECT_FALSE(third.Valid());
    EXPECT_TRUE(IsOpen(released)) << "Release must not close";
    // Release handed the descriptor to the test, which now has to close it.
    close(released);
}

TEST(UniqueFd, CloseReportsTheSystemsError) {
    // A descriptor number that is not open: close fails with EBADF, and the owner lets go.
    const int unused = OpenNull();
    close(unused);
    UniqueFd stale(unused);
    EXPECT_EQ(stale.Close(), EBADF);
    EXPECT_FALSE(stale.Valid());
}

} // namespace
} // namespace pagimar
