#include "content/FilterThumbCacheManager.h"

#include "content/ContentNotifications.h"
#include "content/FilterManager.h"
#include "effects/ImageFilterManager.h"

FilterThumbCacheManager::FilterThumbCacheManager() = default;
FilterThumbCacheManager::~FilterThumbCacheManager() = default;

ImageFilterManager& FilterThumbCacheManager::filterManager()
{
    std::call_once(filterManagerMade_, [this] { filterManager_ = std::make_unique<ImageFilterManager>(); });
    return *filterManager_;
}

std::shared_ptr<graphics::Image> FilterThumbCacheManager::draw(const Filter& filter,
                                                               const std::shared_ptr<graphics::Image>& source)
{
    return filterManager().filterImage(source, filter.description(), 1.0f);
}

std::vector<std::shared_ptr<Filter>> FilterThumbCacheManager::usableItems() const
{
    std::vector<std::shared_ptr<Filter>> filters;
    for (const auto& package : FilterManager::availablePackagesIn(FilterManager::filterPackages()))
        filters.insert(filters.end(), package->filters().begin(), package->filters().end());
    return filters;
}

void FilterThumbCacheManager::backgroundFilterLoadWithCleanThumb(const std::shared_ptr<graphics::Image>& cleanThumb)
{
    backgroundLoad(shared_from_this(), content::kUpdateFilterThumbsNotification, cleanThumb);
}
