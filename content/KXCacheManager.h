#pragma once

#include <memory>
#include <mutex>

#include "content/FilterThumbCacheManager.h"
#include "content/LUTCacheManagerDelegate.h"
#include "content/OverlayThumbCacheManager.h"
#include "content/ThumbCache.h"
#include "graphics/Image.h"

// The process-wide previews of the filters and overlays trays, made from one
// small square thumbnail of the photo in the editor's first cell (the clean
// thumbnail). A new photo empties both caches, tells the trays
// ("UpdateFilterThumbs", then "UpdateOverlaysThumbs") and fills them again in
// the background. Safe from any thread.
class KXCacheManager : public LUTCacheManagerDelegate {
public:
    static KXCacheManager& sharedManager();
    // The same, for those who keep it as a delegate.
    static std::shared_ptr<KXCacheManager> sharedManagerPointer();

    const std::shared_ptr<ThumbCache>& filterThumbCache() const { return filterThumbCache_; }
    const std::shared_ptr<ThumbCache>& overlayThumbCache() const { return overlayThumbCache_; }
    const std::shared_ptr<FilterThumbCacheManager>& filterTCacheManager() const { return filterTCacheManager_; }
    const std::shared_ptr<OverlayThumbCacheManager>& overlayTCacheManager() const { return overlayTCacheManager_; }
    std::shared_ptr<graphics::Image> cleanThumb() const;

    // Makes the clean thumbnail of the image and starts both fills with it.
    void setThumbWithImage(const std::shared_ptr<graphics::Image>& image);
    void clearAndSetThumbWithImage(const std::shared_ptr<graphics::Image>& image);
    // No clean thumbnail, both caches empty; fills still running stop.
    void clearThumb();
    // Starts the filter fill again with the clean thumbnail, when there is one.
    void LUTCacheManagerFinishedRefresh();
    // The same, from the main queue.
    void LUTCacheManagerFinishedRefresh(LUTCacheManager& manager) override;

private:
    KXCacheManager();
    void initCaches();
    void initCacheManagers();

    std::shared_ptr<ThumbCache> filterThumbCache_;
    std::shared_ptr<ThumbCache> overlayThumbCache_;
    std::shared_ptr<FilterThumbCacheManager> filterTCacheManager_;
    std::shared_ptr<OverlayThumbCacheManager> overlayTCacheManager_;
    mutable std::mutex mutex_;
    std::shared_ptr<graphics::Image> cleanThumb_;
};
