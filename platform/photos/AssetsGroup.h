#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Image.h"
#include "photos/AlbumRecord.h"
#include "photos/AssetRecord.h"

namespace photos {

class LibraryAsset;
class Store;

// The assets library's group type bits.
enum AssetsGroupType : std::uint32_t {
    AssetsGroupLibrary = 1 << 0,
    AssetsGroupAlbum = 1 << 1,        // folder albums
    AssetsGroupEvent = 1 << 2,
    AssetsGroupFaces = 1 << 3,
    AssetsGroupSavedPhotos = 1 << 4,  // the camera roll
    AssetsGroupPhotoStream = 1 << 5,  // shared albums
    AssetsGroupAll = 0xFFFFFFFF,
};

// The index an enumeration's closing call carries.
inline constexpr std::size_t kNotFound = std::size_t(-1);

// A group of the assets-library façade: the camera roll, a folder album or a
// shared album. It reads the library as it is when asked.
class AssetsGroup {
public:
    using AssetBlock = std::function<void(const std::shared_ptr<LibraryAsset>& asset, std::size_t index, bool* stop)>;

    static std::shared_ptr<AssetsGroup> cameraRoll(std::shared_ptr<Store> store);
    static std::shared_ptr<AssetsGroup> forAlbum(std::shared_ptr<Store> store, AlbumRecord album);

    AssetsGroupType type() const;
    std::string name() const;
    std::size_t numberOfAssets() const;
    // The square thumbnail of the newest asset; none for an empty group.
    std::shared_ptr<graphics::Image> posterImage() const;
    // Folder albums take assets; the camera roll and shared albums do not.
    bool isEditable() const;

    // On the calling thread, in the group's order (oldest first); the block gets
    // each asset with its index, then, unless it stopped, one closing call with
    // no asset and kNotFound.
    void enumerateAssetsUsingBlock(const AssetBlock& block) const;
    // False for a group that is not editable or an asset that is gone; the error
    // is set when the library failed to add it.
    bool addAsset(const std::shared_ptr<LibraryAsset>& asset, Error* error = nullptr);

private:
    AssetsGroup(std::shared_ptr<Store> store, std::optional<AlbumRecord> album);
    std::vector<AssetRecord> records() const;

    std::shared_ptr<Store> store_;
    std::optional<AlbumRecord> album_;  // none for the camera roll
};

}  // namespace photos
