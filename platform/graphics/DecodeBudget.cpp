#include "graphics/DecodeBudget.h"

#include <algorithm>

namespace graphics {

namespace {

// Room for the largest picture the limits allow (400 MB of pixels) with its
// conversion copy, or for many thumbnails at once.
constexpr std::int64_t kSharedCapacity = std::int64_t(1) << 30;

}  // namespace

DecodeBudget& DecodeBudget::shared()
{
    static DecodeBudget budget(kSharedCapacity);
    return budget;
}

DecodeBudget::Reservation DecodeBudget::reserve(std::int64_t bytes)
{
    const std::int64_t share = std::clamp<std::int64_t>(bytes, 0, capacity_);
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return inUse_ + share <= capacity_; });
    inUse_ += share;
    peak_ = std::max(peak_, inUse_);
    return Reservation(*this, share);
}

std::int64_t DecodeBudget::inUse() const
{
    std::lock_guard lock(mutex_);
    return inUse_;
}

std::int64_t DecodeBudget::peak() const
{
    std::lock_guard lock(mutex_);
    return peak_;
}

void DecodeBudget::release(std::int64_t bytes)
{
    {
        std::lock_guard lock(mutex_);
        inUse_ -= bytes;
    }
    room_.notify_all();
}

}  // namespace graphics
