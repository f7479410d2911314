#include "content/KXCacheManager.h"

#include "common/ImageUtilities.h"

KXCacheManager& KXCacheManager::sharedManager()
{
    static KXCacheManager* const manager = new KXCacheManager();  // never released
    return *manager;
}

KXCacheManager::KXCacheManager()
{
    initCaches();
    initCacheManagers();
}

void KXCacheManager::initCaches()
{
    filterThumbCache_ = std::make_shared<ThumbCache>();
    overlayThumbCache_ = std::make_shared<ThumbCache>();
}

void KXCacheManager::initCacheManagers()
{
    filterTCacheManager_ = std::make_shared<FilterThumbCacheManager>();
    overlayTCacheManager_ = std::make_shared<OverlayThumbCacheManager>();
    filterTCacheManager_->setFilterThumbCache(filterThumbCache_);
    overlayTCacheManager_->setOverlayThumbCache(overlayThumbCache_);
}

std::shared_ptr<graphics::Image> KXCacheManager::cleanThumb() const
{
    std::lock_guard lock(mutex_);
    return cleanThumb_;
}

void KXCacheManager::setThumbWithImage(const std::shared_ptr<graphics::Image>& image)
{
    const auto thumb = ImageUtilities::thumbFromImage(image);
    {
        std::lock_guard lock(mutex_);
        cleanThumb_ = thumb;
    }
    filterThumbCache_->setCleanThumb(thumb);
    overlayThumbCache_->setCleanThumb(thumb);
    filterTCacheManager_->backgroundFilterLoadWithCleanThumb(thumb);
    overlayTCacheManager_->backgroundOverlayLoadWithCleanThumb(thumb);
}

void KXCacheManager::clearAndSetThumbWithImage(const std::shared_ptr<graphics::Image>& image)
{
    clearThumb();
    setThumbWithImage(image);
}

void KXCacheManager::clearThumb()
{
    {
        std::lock_guard lock(mutex_);
        cleanThumb_.reset();
    }
    filterTCacheManager_->clearCache();
    overlayTCacheManager_->clearCache();
}

void KXCacheManager::LUTCacheManagerFinishedRefresh()
{
    if (const auto thumb = cleanThumb())
        filterTCacheManager_->backgroundFilterLoadWithCleanThumb(thumb);
}
