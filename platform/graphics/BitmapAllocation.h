#pragma once

namespace graphics {

// Puts every large block (bitmaps, decoders' buffers) in a mapping of its own, so
// that freeing it returns its memory at once, in a few heaps shared by all
// threads; the program and the benchmarks call it first thing, so both measure the same.
void mapLargeBitmapsOnTheirOwn();

// Decoding frees many blocks too small for mappings of their own (thumbnails, rows,
// the decoders' tables), whose pages the heaps keep. Called as the last decode in
// flight ends: half a second later, unless decoding has started again, the heaps'
// free pages go back to the system, on a background queue.
void returnFreedHeapOnceDecodingRests();

}  // namespace graphics
