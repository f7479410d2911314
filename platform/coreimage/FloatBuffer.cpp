#include "coreimage/FloatBuffer.h"

#include <algorithm>
#include <vector>

namespace coreimage {

namespace {

// Enough for the tiles and planes of a long filter chain.
constexpr std::size_t kFloatsKeptPerThread = std::size_t(8) << 20;

struct Kept {
    std::size_t capacity;
    std::unique_ptr<float[]> data;
};

struct KeptBuffers {
    std::vector<Kept> buffers;
    std::size_t floats = 0;
};

thread_local KeptBuffers kept;

}  // namespace

FloatBuffer::FloatBuffer(std::size_t count)
{
    auto best = kept.buffers.end();
    for (auto it = kept.buffers.begin(); it != kept.buffers.end(); ++it) {
        if (it->capacity >= count && (best == kept.buffers.end() || it->capacity < best->capacity))
            best = it;
    }
    if (best != kept.buffers.end()) {
        capacity_ = best->capacity;
        data_ = std::move(best->data);
        kept.floats -= capacity_;
        kept.buffers.erase(best);
        return;
    }
    capacity_ = std::max<std::size_t>(count, 1);
    data_.reset(new float[capacity_]);
}

FloatBuffer::~FloatBuffer()
{
    if (!data_)
        return;
    // Make room by dropping the smallest kept buffers; a buffer larger than the
    // whole allowance is simply freed.
    std::sort(kept.buffers.begin(), kept.buffers.end(),
              [](const Kept& a, const Kept& b) { return a.capacity > b.capacity; });
    while (!kept.buffers.empty() && kept.floats + capacity_ > kFloatsKeptPerThread) {
        kept.floats -= kept.buffers.back().capacity;
        kept.buffers.pop_back();
    }
    if (kept.floats + capacity_ <= kFloatsKeptPerThread) {
        kept.floats += capacity_;
        kept.buffers.push_back({capacity_, std::move(data_)});
    }
}

}  // namespace coreimage
