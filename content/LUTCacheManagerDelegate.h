#pragma once

class LUTCacheManager;

// Told when a background load of the colour lookups has ended, on a global queue.
class LUTCacheManagerDelegate {
public:
    virtual ~LUTCacheManagerDelegate() = default;
    virtual void LUTCacheManagerFinishedRefresh(LUTCacheManager& manager) = 0;
};
