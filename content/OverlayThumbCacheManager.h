#pragma once

#include <memory>
#include <vector>

#include "content/ItemThumbCacheManager.h"
#include "content/Overlay.h"

// Makes and keeps the overlays tray's previews: each usable overlay blended
// over the clean thumbnail; the clear item gives the image redrawn. Made with
// std::make_shared.
class OverlayThumbCacheManager : public ItemThumbCacheManager<Overlay>,
                                 public std::enable_shared_from_this<OverlayThumbCacheManager> {
public:
    const std::shared_ptr<ThumbCache>& overlayThumbCache() const { return cache(); }
    void setOverlayThumbCache(std::shared_ptr<ThumbCache> cache) { setCache(std::move(cache)); }

    // Posts "UpdateOverlaysThumbs" with the thumbnail, then makes every usable
    // preview on the global low-priority queue until the cache is emptied.
    void backgroundOverlayLoadWithCleanThumb(const std::shared_ptr<graphics::Image>& cleanThumb);

protected:
    std::shared_ptr<graphics::Image> draw(const Overlay& overlay,
                                          const std::shared_ptr<graphics::Image>& source) override;
    std::vector<std::shared_ptr<Overlay>> usableItems() const override;
};
