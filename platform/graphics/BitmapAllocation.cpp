#include "graphics/BitmapAllocation.h"

#include <malloc.h>

namespace graphics {

void keepLargeBitmapsOnTheHeap()
{
    // Export-sized bitmaps (36 MB at 3072) are above glibc's default mmap threshold, so each
    // one would be mapped and page-faulted afresh; keeping them on the heap lets them be reused.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    // glibc gives each new thread a heap of its own, up to eight per core, and a heap
    // keeps what its thread freed: the export's and the decoders' threads come and go,
    // so their freed bitmaps added up to over a hundred megabytes no other thread reused.
    mallopt(M_ARENA_MAX, 2);
}

}  // namespace graphics
