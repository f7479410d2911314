#pragma once

namespace graphics {

// Puts every block of a megabyte or more (bitmaps, decoders' buffers) in a mapping
// of its own, so that freeing it returns its memory at once, on a few heaps shared
// by all threads, and lets bitmaps recycle their blocks while image work goes on;
// the program and the benchmarks call it first thing, so both measure the same.
void mapLargeBitmapsOnTheirOwn();

// Image work leaves freed memory with the process: bitmap blocks kept for the next
// bitmap of their size, and blocks too small for mappings of their own (thumbnails,
// rows, the decoders' tables) whose pages the heaps keep. Told each time it does
// (a bitmap's block is kept, the last decode in flight ends): half a second after
// the last time, unless a decode is in flight, the kept blocks and the heaps' free
// pages go back to the system, on a background queue.
void returnFreedMemoryOnceImageWorkRests();

}  // namespace graphics
