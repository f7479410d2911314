#pragma once

#include <memory>
#include <string>
#include <vector>

#include "photos/ObjectPlaceholder.h"

namespace photos {

class Asset;
class AssetCollection;
class ChangeBatch;

// Asks, inside a change block, for a new album or for assets to join an album.
// Outside a change block there is no request (none, with a log line).
class AssetCollectionChangeRequest {
public:
    // A new folder album: fails when the title is taken or is no plain folder name.
    static std::shared_ptr<AssetCollectionChangeRequest> creationRequestForAssetCollectionWithTitle(
        const std::string& title);
    // None for the camera roll and moments, which cannot be changed.
    static std::shared_ptr<AssetCollectionChangeRequest> changeRequestForAssetCollection(
        const std::shared_ptr<AssetCollection>& collection);

    // None for a change request.
    std::shared_ptr<ObjectPlaceholder> placeholderForCreatedAssetCollection() const { return placeholder_; }

    // Only inside the change block the request was made in.
    void addAssets(const std::vector<std::shared_ptr<ObjectPlaceholder>>& placeholders);
    void addAssets(const std::vector<std::shared_ptr<Asset>>& assets);

private:
    AssetCollectionChangeRequest(ChangeBatch* batch, std::string albumUuid,
                                 std::shared_ptr<ObjectPlaceholder> placeholder);
    void addAssetUuids(const std::vector<std::string>& uuids);

    ChangeBatch* batch_;
    std::string albumUuid_;
    std::shared_ptr<ObjectPlaceholder> placeholder_;
};

}  // namespace photos
