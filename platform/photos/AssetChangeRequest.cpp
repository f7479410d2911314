#include "photos/AssetChangeRequest.h"

#include <algorithm>

#include "base/Log.h"
#include "graphics/Image.h"
#include "photos/Asset.h"
#include "photos/ChangeBatch.h"
#include "photos/MetadataKeys.h"
#include "photos/PhotoEncoding.h"
#include "photos/Store.h"
#include "photos/Uuid.h"

namespace photos {

std::shared_ptr<AssetChangeRequest> AssetChangeRequest::creationRequestForAssetFromImage(
    const std::shared_ptr<graphics::Image>& image, const base::Value::Dictionary& metadata)
{
    ChangeBatch* batch = ChangeBatch::current();
    if (!batch) {
        base::log("An asset creation request was made outside a change block");
        return nullptr;
    }
    const std::string uuid = makeUuid();
    const auto albumTitle = std::make_shared<std::string>();
    batch->add([image, uuid, metadata, albumTitle](Store& store, Error* error) {
        if (!image) {
            if (error)
                *error = makeError(ErrorCode::InvalidData, "No image was given");
            return false;
        }
        auto stored = metadata;
        stored[kImagePropertyOrientation] = graphics::exifOrientation(image->orientation());
        const auto data = encodePhoto(*image, stored, error);
        return data && store.addImageData(*data, "JPG", uuid, error, *albumTitle);
    });
    return std::shared_ptr<AssetChangeRequest>(
        new AssetChangeRequest(std::make_shared<ObjectPlaceholder>(uuid + kAssetIdentifierSuffix), albumTitle));
}

void AssetChangeRequest::deleteAssets(const std::vector<std::shared_ptr<Asset>>& assets)
{
    ChangeBatch* batch = ChangeBatch::current();
    if (!batch) {
        base::log("An asset deletion request was made outside a change block");
        return;
    }
    std::vector<std::string> uuids;
    for (const auto& asset : assets)
        if (asset)
            uuids.push_back(asset->record().uuid);
    batch->add([uuids](Store& store, Error* error) {
        return std::all_of(uuids.begin(), uuids.end(), [&](const auto& uuid) { return store.deleteAsset(uuid, error); });
    });
}

}  // namespace photos
