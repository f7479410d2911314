#include "photos/AssetCollectionChangeRequest.h"

#include "base/Log.h"
#include "photos/Asset.h"
#include "photos/AssetCollection.h"
#include "photos/ChangeBatch.h"
#include "photos/Store.h"
#include "photos/Uuid.h"

namespace photos {

AssetCollectionChangeRequest::AssetCollectionChangeRequest(ChangeBatch* batch, std::string albumUuid,
                                                           std::shared_ptr<ObjectPlaceholder> placeholder)
    : batch_(batch), albumUuid_(std::move(albumUuid)), placeholder_(std::move(placeholder))
{
}

std::shared_ptr<AssetCollectionChangeRequest> AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle(
    const std::string& title)
{
    ChangeBatch* batch = ChangeBatch::current();
    if (!batch) {
        base::log("An album creation request was made outside a change block");
        return nullptr;
    }
    const std::string uuid = makeUuid();
    batch->add([title, uuid](Store& store, Error* error) {
        return store.createFolderAlbum(title, uuid, error).has_value();
    });
    return std::shared_ptr<AssetCollectionChangeRequest>(new AssetCollectionChangeRequest(
        batch, uuid, std::make_shared<ObjectPlaceholder>(uuid + AlbumRecord::kAlbumIdentifierSuffix)));
}

std::shared_ptr<AssetCollectionChangeRequest> AssetCollectionChangeRequest::changeRequestForAssetCollection(
    const std::shared_ptr<AssetCollection>& collection)
{
    ChangeBatch* batch = ChangeBatch::current();
    if (!batch || !collection || !collection->album()) {
        base::log(batch ? "Only albums can be changed" : "An album change request was made outside a change block");
        return nullptr;
    }
    return std::shared_ptr<AssetCollectionChangeRequest>(
        new AssetCollectionChangeRequest(batch, collection->album()->uuid, nullptr));
}

void AssetCollectionChangeRequest::addAssetUuids(const std::vector<std::string>& uuids)
{
    if (ChangeBatch::current() != batch_) {
        base::log("Assets can be added to an album only inside the change block of the request");
        return;
    }
    batch_->add([albumUuid = albumUuid_, uuids](Store& store, Error* error) {
        for (const auto& uuid : uuids)
            if (!store.addAssetToAlbum(albumUuid, uuid, error))
                return false;
        return true;
    });
}

void AssetCollectionChangeRequest::addAssets(const std::vector<std::shared_ptr<ObjectPlaceholder>>& placeholders)
{
    std::vector<std::string> uuids;
    for (const auto& placeholder : placeholders)
        if (placeholder)
            uuids.push_back(uuidOfLocalIdentifier(placeholder->localIdentifier(), kAssetIdentifierSuffix));
    addAssetUuids(uuids);
}

void AssetCollectionChangeRequest::addAssets(const std::vector<std::shared_ptr<Asset>>& assets)
{
    std::vector<std::string> uuids;
    for (const auto& asset : assets)
        if (asset)
            uuids.push_back(asset->record().uuid);
    addAssetUuids(uuids);
}

}  // namespace photos
