#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "graphics/Bitmap.h"
#include "graphics/BitmapAllocation.h"
#include "graphics/DecodeBudget.h"

using graphics::Bitmap;

namespace {

bool allBytesAre(const Bitmap& bitmap, std::uint8_t value)
{
    for (std::size_t i = 0; i < bitmap.byteCount(); ++i)
        if (bitmap.data()[i] != value)
            return false;
    return true;
}

// Memory given back by a written bitmap is handed out again, from the heap or from
// a mapping as the program allocates them; a transparent one must not show what
// was there.
TEST(BitmapTest, ATransparentBitmapIsClearEvenOverReusedMemory)
{
    graphics::mapLargeBitmapsOnTheirOwn();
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

// The resident size once it falls below `kilobytes`, or as it is after 20 seconds.
long residentOnceBelow(long kilobytes)
{
    long resident = graphicstest::statusKilobytes("VmRSS");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (resident >= kilobytes && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        resident = graphicstest::statusKilobytes("VmRSS");
    }
    return resident;
}

// Blocks below the size of a mapping of their own are freed inside the heap, which
// keeps their pages; once the last decode in flight has ended and decoding rests,
// they go back to the system.
TEST(BitmapAllocationTest, TheHeapsFreePagesGoBackOnceDecodingRests)
{
    constexpr std::size_t kBlock = std::size_t(64) << 10;
    constexpr int kBlocks = 960;  // 60 MB, half of it freed
    constexpr long kFreedKilobytes = long(kBlock) * kBlocks / 2 / 1024;
    auto decoding = graphics::DecodeBudget::shared().reserve(1);
    ASSERT_TRUE(decoding);
    // Every other block freed: holes the heap cannot give back from its top by itself.
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::malloc(kBlock));
        std::memset(blocks.back(), 1, kBlock);
    }
    for (std::size_t i = 0; i < blocks.size(); i += 2)
        std::free(std::exchange(blocks[i], nullptr));
    const long holding = graphicstest::statusKilobytes("VmRSS");

    { const auto ended = std::move(*decoding); }

    const long resident = residentOnceBelow(holding - kFreedKilobytes / 2);
    for (void* block : blocks)
        std::free(block);
    EXPECT_LT(resident, holding - kFreedKilobytes / 2) << "resident after the blocks were freed: " << holding << " kB";
}

long pageFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// An effect makes a new picture of the same size at each step: the block a bitmap
// freed goes to the next bitmap of its size without being faulted in again, and
// back to the system once image work rests.
TEST(BitmapAllocationTest, ALargeBitmapsMemoryGoesToTheNextOfItsSizeThenBackToTheSystem)
{
    graphics::mapLargeBitmapsOnTheirOwn();
    constexpr int kSide = 1024;  // 4 MB
    constexpr long kPages = long(kSide) * kSide * 4 / 4096;
    const auto write = [] {
        Bitmap next(kSide, kSide, Bitmap::Initial::Unset);
        std::memset(next.data(), 2, next.byteCount());
    };
    write();  // the first block faulted in once, kept as the bitmap goes

    const long before = pageFaultsOfThisThread();
    write();
    EXPECT_LT(pageFaultsOfThisThread() - before, kPages / 8);

    const long holding = graphicstest::statusKilobytes("VmRSS");
    EXPECT_LT(residentOnceBelow(holding - kPages * 4 / 2), holding - kPages * 4 / 2)
        << "resident while the block was kept: " << holding << " kB";
}

}  // namespace
