#include "photos/CachingImageManager.h"

#include "photos/Asset.h"
#include "photos/LibraryAccess.h"
#include "photos/PictureCache.h"
#include "photos/PicturePreview.h"
#include "photos/PictureQueue.h"
#include "photos/Store.h"

namespace photos {
namespace {

std::shared_ptr<graphics::Image> makePicture(const std::string& uuid, const LongerSideFor& side,
                                             bool networkAccessAllowed)
{
    const auto store = storeForPictures();
    const auto record = store ? store->asset(uuid) : std::nullopt;
    if (!record || !store->downloadIfNeeded(*record, networkAccessAllowed, nullptr))
        return nullptr;
    return loadPictureFromPreviewOrFile(*store, *record, side).valueOr(nullptr);
}

void cancelJobs(const std::vector<std::shared_ptr<PictureCache::Slot>>& slots)
{
    for (const auto& slot : slots)
        if (slot)
            PictureQueue::shared().cancel(slot->job);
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
        const auto slot = cache_->reserve(asset->record(), targetSize, mode, [uuid, side, network = chosen.networkAccessAllowed] {
            return makePicture(uuid, side, network);
        });
        if (slot)
            slot->job = PictureQueue::shared().submit(PictureQueue::Level::Caching,
                                                      [slot](const PictureQueue::CancelFlag&) { slot->picture(); });
    }
}

void CachingImageManager::stopCachingImagesForAssets(const std::vector<std::shared_ptr<Asset>>& assets,
                                                     base::Size targetSize, ImageContentMode mode,
                                                     const ImageRequestOptions*)
{
    for (const auto& asset : assets)
        if (asset)
            cancelJobs({cache_->remove(asset->record(), targetSize, mode)});
}

void CachingImageManager::stopCachingImagesForAllAssets()
{
    cancelJobs(cache_->clear());
}

std::shared_ptr<const PictureCache> CachingImageManager::pictureCache() const
{
    return cache_;
}

}  // namespace photos
