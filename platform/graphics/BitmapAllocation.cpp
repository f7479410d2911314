#include "graphics/BitmapAllocation.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "dispatch/Dispatch.h"
#include "dispatch/Exit.h"
#include "graphics/DecodeBudget.h"
#include "graphics/private/RecycledPixels.h"

namespace graphics {

namespace {

// Long enough that the steps of an export or of a screen's work follow one another
// within it, so that the heaps' locks are not taken while they run.
constexpr auto kRest = std::chrono::milliseconds(500);

std::atomic<std::uint64_t> lastFreed{0};

}  // namespace

void mapLargeBitmapsOnTheirOwn()
{
    // glibc raises its mmap threshold to the size of each mapped block freed, up to
    // 32 MB, after which photos, effects' stages and export bitmaps all land on the
    // heap and what they free stays resident, fragmented among what stays in use. A
    // fixed threshold keeps every block of a megabyte or more (a picture of a
    // quarter megapixel) in a mapping of its own, handed back the moment it is
    // freed, and the heap's free top is given back as glibc would for that threshold.
    constexpr int kOwnMapping = int(recycledPixels::kSmallestBlock);
    mallopt(M_MMAP_THRESHOLD, kOwnMapping);
    mallopt(M_TRIM_THRESHOLD, 2 * kOwnMapping);
    // glibc gives each new thread a heap of its own, up to eight per core, and a heap
    // keeps what its thread freed: the export's and the decoders' threads come and go,
    // so their freed bitmaps added up to over a hundred megabytes no other thread reused.
    mallopt(M_ARENA_MAX, 2);
    recycledPixels::startKeeping();
}

void returnFreedMemoryOnceImageWorkRests()
{
    if (dispatch::queuesStopping())
        return;
    const std::uint64_t freed = ++lastFreed;
    dispatch::after(kRest, dispatch::globalQueue(dispatch::Priority::Background), [freed] {
        if (lastFreed != freed || DecodeBudget::shared().inUse() != 0)
            return;
        recycledPixels::giveBackAll();
        malloc_trim(0);
    });
}

}  // namespace graphics
