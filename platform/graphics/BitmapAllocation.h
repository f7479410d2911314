#pragma once

namespace graphics {

// Keeps export-sized bitmaps on the heap rather than mapping each afresh, in a
// few heaps shared by all threads; the program and the benchmarks call it first
// thing, so both measure the same.
void keepLargeBitmapsOnTheHeap();

}  // namespace graphics
