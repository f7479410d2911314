#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "graphics/Image.h"
#include "photos/ObjectPlaceholder.h"

namespace photos {

class Asset;

// Asks, inside a change block, for a new asset. Outside a change block there is
// no request (none, with a log line).
class AssetChangeRequest {
public:
    // The picture is stored as it is, with the given metadata (image property
    // keys: its EXIF dates, GPS) and its orientation in its metadata.
    static std::shared_ptr<AssetChangeRequest> creationRequestForAssetFromImage(
        const std::shared_ptr<graphics::Image>& image, const base::Value::Dictionary& metadata = {});

    std::shared_ptr<ObjectPlaceholder> placeholderForCreatedAsset() const { return placeholder_; }

    // Asks, inside a change block, for the assets to go: only photos and videos the
    // program saved can (see Store::deleteAsset); the change fails at any other.
    static void deleteAssets(const std::vector<std::shared_ptr<Asset>>& assets);

    // The folder album a later change adds the photo to: should the program end
    // before that change, the photo joins the album when the library is next opened.
    void setAlbumTitle(const std::string& title) { *albumTitle_ = title; }

private:
    AssetChangeRequest(std::shared_ptr<ObjectPlaceholder> placeholder, std::shared_ptr<std::string> albumTitle)
        : placeholder_(std::move(placeholder)), albumTitle_(std::move(albumTitle))
    {
    }
    std::shared_ptr<ObjectPlaceholder> placeholder_;
    // Read when the change is applied, once the change block has run.
    std::shared_ptr<std::string> albumTitle_;
};

}  // namespace photos
