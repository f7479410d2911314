#include "photos/KeptPreviews.h"

#include <algorithm>

#include "base/Log.h"
#include "dispatch/Dispatch.h"

namespace photos {

KeptPreviews::KeptPreviews(Index& index) : index_(index)
{
}

std::optional<Index::Preview> KeptPreviews::latest(const std::string& uuid) const
{
    std::lock_guard lock(mutex_);
    const auto kept = std::find_if(kept_.rbegin(), kept_.rend(),
                                   [&](const Index::Preview& preview) { return preview.madeFrom.uuid == uuid; });
    if (kept == kept_.rend())
        return std::nullopt;
    return *kept;
}

void KeptPreviews::keep(Index::Preview preview)
{
    std::lock_guard lock(mutex_);
    kept_.push_back(std::move(preview));
    if (writerQueued_ || closed_)
        return;
    writerQueued_ = true;
    dispatch::async(dispatch::globalQueue(dispatch::Priority::Background),
                    [self = shared_from_this()] { self->writeInBackground(); });
}

// A writer still queued may never run (the program may be ending): only one at work is waited for.
void KeptPreviews::close()
{
    std::unique_lock lock(mutex_);
    closed_ = true;
    writerDone_.wait(lock, [this] { return !writing_; });
    writeKept(lock);
}

void KeptPreviews::writeInBackground()
{
    std::unique_lock lock(mutex_);
    if (!closed_)
        writeKept(lock);
    writerQueued_ = false;
}

// Previews are a cache: one that cannot be written is made again when next needed.
void KeptPreviews::writeKept(std::unique_lock<std::mutex>& lock)
{
    writing_ = true;
    while (!kept_.empty()) {
        const auto previews = kept_;
        lock.unlock();
        if (!index_.storePreviews(previews))
            base::log("Photo library index: %lu previews could not be kept", static_cast<unsigned long>(previews.size()));
        lock.lock();
        kept_.erase(kept_.begin(), kept_.begin() + std::ptrdiff_t(previews.size()));
    }
    writing_ = false;
    writerDone_.notify_all();
}

}  // namespace photos
