#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "photos/AlbumRecord.h"
#include "photos/AssetRecord.h"
#include "photos/FetchOptions.h"
#include "photos/FetchResult.h"

namespace photos {

class Store;

// The phone's numbering.
enum class AssetCollectionType { Album = 1, SmartAlbum = 2, Moment = 3 };
enum class AssetCollectionSubtype {
    AlbumRegular = 2,              // a folder album
    AlbumCloudShared = 101,        // a shared album
    SmartAlbumUserLibrary = 209,   // the camera roll: every photo and video
    Any = 0x7FFFFFFF,
};

// A collection of the Photos-style façade: the camera roll, a folder or shared
// album, or a moment (the assets of one calendar day, by creation date).
// Fetches answer nothing until access is authorised.
class AssetCollection {
public:
    const std::string& localIdentifier() const { return localIdentifier_; }
    // The album's title; "Camera Roll" in the user's language; empty for a moment.
    const std::string& localizedTitle() const { return localizedTitle_; }
    AssetCollectionType assetCollectionType() const { return type_; }
    AssetCollectionSubtype assetCollectionSubtype() const { return subtype_; }
    // Moments: the first and last creation date of their assets.
    std::optional<double> startDate() const { return startDate_; }
    std::optional<double> endDate() const { return endDate_; }
    std::size_t estimatedAssetCount() const { return count_; }

    bool operator==(const AssetCollection& other) const { return localIdentifier_ == other.localIdentifier_; }

    // Album with AlbumRegular, AlbumCloudShared or Any; SmartAlbum with
    // SmartAlbumUserLibrary or Any (the camera roll); other pairs find nothing.
    static FetchResult<AssetCollection> fetchAssetCollectionsWithType(AssetCollectionType type,
                                                                      AssetCollectionSubtype subtype,
                                                                      const FetchOptions* options);
    static FetchResult<AssetCollection> fetchAssetCollectionsWithLocalIdentifiers(
        const std::vector<std::string>& identifiers, const FetchOptions* options);
    static FetchResult<AssetCollection> fetchMomentsWithOptions(const FetchOptions* options);

    // The assets the collection holds, in the library's order (oldest first).
    std::vector<AssetRecord> assetRecords(const Store& store) const;
    // The album behind a folder or shared album.
    const std::optional<AlbumRecord>& album() const { return album_; }

private:
    enum class Source { CameraRoll, Album, Moment };
    AssetCollection() = default;
    static std::shared_ptr<AssetCollection> cameraRoll(const Store& store);
    static std::shared_ptr<AssetCollection> fromAlbum(const Store& store, const AlbumRecord& album);
    static std::vector<std::shared_ptr<AssetCollection>> moments(const Store& store);

    Source source_ = Source::CameraRoll;
    std::string localIdentifier_;
    std::string localizedTitle_;
    AssetCollectionType type_ = AssetCollectionType::SmartAlbum;
    AssetCollectionSubtype subtype_ = AssetCollectionSubtype::SmartAlbumUserLibrary;
    std::optional<double> startDate_;
    std::optional<double> endDate_;
    std::size_t count_ = 0;
    std::optional<AlbumRecord> album_;
    std::string day_;  // a moment's local date, "2015-04-02"
};

}  // namespace photos
