#pragma once

#include <memory>
#include <string>
#include <vector>

#include "photos/AssetRecord.h"
#include "photos/AssetURL.h"
#include "photos/FetchOptions.h"
#include "photos/FetchResult.h"

namespace photos {

class AssetCollection;

// A photo or video of the Photos-style façade: a snapshot of its index entry.
// Fetches answer nothing until access is authorised.
class Asset {
public:
    explicit Asset(AssetRecord record) : record_(std::move(record)) {}

    std::string localIdentifier() const { return record_.localIdentifier(); }
    MediaType mediaType() const { return record_.mediaType; }
    // Upright, as the picture is shown.
    int pixelWidth() const { return record_.uprightWidth(); }
    int pixelHeight() const { return record_.uprightHeight(); }
    double creationDate() const { return record_.creationDate; }
    double modificationDate() const { return record_.modificationDate; }
    double duration() const { return record_.duration; }
    const AssetRecord& record() const { return record_; }

    bool operator==(const Asset& other) const { return record_.uuid == other.record_.uuid; }

    static FetchResult<Asset> fetchAssetsInAssetCollection(const AssetCollection& collection,
                                                           const FetchOptions* options);
    // In the order asked for; identifiers of no asset are passed over.
    static FetchResult<Asset> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers,
                                                              const FetchOptions* options);
    static FetchResult<Asset> fetchAssetsWithALAssetURLs(const std::vector<AssetURL>& urls,
                                                         const FetchOptions* options);

private:
    AssetRecord record_;
};

}  // namespace photos
