/*
 * A mutex guards the delegate and a map from filter identifier to GPU operation. Nothing here adds
 * to the map, so lookups only read it. backgroundLUTLoad clears loaded and, on a high-priority
 * global queue, calls the lookup for every filter of the available packages. It then sets loaded
 * and notifies the delegate from that queue.
 */
#include "legacycanvas/LUTCacheManager.h"

#include "content/FilterManager.h"
#include "dispatch/Dispatch.h"

std::shared_ptr<LUTCacheManagerDelegate> LUTCacheManager::delegate() const
{
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void LUTCacheManager::setDelegate(std::weak_ptr<LUTCacheManagerDelegate> delegate)
{
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<gpu::Operation> LUTCacheManager::filterForLutAtPath(const std::string& path,
                                                                    const std::string& filterId)
{
    // An empty path or identifier returns none before the lock is taken; beyond that check, the
    // path plays no part in the lookup.
    if (path.empty() || filterId.empty())
        return nullptr;
    std::lock_guard lock(mutex_);
    const auto cached = LUTCache_.find(filterId);
    return cached != LUTCache_.end() ? cached->second : nullptr;
}

void LUTCacheManager::backgroundLUTLoad()
{
    loaded_ = false;
    // shared_from_this keeps the manager alive until the queued work ends, and it requires the
    // manager to be owned by a shared_ptr already.
    dispatch::async(dispatch::globalQueue(dispatch::Priority::High), [self = shared_from_this()] {
        for (const auto& package : FilterManager::availablePackagesIn(FilterManager::filterPackages()))
            for (const auto& filter : package->filters())
                self->filterForLutAtPath(filter->filterPath(), filter->keyname());
        self->loaded_ = true;
        // The delegate is held weakly; if it is gone, nobody is told.
        if (const auto owner = self->delegate())
            owner->LUTCacheManagerFinishedRefresh(*self);
    });
}

void LUTCacheManager::clearCache()
{
    std::lock_guard lock(mutex_);
    LUTCache_.clear();
}
