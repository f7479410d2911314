#include "graphics/private/RecycledPixels.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "dispatch/Exit.h"
#include "graphics/BitmapAllocation.h"

namespace graphics::recycledPixels {

namespace {

// The blocks an export at 3072 has in flight at once, with room to spare.
constexpr std::size_t kMostKept = std::size_t(64) << 20;

struct Kept {
    std::mutex mutex;
    std::multimap<std::size_t, std::uint8_t*> blocks;
    std::size_t bytes = 0;
};

std::atomic<bool> keeping{false};

// Never destroyed: bitmaps are freed while the process's statics go.
Kept& kept()
{
    static Kept* const blocks = new Kept();
    return *blocks;
}

bool keepsBlocksOf(std::size_t bytes)
{
    return keeping && bytes >= kSmallestBlock && bytes <= kLargestKeptBlock;
}

// False when there is no room for it.
bool keep(std::uint8_t* pixels, std::size_t bytes)
{
    Kept& all = kept();
    const std::lock_guard lock(all.mutex);
    if (all.bytes + bytes > kMostKept)
        return false;
    all.blocks.emplace(bytes, pixels);
    all.bytes += bytes;
    return true;
}

// A kept block of exactly that many bytes, or none.
std::uint8_t* take(std::size_t bytes)
{
    if (!keepsBlocksOf(bytes))
        return nullptr;
    Kept& all = kept();
    const std::lock_guard lock(all.mutex);
    const auto found = all.blocks.find(bytes);
    if (found == all.blocks.end())
        return nullptr;
    std::uint8_t* const pixels = found->second;
    all.blocks.erase(found);
    all.bytes -= bytes;
    return pixels;
}

}  // namespace

void startKeeping()
{
    keeping = true;
}

std::uint8_t* allocate(std::size_t bytes, bool cleared)
{
    if (std::uint8_t* recycled = take(bytes)) {
        if (cleared)
            std::memset(recycled, 0, bytes);
        return recycled;
    }
    void* pixels = cleared ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!pixels)
        throw std::bad_alloc();
    return static_cast<std::uint8_t*>(pixels);
}

void give(std::uint8_t* pixels, std::size_t bytes)
{
    // Once the queues stop, nothing would give a kept block back.
    if (keepsBlocksOf(bytes) && !dispatch::queuesStopping() && keep(pixels, bytes)) {
        returnFreedMemoryOnceImageWorkRests();
        return;
    }
    std::free(pixels);
}

void giveBackAll()
{
    std::multimap<std::size_t, std::uint8_t*> goingBack;
    {
        Kept& all = kept();
        const std::lock_guard lock(all.mutex);
        goingBack.swap(all.blocks);
        all.bytes = 0;
    }
    for (const auto& [bytes, pixels] : goingBack)
        std::free(pixels);
}

}  // namespace graphics::recycledPixels
