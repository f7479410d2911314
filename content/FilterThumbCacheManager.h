#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "content/Filter.h"
#include "content/ItemThumbCacheManager.h"

class ImageFilterManager;

// Makes and keeps the filters tray's previews: each usable preset applied at
// full intensity to the clean thumbnail. A run that gives nothing (the GPU
// refuses while the application is not active) answers the image itself and
// keeps nothing. Made with std::make_shared.
class FilterThumbCacheManager : public ItemThumbCacheManager<Filter>,
                                public std::enable_shared_from_this<FilterThumbCacheManager> {
public:
    FilterThumbCacheManager();
    ~FilterThumbCacheManager() override;

    const std::shared_ptr<ThumbCache>& filterThumbCache() const { return cache(); }
    void setFilterThumbCache(std::shared_ptr<ThumbCache> cache) { setCache(std::move(cache)); }

    // Posts "UpdateFilterThumbs" with the thumbnail, then makes every usable
    // preview on the global low-priority queue until the cache is emptied.
    void backgroundFilterLoadWithCleanThumb(const std::shared_ptr<graphics::Image>& cleanThumb);

protected:
    std::shared_ptr<graphics::Image> draw(const Filter& filter,
                                          const std::shared_ptr<graphics::Image>& source) override;
    std::vector<std::shared_ptr<Filter>> usableItems() const override;

private:
    ImageFilterManager& filterManager();

    std::once_flag filterManagerMade_;
    std::unique_ptr<ImageFilterManager> filterManager_;
};
