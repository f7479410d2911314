#pragma once

#include <cstddef>
#include <cstdint>

namespace graphics {

// Pixel memory of a megabyte or more, recycled while image work goes on. Such a
// block has a mapping of its own (mapLargeBitmapsOnTheirOwn), returned to the
// system as it is freed, and a block made afresh is faulted in page by page: an
// export's effects make a new picture at every step, hundreds of megabytes of
// faults. A freed block is kept instead and handed to the next bitmap of its size
// until image work rests (returnFreedMemoryOnceImageWorkRests).
namespace recycledPixels {

inline constexpr std::size_t kSmallestBlock = std::size_t(1) << 20;
// An export's own picture and a whole photo's decode are made once each: kept, they
// would only add to the export's peak.
inline constexpr std::size_t kLargestKeptBlock = std::size_t(16) << 20;

// Blocks are kept from then on; mapLargeBitmapsOnTheirOwn starts it.
void startKeeping();
// A kept block of exactly that many bytes, else a fresh one; all zero when
// `cleared`. Throws std::bad_alloc when there is no memory for it.
std::uint8_t* allocate(std::size_t bytes, bool cleared);
// Frees a block from allocate, or keeps it for a bitmap to come.
void give(std::uint8_t* pixels, std::size_t bytes);
// Frees every block kept.
void giveBackAll();

}  // namespace recycledPixels

}  // namespace graphics
