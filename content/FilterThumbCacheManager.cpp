#include "content/FilterThumbCacheManager.h"

#include "content/ContentNotifications.h"
#include "content/FilterManager.h"
#include "effects/ImageFilterManager.h"
#include "foundation/NotificationCenter.h"

FilterThumbCacheManager::FilterThumbCacheManager() = default;
FilterThumbCacheManager::~FilterThumbCacheManager() = default;

ImageFilterManager& FilterThumbCacheManager::filterManager()
{
    std::call_once(filterManagerMade_, [this] { filterManager_ = std::make_unique<ImageFilterManager>(); });
    return *filterManager_;
}

std::shared_ptr<graphics::Image> FilterThumbCacheManager::thumbForImage(const std::shared_ptr<graphics::Image>& image,
                                                                        const std::shared_ptr<Filter>& filter)
{
    if (!filterThumbCache_)
        return nullptr;
    return preview(image, filter, filterThumbCache_->generationOf(image.get()));
}

std::shared_ptr<graphics::Image> FilterThumbCacheManager::thumbForImage(const std::shared_ptr<graphics::Image>& image,
                                                                        const std::shared_ptr<Filter>& filter,
                                                                        std::uint64_t generation)
{
    return preview(image, filter, generation);
}

std::shared_ptr<graphics::Image> FilterThumbCacheManager::preview(const std::shared_ptr<graphics::Image>& image,
                                                                  const std::shared_ptr<Filter>& filter,
                                                                  std::optional<std::uint64_t> generation)
{
    if (!filter || !filterThumbCache_)
        return nullptr;
    return filterThumbCache_->previewForKey(filter->keyname(), image, generation, [this, &filter](const auto& source) {
        return filterManager().filterImage(source, filter->description(), 1.0f);
    });
}

void FilterThumbCacheManager::backgroundFilterLoadWithCleanThumb(const std::shared_ptr<graphics::Image>& cleanThumb)
{
    foundation::NotificationCenter::defaultCenter().post(content::kUpdateFilterThumbsNotification, cleanThumb);
    if (!filterThumbCache_)
        return;
    const std::uint64_t generation = filterThumbCache_->generation();
    filterThumbCache_->startFill([self = shared_from_this(), cleanThumb,
                                  generation](const std::function<bool()>& stillCurrent) {
        for (const auto& package : FilterManager::availablePackagesIn(FilterManager::filterPackages())) {
            for (const auto& filter : package->filters()) {
                if (!stillCurrent())
                    return;
                self->thumbForImage(cleanThumb, filter, generation);
            }
        }
    });
}

void FilterThumbCacheManager::clearCache()
{
    if (filterThumbCache_)
        filterThumbCache_->removeAllObjects();
}
