// The raster picture: sizes, white fill, whole-area copies, moves, and the large-block storage.

#include "picture/bitmap.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pagimar {
namespace {

// Checks the raster picture's storage through its public calls: packed rows, white fill, copies,
// moves and resizing. Paint fills a picture with a byte pattern that changes along and between
// rows, and SameBytes then compares the sizes and the whole pixel block, so a copy or move that
// loses bytes shows up. The plain tests use tiny fixed sizes, while the BitmapSizes tests run the
// same steps for each size pair listed at the end.
void Paint(Bitmap& picture) {
    for (int y = 0; y < picture.Height(); ++y) {
        for (std::size_t i = 0; i < picture.RowBytes(); ++i) {
            picture.Row(y)[i] = static_cast<std::uint8_t>(y * 7 + i);
        }
    }
}

bool SameBytes(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        return false;
    }
    const std::size_t n = a.RowBytes() * static_cast<std::size_t>(a.Height());
    // With n == 0 neither Data() is called, so two pictures of the same empty size are equal.
    return n == 0 || std::equal(a.Data(), a.Data() + n, b.Data());
}

TEST(Bitmap, NewPictureIsWhiteAndPacked) {
    Bitmap picture(5, 3);
    EXPECT_EQ(picture.RowBytes(), 15u);
    EXPECT_EQ(picture.Row(1), picture.Data() + 15);
    EXPECT_TRUE(
        std::all_of(picture.Data(), picture.Data() + 45, [](std::uint8_t b) { return b == 0xFF; }));
}

TEST(Bitmap, NegativeSizesCountAsZero) {
    Bitmap picture(-4, 7);
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 7);
    picture.Resize(3, -1);
    EXPECT_TRUE(picture.Empty());
}

// Small pictures come from malloc, large ones (from 4 MiB) from their own mapping; both kinds
// must copy, move, resize and release alike.
class BitmapSizes : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BitmapSizes, CopiesAreWholeAndIndependent) {
    const auto [w, h] = GetParam();
    Bitmap original(w, h);
    Paint(original);
    Bitmap copy(original);
    EXPECT_TRUE(SameBytes(copy, original));
    // Flipping all eight bits is sure to change the byte; if the copy shared its storage with the
    // original, the two would still match.
    copy.Row(h - 1)[0] ^= 0xFF;
    EXPECT_FALSE(SameBytes(copy, original));

    Bitmap assigned(3, 3);
    assigned = original;
    EXPECT_TRUE(SameBytes(assigned, original));
    assigned.CopyFrom(copy);
    EXPECT_TRUE(SameBytes(assigned, copy));
}

TEST_P(BitmapSizes, MovedFromPictureIsEmpty) {
    const auto [w, h] = GetParam();
    Bitmap original(w, h);
    Paint(original);
    const Bitmap expected(original);
    Bitmap moved(std::move(original));
    EXPECT_TRUE(SameBytes(moved, expected));
    EXPECT_TRUE(original.Empty()); // NOLINT(bugprone-use-after-move): the point of the test
    EXPECT_EQ(original.Width(), 0);

    Bitmap target(2, 2);
    target = std::move(moved);
    EXPECT_TRUE(SameBytes(target, expected));
    EXPECT_TRUE(moved.Empty()); // NOLINT(bugprone-use-after-move)
}

TEST_P(BitmapSizes, ResizeForOverwriteGivesTheSizeAndWritableRows) {
    const auto [w, h] = GetParam();
    Bitmap picture(4, 4);
    picture.ResizeForOverwrite(w, h);
    EXPECT_EQ(picture.Width(), w);
    EXPECT_EQ(picture.Height(), h);
    Paint(picture);
    Bitmap copy(picture);
    EXPECT_TRUE(SameBytes(copy, picture));
    picture.Resize(w, h); // back to white
    // Paint left 48, 228 and 82 in this last byte for the three sizes, so 0xFF can only come from
    // the new white fill.
    EXPECT_EQ(picture.Row(h - 1)[picture.RowBytes() - 1], 0xFF);
    picture.Clear();
    EXPECT_TRUE(picture.Empty());
}

// At 3 bytes a pixel these are 105, 4,500,000 and 8,392,704 bytes; 4 MiB is 4,194,304, so one size
// is small and two are large.
INSTANTIATE_TEST_SUITE_P(SmallAndLarge, BitmapSizes,
                         ::testing::Values(std::make_pair(7, 5), std::make_pair(1500, 1000),
                                           std::make_pair(2048, 1366)));

} // namespace
} // namespace pagimar
