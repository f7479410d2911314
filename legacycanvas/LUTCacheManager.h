#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "content/LUTCacheManagerDelegate.h"

namespace gpu {
class Operation;
}

// A cache of colour lookup filters by filter identifier. Loading lookups is
// not carried out, so every lookup misses; a background load walks the usable
// filters and tells the delegate on the global queue it ran on. Any thread.
class LUTCacheManager : public std::enable_shared_from_this<LUTCacheManager> {
public:
    std::shared_ptr<LUTCacheManagerDelegate> delegate() const;
    void setDelegate(std::weak_ptr<LUTCacheManagerDelegate> delegate);
    // False while a background load runs.
    bool loaded() const { return loaded_; }

    // The cached filter; none on a miss or for an empty argument.
    std::shared_ptr<gpu::Operation> filterForLutAtPath(const std::string& path, const std::string& filterId);
    void backgroundLUTLoad();
    void clearCache();

private:
    mutable std::mutex mutex_;
    std::weak_ptr<LUTCacheManagerDelegate> delegate_;
    std::map<std::string, std::shared_ptr<gpu::Operation>> LUTCache_;
    std::atomic<bool> loaded_ = false;
};
