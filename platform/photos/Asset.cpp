#include "photos/Asset.h"

#include <set>

#include "photos/AssetCollection.h"
#include "photos/LibraryAccess.h"
#include "photos/Sorting.h"
#include "photos/Store.h"

namespace photos {
namespace {

double dateFor(const Asset& asset, SortKey key)
{
    return key == SortKey::ModificationDate ? asset.modificationDate() : asset.creationDate();
}

FetchResult<Asset> finish(const std::vector<AssetRecord>& records, const FetchOptions* options)
{
    std::vector<std::shared_ptr<Asset>> assets;
    assets.reserve(records.size());
    for (const auto& record : records)
        assets.push_back(std::make_shared<Asset>(record));
    sortByDescriptors(assets, options, dateFor);
    return FetchResult<Asset>(std::move(assets));
}

FetchResult<Asset> fetchByUuids(const std::vector<std::string>& uuids, const FetchOptions* options)
{
    const auto store = storeForFetching(options);
    if (!store)
        return {};
    std::vector<AssetRecord> records;
    std::set<std::string> seen;
    for (const auto& uuid : uuids) {
        if (uuid.empty() || !seen.insert(uuid).second)
            continue;
        if (auto record = store->asset(uuid))
            records.push_back(std::move(*record));
    }
    return finish(records, options);
}

}  // namespace

FetchResult<Asset> Asset::fetchAssetsInAssetCollection(const AssetCollection& collection, const FetchOptions* options)
{
    const auto store = storeForFetching(options);
    if (!store)
        return {};
    return finish(collection.assetRecords(*store), options);
}

FetchResult<Asset> Asset::fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers,
                                                          const FetchOptions* options)
{
    std::vector<std::string> uuids;
    for (const auto& identifier : identifiers)
        uuids.push_back(uuidOfLocalIdentifier(identifier, kAssetIdentifierSuffix));
    return fetchByUuids(uuids, options);
}

FetchResult<Asset> Asset::fetchAssetsWithALAssetURLs(const std::vector<AssetURL>& urls, const FetchOptions* options)
{
    std::vector<std::string> uuids;
    for (const auto& url : urls)
        uuids.push_back(url.assetUuid().value_or(""));
    return fetchByUuids(uuids, options);
}

}  // namespace photos
