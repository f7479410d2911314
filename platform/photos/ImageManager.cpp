#include "photos/ImageManager.h"

#include <algorithm>
#include <cmath>

#include "dispatch/Dispatch.h"
#include "photos/Asset.h"
#include "photos/LibraryAccess.h"
#include "photos/PictureCache.h"
#include "photos/PicturePreview.h"
#include "photos/PictureQueue.h"
#include "photos/Store.h"

namespace photos {
namespace {

using DeliveryMode = ImageRequestOptions::DeliveryMode;

struct Request {
    std::shared_ptr<Asset> asset;
    base::Size target;
    ImageContentMode mode;
    ImageRequestOptions options;
    ImageResultHandler handler;
    std::shared_ptr<const PictureCache> cache;
    // None for a synchronous request.
    PictureQueue::CancelFlag cancelled;

    bool isCancelled() const { return cancelled && *cancelled; }

    // Cancelling happens on the main thread, so an answer checked there never follows it.
    void deliver(std::shared_ptr<graphics::Image> image, const ImageResultInfo& info) const
    {
        if (options.synchronous)
            return handler(std::move(image), info);
        if (isCancelled())
            return;
        dispatch::async(dispatch::mainQueue(), [handler = handler, cancelled = cancelled, image, info] {
            if (!*cancelled)
                handler(image, info);
        });
    }

    void fail(ErrorCode code, const std::string& message) const
    {
        ImageResultInfo info;
        info.error = makeError(code, message);
        deliver(nullptr, info);
    }
};

// A quarter of the final side.
LongerSideFor quick(const LongerSideFor& finalSide)
{
    return [finalSide](int width, int height) {
        const int side = finalSide(width, height);
        return std::max(1, (side > 0 ? side : std::max(width, height)) / 4);
    };
}

// A download refused or failed answers no image; a download made goes on.
bool fetchFromCloud(const Request& request, Store& store, const AssetRecord& record)
{
    Error error;
    if (store.downloadIfNeeded(record, request.options.networkAccessAllowed, &error))
        return true;
    ImageResultInfo info;
    info.inCloud = !request.options.networkAccessAllowed;
    if (request.options.networkAccessAllowed)
        info.error = error;
    request.deliver(nullptr, info);
    return false;
}

// A photo file that is gone is a missing asset to the caller; any other
// failure is data the library cannot read.
Error pictureError(const base::Error& cause)
{
    return makeError(cause.code == base::ErrorCode::NotFound ? ErrorCode::NotFound : ErrorCode::InvalidData,
                     cause.message);
}

void deliverPicture(const Request& request, Store& store, const AssetRecord& record, const LongerSideFor& side)
{
    auto picture = loadPictureKeepingPreview(store, record, side);
    ImageResultInfo info;
    if (!picture) {
        info.error = pictureError(picture.error());
        return request.deliver(nullptr, info);
    }
    request.deliver(std::move(*picture), info);
}

void answer(const Request& request)
{
    if (!request.asset)
        return request.fail(ErrorCode::NotFound, "No asset was given");
    Error error;
    const auto store = storeForPictures(&error);
    if (!store) {
        ImageResultInfo info;
        info.error = error;
        return request.deliver(nullptr, info);
    }
    const auto record = store->asset(request.asset->record().uuid);
    if (!record)
        return request.fail(ErrorCode::NotFound, "The asset is no longer in the library");
    if (request.cache) {
        if (const auto slot = request.cache->lookup(*record, request.target, request.mode))
            if (auto cached = slot->picture())
                return request.deliver(std::move(cached), {});
    }
    if (!fetchFromCloud(request, *store, *record))
        return;
    const auto side = ImageManager::sizing(request.target, request.mode, request.options.resizeMode);
    const DeliveryMode delivery = request.options.deliveryMode;
    // The photo is decoded once at most: a quick picture comes only from a stored preview.
    const auto preview = storedPreview(*store, *record);
    if (auto picture = pictureFromPreview(preview, side))
        return request.deliver(std::move(picture), {});
    if (delivery == DeliveryMode::FastFormat)
        return preview ? request.deliver(preview, {}) : deliverPicture(request, *store, *record, quick(side));
    if (preview && delivery == DeliveryMode::Opportunistic && !request.options.synchronous)
        request.deliver(preview, {.degraded = true, .inCloud = false, .error = std::nullopt});
    if (request.isCancelled())
        return;
    deliverPicture(request, *store, *record, side);
}

}  // namespace

ImageManager& ImageManager::defaultManager()
{
    static ImageManager manager;
    return manager;
}

ImageRequestID ImageManager::requestImageForAsset(const std::shared_ptr<Asset>& asset, base::Size targetSize,
                                                  ImageContentMode mode, const ImageRequestOptions* options,
                                                  ImageResultHandler handler)
{
    if (!handler)
        return kInvalidImageRequestID;
    Request request{asset, targetSize, mode, options ? *options : ImageRequestOptions{}, std::move(handler),
                    pictureCache(), nullptr};
    if (request.options.synchronous) {
        answer(request);
        return kInvalidImageRequestID;
    }
    return PictureQueue::shared().submit(PictureQueue::Level::Request,
                                         [request](const PictureQueue::CancelFlag& cancelled) mutable {
                                             request.cancelled = cancelled;
                                             answer(request);
                                         });
}

void ImageManager::cancelImageRequest(ImageRequestID requestID)
{
    PictureQueue::shared().cancel(requestID);
}

LongerSideFor ImageManager::sizing(base::Size target, ImageContentMode mode, ImageRequestOptions::ResizeMode resize)
{
    if (resize == ImageRequestOptions::ResizeMode::None || target.width < 0 || target.height < 0)
        return [](int, int) { return 0; };
    return [target, mode](int width, int height) {
        if (width <= 0 || height <= 0)
            return int(std::lround(std::max(target.width, target.height)));
        const double fx = target.width / width, fy = target.height / height;
        const double factor = std::min(1.0, mode == ImageContentMode::AspectFit ? std::min(fx, fy) : std::max(fx, fy));
        return std::max(1, int(std::lround(std::max(width, height) * factor)));
    };
}

}  // namespace photos
