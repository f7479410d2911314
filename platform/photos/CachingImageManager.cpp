#include "photos/CachingImageManager.h"

#include "dispatch/Dispatch.h"
#include "photos/Asset.h"
#include "photos/LibraryAccess.h"
#include "photos/PictureCache.h"
#include "photos/PicturePreview.h"
#include "photos/Store.h"

namespace photos {
namespace {

std::shared_ptr<graphics::Image> makePicture(const std::string& uuid, const LongerSideFor& side,
                                             bool networkAccessAllowed)
{
    const auto store = storeForReading();
    const auto record = store ? store->asset(uuid) : std::nullopt;
    if (!record || !store->downloadIfNeeded(*record, networkAccessAllowed, nullptr))
        return nullptr;
    if (auto picture = pictureFromPreview(storedPreview(*store, *record), side))
        return picture;
    return loadPictureKeepingPreview(*store, *record, side).valueOr(nullptr);
}

}  // namespace

std::shared_ptr<CachingImageManager> CachingImageManager::create()
{
    return std::shared_ptr<CachingImageManager>(new CachingImageManager);
}

CachingImageManager::CachingImageManager() : cache_(std::make_shared<PictureCache>()) {}

void CachingImageManager::startCachingImagesForAssets(const std::vector<std::shared_ptr<Asset>>& assets,
                                                      base::Size targetSize, ImageContentMode mode,
                                                      const ImageRequestOptions* options)
{
    const ImageRequestOptions chosen = options ? *options : ImageRequestOptions{};
    const auto side = sizing(targetSize, mode, chosen.resizeMode);
    for (const auto& asset : assets) {
        if (!asset)
            continue;
        const std::string uuid = asset->record().uuid;
        auto promise = std::make_shared<std::promise<std::shared_ptr<graphics::Image>>>();
        if (!cache_->reserve(uuid, targetSize, mode, promise->get_future().share()))
            continue;
        dispatch::async(dispatch::globalQueue(dispatch::Priority::Low), [promise, uuid, side, chosen] {
            promise->set_value(makePicture(uuid, side, chosen.networkAccessAllowed));
        });
    }
}

void CachingImageManager::stopCachingImagesForAssets(const std::vector<std::shared_ptr<Asset>>& assets,
                                                     base::Size targetSize, ImageContentMode mode,
                                                     const ImageRequestOptions*)
{
    for (const auto& asset : assets)
        if (asset)
            cache_->remove(asset->record().uuid, targetSize, mode);
}

void CachingImageManager::stopCachingImagesForAllAssets()
{
    cache_->clear();
}

std::shared_ptr<const PictureCache> CachingImageManager::pictureCache() const
{
    return cache_;
}

}  // namespace photos
