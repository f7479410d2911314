#include "photos/AssetChangeRequest.h"

#include "base/Log.h"
#include "graphics/Image.h"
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

}  // namespace photos
