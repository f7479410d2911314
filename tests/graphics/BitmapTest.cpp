#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "graphics/Bitmap.h"
#include "graphics/BitmapAllocation.h"

using graphics::Bitmap;

namespace {

bool allBytesAre(const Bitmap& bitmap, std::uint8_t value)
{
    for (std::size_t i = 0; i < bitmap.byteCount(); ++i)
        if (bitmap.data()[i] != value)
            return false;
    return true;
}

// Memory given back by a written bitmap is handed out again, large bitmaps included
// once kept on the heap as the program keeps them; a transparent one must not show
// what was there.
TEST(BitmapTest, ATransparentBitmapIsClearEvenOverReusedMemory)
{
    graphics::keepLargeBitmapsOnTheHeap();
    for (const int side : {16, 1024, 3072}) {
        SCOPED_TRACE(side);
        for (int round = 0; round < 3; ++round) {
            {
                Bitmap written(side, side, Bitmap::Initial::Unset);
                ASSERT_FALSE(written.isEmpty());
                std::memset(written.data(), 0xA5, written.byteCount());
                ASSERT_TRUE(allBytesAre(written, 0xA5));
            }
            const Bitmap transparent(side, side);
            ASSERT_EQ(transparent.byteCount(), std::size_t(side) * side * 4);
            EXPECT_TRUE(allBytesAre(transparent, 0));
        }
    }
}

TEST(BitmapTest, CopiesHaveTheirOwnPixelsAndMovesLeaveAnEmptyBitmap)
{
    Bitmap original(300, 200, Bitmap::Initial::Unset);
    std::memset(original.data(), 7, original.byteCount());

    Bitmap copy(original);
    std::memset(original.data(), 9, original.byteCount());
    EXPECT_EQ(copy.width(), 300);
    EXPECT_EQ(copy.height(), 200);
    EXPECT_TRUE(allBytesAre(copy, 7));

    Bitmap assigned(2, 2);
    assigned = copy;
    EXPECT_TRUE(allBytesAre(assigned, 7));
    EXPECT_NE(assigned.data(), copy.data());

    const Bitmap moved(std::move(copy));
    EXPECT_TRUE(allBytesAre(moved, 7));
    EXPECT_TRUE(copy.isEmpty());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_EQ(copy.byteCount(), 0u);

    Bitmap empty(0, 5);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.data(), nullptr);
    empty = moved;
    EXPECT_TRUE(allBytesAre(empty, 7));
}

}  // namespace
