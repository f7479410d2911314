#include "graphics/BitmapAllocation.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "dispatch/Dispatch.h"
#include "dispatch/Exit.h"
#include "graphics/DecodeBudget.h"

namespace graphics {

namespace {

// Long enough that a screen's or an export's decodes come one after another within
// it, so that the heaps' locks are not taken while they run.
constexpr auto kRest = std::chrono::milliseconds(500);

std::atomic<std::uint64_t> rests{0};

}  // namespace

void mapLargeBitmapsOnTheirOwn()
{
    // glibc raises its mmap threshold to the size of each mapped block freed, up to
    // 32 MB, after which photos, effects' stages and export bitmaps all land on the
    // heap and what they free stays resident, fragmented among what stays in use. A
    // fixed threshold keeps every block of a megabyte or more (a picture of a
    // quarter megapixel) in a mapping of its own, handed back the moment it is
    // freed, and the heap's free top is given back as glibc would for that threshold.
    // A block is then faulted in afresh each time: exports one after another no
    // longer reuse what the last one left resident.
    constexpr int kOwnMapping = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kOwnMapping);
    mallopt(M_TRIM_THRESHOLD, 2 * kOwnMapping);
    // glibc gives each new thread a heap of its own, up to eight per core, and a heap
    // keeps what its thread freed: the export's and the decoders' threads come and go,
    // so their freed bitmaps added up to over a hundred megabytes no other thread reused.
    mallopt(M_ARENA_MAX, 2);
}

void returnFreedHeapOnceDecodingRests()
{
    if (dispatch::queuesStopping())
        return;
    const std::uint64_t rest = ++rests;
    dispatch::after(kRest, dispatch::globalQueue(dispatch::Priority::Background), [rest] {
        if (rests == rest && DecodeBudget::shared().inUse() == 0)
            malloc_trim(0);
    });
}

}  // namespace graphics
