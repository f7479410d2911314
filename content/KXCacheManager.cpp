#include "content/KXCacheManager.h"

#include "common/ImageUtilities.h"
#include "dispatch/Dispatch.h"

KXCacheManager& KXCacheManager::sharedManager()
{
    return *sharedManagerPointer();
}

std::shared_ptr<KXCacheManager> KXCacheManager::sharedManagerPointer()
{
    static const auto* const manager = new std::shared_ptr<KXCacheManager>(new KXCacheManager());  // never released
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

void KXCacheManager::LUTCacheManagerFinishedRefresh(LUTCacheManager&)
{
    // The lookup load reports on a global queue; the fill starts from the main one.
    dispatch::async(dispatch::mainQueue(), [this] { LUTCacheManagerFinishedRefresh(); });
}
