#pragma once

#include <memory>

#include "base/Value.h"
#include "graphics/Image.h"
#include "photos/ObjectPlaceholder.h"

namespace photos {

// Asks, inside a change block, for a new asset. Outside a change block there is
// no request (none, with a log line).
class AssetChangeRequest {
public:
    // The picture is stored as it is, with the given metadata (image property
    // keys: its EXIF dates, GPS) and its orientation in its metadata.
    static std::shared_ptr<AssetChangeRequest> creationRequestForAssetFromImage(
        const std::shared_ptr<graphics::Image>& image, const base::Value::Dictionary& metadata = {});

    std::shared_ptr<ObjectPlaceholder> placeholderForCreatedAsset() const { return placeholder_; }

private:
    explicit AssetChangeRequest(std::shared_ptr<ObjectPlaceholder> placeholder)
        : placeholder_(std::move(placeholder))
    {
    }
    std::shared_ptr<ObjectPlaceholder> placeholder_;
};

}  // namespace photos
