#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <mutex>

#include "content/Filter.h"
#include "content/ThumbCache.h"
#include "graphics/Image.h"

class ImageFilterManager;

// Makes and keeps the filters tray's previews: each usable preset applied at
// full intensity to the clean thumbnail. Made with std::make_shared.
class FilterThumbCacheManager : public std::enable_shared_from_this<FilterThumbCacheManager> {
public:
    FilterThumbCacheManager();
    ~FilterThumbCacheManager();

    const std::shared_ptr<ThumbCache>& filterThumbCache() const { return filterThumbCache_; }
    void setFilterThumbCache(std::shared_ptr<ThumbCache> cache) { filterThumbCache_ = std::move(cache); }

    // The preview under the filter's key, made when missing; none for no filter.
    // A run that gives nothing (the GPU refuses while the application is not
    // active) answers the image itself and keeps nothing.
    std::shared_ptr<graphics::Image> thumbForImage(const std::shared_ptr<graphics::Image>& image,
                                                   const std::shared_ptr<Filter>& filter);
    // The same for a picture of the clean thumbnail of that generation of the cache.
    std::shared_ptr<graphics::Image> thumbForImage(const std::shared_ptr<graphics::Image>& image,
                                                   const std::shared_ptr<Filter>& filter, std::uint64_t generation);
    // Posts "UpdateFilterThumbs" with the thumbnail, then makes every usable
    // preview on the global low-priority queue until the cache is emptied.
    void backgroundFilterLoadWithCleanThumb(const std::shared_ptr<graphics::Image>& cleanThumb);
    void clearCache();

private:
    std::shared_ptr<graphics::Image> preview(const std::shared_ptr<graphics::Image>& image,
                                             const std::shared_ptr<Filter>& filter, std::optional<std::uint64_t> generation);
    ImageFilterManager& filterManager();

    std::shared_ptr<ThumbCache> filterThumbCache_;
    std::once_flag filterManagerMade_;
    std::unique_ptr<ImageFilterManager> filterManager_;
};
