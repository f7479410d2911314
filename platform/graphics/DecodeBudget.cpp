#include "graphics/DecodeBudget.h"

#include <algorithm>
#include <thread>

#include "graphics/BitmapAllocation.h"

namespace graphics {

namespace {

// Room for the largest picture the limits allow (100 megapixels: a 400 MB bitmap
// beside a progressive JPEG's 600 MB of coefficients, or a decoded picture and its
// converted copy), or for many thumbnails at once; a single decode needing more
// than this 1 GiB is refused.
constexpr std::int64_t kSharedCapacity = std::int64_t(1) << 30;

const std::thread::id& mainThreadId()
{
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}

// Static initialisation runs on the main thread.
[[maybe_unused]] const std::thread::id& mainThreadAtStartup = mainThreadId();

}  // namespace

DecodeBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(other.bytes_)
{
}

DecodeBudget::Reservation::~Reservation()
{
    if (budget_)
        budget_->release(bytes_);
}

DecodeBudget& DecodeBudget::shared()
{
    // Never destroyed: the heaps are returned on a background queue, which may run while the statics go.
    static auto* const budget = new DecodeBudget(kSharedCapacity, returnFreedMemoryOnceImageWorkRests);
    return *budget;
}

base::Result<DecodeBudget::Reservation> DecodeBudget::reserve(std::int64_t bytes)
{
    if (bytes > capacity_)
        return base::Error::make(base::ErrorCode::TooLarge,
                                 "a decode of %lld bytes is more than all decodes together may hold (%lld bytes)",
                                 static_cast<long long>(bytes), static_cast<long long>(capacity_));
    const std::int64_t share = std::max<std::int64_t>(bytes, 0);
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    if (std::this_thread::get_id() == mainThreadId())
        turns_.push_front(ticket);
    else
        turns_.push_back(ticket);
    room_.wait(lock, [&] { return turns_.front() == ticket && inUse_ + share <= capacity_; });
    turns_.pop_front();
    inUse_ += share;
    peak_ = std::max(peak_, inUse_);
    lock.unlock();
    room_.notify_all();  // the next in turn may fit as well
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

std::size_t DecodeBudget::waiting() const
{
    std::lock_guard lock(mutex_);
    return turns_.size();
}

void DecodeBudget::release(std::int64_t bytes)
{
    bool empty = false;
    {
        std::lock_guard lock(mutex_);
        inUse_ -= bytes;
        empty = bytes > 0 && inUse_ == 0;
    }
    room_.notify_all();
    if (empty && emptied_)
        emptied_();
}

}  // namespace graphics
